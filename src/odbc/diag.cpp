/*
 * Reads ODBC diagnostic records and turns them into error texts, codes and warnings, or into a yes
 * or no about what a failure was. The message builders work on a list the caller captured or on a
 * fresh read of a handle, and put the codes and texts into the caller's diag_answer. A fresh read
 * has to come before the next ODBC call on that handle, which discards its records. The functions
 * that classify a failure look only at the states, codes and text passed to them and touch no
 * handle.
 */
#include "odbc/diag.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cctype>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "odbc/odbc_state.h"
#include "odbc/odbc_text.h"
#include "odbc/wide_text.h"

namespace vyx {

// The SQLSTATE is judged first and the words only where it settles nothing: HY000 with "server has
// gone away" counts as lost, 23505 quoting the same words does not.
bool connection_lost(const std::string& state, const std::string& text) {
    if (state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03")
        return true;
    // A statement the server took and refused for a value, a constraint or
    // its text (SQLSTATE classes 22, 23 and 42) left the session as it was:
    // the words below may then stand in a value or a name that the server's
    // message quotes (a duplicate key "lost connection to server").
    for (const char* refused : {"22", "23", "42"})
        if (state.size() == 5 && state.compare(0, 2, refused) == 0) return false;
    // These have to be lower case, since they are searched for in the lowered text.
    static const char* const words[] = {
        "terminating connection",        "server closed the connection",
        "could not send data to server", "no connection to the server",
        "connection to server was lost", "communication link failure",
        "the connection has been lost",  "lost connection to server",
        "server has gone away"};
    const std::string lower = to_lower(text);
    for (const char* w : words)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

namespace {

// The message cut at its first zero character and trimmed.
std::string clean_message(std::string msg) {
    size_t nul = msg.find('\0');
    if (nul != std::string::npos) msg.resize(nul);
    return trim(msg);
}

// The records that describe a failure on connection dbnum: those already
// captured, else those of the statement, the connection or the environment
// read into storage.
const diag_list* records_of(int dbnum, void* hstmt, const diag_list* captured, diag_list& storage) {
    // An empty captured list still counts as the answer; only a null pointer makes a handle be
    // read. The result may point into storage, which therefore has to outlive its use.
    if (captured) return captured;
    if (hstmt)
        storage = read_diags(SQL_HANDLE_STMT, hstmt);
    else if (valid_dbnum(dbnum) && conns[dbnum].hdbc)
        storage = read_diags(SQL_HANDLE_DBC, conns[dbnum].hdbc);
    else
        storage = read_diags(SQL_HANDLE_ENV, henv);
    return &storage;
}

// The first SQLSTATE and first non-zero native code of the records.
diag_answer codes_of(const diag_list& diags) {
    diag_answer codes;
    for (const diag_record& d : diags) {
        // The text "0" stands for no code found yet, so state and code can come from different
        // records: 01000 with 0, then 42601 with 7, gives 01000 and 7.
        if (codes.native_err == "0" && d.native != 0) codes.native_err = std::to_string(d.native);
        if (codes.sqlstate.empty()) codes.sqlstate = d.state.substr(0, 5);
    }
    return codes;
}

// The codes go to answer, if any.
void give_codes(const diag_answer& codes, diag_answer* answer) {
    if (!answer) return;
    answer->sqlstate = codes.sqlstate;
    answer->native_err = codes.native_err;
}

}  // namespace

std::string format_diags(const diag_list& diags) {
    std::string text;
    for (const diag_record& d : diags) {
        // The leading space and the bracket right after the state give the shape first_sqlstate_in
        // searches for, as in " 42601(7)syntax error".
        text += text.empty() ? " " : crlf;
        text += d.state + "(" + std::to_string(d.native) + ")" + d.message;
    }
    return text;
}

diag_list read_diags(short handle_type, void* handle, int max_records) {
    diag_list out;
    if (!handle) return out;
    // Records are numbered from 1, and the first number without a record ends the loop.
    for (SQLSMALLINT rec = 1; rec <= max_records; ++rec) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::u16string msg(1024, u'\0');
        SQLSMALLINT len = 0;
        SQLRETURN rc = SQLGetDiagRecW(handle_type, handle, rec, state, &native,
                                      reinterpret_cast<SQLWCHAR*>(msg.data()),
                                      static_cast<SQLSMALLINT>(msg.size()), &len);
        if (!SQL_SUCCEEDED(rc)) break;
        // len is the message's full length without its terminator, so 1024 or more means the text
        // was cut. A length of 1500 leads to a second read into 1501 characters.
        if (len >= static_cast<SQLSMALLINT>(msg.size())) {
            msg.assign(static_cast<size_t>(len) + 1, u'\0');
            SQLGetDiagRecW(handle_type, handle, rec, state, &native,
                           reinterpret_cast<SQLWCHAR*>(msg.data()),
                           static_cast<SQLSMALLINT>(msg.size()), &len);
        }
        // Bounded on both sides, as a driver's length may be negative or exceed what the buffer
        // holds.
        msg.resize(
            std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(len, 0)), msg.size()));
        diag_record d;
        d.state = odbc_detail::from_utf16(reinterpret_cast<const char16_t*>(state), 5);
        d.state = d.state.substr(0, d.state.find('\0'));
        d.native = native;
        d.message = clean_message(odbc_detail::from_utf16(msg));
        for (char& c : d.message)
            if (c == '\0') c = ' ';
        out.push_back(std::move(d));
    }
    return out;
}

std::string SqlErrMsg(int dbnum, void* hstmt, const std::string& label, bool record,
                      const diag_list* captured, diag_answer* answer) {
    diag_list read;
    // From here on captured is never null; it points at the caller's list or at read.
    captured = records_of(dbnum, hstmt, captured, read);
    const diag_answer codes = codes_of(*captured);
    give_codes(codes, answer);
    std::string text = format_diags(*captured);
    // Any record yields at least its brackets and native code, so an empty text means there was no
    // record at all.
    if (text.empty())
        text = "Statement has failed, however your database does not return any error information";
    // The codes reach answer in any case, the error text only when record is set.
    if (record && answer) answer->error = "Error during " + label + crlf + text;
    if (debug_on)
        write_debug("SqlErrMsg", label, codes.sqlstate, codes.native_err, flatten_text(text, 200));
    return text;
}

void record_error(diag_answer& answer, const std::string& text) {
    answer.error = text;
}

void forget_error(diag_answer& answer) {
    answer.error.clear();
}

std::string SqlErrMsgD(void* hdbc, const std::string& label, diag_answer* answer) {
    if (debug_on) write_debug("SqlErrMsgD called", label, hdbc ? "hdbc" : "henv");
    // Without a connection handle the records come from the environment.
    diag_list diags = hdbc ? read_diags(SQL_HANDLE_DBC, hdbc) : read_diags(SQL_HANDLE_ENV, henv);
    give_codes(codes_of(diags), answer);
    std::string text = format_diags(diags);
    if (answer) answer->error = "Error during " + label + crlf + text;
    if (debug_on) write_debug("SqlErrMsgD", label, flatten_text(text, 200));
    return text;
}

std::string collect_statement_warnings(int dbnum, void* hstmt, const std::string& label,
                                       diag_answer& into, const diag_list* captured) {
    diag_list read;
    captured = records_of(dbnum, hstmt, captured, read);
    // The state starts afresh for this call, while warnings keeps what it holds and is added to.
    into.sqlstate.clear();
    std::string previous;
    bool truncation = false;
    for (const diag_record& d : *captured) {
        // Taken before the filters below, so a record whose message is left out can still supply
        // the state.
        if (into.sqlstate.empty()) into.sqlstate = d.state.substr(0, 5);
        std::string lower = to_lower(d.message);
        if (lower.find("truncat") != std::string::npos) {
            truncation = true;
            continue;
        }
        if (lower.find("sql0100w") != std::string::npos) continue;
        std::string msg = trim(strip_brackets(d.message));
        // Only a repeat of the message kept last is dropped: A, A, B, A becomes A, B, A.
        if (msg.empty() || msg == previous) continue;
        if (!into.warnings.empty()) into.warnings += crlf;
        into.warnings += msg;
        previous = msg;
    }
    if (debug_on && !(previous.empty() && truncation))
        write_debug("SQLDiagRec", label, flatten_text(previous, 200));
    // This is the last message kept, not the whole list, which is in into.warnings.
    return previous;
}

std::string installer_errors(const std::string& label) {
    std::string text;
    // The ODBC installer holds at most eight errors, numbered from 1.
    for (WORD i = 1; i <= 8; ++i) {
        DWORD code = 0;
        char msg[256] = {};
        WORD len = 0;
        if (SQLInstallerError(i, &code, msg, sizeof msg - 1, &len) != SQL_SUCCESS) break;
        text += std::string(msg, std::min<size_t>(len, sizeof msg - 1)) + crlf;
    }
    if (debug_on) write_debug("SQLInstallErr", label, flatten_text(text, 200));
    return text;
}

std::string first_sqlstate_in(const std::string& text) {
    // The bound keeps text[at + 5] inside the text, so fewer than six characters give "".
    for (std::size_t at = 0; at + 5 < text.size(); ++at) {
        // A state has to begin the text or follow a space or line break; the tail of a longer word
        // does not count.
        if (at > 0 && text[at - 1] != ' ' && text[at - 1] != '\n') continue;
        if (text[at + 5] != '(') continue;
        bool code = true;
        for (std::size_t k = at; k < at + 5; ++k)
            code = code && std::isalnum(static_cast<unsigned char>(text[k])) != 0;
        if (code) return text.substr(at, 5);
    }
    return "";
}

bool sqlstate_is(const std::string& actual, const std::string& expected) {
    // ODBC 2 drivers write S1 where ODBC 3 has HY. Both sides are converted, so "hy008" equals
    // "S1008".
    auto canonical = [](const std::string& s) {
        std::string t = to_upper(s.substr(0, 5));
        if (t.rfind("HY", 0) == 0) t.replace(0, 2, "S1");
        return t;
    };
    return canonical(actual) == canonical(expected);
}

bool is_cancel_diag(const diag_list& diags, bool abort_seen) {
    // A match in any record is enough, as the cancellation need not be reported first.
    for (const diag_record& d : diags) {
        if (sqlstate_is(d.state, "HY008") || d.state == "57014") return true;
        // SQLite's driver reports sqlite3_interrupt as HY000 with native 9.
        if (sqlstate_is(d.state, "HY000") && d.native == 9) return true;
        // MariaDB Connector/ODBC reports a statement its cancel (KILL QUERY)
        // stopped as HY018 with the server's code 1317, "Query execution was
        // interrupted".
        if (d.native == 1317 && (sqlstate_is(d.state, "HY018") || d.state == "70100")) return true;
        // HY010 is the general function sequence error, so it counts as a cancel only when the
        // caller has seen an abort.
        if (abort_seen && sqlstate_is(d.state, "HY010")) return true;
    }
    return false;
}

}  // namespace vyx
