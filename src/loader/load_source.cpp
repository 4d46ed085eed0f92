#include "loader/load_source.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/sysq_run.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "exec/do_sql.h"
#include "exec/internal_query.h"
#include "loader/load_options.h"
#include "loader/load_read_ahead.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/result_buffers.h"
#include "odbc/session_zone.h"
#include "odbc/statement.h"
#include "odbc/type_codes.h"
#include "odbc/value_text.h"
#include "odbc/wait.h"
#include "platform/xlsx_read.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_types.h"

namespace vyx {

namespace {

constexpr std::size_t chunk_bytes = 1 << 20;
// A record at least this long is kept once, in its values, when it holds
// no string delimiter (see load_source::raw_from_values).
constexpr std::size_t long_record_bytes = chunk_bytes;

bool at(const std::string& s, std::size_t pos, const std::string& what) {
    return !what.empty() && s.compare(pos, what.size(), what) == 0;
}

// A record without string delimiters cut at each delimiter into values
// (1-based), as split_delimited cuts it. The longest value takes the
// record's own memory, trimmed in place; only the others are copied.
void cut_plain_record(std::string& record, const std::string& d, std::vector<std::string>& values) {
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    for (std::size_t start = 0;;) {
        const std::size_t end = d.empty() ? std::string::npos : record.find(d, start);
        if (end == std::string::npos) {
            cuts.emplace_back(start, record.size());
            break;
        }
        cuts.emplace_back(start, end);
        start = end + d.size();
    }
    std::size_t longest = 0;
    for (std::size_t k = 1; k < cuts.size(); ++k)
        if (cuts[k].second - cuts[k].first > cuts[longest].second - cuts[longest].first)
            longest = k;
    values.resize(cuts.size() + 1);
    for (std::size_t k = 0; k < cuts.size(); ++k)
        if (k != longest)
            values[k + 1].assign(record, cuts[k].first, cuts[k].second - cuts[k].first);
    std::string& big = values[longest + 1];
    big = std::move(record);
    big.resize(cuts[longest].second);
    big.erase(0, cuts[longest].first);
}

// A record in string delimiters may run over this many lines or bytes at
// most; past that (or at the end of the file) its opening line is taken
// alone, as a row in error, and reading goes on from the next line.
constexpr std::int64_t max_record_lines = 10000;
constexpr std::size_t max_record_bytes = std::size_t{64} << 20;

// A delimited file read in chunks. Records end at LF, CR LF or CR; a
// string delimiter opens a quoted value only at the start of a value, and
// a line end inside a quoted value belongs to the value when the value is
// closed later.
class file_source : public load_source {
  public:
    file_source(std::FILE* f, const std::string& name, const delimited_format& fmt, int most_fields)
        : f_(f), name_(name), fmt_(fmt), most_fields_(most_fields) {
        // The bytes at which a scan stops to look: the first byte of each
        // delimiter and the line ends; inside a quoted value the field
        // delimiter is a plain byte.
        for (const char c : {'\n', '\r'}) stops_quoted_[static_cast<unsigned char>(c)] = true;
        if (!fmt_.sdelim.empty()) stops_quoted_[static_cast<unsigned char>(fmt_.sdelim[0])] = true;
        stops_plain_ = stops_quoted_;
        if (!fmt_.delim.empty()) stops_plain_[static_cast<unsigned char>(fmt_.delim[0])] = true;
    }
    ~file_source() override { std::fclose(f_); }
    file_source(const file_source&) = delete;
    file_source& operator=(const file_source&) = delete;

    read_status next(std::string& err) override {
        bad.clear();
        if (!started_) {
            started_ = true;
            if (!fill(err)) return read_status::failed;
            if (buf_.size() >= 3 && buf_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
        }
        if (!more(pos_ + 1, err)) return read_status::failed;
        if (pos_ >= buf_.size()) return read_status::end;
        const std::string& q = fmt_.sdelim;
        const std::string& d = fmt_.delim;
        const std::size_t look = std::max({2 * q.size(), d.size(), std::size_t{2}});
        const std::int64_t first_line = line_ + 1;
        std::size_t scan = pos_, first_end = std::string::npos, first_next = 0;
        std::int64_t breaks = 0;
        bool quoted = false, value_start = true, cut_off = false;
        // A line without the string delimiter's first byte is a record as it
        // stands: its end is found without looking at each byte.
        const bool plain = plain_line(look, scan);
        while (!plain) {
            if (scan + look > buf_.size() && !more(scan + look, err)) return read_status::failed;
            if (scan >= buf_.size()) break;
            // A run of bytes none of which is a stop is passed at once, up
            // to where the look-ahead has been read.
            if (buf_.size() - scan > look) {
                const std::array<bool, 256>& stops = quoted ? stops_quoted_ : stops_plain_;
                const char* const bytes = buf_.data();
                const std::size_t last = buf_.size() - look;
                std::size_t k = scan;
                while (k < last && !stops[static_cast<unsigned char>(bytes[k])]) ++k;
                if (k > scan) {
                    if (!quoted) value_start = false;
                    scan = k;
                    continue;
                }
            }
            const char c = buf_[scan];
            const bool is_q = !q.empty() && c == q[0] && at(buf_, scan, q);
            if (quoted) {
                if (is_q) {
                    const bool doubled = at(buf_, scan + q.size(), q);
                    quoted = doubled;
                    scan += doubled ? 2 * q.size() : q.size();
                } else if (c == '\n' || c == '\r') {
                    const std::size_t after = line_end_after(scan);
                    if (first_end == std::string::npos) {
                        first_end = scan;
                        first_next = after;
                    }
                    ++breaks;
                    scan = after;
                    if (breaks > max_record_lines || scan - pos_ > max_record_bytes) {
                        cut_off = true;
                        break;
                    }
                } else {
                    ++scan;
                }
                continue;
            }
            if (c == '\n' || c == '\r') break;
            if (is_q && value_start) {
                quoted = true;
                value_start = false;
                scan += q.size();
            } else if (!d.empty() && c == d[0] && at(buf_, scan, d)) {
                value_start = true;
                scan += d.size();
            } else {
                value_start = false;
                ++scan;
            }
        }
        std::string record;
        if (quoted || cut_off) {
            // The opening line alone; the lines after it are read again.
            const std::size_t end = first_end == std::string::npos ? scan : first_end;
            record = buf_.substr(pos_, end - pos_);
            pos_ = first_end == std::string::npos ? scan : first_next;
            line_ = first_line;
            bad = "Line " + std::to_string(first_line) + ": the string delimiter " + q +
                  " opened on this line is not closed " +
                  (cut_off ? "within " + std::to_string(max_record_lines) + " lines or " +
                                 std::to_string(max_record_bytes >> 20) + " MB"
                           : std::string("before the end of the file")) +
                  "; the line is taken alone";
        } else if (scan - pos_ > 4 * chunk_bytes) {
            // A long record is taken out of the buffer, not copied: what
            // follows it (about a chunk) becomes the buffer.
            std::string rest = buf_.substr(scan < buf_.size() ? line_end_after(scan) : scan);
            buf_.resize(scan);
            buf_.erase(0, pos_);
            record = std::move(buf_);
            buf_ = std::move(rest);
            pos_ = 0;
            line_ = first_line + breaks;
        } else {
            record = buf_.substr(pos_, scan - pos_);
            pos_ = scan < buf_.size() ? line_end_after(scan) : scan;
            line_ = first_line + breaks;
        }
        drop_read();
        // A file is UTF-8 (or UTF-16 by its byte order mark) from its first
        // line to its last: a line that is not is refused whole, its bytes
        // kept as they are for the error file, never read in another
        // encoding value by value.
        if (!utf16_ && bad.empty()) bad = not_utf8_reason(record, first_line);
        raw = std::move(record);
        blank = raw.empty();
        raw_from_values =
            raw.size() >= long_record_bytes && (q.empty() || raw.find(q) == std::string::npos);
        if (raw_from_values) {
            cut_plain_record(raw, d, values);
            nulls.assign(values.size(), false);
            texts.assign(values.size(), false);
            if (fmt_.nullifblank)
                for (std::size_t k = 1; k < values.size(); ++k) nulls[k] = values[k].empty();
            raw_join = d;
            raw = std::string();
        } else {
            split_delimited(raw, fmt_, values, nulls, &texts);
        }
        files.assign(values.size(), false);
        const int limit = most_fields_;
        if (count() >= limit) {
            err = "Line " + std::to_string(first_line) + " of file " + name_ + " has " +
                  std::to_string(count()) + " fields: a line may have fewer than " +
                  std::to_string(limit) + " (Maximum Query Columns in the options)";
            return read_status::failed;
        }
        return read_status::row;
    }

  private:
    // True when the line at pos_ and the look-ahead after its end are read,
    // and the line holds no byte that begins the string delimiter: end is
    // then where the line ends (at its first LF or CR). The line end is
    // looked for in spans that double, so that a file whose lines end in CR
    // alone is not searched to its end for an LF at every line.
    bool plain_line(std::size_t look, std::size_t& end) const {
        const char* const from = buf_.data() + pos_;
        const std::size_t ahead = buf_.size() - pos_;
        std::size_t length = ahead;
        for (std::size_t at = 0, span = 256; at < ahead; at += span, span *= 2) {
            const std::size_t size = std::min(span, ahead - at);
            const void* lf = std::memchr(from + at, '\n', size);
            const std::size_t stop =
                lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : at + size;
            if (const void* cr = std::memchr(from + at, '\r', stop - at)) {
                length = static_cast<std::size_t>(static_cast<const char*>(cr) - from);
                break;
            }
            if (lf) {
                length = stop;
                break;
            }
        }
        if (length == ahead || pos_ + length + look > buf_.size()) return false;
        if (!fmt_.sdelim.empty() && std::memchr(from, fmt_.sdelim[0], length)) return false;
        end = pos_ + length;
        return true;
    }

    // What was read before stays only while a record needs it: a long
    // record's room is given back as soon as the record has been taken
    // out, not kept while the row is sent.
    void drop_read() {
        if (pos_ < chunk_bytes) return;
        buf_.erase(0, pos_);
        pos_ = 0;
        if (buf_.capacity() > 8 * chunk_bytes && buf_.size() < buf_.capacity() / 4)
            buf_.shrink_to_fit();
    }

    // Reads on until buf_ holds want bytes or the file ends.
    bool more(std::size_t want, std::string& err) {
        while (buf_.size() < want && !eof_)
            if (!fill(err)) return false;
        return true;
    }

    // The position after the line end at pos (LF, CR LF or CR).
    std::size_t line_end_after(std::size_t pos) const {
        if (buf_[pos] == '\r' && pos + 1 < buf_.size() && buf_[pos + 1] == '\n') return pos + 2;
        return pos + 1;
    }

    // Appends the next chunk, as UTF-8, to buf_.
    bool fill(std::string& err) {
        if (!utf16_ && !first_chunk_) {
            // UTF-8 or Latin-1 bytes go straight behind the unread part. A
            // line longer than two reads is measured before its buffer grows
            // by doubling (from 8 reads on, MariaDB's longest line of 8 MB
            // took 3.1 times its size in memory; now 2.5).
            const std::size_t old = buf_.size();
            if (old >= 2 * chunk_bytes && old + chunk_bytes > buf_.capacity()) make_room();
            buf_.resize(old + chunk_bytes);
            const std::size_t got = std::fread(buf_.data() + old, 1, chunk_bytes, f_);
            buf_.resize(old + got);
            return read_done(got, err);
        }
        std::string bytes(chunk_bytes, '\0');
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f_);
        bytes.resize(got);
        if (!read_done(got, err)) return false;
        if (first_chunk_) {
            first_chunk_ = false;
            if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
                utf16_ = true;
                bytes.erase(0, 2);
            } else if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
                // Read as UTF-8, its every other byte a NUL, it failed on its
                // first line with the note that UTF-16 files are read.
                err = "File " + name_ +
                      " is UTF-16 big-endian (its byte order mark is FE FF), which is not read: "
                      "save it as UTF-8, or as UTF-16 little-endian with its byte order mark";
                return false;
            }
        }
        if (!utf16_) {
            buf_ += bytes;
            return true;
        }
        bytes = carry_ + bytes;
        carry_.clear();
        std::size_t keep = bytes.size() % 2;
        if (bytes.size() - keep >= 2 && !eof_) {
            const auto hi = static_cast<unsigned char>(bytes[bytes.size() - keep - 1]);
            if (hi >= 0xD8 && hi <= 0xDB) keep += 2;
        }
        if (eof_ && keep == 1)
            note = "Note: file " + name_ +
                   " ends with a single byte that is not a whole UTF-16 character; it was not read";
        else
            carry_ = bytes.substr(bytes.size() - keep);
        buf_ += utf16le_to_utf8(bytes.data(), bytes.size() - keep);
        return true;
    }

    // A long line is measured in the file before its buffer grows again,
    // and room made for all of it at once: growing by doubling holds the
    // line twice while it is copied. A file that cannot seek back grows as
    // it is read.
    void make_room() {
        const off_t at = ftello(f_);
        if (at < 0) return;
        std::string probe(chunk_bytes, '\0');
        std::size_t ahead = 0;
        for (;;) {
            const std::size_t got = std::fread(probe.data(), 1, probe.size(), f_);
            const std::size_t end = probe.find_first_of("\r\n");
            if (end < got) {
                ahead += end;
                break;
            }
            ahead += got;
            if (got < probe.size()) break;
        }
        std::clearerr(f_);
        if (fseeko(f_, at, SEEK_SET) != 0) return;
        // In a string of its own: libstdc++ gives a string that grows, by a
        // reserve too, at least twice the room it had (a line of 8 MB was
        // held in 16).
        std::string room;
        room.reserve(buf_.size() + ahead + 2 * chunk_bytes);
        room.append(buf_);
        buf_.swap(room);
    }

    bool read_done(std::size_t got, std::string& err) {
        if (std::ferror(f_)) {
            err = "Error reading file " + name_ + ": " + std::strerror(errno);
            return false;
        }
        if (got < chunk_bytes) eof_ = true;
        return true;
    }

    std::FILE* f_;
    std::string name_;
    delimited_format fmt_;
    // A line holds fewer fields than this.
    const int most_fields_;
    std::array<bool, 256> stops_quoted_{}, stops_plain_{};
    std::string buf_, carry_;
    std::size_t pos_ = 0;
    // Lines read up to pos_.
    std::int64_t line_ = 0;
    bool eof_ = false, started_ = false, first_chunk_ = true, utf16_ = false;
};

// Days from 1970-01-01 to a civil date, and back.
void civil_from_days(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// The number format shows one of the codes (outside quoted text).
bool format_has(const std::string& format, std::string_view codes) {
    std::string f = to_lower(format);
    bool quoted = false;
    for (char c : f) {
        if (c == '"') quoted = !quoted;
        if (!quoted && codes.find(c) != std::string_view::npos) return true;
    }
    return false;
}

bool is_date_format(const std::string& format) {
    return format_has(format, "yd");
}

// A time of day (or a duration) in a cell without a date: hours, minutes
// and seconds to the second.
std::string time_of_serial(double serial) {
    const auto secs = static_cast<std::int64_t>(std::llround(serial * 86400));
    char text[40];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(secs / 3600),
                  static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    return text;
}

std::string cell_text(const platform::xlsx_sheet& sheet, const platform::xlsx_cell& c) {
    switch (c.type) {
        case platform::xlsx_type::blank:
            return "";
        case platform::xlsx_type::text:
            return c.text;
        case platform::xlsx_type::boolean:
            return c.number != 0 ? "TRUE" : "FALSE";
        case platform::xlsx_type::number:
            break;
    }
    const std::string& format =
        c.style < sheet.styles.size() ? sheet.styles[c.style].num_format : std::string();
    if (is_date_format(format)) {
        // Serial days from 1899-12-30.
        const double serial = c.number;
        auto days = static_cast<std::int64_t>(std::floor(serial));
        auto secs = static_cast<std::int64_t>(std::llround((serial - std::floor(serial)) * 86400));
        if (secs >= 86400) {
            ++days;
            secs -= 86400;
        }
        int y = 0, m = 0, d = 0;
        civil_from_days(days - 25569, y, m, d);
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
        std::string out = text;
        // A format with a time of day shows midnight too.
        if (secs > 0 || format_has(format, "hs")) {
            std::snprintf(text, sizeof text, " %02d:%02d:%02d", static_cast<int>(secs / 3600),
                          static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
            out += text;
        }
        return out;
    }
    if (format_has(format, "hs") && c.number >= 0) return time_of_serial(c.number);
    char text[40];
    if (std::fabs(c.number) < 1e15 && c.number == std::floor(c.number)) {
        std::snprintf(text, sizeof text, "%.0f", c.number);
        return text;
    }
    // Every digit the cell holds: 15 cut a double of 17 digits (the largest
    // one came back as Infinity, the smallest normal one out of range).
    std::string out;
    format_round_trip_to(out, c.number, false);
    return out;
}

}  // namespace

std::string not_utf8_reason(const std::string& record, std::int64_t line) {
    const std::size_t at = invalid_utf8_at(record);
    if (at == std::string::npos) return "";
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(record[at]));
    return "Line " + std::to_string(line) + " is not valid UTF-8 (byte " + byte + " at byte " +
           std::to_string(at + 1) +
           " of the line): a data file is read as UTF-8, or as UTF-16 with its byte order mark";
}

namespace {

class sheet_source : public load_source {
  public:
    sheet_source(platform::xlsx_book book, int sheet, std::int32_t first_row, std::int32_t last_row,
                 int first_col, int cols, bool nullifblank)
        : book_(std::move(book)),
          sheet_(sheet),
          row_(first_row),
          last_row_(last_row),
          first_col_(first_col),
          cols_(cols),
          nullifblank_(nullifblank) {}

    read_status next(std::string&) override {
        if (row_ > last_row_) return read_status::end;
        const platform::xlsx_sheet& s = book_.sheets[static_cast<size_t>(sheet_)];
        values.assign(static_cast<size_t>(cols_) + 1, std::string());
        nulls.assign(values.size(), false);
        texts.assign(values.size(), false);
        files.assign(values.size(), false);
        blank = true;
        bad.clear();
        for (int c = 1; c <= cols_; ++c) {
            // A value the workbook does not hold makes the row an error row.
            if (bad.empty() && !s.faults.empty()) {
                auto fault = s.faults.find({row_ - 1, first_col_ + c - 2});
                if (fault != s.faults.end()) bad = fault->second;
            }
            const platform::xlsx_cell* cell = s.find(row_ - 1, first_col_ + c - 2);
            std::string v = cell ? cell_text(s, *cell) : "";
            if (!v.empty()) blank = false;
            texts[static_cast<size_t>(c)] = cell && cell->type == platform::xlsx_type::text;
            nulls[static_cast<size_t>(c)] = v.empty() && nullifblank_;
            values[static_cast<size_t>(c)] = std::move(v);
        }
        if (!bad.empty()) blank = false;
        raw.clear();
        ++row_;
        return read_status::row;
    }

  private:
    platform::xlsx_book book_;
    int sheet_;
    std::int32_t row_, last_row_;
    int first_col_, cols_;
    bool nullifblank_;
};

// A table or query read through do_sql. A table of an SQLite database may
// instead be read in pieces (see sqlite_pieces below): each piece is one
// query of at most load_source_piece_rows rows in rowid order, its rowid as an extra
// last column that is not handed on, and the next piece starts after the
// last rowid read.
class query_source : public load_source {
  public:
    // The rows of an SQLite table in pieces: the query of a piece is head +
    // the lowest rowid not read yet + middle + ... (see piece_sql).
    struct pieces {
        std::string table_sql, rowid;  // the table as SQL text, and its rowid
        std::int64_t last = 0;         // the highest rowid when reading began
    };
    query_source(int dbnum, const std::string& sql, std::int32_t row_limit, status_text* status,
                 const abort_button& abort, const source_read_options& user,
                 const pieces* paged = nullptr)
        : ui_{status != nullptr,
              [abort] {
                  if (abort) abort(true);
              }},
          status_(status),
          abort_(abort),
          row_limit_(row_limit),
          opts_(user.fetch),
          bound_bytes_(user.bound_bytes) {
        if (paged) pieces_ = *paged;
        open(dbnum, paged ? piece_sql() : sql);
        // A value goes to the target as the source holds it: the option that
        // removes trailing blanks is for what a grid shows (it turned a text
        // of one blank into the empty text).
        opts_.rtrim = false;
        // Bytes stay bytes, to be bound as bytes; a double keeps every
        // digit (15 digits wrote the largest one as 1.79769313486232E+308,
        // out of range for the target).
        opts_.raw_bytes = true;
        opts_.exact_floats = true;
        // A timestamp with its zone is an instant: the target's session may
        // be in another zone.
        opts_.keep_zones = true;
        // A long text stays in memory up to load_text_in_memory_most bytes:
        // a row whose value sits in a file goes to the target alone, and a
        // file for every value made a copy of a table with a text column
        // some ninety times slower than one of a varchar column; a text
        // written to its file as UTF-16 and read back from it more than
        // once went at 8 MB/s.
        opts_.texts_in_memory_most = load_text_in_memory_most;
        opts_.numbers = &numbers_;
        binary_cols_.assign(static_cast<size_t>(values_cols()) + 1, false);
        const std::vector<result_col> none;
        const std::vector<result_col>& described = call_.stmt ? call_.stmt->result.cols : none;
        for (int i = 1; i <= values_cols() && static_cast<size_t>(i) < described.size(); ++i)
            binary_cols_[static_cast<size_t>(i)] =
                is_binary_type(described[static_cast<size_t>(i)].sql_type);
        binary = binary_cols_;
    }
    ~query_source() override {
        drop_files();
        if (call_.stmt) finish_statement(call_.dbnum, call_.stmt, "Load_read", false);
    }
    query_source(const query_source&) = delete;
    query_source& operator=(const query_source&) = delete;

    bool ok() const { return call_.ok; }
    const std::string& error() const { return call_.msg; }
    void read_on_worker() override { opts_.read_ahead = true; }
    // The columns (1-based, as read) that hold SQLite blobs although the
    // driver reads them as text: their value is the driver's text X'..'.
    void refuse_blob_texts(const std::vector<bool>& columns) {
        blob_texts_.assign(columns.begin(), columns.end());
    }
    // Whether a column read as text gives its blobs as the driver's text:
    // one whose values do not come marked (a blob among marked values
    // comes as its bytes).
    bool texts_unmarked() const {
        for (int i = 1; i <= values_cols() && static_cast<size_t>(i) < described.size(); ++i) {
            const auto k = static_cast<size_t>(i);
            if (get_type_class(described[k].sql_type) == 'C' &&
                !(k < blobs_marked_.size() && blobs_marked_[k]))
                return true;
        }
        return false;
    }

    read_status next(std::string& err) override {
        drop_files();
        bad.clear();
        if (!call_.stmt) return read_status::end;
        if (row_limit_ > 0 && read_ >= row_limit_) return read_status::end;
        int status = fetch_next_row(call_.dbnum, *call_.stmt, cols_, err,
                                    opts_.read_ahead ? nullptr : &ui_, opts_);
        // A whole piece read: the next one starts after its last rowid.
        while (status == fetch_end && !pieces_.table_sql.empty() && in_piece_ == piece_rows_ &&
               last_read_ < pieces_.last) {
            const int cols = cols_;
            finish_statement(call_.dbnum, call_.stmt, "Load_read", false);
            open(call_.dbnum, piece_sql());
            if (!call_.ok) {
                err = call_.msg;
                return read_status::failed;
            }
            if (!call_.stmt || cols_ != cols) {
                err = "the table's columns changed while it was read";
                return read_status::failed;
            }
            status = fetch_next_row(call_.dbnum, *call_.stmt, cols_, err, &ui_, opts_);
        }
        if (status == fetch_end) return read_status::end;
        if (status != fetch_row) {
            if (err.empty())
                err = status == fetch_error_row ? call_.stmt->result.value(1)
                                                : call_.stmt->diag.error;
            return read_status::failed;
        }
        result_buffers& fetched = call_.stmt->result;
        ++read_;
        if (!pieces_.table_sql.empty()) {
            ++in_piece_;
            last_read_ = std::strtoll(fetched.value(cols_).c_str(), nullptr, 10);
            any_read_ = true;
        }
        const int shown = values_cols();
        // Each value is swapped with the fetch's: the row before's strings go
        // back to the fetch, which reads the next row into them.
        // Every flag of every value is set below: the vectors keep their
        // size from row to row.
        values.resize(static_cast<size_t>(shown) + 1);
        nulls.resize(values.size(), false);
        files.resize(values.size(), false);
        numbers.resize(values.size(), native_value{});
        for (int i = 1; i <= shown; ++i) {
            const auto k = static_cast<size_t>(i);
            const value_kind kind = fetched.kind(i);
            numbers[k] =
                k < numbers_.size() && kind == value_kind::text ? numbers_[k] : native_value{};
            nulls[k] = kind == value_kind::null;
            files[k] = kind == value_kind::file;
            // A column whose values come marked gives its blobs as bytes,
            // and its texts, integers and REALs as they are (a text of a
            // BLOB column is a text); a blob of a column read as text is
            // bytes too.
            const bool marked = k < blobs_marked_.size() && blobs_marked_[k];
            binary[k] = (binary_cols_[k] && !marked) || kind == value_kind::bytes;
            std::string& v = fetched.row[k];
            if (files[k] && v.rfind(file_value_marker, 0) == 0)
                v.erase(0, file_value_marker.size());
            values[k].swap(v);
            if (k < instants_.size() && instants_[k] && !nulls[k] && !files[k])
                give_utc_zone(values[k], call_.dbnum);
            if (k < blob_texts_.size() && blob_texts_[k] && !marked && !nulls[k] && bad.empty()) {
                // A long text is in a file (of UTF-16 with its mark).
                const std::string text = files[k] ? read_file(values[k]).text : values[k];
                if (looks_like_blob_text(text))
                    bad = "The value for column " + result_cols_name(i) + " reads " +
                          text.substr(0, 40) + (text.size() > 40 ? "..." : "") +
                          ", the driver's text of a blob: the column holds blobs (bytes) though "
                          "it is read as text, so the value is not loaded as that text";
            }
        }
        raw.clear();
        blank = false;
        return read_status::row;
    }

  private:
    void open(int dbnum, const std::string& sql) {
        call_ = new_sql_call(dbnum, sql, "P", row_limit_, bound_bytes_);
        call_.fetch = opts_;
        call_.internal = true;
        call_.status = status_;
        call_.abort = abort_;
        // Long values go whole to files, and from there to the target:
        // never cut to the display's length.
        call_.lob_files = true;
        call_.all_long_to_files = true;
        call_.allow_nested = true;
        call_.dates_as_server_text = true;
        call_.every_column = true;
        // MariaDB's TIMESTAMPs are instants: read at UTC, they go with that
        // zone, whatever zone the target's session is in.
        call_.timestamps_at_utc = dbms_of(dbnum) == "Y";
        do_sql(call_);
        cols_ = call_.stmt ? call_.stmt->result.col_count : 0;
        instants_.clear();
        blobs_marked_.clear();
        if (call_.stmt) {
            const std::vector<bool> instants = utc_instant_columns(*call_.stmt, cols_);
            instants_.assign(instants.begin(), instants.end());
            blobs_marked_.assign(call_.stmt->blobs_marked.begin(), call_.stmt->blobs_marked.end());
        }
        in_piece_ = 0;
        names_.assign(1, std::string());
        for (int i = 1; i <= cols_; ++i) names_.push_back(call_.stmt->result.name(i));
        described.clear();
        if (cols_ > 0)
            described.assign(
                call_.stmt->result.cols.begin(),
                call_.stmt->result.cols.begin() + static_cast<std::ptrdiff_t>(cols_) + 1);
    }
    std::string result_cols_name(int i) const {
        return static_cast<size_t>(i) < names_.size() ? names_[static_cast<size_t>(i)] : "";
    }
    // SQLite's driver's text of a blob: X'' and hexadecimal digits in pairs.
    static bool looks_like_blob_text(const std::string& v) {
        if (v.size() < 3 || v[0] != 'X' || v[1] != '\'' || v.back() != '\'' || v.size() % 2 != 1)
            return false;
        return std::all_of(v.begin() + 2, v.end() - 1,
                           [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    }
    // The columns handed on: all but the rowid of a piece.
    int values_cols() const { return pieces_.table_sql.empty() ? cols_ : std::max(cols_ - 1, 0); }
    // The rows after the last one read up to the highest rowid when reading
    // began (rows the load adds to the same table are not read). The bounds
    // are numbers this reader made.
    std::string piece_sql() const {
        const std::string& id = pieces_.rowid;
        return "select *, " + id + " from " + pieces_.table_sql + " where " +
               (any_read_ ? id + " > " + std::to_string(last_read_) + " and " : std::string()) +
               id + " <= " + std::to_string(pieces_.last) + " order by " + id + " limit " +
               std::to_string(piece_rows_);
    }
    // The long-value files of the row before: it has been sent by now
    // (a row with a file-held value never waits in a batch).
    void drop_files() { remove_value_files(values, files); }

    wait_ui ui_;
    status_text* status_;
    abort_button abort_;
    std::int32_t row_limit_;
    sql_call call_;
    // The user's options as they stood when the load began, for every
    // piece alike.
    fetch_options opts_;
    std::int32_t bound_bytes_ = 0;
    // The fetch's numbers of the row (fetch_options::numbers).
    std::vector<native_value> numbers_;
    int cols_ = 0;
    const std::int32_t piece_rows_ = std::max(load_source_piece_rows, 1);
    std::int32_t read_ = 0, in_piece_ = 0;
    pieces pieces_;
    std::int64_t last_read_ = 0;
    bool any_read_ = false;
    value_flags blob_texts_;
    // The columns that hold bytes by their type, and those whose blobs the
    // fetch gives as bytes (statement::blobs_marked).
    value_flags binary_cols_;
    value_flags blobs_marked_;
    // The columns whose values are given their zone (utc_instant_columns).
    value_flags instants_;
    std::vector<std::string> names_;
};

// SQLite's driver builds the whole rest of a result in memory as soon as
// another statement runs on its connection while the result is being
// fetched (a load into a table of the same database: about 200 bytes a
// row), whatever StepAPI says. A table with a rowid is therefore read in
// pieces of load_source_piece_rows rows, each found by the rowid's index:
// memory stays that of one piece. The rowid goes by the first of its names
// that no column takes. False (the table is read in one query) for a view, a
// table without rowid, an empty table or one whose every name for the
// rowid is a column's.
bool sqlite_pieces(int dbnum, const std::string& table_sql, query_source::pieces& p) {
    std::set<std::string> names;
    {
        internal_query q(dbnum, "select * from " + table_sql + " limit 0", 0, 0, nullptr, {});
        if (!q.ok() || q.cols() < 1) return false;
        for (int i = 1; i <= q.cols(); ++i) names.insert(to_lower(q.result().name(i)));
    }
    for (const char* id : {"rowid", "_rowid_", "oid"}) {
        if (names.count(id)) continue;
        internal_query q(dbnum, std::string("select max(") + id + ") from " + table_sql, 0, 0,
                         nullptr, {});
        std::string err;
        if (!q.ok() || q.cols() != 1 || q.next(err) != fetch_row ||
            q.result().kind(1) == value_kind::null)
            return false;
        p.table_sql = table_sql;
        p.rowid = id;
        p.last = std::strtoll(q.result().value(1).c_str(), nullptr, 10);
        return true;
    }
    return false;
}

}  // namespace

namespace {

// SQLite keeps a blob as bytes in a column of any declared type, and its
// driver reads one in a column it describes as text as the text X'..': the
// columns (1-based) of the table that the driver reads as text and that
// hold a blob. Such a value cannot be told from a text spelled so; its row
// is refused with the reason rather than load the bytes as that text.
std::vector<bool> sqlite_blobs_in_texts(const naming_rules& rules, int dbnum,
                                        const std::string& table_sql) {
    std::vector<bool> found;
    std::vector<result_col> described;
    if (!sysq_describe(dbnum, "select * from " + table_sql + " limit 0", described, true).empty())
        return found;
    std::vector<int> text_cols;
    std::vector<std::string> names;
    for (std::size_t i = 1; i < described.size(); ++i) {
        if (get_type_class(described[i].sql_type) != 'C') continue;
        text_cols.push_back(static_cast<int>(i));
        names.push_back(quote_name(rules, dbnum, described[i].name));
    }
    found.assign(std::max<std::size_t>(described.size(), 1), false);
    // One query per hundred columns.
    constexpr size_t per_query = 100;
    for (size_t from = 0; from < names.size(); from += per_query) {
        const size_t to = std::min(names.size(), from + per_query);
        std::string sql;
        for (size_t j = from; j < to; ++j)
            sql += (j > from ? ", " : "select ") + ("total(typeof(" + names[j] + ") = 'blob')");
        internal_query q(dbnum, sql + " from " + table_sql, 1, 100, nullptr, {});
        std::string err;
        if (!q.ok() || q.cols() != static_cast<int>(to - from) || q.next(err) != fetch_row)
            continue;
        for (size_t j = from; j < to; ++j)
            found[static_cast<size_t>(text_cols[j])] =
                std::strtod(q.result().value(static_cast<int>(j - from + 1)).c_str(), nullptr) > 0;
    }
    return found;
}

std::unique_ptr<load_source> open_sheet(const load_options& o, int value_count, std::string& err) {
    const std::string name = to_lower(o.filename);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".xls") == 0) {
        err = "Cannot read " + o.filename +
              ": workbooks in the Excel 97-2003 format (.xls) are not read. Save it as .xlsx";
        return nullptr;
    }
    platform::xlsx_book book;
    std::string why;
    if (!platform::read_xlsx(o.filename, book, why)) {
        err = "Error opening Excel Workbook " + o.filename + " " + why;
        return nullptr;
    }
    const int sheet = book.find_sheet(o.sheet);
    if (sheet < 0) {
        err = "Unable to find Excel Worksheet " + o.sheet;
        return nullptr;
    }
    const platform::xlsx_sheet& s = book.sheets[static_cast<size_t>(sheet)];
    const std::int32_t first_row = o.xl_srow > 0 ? o.xl_srow : 1;
    const std::int32_t last_row = o.xl_erow > 0 ? o.xl_erow : s.used_rows();
    const int first_col = o.xl_scol > 0 ? o.xl_scol : 1;
    int cols = o.xl_ecol > 0 ? o.xl_ecol - first_col + 1 : s.used_cols() - first_col + 1;
    if (value_count > 0) cols = value_count;
    if (cols < 1) cols = 1;
    return std::make_unique<sheet_source>(std::move(book), sheet, first_row, last_row, first_col,
                                          cols, o.nullifblank);
}

}  // namespace

void split_delimited(const std::string& record, const delimited_format& f,
                     std::vector<std::string>& values, value_flags& nulls, value_flags* texts) {
    const std::string& d = f.delim;
    const std::string& q = f.sdelim;
    // Element 0 is unused; the strings of earlier rows are reused.
    if (values.empty()) values.emplace_back();
    std::size_t field = 1;
    auto next_field = [&]() -> std::string& {
        if (values.size() <= field) values.emplace_back();
        values[field].clear();
        return values[field];
    };
    std::string* cur = &next_field();
    bool quoted = false, was_quoted = false;
    std::size_t i = 0;
    const std::size_t n = record.size();
    const char* const text = record.data();
    // A delimiter of one byte (the usual case) is matched by that byte.
    const char q0 = q.empty() ? '\0' : q[0], d0 = d.empty() ? '\0' : d[0];
    const bool q_in_record = !q.empty() && std::memchr(text, q0, n) != nullptr;
    auto q_at = [&](std::size_t pos) {
        return !q.empty() && pos < n && text[pos] == q0 && (q.size() == 1 || at(record, pos, q));
    };
    auto d_at = [&](std::size_t pos) {
        return !d.empty() && pos < n && text[pos] == d0 && (d.size() == 1 || at(record, pos, d));
    };
    if (texts) texts->assign(1, false);
    auto finish = [&] {
        if (texts) texts->push_back(was_quoted);
        ++field;
        cur = &next_field();
        was_quoted = false;
    };
    while (i < n) {
        // Copy the run of plain characters up to the next string or field
        // delimiter at once.
        std::size_t j = i;
        if (quoted || d.empty() || !q_in_record) {
            // One byte ends the run: the string delimiter's, or the field
            // delimiter's in a record that holds no string delimiter.
            const bool by_q = quoted || d.empty();
            const void* hit =
                by_q && q.empty() ? nullptr : std::memchr(text + i, by_q ? q0 : d0, n - i);
            j = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text) : n;
        } else {
            while (j < n && text[j] != d0 && text[j] != q0) ++j;
        }
        cur->append(text + i, j - i);
        i = j;
        if (i >= n) break;
        if (q_at(i)) {
            if (quoted && q_at(i + q.size())) {
                *cur += q;
                i += 2 * q.size();
                continue;
            }
            if (!quoted && cur->empty() && !was_quoted) {
                quoted = was_quoted = true;
                i += q.size();
                continue;
            }
            if (quoted) {
                quoted = false;
                i += q.size();
                continue;
            }
            *cur += q;
            i += q.size();
            continue;
        }
        if (!quoted && d_at(i)) {
            finish();
            i += d.size();
            continue;
        }
        *cur += text[i++];
    }
    values.resize(field + 1);
    if (texts) texts->push_back(was_quoted);
    nulls.assign(values.size(), false);
    // A value enclosed in the string delimiter is a text, the empty one too.
    if (f.nullifblank)
        for (std::size_t k = 1; k < values.size(); ++k)
            nulls[k] = values[k].empty() && !(texts && k < texts->size() && (*texts)[k]);
}

void remove_value_files(const std::vector<std::string>& values, value_flags& files) {
    for (std::size_t k = 1; k < files.size() && k < values.size(); ++k)
        if (files[k]) std::remove(values[k].c_str());
    std::fill(files.begin(), files.end(), std::uint8_t{0});
}

source_read_options user_source_options() {
    return {user_fetch_options(), fetch_rows, user_naming_rules(), most_result_columns()};
}

std::unique_ptr<load_source> open_load_source(const load_options& o, int src_dbnum,
                                              int target_dbnum, int value_count,
                                              std::int32_t row_limit, status_text* status,
                                              const abort_button& abort,
                                              const source_read_options& user, std::string& err,
                                              bool& fatal) {
    fatal = false;
    if (o.source == "X") return open_sheet(o, value_count, err);
    if (o.source == "T" || o.source == "Q") {
        if (status) status->set_text("Preparing read of source");
        const std::string sql =
            o.source == "T" ? "select * from " + quote_typed_table(user.names, src_dbnum, o.fromtab)
                            : o.querytext;
        write_debug("Load_read", "---------->", "dbnum=" + std::to_string(src_dbnum), "sql=" + sql);
        query_source::pieces pieces;
        // Only a source on the target's own connection: a table read on a
        // connection of its own streams already.
        const bool paged =
            o.source == "T" && src_dbnum == target_dbnum && driver_is_sqlite(src_dbnum) &&
            sqlite_pieces(src_dbnum, quote_typed_table(user.names, src_dbnum, o.fromtab), pieces);
        auto open = [&] {
            return std::make_unique<query_source>(src_dbnum, sql, row_limit, status, abort, user,
                                                  paged ? &pieces : nullptr);
        };
        auto q = open();
        // A table whose every column read as text gives its blobs marked
        // needs no pass over it to find them. Else the question, which
        // describes a query of its own, is asked before the source's query
        // runs again: asked while its result is open, it would make the
        // driver hold the rest of that result in memory.
        if (q->ok() && o.source == "T" && driver_is_sqlite(src_dbnum) && q->texts_unmarked()) {
            q.reset();
            std::vector<bool> blob_texts = sqlite_blobs_in_texts(
                user.names, src_dbnum, quote_typed_table(user.names, src_dbnum, o.fromtab));
            q = open();
            q->refuse_blob_texts(blob_texts);
        }
        if (!q->ok()) {
            fatal = true;
            // Without the driver's bracketed tags ("[unixODBC][SQLite]").
            err = "Error reading table " + o.fromtab + " " + strip_brackets(q->error());
            return nullptr;
        }
        // A source on a connection of its own is read while the rows read
        // before it are sent.
        if (!paged && src_dbnum != target_dbnum) return read_ahead(std::move(q), status != nullptr);
        return q;
    }
    std::FILE* f = std::fopen(o.filename.c_str(), "rb");
    if (!f) {
        err = "Unable to open file " + o.filename + ": " + std::strerror(errno);
        return nullptr;
    }
    if (debug_on) {
        unsigned char bom[2] = {0, 0};
        if (std::fread(bom, 1, 2, f) == 2 && bom[0] == 0xFF && bom[1] == 0xFE)
            write_debug("Note: doing Unicode read");
        std::rewind(f);
    }
    delimited_format fmt;
    fmt.delim = load_delim_char(o.delim);
    fmt.sdelim = o.sdelim;
    fmt.nullifblank = o.nullifblank;
    return std::make_unique<file_source>(f, o.filename, fmt, user.most_fields);
}

void csv_row_text_into(std::string& line, const std::vector<std::string>& values,
                       const value_flags& nulls) {
    // Made for every row of a table: sized first, then written in place,
    // without a copy of each value, into a buffer the caller keeps from row
    // to row.
    const auto is_null = [&nulls](std::size_t i) { return i < nulls.size() && nulls[i]; };
    const auto next_quote = [](const char* from, const char* end) {
        return static_cast<const char*>(
            std::memchr(from, '"', static_cast<std::size_t>(end - from)));
    };
    std::size_t size = values.size() > 1 ? values.size() - 2 : 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (is_null(i)) continue;
        const std::string& v = values[i];
        size += v.size() + 2;
        const char* const end = v.data() + v.size();
        for (const char* q = next_quote(v.data(), end); q; q = next_quote(q + 1, end)) ++size;
    }
    line.resize(size);
    char* out = line.data();
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (i > 1) *out++ = ',';
        if (is_null(i)) continue;
        *out++ = '"';
        const std::string& v = values[i];
        const char* from = v.data();
        const char* const end = from + v.size();
        for (const char* q = next_quote(from, end); q; q = next_quote(from, end)) {
            out = std::copy(from, q + 1, out);
            *out++ = '"';
            from = q + 1;
        }
        out = std::copy(from, end, out);
        *out++ = '"';
    }
}

std::string csv_row_text(const std::vector<std::string>& values, const value_flags& nulls) {
    std::string line;
    csv_row_text_into(line, values, nulls);
    return line;
}

}  // namespace vyx
