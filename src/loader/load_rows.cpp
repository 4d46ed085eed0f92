// The load run: reading, mapping and sending one row; the preview.
#include "loader/load_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/primary_key.h"
#include "core/batch_log.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/encodings.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/phase_timer.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/type_text.h"
#include "core/utf8.h"
#include "exec/do_sql.h"
#include "exec/marker_subst.h"
#include "exec/reexec.h"
#include "loader/load_column_spec.h"
#include "loader/load_create.h"
#include "loader/load_files.h"
#include "loader/load_options.h"
#include "loader/load_source.h"
#include "loader/load_spec.h"
#include "loader/load_text.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/transactions.h"
#include "odbc/type_codes.h"
#include "odbc/wait.h"
#include "sqltext/ident_quote.h"
#include "sqltext/type_list.h"

namespace vyx::load_engine {

void load_runner::row_loop() {
    if (c_.abort) c_.abort(true);
    abort_flag = false;
    out_.mark_counts_committed();
    out_.note_commit_point(false);
    if (c_.status) c_.status->set_text(t_.verb + " data");
    start_reading_ahead();
    // However the loop ends, nothing more is read ahead.
    struct ahead_off {
        load_context& x;
        ~ahead_off() { x.set_while_sending(nullptr); }
    } const off{x_};
    const bool file_like = o_.source == "F" || o_.source == "X";
    for (;;) {
        if (o_.numrows > 0 && map_.processed() - ahead_mapped_ >= o_.numrows) break;
        if (abort_flag || x_.stopping()) {
            out_.set_end_word("aborted");
            x_.stop_sending();
            break;
        }
        // The row before has gone: reading on may remove its files.
        files_in_flight_ = false;
        read_row e;
        if (ahead_.empty()) {
            read_next(e, out_.rows_read() + 1);
        } else {
            e = std::move(ahead_.front());
            ahead_.pop_front();
            if (e.taken) --ahead_mapped_;
            ahead_bytes_ -= e.bytes;
            // What failed while the row was read ahead fails in its turn.
            if (e.thrown) std::rethrow_exception(e.thrown);
        }
        files_in_flight_ = e.files;
        if (!e.note.empty()) out_.report(e.note);
        if (e.status == read_status::end) break;
        if (e.status == read_status::failed) {
            batch_.flush_batch();
            // A file's reader words its own error (line, folder, field count);
            // a table or query source is named, with the counts so far.
            if (file_like) out_.fatal(e.err);
            const std::string what =
                o_.source == "Q" ? std::string("query") : "table " + o_.fromtab;
            out_.fatal("Error reading " + what + " " + flatten_text(e.err, 200), true);
        }
        out_.count_row_read();
        const bool skip =
            (file_like && o_.fileheader && out_.rows_read() == 1) || out_.rows_read() < o_.startrow;
        if (skip && !e.bad.empty())
            out_.report("Row=" + std::to_string(out_.rows_read()) + " skipped. " + e.bad);
        if (e.taken) {
            if (!e.mapped) {
                phase_timer t(x_.timed(format_secs_));
                refuse_row(e.row, e.refused);
            } else if (c_.preview) {
                preview_row(e.row);
            } else {
                batch_.send_row(e.row);
            }
        } else if (!skip) {
            out_.count_blank();
        }
        if (out_.rows_read() % 30 == 0) progress();
    }
    // The rows read ahead of a stop are not loaded, nor counted; the last
    // batch goes without reading on.
    x_.set_while_sending(nullptr);
    ahead_.clear();
    ahead_mapped_ = 0;
    ahead_bytes_ = 0;
    batch_.flush_batch();
}

void load_runner::read_next(read_row& e, std::int32_t number) {
    reading_ = true;
    load_source& s = read_.source();
    {
        phase_timer t(x_.timed(read_secs_));
        e.status = s.next(e.err);
    }
    if (!s.note.empty()) {
        e.note = std::move(s.note);
        s.note.clear();
    }
    if (e.status == read_status::row) {
        e.bad = s.bad;
        e.blank = s.blank;
        e.files =
            std::any_of(s.files.begin(), s.files.end(), [](std::uint8_t f) { return f != 0; });
        const bool file_like = o_.source == "F" || o_.source == "X";
        const bool skip = (file_like && o_.fileheader && number == 1) || number < o_.startrow;
        e.taken = !skip && !(file_like && e.blank && o_.ignoreblank);
        if (e.taken) {
            e.row = batch_.take_row();
            e.row.row = number;
            phase_timer t(x_.timed(format_secs_));
            e.mapped = map_.map_row(e.row, e.refused);
        }
    }
    reading_ = false;
}

// A table or query read ahead on a connection of its own (its rows come
// from the reading worker, never from the target's connection) is read and
// mapped ahead while the server takes a batch, where mapping asks the
// target nothing. Every row read ahead has its outcome, lines and counts in its
// turn, after those of the batch under way.
void load_runner::start_reading_ahead() {
    ahead_on_ =
        !c_.preview && (o_.source == "T" || o_.source == "Q") && map_.maps_apart_from_target();
    if (!ahead_on_) return;
    x_.set_while_sending([this] { return read_while_sending(); });
}

caller_work load_runner::read_while_sending() {
    // One batch ahead at most; none past a row whose files must stay until
    // it is sent, past the end or a failure, or once the run stops.
    constexpr std::size_t ahead_most = load_array_batch_rows;
    constexpr std::size_t ahead_bytes_most = std::size_t{32} << 20;
    if (!ahead_on_ || reading_ || files_in_flight_ || abort_flag || x_.stopping() ||
        ahead_.size() >= ahead_most || ahead_bytes_ >= ahead_bytes_most)
        return caller_work::none;
    if (!ahead_.empty() &&
        (ahead_.back().status != read_status::row || ahead_.back().files || ahead_.back().thrown))
        return caller_work::none;
    if (o_.numrows > 0 && map_.processed() >= o_.numrows) return caller_work::none;
    switch (read_.source().row_ready()) {
        case load_source::next_row::ready:
            break;
        case load_source::next_row::coming:
            return caller_work::soon;
        case load_source::next_row::unread:
            return caller_work::none;
    }
    read_row& e = ahead_.emplace_back();
    try {
        read_next(e, out_.rows_read() + static_cast<std::int32_t>(ahead_.size()));
    } catch (...) {
        // Not here, inside the batch's wait: when the row's turn comes.
        reading_ = false;
        e.thrown = std::current_exception();
        return caller_work::none;
    }
    if (e.taken) {
        ++ahead_mapped_;
        for (const parm_value& v : e.row.values) e.bytes += v.text.size();
        ahead_bytes_ += e.bytes;
    }
    return caller_work::more;
}

namespace {

// The row is refused for why (map_row's answer): false.
bool refuse(std::string& refused, std::string why) {
    refused = std::move(why);
    return false;
}

// A value the fetch kept in a file: bytes as they are there, a text as the
// text the file holds.
std::string kept_value(const std::string& path, bool bytes) {
    return read_file(path, 0, !bytes).text;
}

}  // namespace

// Source value k as text: bytes as their hexadecimal digits, a value the
// fetch kept in a file as the file's content.
std::string source_text(const load_source& s, size_t k) {
    const bool bytes = k < s.binary.size() && s.binary[k];
    std::string text = s.files[k] ? kept_value(s.values[k], bytes) : s.values[k];
    return bytes && !s.nulls[k] ? str_to_hex(text) : text;
}

namespace {

// A line's fields are followed by one empty value, as a line that ends
// with the delimiter has one: the line "a,b" gives what "a,b," gives, so a
// line with fewer fields than the target's columns gives the first missing
// column that empty value (NULL with nullifblank). A line whose last field
// is empty (and not enclosed in string delimiters) has it already.
void add_value_after_last_field(load_source& s, bool nullifblank) {
    const auto last = static_cast<size_t>(s.count());
    if (last >= 1 && s.values[last].empty() && !(last < s.texts.size() && s.texts[last])) return;
    s.values.emplace_back();
    s.nulls.resize(s.values.size(), nullifblank);
    s.texts.resize(s.values.size(), false);
    s.files.resize(s.values.size(), false);
}

}  // namespace

bool load_mapper::map_row(load_row& r, std::string& refused) {
    load_source& s = read_.source();
    if (o_.source == "F" && s.raw_from_values) {
        // The record is its values joined by the delimiter: when each of
        // them goes to a column of its own, the row's text is made from the
        // columns' values when a file needs it; else it is joined now.
        text_join_ = s.raw_join;
        for (int k = 1; k <= s.count(); ++k) {
            const auto kk = static_cast<size_t>(k);
            r.text_cols.push_back(kk < moved_to_.size() ? moved_to_[kk] : 0);
        }
        if (std::count(r.text_cols.begin(), r.text_cols.end(), 0) > 0) {
            r.text_cols.clear();
            for (int k = 1; k <= s.count(); ++k)
                r.text += (k > 1 ? s.raw_join : std::string()) + s.values[static_cast<size_t>(k)];
        }
    } else if (o_.source == "F") {
        // The row's text goes with the row; the source has no further use
        // for it.
        r.text = std::move(s.raw);
    } else {
        // The error files hold the values themselves, also those the fetch
        // kept in files, and bytes as hexadecimal digits (the values are
        // copied only for those).
        auto shown_apart = [&s](size_t k) {
            return s.files[k] || (k < s.binary.size() && s.binary[k] && !s.nulls[k]);
        };
        bool any_apart = false;
        for (size_t k = 1; k < s.values.size() && !any_apart; ++k) any_apart = shown_apart(k);
        if (!any_apart) {
            csv_row_text_into(r.text, s.values, s.nulls);
        } else {
            std::vector<std::string> shown(s.values.size());
            for (size_t k = 1; k < shown.size(); ++k)
                shown[k] = shown_apart(k) ? source_text(s, k) : s.values[k];
            csv_row_text_into(r.text, shown, s.nulls);
        }
    }
    // Every value as a default one, each text keeping its buffer (the row's
    // values came back from a batch sent before).
    r.values.resize(static_cast<size_t>(t_.col_count) + 1);
    for (parm_value& v : r.values) {
        v.text.clear();
        v.is_null = v.from_file = v.binary = v.nul_checked = false;
        v.number = native_value{};
    }
    // The source values as the column specs read them, made only when a
    // column has a spec of its own.
    std::vector<std::string> vals;
    bool vals_made = false;
    ++processed_;
    const bool file_like = o_.source == "F" || o_.source == "X";
    if (file_like && fields_taken_ > 0 && s.count() > fields_taken_) ++rows_with_more_fields_;
    if (o_.source == "F") add_value_after_last_field(s, o_.nullifblank);
    if (!s.bad.empty() && !x_.preview()) return refuse(refused, s.bad);
    for (int i = 1; i <= t_.col_count; ++i) {
        parm_value& v = r.values[static_cast<size_t>(i)];
        const int d = direct_[static_cast<size_t>(i)];
        const auto k = static_cast<size_t>(d);
        const bool bytes = d > 0 && k < s.binary.size() && s.binary[k];
        // SQLite keeps bytes as bytes in a column of any type.
        if (d > 0 && d <= s.count() &&
            (!bytes || bytes_[static_cast<size_t>(i)] || dbms_of(t_.dbnum) == "?")) {
            // A long value goes with the row rather than being copied.
            std::string& from = s.values[k];
            if (moves_[static_cast<size_t>(i)] && !s.files[k])
                v.text = std::move(from);
            else
                v.text = from;
            // Bytes go to a binary column as bytes.
            v.binary = bytes;
            // A table or a query says which values are NULL: a text
            // "(null)" or "null" read from one is a value (a JSON null).
            // So is one a file encloses in string delimiters, as the export
            // writes a text, or a workbook holds as a text cell.
            const bool text = k < s.texts.size() && s.texts[k];
            v.is_null = s.nulls[k] || (file_like && !text && is_null_value(v.text));
            v.from_file = s.files[k];
            // A number goes as the number it is where the column takes it
            // so (number_uptake_of).
            if (static_cast<size_t>(i) < numbers_.size() && k < s.numbers.size() && !v.from_file &&
                takes_number(numbers_[static_cast<size_t>(i)], s.numbers[k]))
                v.number = number_for(numbers_[static_cast<size_t>(i)], s.numbers[k]);
            continue;
        }
        // Bytes a column takes as they are (a spec of the source column
        // alone) go to a column of numbers or dates as nothing: their
        // hexadecimal digits would read as another value there (the blob
        // x'41' as the number 41).
        if (d > 0 && d <= s.count() && bytes && !s.nulls[k] && !x_.preview() &&
            numbers_or_dates_[static_cast<size_t>(i)])
            return refuse(refused, "The value for column " + t_.names[static_cast<size_t>(i)] +
                                       " is a blob (bytes), which a column of type " +
                                       t_.types[static_cast<size_t>(i)] +
                                       " does not take: it is not loaded as its hexadecimal "
                                       "digits");
        if (!vals_made) {
            vals_made = true;
            vals = s.values;
            for (size_t j = 1; j < vals.size(); ++j) {
                if (s.nulls[j])
                    vals[j] = "(null)";
                else if (j < s.binary.size() && s.binary[j])
                    vals[j] = source_text(s, j);
            }
        }
        column_value cv = expand_load_spec(specs_[static_cast<size_t>(i - 1)], vals);
        if (!cv.ok() && x_.preview()) {
            // The preview shows why the row would fail.
            v.text = cv.error;
            continue;
        }
        if (!cv.ok()) return refuse(refused, cv.error);
        v.is_null = is_null_value(cv.value);
        v.text = std::move(cv.value);
    }
    if (!x_.preview()) {
        value_target t;
        t.dbms = &dbms_of(t_.dbnum);
        t.from_data_file = file_like;
        t.sqlite_text = !file_like && t_.source_db != 0 && dbms_of(t_.source_db) == "?";
        t.zones_to_utc = zones_to_utc_;
        t.session_clock = &session_clock_;
        for (int i = 1; i <= t_.col_count; ++i) {
            parm_value& v = r.values[static_cast<size_t>(i)];
            t.form = forms_[static_cast<size_t>(i)];
            const exact_room& room = rooms_[static_cast<size_t>(i)];
            t.room = room.what == exact_room::kind::any ? nullptr : &room;
            if (v.is_null || (t.form == target_form::plain && !t.room) ||
                (v.from_file && t.form != target_form::timestamp))
                continue;
            if (!r.text_cols.empty()) {
                // The row's text is made from its values: it is joined as
                // read before a value takes its column's form.
                for (const std::string_view piece : row_text(r)) r.text += piece;
                r.text_cols.clear();
            }
            // A timestamp held in a long text column (SQLite's TEXT) comes
            // in a file: read, it takes its column's form like the others.
            if (v.from_file) {
                read_outcome in = read_file(v.text, 256);
                if (!in.ok() || in.limit_reached) continue;
                v.text = std::move(in.text);
                v.from_file = false;
            }
            const std::string why = fit_value(v, t);
            if (!why.empty())
                return refuse(refused, "The value for column " + t_.names[static_cast<size_t>(i)] +
                                           " " + why);
        }
    }
    // A text value holding a NUL goes whole where the target's driver takes
    // it whole; elsewhere the row goes to the error file rather than lose
    // the rest of the value (nul_refusal). The values of a row go in one
    // statement, which the target takes up to its limit too.
    std::size_t row_bytes = 0;
    const std::int16_t ctype = x_.preview() ? 0 : text_ctype(t_.dbnum, t_.fetch.unicode);
    for (int i = 1; i <= t_.col_count && !x_.preview(); ++i) {
        parm_value& v = r.values[static_cast<size_t>(i)];
        if (!v.from_file) row_bytes += v.text.size();
        if (t_.value_limit > 0 && row_bytes > t_.value_limit && v.text.size() <= t_.value_limit)
            return refuse(refused, "The values of the row are more than " +
                                       std::to_string(t_.value_limit) +
                                       " bytes long together: the database takes at most " +
                                       std::to_string(t_.value_limit));
        if (t_.value_limit > 0 && !v.from_file && v.text.size() > t_.value_limit)
            return refuse(refused, "The value for column " + t_.names[static_cast<size_t>(i)] +
                                       " is " + std::to_string(v.text.size()) +
                                       " bytes long: the database takes at most " +
                                       std::to_string(t_.value_limit));
        if (v.from_file || v.binary) continue;
        if (v.text.find('\0') != std::string::npos)
            if (std::string why =
                    nul_refusal(t_.dbnum, ctype, v.text, t_.names[static_cast<size_t>(i)]);
                !why.empty())
                return refuse(refused, why);
        // Checked here, with the column's name for the error file: the
        // statement does not search the value again.
        v.nul_checked = true;
    }
    return true;
}

text_pieces load_mapper::row_text(const load_row& r) const {
    if (r.text_cols.empty()) return {r.text};
    text_pieces out;
    for (size_t k = 0; k < r.text_cols.size(); ++k) {
        if (k > 0) out.emplace_back(text_join_);
        out.emplace_back(r.values[static_cast<size_t>(r.text_cols[k])].text);
    }
    return out;
}

void load_runner::refuse_row(load_row& r, const std::string& why) {
    batch_.flush_batch();
    row_result res;
    res.ok = false;
    res.error = why;
    conf_.settle(r, res);
    out_.commit_rule(r.row);
}

void load_runner::start_preview() {
    platform::grid_model* g = c_.preview_grid;
    if (!g) return;
    g->set_redraw(false);
    g->remove_all_columns();
    g->set_row_count(0);
    platform::grid_style& bad = g->edit_style("badval");
    bad.back = platform::colour_yellow;
    for (int i = 1; i <= t_.col_count; ++i) {
        const std::int32_t c = g->add_column(
            "c" + std::to_string(i), unquote_ident(t_.dbnum, t_.names[static_cast<size_t>(i)]));
        g->edit_column(c).tag = t_.types[static_cast<size_t>(i)];
    }
}

void load_runner::preview_row(const load_row& r) {
    platform::grid_model* g = c_.preview_grid;
    if (!g) return;
    const std::int32_t row = g->add_row();
    for (int i = 1; i <= t_.col_count; ++i) {
        const auto k = static_cast<size_t>(i);
        const parm_value& v = r.values[k];
        std::string text = v.from_file ? kept_value(v.text, v.binary) : v.text;
        if (v.binary && !v.is_null) text = str_to_hex(text);
        g->set_cell(row, i, text);
        if (v.is_null || is_null_value(text) || o_.tabcreate) continue;
        const std::string cls = k < c_.col_classes.size() ? c_.col_classes[k] : std::string();
        const std::int32_t len = k < c_.col_lens.size() ? c_.col_lens[k] : 0;
        const bool bad = (cls == "N" && !is_numeric_text(text)) ||
                         (cls == "C" && len > 0 && char_count(text) > static_cast<size_t>(len));
        if (bad) g->set_cell_style(row, i, "badval");
    }
}

}  // namespace vyx::load_engine
