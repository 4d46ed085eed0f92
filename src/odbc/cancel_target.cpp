/*
 * Routes cancel requests to a statement's ODBC handle, with one mutex ordering SQLCancel against
 * detachment.
 */
#include "odbc/cancel_target.h"

#include <sql.h>

#include "odbc/diag.h"

namespace vyx {

short cancel_target::cancel(std::string* error_text) {
    // Set before locking, so requested() is already true while this call waits for the mutex.
    requested_ = true;
    std::lock_guard<std::mutex> lock(m_);
    if (!hstmt_) return SQL_INVALID_HANDLE;
    if (!cancellable_) return SQL_SUCCESS;
    SQLRETURN rc = SQLCancel(hstmt_);
    if (!SQL_SUCCEEDED(rc) && error_text)
        *error_text = format_diags(read_diags(SQL_HANDLE_STMT, hstmt_));
    return rc;
}

bool cancel_target::attached() const {
    std::lock_guard<std::mutex> lock(m_);
    return hstmt_ != nullptr;
}

void cancel_target::set_cancellable(bool on) {
    std::lock_guard<std::mutex> lock(m_);
    cancellable_ = on;
}

void cancel_target::detach() {
    // Blocks while cancel() is inside SQLCancel, which runs under this mutex.
    std::lock_guard<std::mutex> lock(m_);
    hstmt_ = nullptr;
    cancellable_ = false;
}

}  // namespace vyx
