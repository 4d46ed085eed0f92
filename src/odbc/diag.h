#pragma once
// ODBC diagnostics turned into the program's error texts. Every failing
// ODBC call of the layer ends here; nowhere else builds an error text.
//
// UI thread, except read_diags, which a worker thread calls right after its
// own failing call (a later SQLCancel would wipe the records).
#include <cstdint>
#include <string>
#include <vector>

#include "odbc/type_codes.h"

namespace vyx {

struct diag_record {
    std::string state;  // five characters, as the driver reports it
    std::int32_t native = 0;
    std::string message;
};
using diag_list = std::vector<diag_record>;

// What the diagnostics of a statement (or of a call) say beside its error
// text: the first SQLSTATE and the first non-zero native code of the last
// failure read for it ("" and "0" before any; the SQLSTATE of its first
// warning when warnings were collected last), and the warnings collected
// for it, one per line (CRLF). Each statement keeps its own
// (statement::diag), and a call hands its own back to its caller, so that
// what one statement said is never judged or shown as another's. error is
// the text the windows show of its last failure ("Error during " & the
// step & CRLF & the records, or the step's own words), "" while none
// stands.
struct diag_answer {
    std::string sqlstate;
    std::string native_err = "0";
    std::string warnings;
    std::string error;
};

// What a window shows of a failed call: the error text of its answer, else
// the text the call returned.
inline const std::string& failure_text(const diag_answer& answer, const std::string& returned) {
    return answer.error.empty() ? returned : answer.error;
}

// The call failed because the connection is gone (a server that stopped or
// dropped the session): a SQLSTATE of class 08 or an ended server session,
// or the drivers' own words for it in text, unless the SQLSTATE says the
// server refused the statement itself (classes 22, 23, 42). Thread-safe.
bool connection_lost(const std::string& state, const std::string& text);

// All diagnostic records of a handle (SQL_HANDLE_ENV/DBC/STMT), at most
// max_records of them.
diag_list read_diags(short handle_type, void* handle, int max_records = 1001);

// The records as the error texts show them: each as the SQLSTATE, "(", its
// native code, ")" and the message, the first after one blank, each further
// one after CRLF. Thread-safe.
std::string format_diags(const diag_list& diags);

// The error text of a statement (hstmt not null) or of the connection
// dbnum: each record as " " (first) or CRLF (later), the SQLSTATE, "(",
// its native code, ")" and the message. With answer, its SQLSTATE and
// native code become those of the records, and with record its error
// "Error during " & label & CRLF & text. captured: records already read by
// a worker thread.
std::string SqlErrMsg(int dbnum, void* hstmt, const std::string& label, bool record,
                      const diag_list* captured = nullptr, diag_answer* answer = nullptr);
// A step's own failure text becomes answer's error.
void record_error(diag_answer& answer, const std::string& text);
// A failure the step recorded and then found harmless is taken back.
void forget_error(diag_answer& answer);
// The error text of a connection (or, with no handle, the environment)
// alone; with answer, records the failure as SqlErrMsg does.
std::string SqlErrMsgD(void* hdbc, const std::string& label, diag_answer* answer = nullptr);
// Collects the warnings of a statement into into.warnings (truncation
// warnings and DB2's SQL0100W left out, bracketed prefixes removed, a
// repeat of the previous warning not added); into.sqlstate becomes the
// first record's. Returns the last message kept.
std::string collect_statement_warnings(int dbnum, void* hstmt, const std::string& label,
                                       diag_answer& into, const diag_list* captured = nullptr);
// The ODBC installer's messages, each followed by CRLF.
std::string installer_errors(const std::string& label);

// The SQLSTATE of the first record in a text that holds what format_diags
// made of a failure's records (an error text, with or without its
// "Error during" line): the five characters before the first record's "(";
// "" when the text names none.
std::string first_sqlstate_in(const std::string& text);

// SQLSTATEs compared the way the program's texts name them: ODBC 2 "S1xxx"
// and ODBC 3 "HYxxx" are the same state.
bool sqlstate_is(const std::string& actual, const std::string& expected);
// True when the records say the statement was cancelled: HY008, 57014
// (PostgreSQL), HY000 with native 9 (SQLite's "interrupted"), HY018 with
// native 1317 (MariaDB's "Query execution was interrupted"), and HY010
// (function sequence error) when an abort was asked for just before.
bool is_cancel_diag(const diag_list& diags, bool abort_seen);

}  // namespace vyx
