#include "compare/datacomp_outputs.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sqlext.h>
#include <unistd.h>

#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/encodings.h"
#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "loader/load_text.h"
#include "odbc/parameters.h"
#include "platform/system.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_literals.h"
#include "sqltext/sql_types.h"

namespace vyx {

namespace fs = std::filesystem;

std::string dc_output::open(const std::string& role, const std::string& path, bool append,
                            bool unicode) {
    discard();
    failed_.clear();
    role_ = role;
    path_ = path;
    const output_place place = place_output({role, path});
    if (!place.error.empty()) return place.error;
    std::string old_text;
    if (append && !place.in_place && fs::exists(place.file)) {
        // Other runs appending to the same file wait until this one is done.
        lock_fd_ = lock_existing_file(place.file);
        if (lock_fd_ < 0) return "Unable to open file " + path + "\r\n" + std::strerror(errno);
        const read_outcome old = read_file(place.file);
        if (!old.ok()) {
            release_lock();
            return "Unable to open file " + path + "\r\n" + old.error;
        }
        old_text = old.text;
    }
    int open_err = 0;
    if (std::string why = out_.open({role, path}, open_err); !why.empty()) {
        release_lock();
        // A refusal by the rule, or a fifo no program reads: the reason in
        // the rule's words.
        if (open_err == 0 || open_err == ENXIO) return why;
        return "Unable to create file " + path + "\r\n" + platform::errno_text(open_err);
    }
    rec_ = {};
    headed_ = false;
    rec_.file_name = out_.file();
    rec_.handle = out_.stream();
    rec_.unicode = unicode;
    // The new file is renamed into place only when its close succeeds.
    rec_.flush_each_text = out_.in_place();
    std::string err;
    if (!old_text.empty()) err = file_write_text(rec_, old_text, false);
    if (!err.empty()) {
        discard();
        return "Unable to create file " + path + "\r\n" + err;
    }
    return "";
}

void dc_output::release_lock() {
    if (lock_fd_ >= 0) ::close(lock_fd_);
    lock_fd_ = -1;
}

std::string dc_output::write(const std::string& text) {
    if (!failed_.empty()) return failed_;
    std::string err;
    if (!headed_ && !heading_.empty()) {
        headed_ = true;
        err = file_write_text(rec_, heading_, false);
    }
    if (err.empty()) err = file_write_text(rec_, text, false);
    if (!err.empty()) failed_ = write_failure({role_, path_}, err);
    return failed_;
}

std::string dc_output::commit() {
    if (!failed_.empty()) {
        discard();
        return "";
    }
    if (!out_.is_open()) return "";
    rec_.handle = nullptr;
    const int err = out_.commit();
    release_lock();
    return err == 0 ? "" : write_failure({role_, path_}, err);
}

std::string dc_output::read_back(std::string& text) {
    text.clear();
    if (!failed_.empty()) {
        discard();
        return failed_;
    }
    if (!out_.is_open()) return "";
    if (out_.in_place()) {
        discard();
        return "Difference file " + path_ +
               " is a device or fifo: the second pass cannot read it back";
    }
    // The new file is read back by its name, then dropped: what its
    // stream still holds must reach it first.
    if (std::fflush(out_.stream()) != 0) {
        const int err = errno;
        discard();
        return write_failure({role_, path_}, err);
    }
    const read_outcome in = read_file(out_.part());
    text = in.text;
    discard();
    return in.ok() ? "" : in.error;
}

void dc_output::discard() {
    rec_.handle = nullptr;
    out_.discard();
    release_lock();
}

std::string dc_script::keep_value_file(const std::string& from, std::string& kept) {
    const std::string& script = files[0].path();
    std::error_code ec;
    const fs::path folder = fs::absolute(fs::path(script + ".values"), ec);
    fs::create_directories(folder, ec);
    if (ec) return "Unable to create folder " + folder.string() + "\r\n" + ec.message();
    // A name no earlier run left there: an appended script still names its
    // earlier files.
    fs::path to;
    do {
        to = folder /
             ("value" + std::to_string(++value_files) + fs::path(from).extension().string());
    } while (fs::exists(to, ec));
    fs::copy_file(from, to, ec);
    if (ec) return "Unable to create file " + to.string() + "\r\n" + ec.message();
    kept = to.string();
    return "";
}

std::string dc_held_statements::add(const std::string& text) {
    if (!file_) {
        std::string name = platform::private_temp_dir() + "heldXXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return "Unable to create a work file\r\n" + platform::errno_text(errno);
        ::unlink(name.c_str());
        file_ = ::fdopen(fd, "w+b");
        if (!file_) {
            const int err = errno;
            ::close(fd);
            return "Unable to create a work file\r\n" + platform::errno_text(err);
        }
    }
    const std::uint64_t size = text.size();
    if (std::fwrite(&size, sizeof size, 1, file_) != 1 ||
        std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        return "Unable to write a work file\r\n" + platform::errno_text(errno);
    return "";
}

std::string dc_held_statements::write_to(dc_output& out) {
    if (!file_) return "";
    std::string err;
    // The statements the stream still holds go to the file first: a
    // failure there is the write's.
    if (std::fflush(file_) != 0)
        err = "Unable to write a work file\r\n" + platform::errno_text(errno);
    else if (std::fseek(file_, 0, SEEK_SET) != 0)
        err = "Unable to read a work file\r\n" + platform::errno_text(errno);
    std::uint64_t size = 0;
    std::string text;
    while (err.empty() && std::fread(&size, sizeof size, 1, file_) == 1) {
        text.resize(static_cast<std::size_t>(size));
        if (std::fread(text.data(), 1, text.size(), file_) != text.size()) {
            err = "Unable to read a work file";
            break;
        }
        err = out.write(text);
    }
    if (err.empty() && std::ferror(file_)) err = "Unable to read a work file";
    clear();
    return err;
}

void dc_held_statements::clear() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::string dc_script::finish() {
    for (dc_held_statements& h : held) {
        const std::string err = h.write_to(files[0]);
        if (!err.empty()) return "Error writing change data " + err;
    }
    return "";
}

void dc_script::discard_held() {
    for (dc_held_statements& h : held) h.clear();
}

dc_value value_for_target(const dc_value& v, int from_dbnum, const dc_column& from, int to_dbnum,
                          const dc_column& to) {
    if (v.null || v.file) return v;
    dc_value out = v;
    // A boolean as its truth value: SQLite's driver writes "True" and
    // "False", which no integer column takes.
    if (const int truth = column_truth(from, v.text()); truth >= 0) {
        out.text_to_change() = truth == 1 ? "1" : "0";
        return out;
    }
    const literal_syntax target = literal_syntax_of(to_dbnum);
    // A timestamp with its zone goes into PostgreSQL as the loader sends
    // it, in UTC: a column without zone keeps the UTC wall-clock time, the
    // value the compare finds equal, rather than the digits before the zone.
    if (target == literal_syntax::postgres && is_timestamp_column(to) &&
        give_postgres_utc(out.text_to_change()))
        return out;
    // SQLite keeps a timestamp as the text it is given: a midnight that
    // another DBMS's driver gives as its date alone keeps its time there.
    if (target == literal_syntax::sqlite && literal_syntax_of(from_dbnum) != target &&
        is_timestamp_column(to) && is_timestamp_column(from) && v.text().size() == 10 &&
        v.text()[4] == '-' && v.text()[7] == '-')
        out.text_to_change() += " 00:00:00";
    return out;
}

std::string compare_literal(int dbnum, const dc_value& v, const dc_column& column) {
    return compare_literal(dbnum, v, column, column.values_classed);
}

std::string compare_literal(int dbnum, const dc_value& v, const dc_column& column, bool text_kept) {
    if (v.null) return "NULL";
    // A blob goes as the target's literal of bytes, whatever column holds it.
    if (v.bytes) return fetched_literal(dbnum, v.text(), SQL_VARBINARY, "", true);
    // A number goes as one where the column would keep its text as a text.
    if (takes_numbers(dbms_of(dbnum), column.type))
        if (std::string number = load_number_literal(dbnum, v.number, v.text()); !number.empty())
            return number;
    return fetched_literal(dbnum, v.text(), text_kept ? SQL_VARCHAR : column.sql_type, column.type,
                           true);
}

std::string key_match_condition(const std::vector<key_term>& terms, const std::string& eq,
                                const std::string& joiner) {
    std::string cond;
    for (const key_term& t : terms) {
        std::string test = t.name + (t.null ? " is null" : eq + t.value);
        if (!t.null && !t.or_value.empty()) test = "(" + test + " or " + t.or_value + ")";
        cond = append_sep(cond, test, joiner);
    }
    return cond;
}

namespace {

// The script's condition on the target row's key, each value a literal.
std::string key_condition(const dc_side_info& t, const dc_row& row) {
    std::vector<key_term> terms;
    for (int k : t.keys) {
        const auto c = static_cast<std::size_t>(k);
        terms.push_back({t.cols[c].sql_name, row[c].null,
                         row[c].null ? "" : compare_literal(t.dbnum, row[c], t.cols[c])});
    }
    return key_match_condition(terms, "=", " and ");
}

}  // namespace

std::string compare_data_sql(dc_script& script, const dc_row_result& r, const dc_row& row1,
                             const dc_row& row2, const std::array<dc_side_info, 2>& sides,
                             const std::vector<dc_position>& positions,
                             const std::vector<char>& differs) {
    if (!r.insert && !r.remove && !r.update) return "";
    const int ti = script.genscript == 1 ? 0 : 1;
    const dc_side_info& t = sides[static_cast<std::size_t>(ti)];
    const dc_row& trow = ti == 0 ? row1 : row2;
    const dc_row& srow = ti == 0 ? row2 : row1;
    auto tcol = [&](const dc_position& p) { return ti == 0 ? p.col1 : p.col2; };
    auto scol = [&](const dc_position& p) { return ti == 0 ? p.col2 : p.col1; };
    std::string err, parms;
    int parmno = 0;
    const dc_side_info& s = sides[static_cast<std::size_t>(1 - ti)];
    auto value = [&](const dc_position& p) {
        const dc_value& v = srow[static_cast<std::size_t>(scol(p))];
        const dc_column& c = t.cols[static_cast<std::size_t>(tcol(p))];
        if (!v.file)
            return compare_literal(
                t.dbnum,
                value_for_target(v, s.dbnum, s.cols[static_cast<std::size_t>(scol(p))], t.dbnum, c),
                c, c.values_classed && s.cols[static_cast<std::size_t>(scol(p))].values_classed);
        // Bytes kept in a file go as the target's literal of bytes where it
        // has one: a value bound from a file as a parameter reached a SQLite
        // column as text, and the target's own client runs the script.
        if (get_type_class(c.sql_type) == 'B' &&
            literal_syntax_of(t.dbnum) != literal_syntax::other) {
            const read_outcome in = read_file(v.text(), 0, false);
            dc_value bytes(str_to_hex(in.text));
            bytes.bytes = true;
            if (in.ok()) return compare_literal(t.dbnum, bytes, c);
            if (err.empty()) err = "Error writing change data " + in.error;
            return std::string();
        }
        // A long value kept in a file goes as a marker whose value is that
        // file, kept beside the script (the compare's own file goes when
        // the row is done).
        std::string kept;
        const std::string kerr = script.keep_value_file(v.text(), kept);
        if (!kerr.empty() && err.empty()) err = "Error writing change data " + kerr;
        parms += gen_parms_line(++parmno, file_value_marker + kept, "", "") + crlf;
        return std::string("?");
    };
    std::string sql;
    int kind = 0;
    if (r.remove) {
        sql = "delete from " + t.table_sql + " where " + key_condition(t, trow);
        kind = 3;
    } else if (r.insert) {
        std::string& names = script.insert_cols[static_cast<std::size_t>(ti)];
        std::string values;
        const bool build = names.empty();
        for (const dc_position& p : positions) {
            if (p.col1 == 0 || p.col2 == 0) continue;
            if (build)
                names = append_sep(names, t.cols[static_cast<std::size_t>(tcol(p))].sql_name, ", ");
            values = append_sep(values, value(p), ", ");
        }
        sql = "insert into " + t.table_sql + "(" + names + ") values(" + values + ")";
        kind = 2;
    } else {
        std::string sets;
        for (std::size_t p = 0; p < positions.size(); ++p) {
            if (!differs[p]) continue;
            const dc_column& c = t.cols[static_cast<std::size_t>(tcol(positions[p]))];
            sets = append_sep(sets, c.sql_name + "=" + value(positions[p]), ", ");
        }
        sql = "update " + t.table_sql + " set " + sets + " where " + key_condition(t, trow);
        kind = 1;
    }
    if (!err.empty()) return err;
    const std::string text = parms + sql + script.delim;
    // The single script takes its deletes at once and its updates and
    // inserts when the run completes (dc_script).
    const std::string herr = kind == 3 ? script.files[0].write(text)
                                       : script.held[static_cast<std::size_t>(kind - 1)].add(text);
    if (!herr.empty()) return "Error writing change data " + herr;
    if (script.sep_files) {
        const std::string werr = script.files[static_cast<std::size_t>(kind)].write(text);
        if (!werr.empty()) return "Error writing change data " + werr;
    }
    return "";
}

std::string report_line(const std::string& status_text, const std::vector<dc_value>& key,
                        const std::string& detail) {
    std::string k;
    for (std::size_t i = 0; i < key.size(); ++i)
        k += (i ? "+" : "") + (key[i].null ? std::string("(null)") : key[i].text());
    return "STATUS=" + status_text + " KEY=" + k + detail;
}

namespace {

// A value of a difference-file key: its "<" written "<lt>", so that no text
// of the value reads as a tag, and the blanks at its ends "<b>", as the
// reader of a line trims them.
std::string encode_diff_key_value(const std::string& value) {
    std::string v = encode_tags(replace_all(value, "<", "<lt>"));
    v = replace_all(replace_all(v, "\r", "<cr1>"), "\n", "<lf>");
    const std::size_t lead = v.find_first_not_of(' ');
    if (lead == std::string::npos) return replace_all(v, " ", "<b>");
    const std::size_t trail = v.size() - 1 - v.find_last_not_of(' ');
    std::string out;
    for (std::size_t i = 0; i < lead; ++i) out += "<b>";
    out += v.substr(lead, v.size() - lead - trail);
    for (std::size_t i = 0; i < trail; ++i) out += "<b>";
    return out;
}

// Every other tag first: "<lt>" last, so that no "<" of the value starts one.
std::string decode_diff_key_value(const std::string& raw) {
    const std::string v = replace_all(replace_all(expand_tags(raw), "<cr1>", "\r"), "<lf>", "\n");
    return replace_all(v, "<lt>", "<");
}

}  // namespace

std::string diff_key_field(const std::vector<dc_value>& key) {
    std::string f;
    for (std::size_t i = 0; i < key.size(); ++i)
        f += (i ? "," : "") +
             (key[i].null ? std::string("<null>") : encode_diff_key_value(key[i].text()));
    return f;
}

std::vector<dc_value> read_diff_key_field(const std::string& field) {
    std::vector<dc_value> key;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = field.find(',', start);
        const bool last = end == std::string::npos;
        if (last) end = field.size();
        const std::string raw = field.substr(start, end - start);
        dc_value v;
        if (raw == "<null>")
            v.null = true;
        else
            v.text_to_change() = decode_diff_key_value(raw);
        key.push_back(v);
        if (last) break;
        start = end + 1;
    }
    return key;
}

std::string diff_line(const std::vector<dc_value>& key, std::int32_t id1, std::int32_t id2,
                      const std::string& status_text) {
    return diff_key_field(key) + ";" + std::to_string(id1) + ";" + std::to_string(id2) + ";" +
           status_text + ";";
}

}  // namespace vyx
