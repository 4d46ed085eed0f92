/*
 * Runs one statement during construction and then hands out its rows one at a time. The
 * constructor fills a call and passes it to do_sql; next fetches into the statement's buffers,
 * result and cell read from them, and close or the destructor frees the statement. Once there is
 * no statement, next answers fetch_end.
 */
#include "exec/internal_query.h"

#include "core/text_basics.h"
#include "odbc/fetch.h"

namespace vyx {

internal_query::internal_query(int dbnum, const std::string& sql, std::int32_t row_limit,
                               std::int32_t long_limit, status_text* status,
                               const abort_button& abort, const statement_parm_values* values)
    : ui_{status != nullptr,
          [abort] {
              if (abort) abort(true);
          }},
      call_(new_sql_call(dbnum, sql, "P", row_limit, long_limit)) {
    call_.internal = true;
    call_.status = status;
    call_.abort = abort;
    // Copied because call_ keeps a pointer to values_, so the caller's own values need not outlive
    // the constructor.
    if (values) values_ = *values;
    call_.parms_given = values != nullptr;
    call_.parm_values = &values_;
    do_sql(call_);
    // A statement without a result set comes back already freed.
    open_ = call_.ok;
    cols_ = call_.stmt ? call_.stmt->result.col_count : 0;
}

int internal_query::next(std::string& err) {
    if (!call_.stmt) return fetch_end;
    return fetch_next_row(call_.dbnum, *call_.stmt, cols_, err, &ui_, call_.fetch);
}

void internal_query::close(const std::string& caller) {
    if (!call_.stmt) return;
    finish_statement(call_.dbnum, call_.stmt, caller, true);
}

const result_buffers internal_query::no_result_;

std::string internal_query::cell(int k, bool rtrim_value) const {
    const result_buffers& r = result();
    if (r.kind(k) == value_kind::null) return "";
    return rtrim_value ? rtrim_blanks(r.value(k)) : r.value(k);
}

}  // namespace vyx
