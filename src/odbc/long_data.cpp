#include "odbc/long_data.h"

#include <fcntl.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/output_guard.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "odbc/columns.h"
#include "odbc/diag.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_state.h"
#include "odbc/odbc_text.h"
#include "odbc/parameters.h"
#include "odbc/row_text.h"
#include "odbc/type_codes.h"
#include "odbc/unicode_literals.h"
#include "odbc/value_text.h"
#include "odbc/wait.h"
#include "odbc/wide_text.h"
#include "platform/file_replace.h"
#include "platform/system.h"

namespace vyx {
namespace {

constexpr SQLLEN read_chunk = 100000;
// The longest piece of a long value asked of the driver in one read.
constexpr SQLLEN long_piece_most = SQLLEN{16} << 20;
// The longest rest of a value, as the driver gives its length, that is read
// on the calling thread: the driver holds the fetched row.
constexpr SQLLEN rest_on_caller_most = SQLLEN{1} << 20;

// A byte buffer left uninitialised but for its first byte. The buffer of
// the last value read is kept for the next one: a list reads many short
// values into buffers of the column's size, and a fresh one for every cell
// cost more than the read. A read inside another (events pumped while a
// value is read) finds none kept and makes its own.
class raw_buffer {
  public:
    explicit raw_buffer(size_t n) {
        if (kept_ && kept_size_ >= n) {
            bytes_ = std::move(kept_);
            size_ = kept_size_;
            kept_size_ = 0;
        } else {
            bytes_.reset(new char[n]);
            size_ = n;
        }
        bytes_[0] = '\0';
    }
    ~raw_buffer() {
        if (size_ <= max_kept && (!kept_ || size_ > kept_size_)) {
            kept_ = std::move(bytes_);
            kept_size_ = size_;
        }
    }
    raw_buffer(const raw_buffer&) = delete;
    raw_buffer& operator=(const raw_buffer&) = delete;
    char* data() { return bytes_.get(); }
    char& operator[](size_t i) { return bytes_[i]; }

  private:
    static constexpr size_t max_kept = 3 * static_cast<size_t>(read_chunk) + 1;
    static thread_local std::unique_ptr<char[]> kept_;
    static thread_local size_t kept_size_;
    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
};

thread_local std::unique_ptr<char[]> raw_buffer::kept_;
thread_local size_t raw_buffer::kept_size_ = 0;

bool is_buffer_type(int t) {
    return t != SQL_TIMESTAMP && t != SQL_DATE && t != SQL_TIME && t != SQL_FLOAT &&
           t != SQL_DOUBLE;
}

// A file opened for one long value, written beside its name and put in the
// place of any file of that name once whole (close), so that a value cut
// short (a full disk, the file size limit) leaves an older file as it was
// and no part of it behind; writes report short counts exactly.
class lob_file {
  public:
    ~lob_file() { discard(); }
    // A file in the user's folder (a LOB file of an export) gets the
    // permissions the umask gives; the program's own are its owner's only.
    bool create(const std::string& path, bool users) {
        discard();
        path_ = path;
        part_ = platform::part_file_beside(path, ".part");
        fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, users ? 0666 : 0600);
        if (fd_ >= 0) return true;
        const int err = errno;
        discard();
        errno = err;
        return false;
    }
    // True when every byte was written.
    bool write(const char* data, size_t n) {
        while (n > 0) {
            ssize_t w = ::write(fd_, data, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (w == 0) errno = ENOSPC;
                return false;
            }
            data += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }
    // True when the file closed cleanly and took its name; else errno says
    // why and the name is left as it was.
    bool close() {
        int err = fd_ >= 0 && ::close(fd_) != 0 ? errno : 0;
        fd_ = -1;
        if (err == 0 && !part_.empty()) err = platform::put_part_in_place(part_, path_);
        part_.clear();
        discard();
        errno = err;
        return err == 0;
    }

  private:
    void discard() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (!part_.empty()) {
            ::unlink(part_.c_str());
            platform::part_file_done(part_);
        }
        part_.clear();
    }
    int fd_ = -1;
    std::string path_, part_;
};

// Why a long value's file could not be written: a LOB file the user's
// export writes is named as every output is (core/output_guard.h).
std::string lob_file_failure(const std::string& file_name, bool users, bool creating, int err) {
    if (users) return write_failure({"LOB file", file_name}, err);
    return (creating ? "Cannot create file " : "Error writing to file ") + file_name + " " +
           platform::errno_text(err);
}

// Text of a chunk of a character, date, time or number value in memory.
std::string chunk_text(int dbnum, const column_binding& cb, int type, const char* data, SQLLEN len,
                       bool wide, const SQL_TIMESTAMP_STRUCT& ts, const SQL_DATE_STRUCT& d,
                       const SQL_TIME_STRUCT& t, double dv, const getone_options& o,
                       std::int32_t row, std::string* whole) {
    const std::string& dbms = dbms_of(dbnum);
    if (is_binary_type(type))
        return col_bytes_to_text(
            data, static_cast<size_t>(len),
            o.binary_hex    ? 1
            : o.binary_text ? 0
                            : o.bin_display,
            o.raw, o.ebcdic, o.display ? display_hex_form(dbnum, o.max_column_size) : hex_form{},
            nullptr, whole);
    switch (type) {
        case SQL_TIMESTAMP: {
            int frac = 0, cut = 0;
            ts_fraction_layout(cb.bound_len, frac, cut);
            return format_timestamp_rec(ts, o.sql_form, frac, cut, dbnum,
                                        valid_dbnum(dbnum) && conns[dbnum].ts_style == "A",
                                        &o.dates);
        }
        case SQL_TIME:
            return format_time_rec(t, o.sql_form, dbnum, &o.dates);
        case SQL_DATE:
            return format_date_rec(d, o.sql_form, dbnum, &o.dates);
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return odbc_detail::float_text(dv, 15, o.sql_form);
        case SQL_BIT:
            return odbc_detail::bit_text(data, static_cast<size_t>(len), o.raw);
        default:
            break;
    }
    if (len == 0 && dbms == "VE")
        len = static_cast<SQLLEN>(wide ? nul_pos_wide(data, static_cast<size_t>(len))
                                       : nul_pos_ansi(data, static_cast<size_t>(len)));
    if (row < 10 && debug_on) write_debug("SQLGetOne", "Data is length: " + std::to_string(len));
    std::string v = wide ? odbc_detail::from_utf16(reinterpret_cast<const char16_t*>(data),
                                                   static_cast<size_t>(len) / 2)
                         : std::string(data, static_cast<size_t>(len));
    // len is the value's own length, without the driver's terminator: a NUL
    // that ends the value is part of it (MariaDB keeps one in a text).
    odbc_detail::finish_char_value(v, type, dbms, o.lengths, o.rtrim, o.sql_form);
    return v;
}

}  // namespace

std::string lob_file_name(int col, std::int32_t row, const getone_options& o, int seq) {
    if (!o.folder.empty())
        return o.folder + "/" + o.prefix + "_" + zero_pad(row, 8) + zero_pad(col, 3) +
               (o.ext.empty() ? "" : "." + o.ext);
    if (seq <= 0) seq = lob_file_seq;
    return lob_owner_dir(seq) + "/vyx" + zero_pad(seq, 2) + zero_pad(col, 3) + std::to_string(row);
}

std::string get_column_value(int dbnum, statement& st, int col, std::int16_t& sql_type,
                             const getone_options& o, bool& success, bool* was_null,
                             std::string* whole_text, bool* in_file) {
    // The times are only reported in the debug trace: the clock is read
    // only then (twice a value made long lists slow).
    const bool timed = debug_on;
    const auto started =
        timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    success = true;
    if (was_null) *was_null = false;
    SQLHSTMT h = st.handle();
    const column_binding& cb = st.cols[static_cast<size_t>(col)];
    const std::string& col_name = st.result.name(col);
    const std::string& dbms = dbms_of(dbnum);
    SQLLEN size = cb.bound_len;
    const std::int32_t row = st.counts.rows_fetched;
    if (row <= 1 && debug_on)
        write_debug(
            "GetOne", std::to_string(reinterpret_cast<std::uintptr_t>(h)),
            "Colno=" + std::to_string(col) + " " + col_name,
            "Type=" + std::to_string(sql_type) + " " +
                odbc_type_name(valid_dbnum(dbnum) ? conns[dbnum].profile_group : 0, sql_type),
            "Len=" + std::to_string(size), o.unicode ? "Unicode=True" : "Unicode=False");
    // Named when the file is made: most values of a long type stay in memory
    // (the name's folder is looked up on the disk).
    std::string file_name;

    if (dbms == "O" && sql_type == SQL_DOUBLE) sql_type = SQL_CHAR;
    int type = sql_type;
    if (o.bind_all_strings && !is_binary_type(type)) type = SQL_CHAR;
    bool text_type = !is_binary_type(type) && is_buffer_type(type) && type != SQL_BIT;
    // Long text goes to files as UTF-16, so every character survives and the
    // file's mark says its encoding. A driver that takes UTF-8 is read as
    // UTF-8 all the same, and the file is written from that: MariaDB
    // Connector/ODBC ends a text read as SQL_C_WCHAR at its first NUL ('a',
    // NUL, 'b' came as 'a'), where SQL_C_CHAR gives every byte.
    const bool utf16_file = text_type && o.to_file;
    // A long value is read as the UTF-8 the driver gives as it stands
    // (driver_passes_utf8): its file is written as UTF-16 from that, and a
    // text kept in memory is the driver's bytes.
    const bool narrow_long = o.to_file && (st.utf8_text || driver_passes_utf8(st));
    bool wide = text_type && !narrow_long && (wide_text(st, o.unicode) || o.to_file);
    std::string carry;  // a UTF-8 character cut by the end of a chunk
    SQLLEN chunk = size > read_chunk ? read_chunk : size + 10;
    // UTF-16 takes two bytes a character; UTF-8 up to three.
    if (wide)
        chunk *= 2;
    else if (text_type)
        chunk *= 3;
    // Not cleared: SQLGetData fills it before anything is read, and clearing
    // up to 100,000 bytes for every cell of a list made long lists slow.
    raw_buffer buf(static_cast<size_t>(chunk) + 1);
    SQL_TIMESTAMP_STRUCT ts{};
    SQL_DATE_STRUCT d{};
    SQL_TIME_STRUCT t{};
    double dv = 0;
    SQLSMALLINT ctype = is_binary_type(type)                        ? SQL_C_BINARY
                        : type == SQL_TIMESTAMP                     ? SQL_C_TYPE_TIMESTAMP
                        : type == SQL_DATE                          ? SQL_C_TYPE_DATE
                        : type == SQL_TIME                          ? SQL_C_TYPE_TIME
                        : (type == SQL_FLOAT || type == SQL_DOUBLE) ? SQL_C_DOUBLE
                        : wide                                      ? SQL_C_WCHAR
                                                                    : SQL_C_CHAR;
    SQLPOINTER target = ctype == SQL_C_TYPE_TIMESTAMP ? static_cast<SQLPOINTER>(&ts)
                        : ctype == SQL_C_TYPE_DATE    ? static_cast<SQLPOINTER>(&d)
                        : ctype == SQL_C_TYPE_TIME    ? static_cast<SQLPOINTER>(&t)
                        : ctype == SQL_C_DOUBLE       ? static_cast<SQLPOINTER>(&dv)
                                                      : static_cast<SQLPOINTER>(buf.data());
    const bool into_buf = target == buf.data();
    // Where the reads go: the buffer, or a larger one for the rest of a long
    // value (see below).
    char* base = buf.data();
    std::unique_ptr<char[]> grown;
    bool rest_on_caller = false;
    // Drivers may clear a character buffer to its end (SQLite's does) for
    // every read: a value is read first into a small piece of the buffer,
    // and only a longer one on into the rest.
    const SQLLEN first_piece = into_buf ? std::min<SQLLEN>(chunk, 512) : 0;
    SQLLEN term = ctype == SQL_C_WCHAR ? 2 : ctype == SQL_C_CHAR ? 1 : 0;
    // Values read whole or into files may be long: the reads after the
    // first chunk run on a worker thread while the windows stay alive. The
    // first chunk is read here: drivers hold the fetched row, so it is quick,
    // and a hand-over to the worker for every short value would cost more
    // than the read.
    const bool long_reads_on_worker = o.to_file || o.whole_value;
    // A number cut to its first chunk would be another number: NUMERIC and
    // DECIMAL values (PostgreSQL's unconstrained numeric is described with
    // 28 digits but holds any number of them) are always read whole.
    bool whole_value = o.whole_value || type == SQL_NUMERIC || type == SQL_DECIMAL;
    // A text of a file column is gathered in memory first, up to
    // o.in_memory_most bytes as read; only a longer value opens its file
    // (and gets what was gathered first).
    const bool keep_short = o.to_file && o.in_memory_most > 0 && text_type && into_buf;
    const std::size_t memory_most = std::max(o.in_memory_most, static_cast<std::size_t>(chunk));
    std::string held;  // the chunks gathered before the one in the buffer
    bool kept_in_memory = false;

    std::string value;
    std::string whole;      // the bytes of a value read whole in memory
    bool gathered = false;  // whole holds them
    lob_file file;
    bool file_open = false;
    // A file of the folder an export names, else one of the program's own.
    const bool users_file = !o.folder.empty();
    SQLLEN r = 0;
    SQLLEN have = 0;  // bytes in the buffer of a value kept to its first chunk
    SQLLEN got = 0;   // the bytes the last read gave
    for (bool first = true;; first = false) {
        // The rest of a value read on is read in one piece where the driver
        // says how long it is (else in pieces that double), up to
        // long_piece_most bytes: SQLite's driver measures the whole value at
        // every read, and pieces of the column's display length made a long
        // text quadratic (a 1 MB text read at 8 MB/s).
        if (!first && (o.to_file || whole_value)) {
            const SQLLEN rest = r == SQL_NO_TOTAL ? 2 * chunk : r - got;
            const SQLLEN wanted = std::min(std::max(have + rest + term, chunk), long_piece_most);
            if (wanted > chunk) {
                // The bytes gathered in the buffer so far go with it.
                std::unique_ptr<char[]> larger(new char[static_cast<size_t>(wanted) + 1]);
                if (have > 0) std::memcpy(larger.get(), base, static_cast<size_t>(have));
                grown = std::move(larger);
                base = grown.get();
                chunk = wanted;
            }
            // A rest the driver holds in memory is read here; only a long
            // or unknown one on the worker, while the windows run.
            rest_on_caller = r != SQL_NO_TOTAL && rest <= rest_on_caller_most;
        }
        SQLLEN ind = 0;
        char* at = base + have;
        const SQLLEN want = !into_buf ? 0 : first ? first_piece : chunk - have;
        auto get = [&] {
            return SQLGetData(h, static_cast<SQLUSMALLINT>(col), ctype,
                              into_buf ? static_cast<SQLPOINTER>(at) : target, want, &ind);
        };
        call_result res;
        const auto call_started =
            timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
        // A read ahead is on a worker already: it waits where it stands.
        const bool on_worker = long_reads_on_worker && !first && !rest_on_caller && !o.read_ahead;
        if (on_worker) {
            res = run_blocking(st, nullptr, "fetching data", abort_mode::ignore, get);
        } else {
            res.rc = get();
            while (res.rc == SQL_STILL_EXECUTING) {
                if (o.read_ahead)
                    std::this_thread::yield();
                else
                    current_host().pump_events();
                res.rc = get();
            }
        }
        ++st.counts.getdata_calls;
        if (timed) st.timing.getdata_secs += secs_since(call_started);
        if (!SQL_SUCCEEDED(res.rc)) {
            std::string text = SqlErrMsg(
                dbnum, h,
                "SQLGetOne:" + std::to_string(col) + ":" + col_name + ":" + std::to_string(type),
                true, on_worker ? &res.diags : nullptr, &st.diag);
            record_error(st.diag, text);
            if (!sqlstate_is(st.diag.sqlstate, "22001") &&
                !sqlstate_is(st.diag.sqlstate, "01004")) {
                value = text;
                success = false;
                break;
            }
            forget_error(st.diag);
        }
        r = ind;
        if (r == SQL_NULL_DATA) {
            if (was_null) *was_null = true;
            value = o.null_text;
            break;
        }
        bool more =
            res.rc == SQL_SUCCESS_WITH_INFO && into_buf && (r == SQL_NO_TOTAL || r > want - term);
        SQLLEN len = !into_buf ? 0 : more ? want - term : std::min(r, want);
        got = len;
        if (first && dbms == "O" && (type == SQL_LONGVARCHAR || type == SQL_WLONGVARCHAR) &&
            ctype == SQL_C_CHAR && len > 1 && base[1] == '\0')
            wide = true;
        if (keep_short && !file_open) {
            if (more && have + len < chunk - term) {
                have += len;
                continue;
            }
            const auto bytes = static_cast<size_t>(have + len);
            const bool within = held.size() + bytes <= memory_most;
            if (!more && within) {
                // The bytes the file would have held, without its mark.
                if (!held.empty()) {
                    held.append(base, bytes);
                    value =
                        wide ? odbc_detail::from_utf16(
                                   reinterpret_cast<const char16_t*>(held.data()), held.size() / 2)
                             : std::move(held);
                } else {
                    value = wide ? odbc_detail::from_utf16(reinterpret_cast<const char16_t*>(base),
                                                           bytes / 2)
                                 : std::string(base, bytes);
                }
                kept_in_memory = true;
                break;
            }
            have = 0;
            if (within) {
                held.append(base, bytes);
                continue;
            }
            // Longer than memory takes: the file gets what was gathered,
            // then the rest.
            len = static_cast<SQLLEN>(bytes);
        }
        if (o.to_file) {
            if (!file_open) {
                const int seq = st.lob_seq > 0 ? st.lob_seq : lob_file_seq;
                if (o.folder.empty()) make_directory(lob_owner_dir(seq));
                file_name = lob_file_name(col, row, o, seq);
                if (!file.create(file_name, users_file)) {
                    value = lob_file_failure(file_name, users_file, true, errno);
                    record_error(st.diag, value);
                    success = false;
                    break;
                }
                file_open = true;
                value = file_value_marker + file_name;
                if ((wide || utf16_file) && !file.write("\xFF\xFE", 2)) {
                    value = lob_file_failure(file_name, users_file, false, errno);
                    success = false;
                    break;
                }
            }
            // A piece of the value as the driver gave it, into the file.
            // last: no more of the value follows (a character cut at its end
            // waits for the rest otherwise).
            auto write_piece = [&](const char* data, size_t n, bool last) {
                if (!(utf16_file && !wide)) return file.write(data, n);
                carry.append(data, n);
                const size_t whole = last ? carry.size() : odbc_detail::whole_utf8_prefix(carry);
                const std::string units = utf8_to_utf16le(carry.substr(0, whole));
                carry.erase(0, whole);
                return file.write(units.data(), units.size());
            };
            bool written = held.empty() || write_piece(held.data(), held.size(), false);
            held = std::string();
            written = written && write_piece(base, static_cast<size_t>(len), !more);
            if (!written) {
                value = lob_file_failure(file_name, users_file, false, errno);
                success = false;
                break;
            }
        } else if (whole_value && into_buf) {
            if (first && !more) {
                // The whole value came at once (the common case of short
                // values): its text is made from the buffer.
                value =
                    chunk_text(dbnum, cb, type, base, len, wide, ts, d, t, dv, o, row, whole_text);
                break;
            }
            gathered = true;
            whole.append(base, static_cast<size_t>(len));
            if (dbms == "V") break;
        } else {
            // Kept to its first chunk: a longer value is read on to it.
            if (more && have + len < chunk - term) {
                have += len;
                continue;
            }
            std::string bytes(base, static_cast<size_t>(have + len));
            if (!wide && text_type && more) bytes.resize(odbc_detail::whole_utf8_prefix(bytes));
            value = chunk_text(dbnum, cb, type, bytes.data(), static_cast<SQLLEN>(bytes.size()),
                               wide, ts, d, t, dv, o, row, whole_text);
            break;
        }
        if (!more) break;
    }
    if (success && r != SQL_NULL_DATA && !o.to_file && gathered)
        value = chunk_text(dbnum, cb, type, whole.data(), static_cast<SQLLEN>(whole.size()), wide,
                           ts, d, t, dv, o, row, whole_text);
    if (file_open && success && !file.close()) {
        value = lob_file_failure(file_name, users_file, false, errno);
        success = false;
    }
    if (row <= 1 && debug_on)
        write_debug("GetOne_end", std::to_string(reinterpret_cast<std::uintptr_t>(h)),
                    "RetLen=" + std::to_string(r), "DataLen=" + std::to_string(value.size()),
                    "Val=" + hex_dump_text(left_chars(value, 20)));
    if (timed) st.timing.getone_secs += secs_since(started);
    // A value kept from its file keeps every byte, as the file does.
    if (o.rtrim && !kept_in_memory) value.erase(value.find_last_not_of(' ') + 1);
    if (in_file) *in_file = file_open;
    return value;
}

}  // namespace vyx
