// Sending a parameter's value from a file at execution time.
#include <sqlext.h>
#include <sqlucode.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/state.h"
#include "odbc/diag.h"
#include "odbc/odbc_text.h"
#include "odbc/parameters.h"
#include "odbc/statement.h"
#include "odbc/wait.h"
#include "odbc/wide_text.h"
#include "platform/system.h"

namespace vyx {
namespace {

// Bytes read from the file at a time. A converted piece can be larger: 100000 bytes of ASCII
// become 200000 bytes for SQL_C_WCHAR.
constexpr size_t put_chunk = 100000;

// unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches fclose.
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

SQLRETURN put_data(SQLHSTMT h, const void* data, SQLLEN len) {
    return retry_busy([&] { return SQLPutData(h, const_cast<void*>(data), len); },
                      std::chrono::milliseconds(100));
}

// Turns the bytes read into the bytes the parameter's C type takes; bytes
// of a character cut by the chunk's end wait in carry for the next chunk.
class chunk_converter {
  public:
    explicit chunk_converter(std::int16_t ctype) : ctype_(ctype) {}

    // Must be given the file's chunks in order, as both carry_ and unicode_ pass from one call to
    // the next. The bytes FF FE at the very start mark the file as UTF-16LE and are removed;
    // without them the text is taken as UTF-8. Binary data passes through untouched, even when it
    // begins with those bytes.
    std::string convert(const char* data, size_t n, bool first, bool last) {
        if (ctype_ == SQL_C_BINARY) return std::string(data, n);
        std::string in = carry_ + std::string(data, n);
        carry_.clear();
        if (first && in.size() >= 2 && static_cast<unsigned char>(in[0]) == 0xFF &&
            static_cast<unsigned char>(in[1]) == 0xFE) {
            unicode_ = true;
            in.erase(0, 2);
            if (debug_on) write_debug("SQLPutData_from_file", "Note: file is in Unicode format");
        }
        return unicode_ ? from_utf16_file(in, last) : from_utf8_file(in, last);
    }

  private:
    // Holds back an odd last byte first, so that the tail test looks at a whole code unit, then a
    // high surrogate whose partner is in the next chunk. The surrogate goes in front of the odd
    // byte to keep file order: 41 00 3D D8 00 returns 41 00 and carries 3D D8 00. In the last
    // chunk nothing is held back, as no later call would send it.
    std::string from_utf16_file(std::string& in, bool last) {
        if (!last && in.size() % 2 == 1) {
            carry_ = in.substr(in.size() - 1);
            in.pop_back();
        }
        if (!last && in.size() >= 2) {
            char16_t tail = static_cast<char16_t>(static_cast<unsigned char>(in[in.size() - 2]) |
                                                  (static_cast<unsigned char>(in.back()) << 8));
            if (tail >= 0xD800 && tail <= 0xDBFF) {
                carry_ = in.substr(in.size() - 2) + carry_;
                in.resize(in.size() - 2);
            }
        }
        // The file's little-endian units already have the form SQL_C_WCHAR takes; only SQL_C_CHAR
        // needs them decoded.
        if (ctype_ != SQL_C_CHAR) return in;
        std::u16string units(in.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(in[2 * i]) |
                                             (static_cast<unsigned char>(in[2 * i + 1]) << 8));
        return odbc_detail::from_utf16(units);
    }

    // Bytes for a type other than SQL_C_WCHAR go on as they are, and a character cut between two
    // chunks is joined again because the driver appends the pieces. For SQL_C_WCHAR the cut
    // matters, since each chunk is converted by itself: a chunk ending in E2 82 leaves those two
    // bytes for the AC that follows.
    std::string from_utf8_file(std::string& in, bool last) {
        if (ctype_ != SQL_C_WCHAR) return in;
        if (!last) {
            size_t whole = odbc_detail::whole_utf8_prefix(in);
            carry_ = in.substr(whole);
            in.resize(whole);
        }
        std::u16string w = odbc_detail::to_utf16(in);
        // Units are written low byte first, so U+20AC becomes AC 20.
        std::string out(w.size() * 2, '\0');
        for (size_t i = 0; i < w.size(); ++i) {
            out[2 * i] = static_cast<char>(w[i] & 0xFF);
            out[2 * i + 1] = static_cast<char>(w[i] >> 8);
        }
        return out;
    }

    std::int16_t ctype_;
    bool unicode_ = false;
    std::string carry_;
};

// Reads the file and hands each converted piece to put; stops at the first
// piece put refuses. Returns "" or the error text of reading.
std::string for_each_piece(std::FILE* file, long size, std::int16_t ctype,
                           const std::function<bool(const std::string&)>& put) {
    // An empty file gives neither a piece nor an error; the callers notice that nothing arrived
    // and decide what stands for the empty value.
    if (size <= 0) return "";
    std::vector<char> buf(std::min(static_cast<size_t>(size), put_chunk));
    chunk_converter conv(ctype);
    bool first = true;
    for (;;) {
        size_t n = std::fread(buf.data(), 1, buf.size(), file);
        if (n == 0) {
            if (std::ferror(file))
                return "Processing error during SQLPutData_from_file " +
                       platform::errno_text(errno);
            return "";
        }
        // A read that exactly fills the buffer does not set the end-of-file flag, so the position
        // is compared with the size too. With 200000 bytes the second chunk is full and only ftell
        // shows that it is the last; otherwise the converter could hold back bytes that no later
        // chunk would bring out.
        bool last = std::feof(file) || std::ftell(file) >= size;
        if (debug_on) write_debug("SQLPutData", std::to_string(n));
        std::string out = conv.convert(buf.data(), n, first, last);
        first = false;
        // A piece can be empty, as for a file that holds only the FF FE mark. When put refuses a
        // piece the result is still "", so the caller must keep its own note of why.
        if (!out.empty() && !put(out)) return "";
        if (last) return "";
    }
}

// The empty value sent for an empty file: a single blank where the DBMS
// takes no empty long value.
bool empty_value_is_blank(int dbnum) {
    std::string dbms = valid_dbnum(dbnum) ? conns[dbnum].dbms_type : "";
    return dbms == "D" || dbms == "O";
}

// Leaves the position at the start, where for_each_piece expects to begin reading.
long file_size_of(std::FILE* f) {
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return size;
}

// True when UTF-16LE code units hold U+0000.
bool holds_nul_unit(const std::string& units) {
    // Steps by whole units, because two zero bytes side by side may belong to different
    // characters: 41 00 00 42 holds no U+0000.
    for (size_t k = 0; k + 1 < units.size(); k += 2)
        if (units[k] == '\0' && units[k + 1] == '\0') return true;
    return false;
}

}  // namespace

// Runs the same conversion as put_file_data and adds up the piece sizes, because the file's own
// size would be wrong after a change of encoding: 10 bytes of ASCII count as 20 for SQL_C_WCHAR. A
// file that cannot be opened counts as 0.
std::int64_t put_data_length(int dbnum, const std::string& path, std::int16_t ctype) {
    std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) return 0;
    std::int64_t total = 0;
    for_each_piece(file.get(), file_size_of(file.get()), ctype, [&](const std::string& piece) {
        total += static_cast<std::int64_t>(piece.size());
        return true;
    });
    if (total == 0 && empty_value_is_blank(dbnum)) total = ctype == SQL_C_WCHAR ? 2 : 1;
    return total;
}

// Both text types are read as SQL_C_CHAR, so value receives narrow text even from a UTF-16 file.
// After a read error value keeps the pieces that came before it.
std::string file_value(const std::string& path, std::int16_t ctype, std::string& value) {
    value.clear();
    std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) return "Cannot open file " + path + crlf + platform::errno_text(errno);
    return for_each_piece(file.get(), file_size_of(file.get()),
                          ctype == SQL_C_BINARY ? SQL_C_BINARY : SQL_C_CHAR,
                          [&](const std::string& piece) {
                              value += piece;
                              return true;
                          });
}

std::string file_nul_refusal(int dbnum, const std::string& path, std::int16_t ctype,
                             const std::string& column) {
    // The explicit length is needed: a view made from the literal alone would end at the NUL and
    // be empty.
    const std::string_view nul("\0", 1);
    std::string why = nul_refusal(dbnum, ctype, nul, column);
    // SQLite's driver keeps a NUL of a value bound whole, but ends a text it
    // is sent in pieces at its first NUL, whatever the C type: the rest of
    // the value was lost with the row counted as loaded.
    if (why.empty() && ctype != SQL_C_BINARY && driver_of(dbnum) == driver_kind::sqlite)
        why = "The value" + (column.empty() ? "" : " for column " + column) +
              " holds a NUL character (code 0), which the SQLite driver cannot take in a value "
              "this long";
    // With no reason to refuse a NUL, the file need not be read at all.
    if (why.empty()) return "";
    std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) return "";
    bool found = false;
    for_each_piece(file.get(), file_size_of(file.get()), ctype, [&](const std::string& piece) {
        found =
            ctype == SQL_C_WCHAR ? holds_nul_unit(piece) : piece.find('\0') != std::string::npos;
        // Stops the reading at the first NUL, which also keeps a later piece from setting found
        // back to false.
        return !found;
    });
    return found ? why : "";
}

// The statement must be waiting for this parameter's data, as SQLPutData is valid only after
// SQLParamData has asked for it. Returns "" once the value is sent, else the error text; col_size
// serves only the debug line.
std::string put_file_data(int dbnum, statement& st, const std::string& path, std::int32_t col_size,
                          std::int16_t ctype) {
    SQLHSTMT h = st.handle();
    std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) return "Cannot open file " + path + crlf + platform::errno_text(errno);
    long size = file_size_of(file.get());
    if (debug_on)
        write_debug("SQLPutData_from_file", path, "ColSize=" + std::to_string(col_size),
                    "FileSize=" + std::to_string(size), "Bindtype=" + std::to_string(ctype));
    bool sent = false;
    std::string error;
    std::string read_error = for_each_piece(file.get(), size, ctype, [&](const std::string& piece) {
        SQLRETURN rc = put_data(h, piece.data(), static_cast<SQLLEN>(piece.size()));
        if (!SQL_SUCCEEDED(rc)) {
            error = SqlErrMsg(dbnum, h, "SQLPutData", true, nullptr, &st.diag);
            return false;
        }
        if (rc == SQL_SUCCESS_WITH_INFO && debug_on)
            collect_statement_warnings(dbnum, h, "SQLPutData", st.diag);
        sent = true;
        return true;
    });
    // A refused piece leaves read_error empty, so the driver's error has to be looked at by
    // itself.
    if (!error.empty()) return error;
    if (!read_error.empty()) return read_error;
    if (sent) return "";
    // Reached when the file gave no piece; one call is still made so that the parameter receives a
    // value.
    bool blank = empty_value_is_blank(dbnum);
    SQLRETURN rc;
    if (ctype == SQL_C_BINARY) {
        rc = put_data(h, "", 0);
    } else if (ctype == SQL_C_WCHAR) {
        const char16_t* w = blank ? u" " : u"";
        // SQL_NTS lets the terminator set the length, so the same call sends either one blank or
        // an empty text.
        rc = put_data(h, w, SQL_NTS);
    } else {
        rc = put_data(h, blank ? " " : "", SQL_NTS);
    }
    return SQL_SUCCEEDED(rc) ? "" : SqlErrMsg(dbnum, h, "SQLPutData", true, nullptr, &st.diag);
}

}  // namespace vyx
