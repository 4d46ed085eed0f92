/*
 * Converts relationship records to and from ";"-separated lines in a connection's file, and tests
 * a record against a table name. Reading is a loop: read_udr opens the file, then read_udr_one
 * hands back one record per call until it returns true. Writing goes through udr_format_line for
 * both the single append and the full rewrite. Field positions after the fifth depend on the
 * column count, so udr_format_line and read_udr_one have to change together. The comma-separated
 * column lists are a separate form that never reaches the file.
 */
#include "sqltext/udr_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/names.h"
#include "core/splitters.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "platform/file_replace.h"
#include "platform/system.h"
#include "sqltext/ident_quote.h"

namespace vyx {

namespace {

// An invalid connection number gives an empty path, which read_udr takes as having no file.
std::string udr_path(int dbnum) {
    return valid_dbnum(dbnum) ? conns[dbnum].udr_file : "";
}

// The fields of a line cut at ";" outside quotes and parentheses; fields
// after the first lose their leading blanks, the last is trimmed.
std::vector<std::string> line_fields(const std::string& line) {
    std::vector<std::string> list;
    // split_simple fills the list from element 1, so element 0 is left out when the n pieces are
    // copied to the zero-based result.
    int n = split_simple(line, ";", 1000, list, false, false, true, true);
    std::vector<std::string> fields(list.begin() + 1, list.begin() + 1 + n);
    for (std::size_t i = 1; i < fields.size(); ++i) fields[i] = ltrim_blanks(fields[i]);
    if (!fields.empty()) fields.back() = trim_blanks(fields.back());
    return fields;
}

// The quotes keep line_fields from cutting inside the name: a;b is written as "a;b", and
// read_udr_one takes the quotes off again.
std::string column_field(const std::string& name) {
    return name.find(';') != std::string::npos ? "\"" + name + "\"" : name;
}

std::string yn(bool flag) {
    return flag ? "y" : "n";
}

}  // namespace

std::unique_ptr<udr_reader> read_udr(int dbnum) {
    const std::string path = udr_path(dbnum);
    if (path.empty()) return nullptr;
    // With an error_code, exists does not throw; a path that can't be examined counts as missing
    // and gives nullptr without a message.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    auto reader = std::make_unique<udr_reader>(path);
    if (!reader->is_open()) {
        report_error("read_udr", std::strerror(errno), path);
        return nullptr;
    }
    return reader;
}

// The result means "at the end", not "success": false says that rec was filled. Comment lines and
// blank lines are consumed inside the loop, so they never come back as records.
bool read_udr_one(udr_reader* reader, join_rec& rec) {
    if (!reader || reader->done_) return true;
    std::string line;
    while (std::getline(reader->in_, line)) {
        // The stream is opened in binary mode, so the CR of a CR LF line end is still there and
        // would otherwise become part of the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = utf8_or_latin1(line);
        if ((!line.empty() && line[0] == '\'') || trim_blanks(line).empty()) continue;
        std::vector<std::string> f = line_fields(line);
        // Fields are counted from 1 as in the file format. A position past the end of a short line
        // gives "", so missing trailing fields read as empty text or false.
        auto item = [&](std::size_t i) { return i >= 1 && i <= f.size() ? f[i - 1] : ""; };
        // The count is checked before it is used as an index, since the column arrays end at
        // max_join_cols. A count outside 0 to 10 leaves the loop and closes the file, so the lines
        // after it are not read. Empty or missing counts take whatever val_int gives for "".
        const std::int64_t n = val_int(item(5));
        if (n < 0 || n > max_join_cols) {
            report_error("read_udr_one",
                         "A relationship has " + item(5) + " column pairs; at most " +
                             std::to_string(max_join_cols) + " are allowed",
                         reader->path());
            break;
        }
        // The caller may pass the same record for each line, so it is reset first; otherwise
        // columns of a longer relationship would stay behind in a shorter one.
        rec = join_rec{};
        rec.from_table = item(1);
        rec.to_table = item(2);
        rec.join_type = item(3);
        rec.description = item(4);
        rec.num_cols = static_cast<std::int16_t>(n);
        // All from columns come before all to columns. With n = 2 the from columns are fields 6
        // and 7, the to columns 8 and 9, then database 10, fk join 11, generic 12 and where text
        // 13.
        for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
            rec.from_cols[i] = strip_enclosing(item(5 + i), '"');
            rec.to_cols[i] = strip_enclosing(item(5 + n + i), '"');
        }
        rec.database_name = item(2 * n + 6);
        rec.fk_join = to_lower(item(2 * n + 7)) == "y";
        rec.generic = to_lower(item(2 * n + 8)) == "y";
        rec.where_text = item(2 * n + 9);
        return false;
    }
    // done_ makes later calls return true at once instead of reading from the closed stream.
    reader->done_ = true;
    reader->in_.close();
    return true;
}

// The count is clamped to 0 to 10, and the clamped value is both written and used for the loops,
// so the number in the line agrees with the columns after it. Tables A and B joined "Inner" on id
// and a_id, with nothing else set, give A;B;Inner;;1;id;a_id;;n;n;;
std::string udr_format_line(const join_rec& rec) {
    const int n = std::clamp<int>(rec.num_cols, 0, max_join_cols);
    std::string line = rec.from_table + ";" + rec.to_table + ";" + rec.join_type + ";" +
                       rec.description + ";" + std::to_string(n) + ";";
    for (int i = 1; i <= n; ++i) line += column_field(rec.from_cols[i]) + ";";
    for (int i = 1; i <= n; ++i) line += column_field(rec.to_cols[i]) + ";";
    line += rec.database_name + ";" + yn(rec.fk_join) + ";" + yn(rec.generic) + ";";
    // The reader takes one physical line per relationship, so a line break left in the condition
    // would split the record in two.
    return line + crlf_to_blanks(rec.where_text, 0) + ";";
}

bool udr_append(int dbnum, const join_rec& rec) {
    const std::string path = udr_path(dbnum);
    // The line goes in whole or not at all: a full disk or the file size
    // limit leaves the file's relationships as they were.
    const int fd = open_private_fd(path, true);
    // errno is saved at once, before another call can change it.
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // A record without a from table appends zero bytes, but the file is still opened and
        // closed, so a path that can't be opened is reported for it too.
        const std::string line =
            trim_blanks(rec.from_table).empty() ? std::string() : udr_format_line(rec) + "\r\n";
        err = platform::append_whole(fd, line.data(), line.size());
        // The descriptor is closed whether or not the append worked. A close error counts as a
        // failure, but it doesn't replace an earlier append error.
        if (::close(fd) != 0 && err == 0) err = errno;
        if (err == 0) return true;
    }
    current_host().restore_cursor();
    msgbox("Error while writing UDR to file " + path + "\r\n" + std::to_string(err) +
               platform::errno_text(err),
           msg_icon::error);
    return false;
}

// Names a and b,c give a,"b,c" so that udr_cols_parse finds two names again. An n above
// max_join_cols is cut to it, and n of 0 or less gives "".
std::string udr_cols_text(const std::array<std::string, max_join_cols + 1>& cols, int n) {
    std::string out;
    for (int i = 1; i <= std::min(n, max_join_cols); ++i) {
        if (i > 1) out += ",";
        out += cols[i].find(',') != std::string::npos ? "\"" + cols[i] + "\"" : cols[i];
    }
    return out;
}

int udr_cols_parse(const std::string& text, std::array<std::string, max_join_cols + 1>& cols) {
    // Clearing the whole array first leaves the entries after the returned count empty, whatever
    // the caller had in them.
    cols.fill("");
    std::vector<std::string> items;
    const int n = split_simple(text, ",", max_join_cols, items, true, false, true);
    for (int i = 1; i <= n; ++i) {
        std::string name = items[static_cast<std::size_t>(i)];
        // The length test leaves a lone quote mark as it is, since that one character is both the
        // first and the last.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        cols[static_cast<std::size_t>(i)] = name;
    }
    return n;
}

// The whole text is built in memory before write_file is called once; an empty list passes empty
// text. Each line ends with CR LF, as in udr_append.
std::string udr_write_all(int dbnum, const std::vector<join_rec>& recs) {
    std::string text;
    for (const join_rec& r : recs) text += udr_format_line(r) + "\r\n";
    write_options options;
    options.show_message = true;
    return write_file(udr_path(dbnum), text, new_file_for::program, options);
}

bool join_matches_table(int dbnum, const std::string& table, const join_rec& rec, bool& is_from,
                        std::string& from_name, std::string& to_name) {
    bool from_match = false;
    bool to_match = false;
    std::string from_out = rec.from_table;
    std::string to_out = rec.to_table;
    if (!rec.generic) {
        from_match = table == rec.from_table;
        to_match = table == rec.to_table;
    } else {
        // The schema is cleared and the bare name preset to the full name, so both have defined
        // values before split_qualified_name gets them. The catalog it finds is not used in the
        // comparison.
        auto split = [&](const std::string& name, std::string& schema, std::string& bare) {
            std::string catalog;
            schema.clear();
            bare = name;
            split_qualified_name(user_naming_rules(), dbnum, name, schema, bare, false, catalog);
        };
        std::string schema, bare, from_schema, from_bare, to_schema, to_bare;
        split(table, schema, bare);
        split(rec.from_table, from_schema, from_bare);
        split(rec.to_table, to_schema, to_bare);
        from_match = bare == from_bare;
        to_match = bare == to_bare;
        // Both names take the schema of the table asked about, not the stored one. Quoting aside,
        // a stored pair s1.orders and s1.items matched with s2.orders gives s2.orders and
        // s2.items.
        from_out = qualify_name(user_naming_rules(), dbnum, schema, from_bare, true);
        to_out = qualify_name(user_naming_rules(), dbnum, schema, to_bare, true);
    }
    // This is set even without a match, while the two names are left alone then. When a table is
    // related to itself both sides match and the from side wins.
    is_from = from_match;
    if (!from_match && !to_match) return false;
    from_name = from_out;
    to_name = to_out;
    return true;
}

}  // namespace vyx
