/*
 * Takes one statement from preparation to a finished export and reports the outcome as text. Each
 * stage runs only while the error text is still empty, so the first failure becomes the returned
 * message.
 */
#include "output/export_query.h"

#include "core/conn_table.h"
#include "core/state.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "odbc/wait.h"
#include "output/stmt_source.h"

namespace vyx {

std::string export_query(export_call& call, const std::string& sql) {
    call.success = false;
    int dbnum = call.dbnum;
    int group = valid_dbnum(dbnum) ? conns[dbnum].profile_group : 0;
    const fetch_options options = user_fetch_options();
    stmt_ptr st;
    std::string text = sql;
    // A text the caller has set is kept; sql fills it in only when it is empty.
    if (call.text.empty()) call.text = sql;
    std::string err =
        prepare_sql(dbnum, group, st, text, 0, false, nullptr, false, false, true, false);
    int cols = 0;
    bool files = false;
    if (err.empty()) err = describe_result(dbnum, *st, cols, true);
    if (err.empty())
        err = bind_columns(dbnum, group, *st, cols, "export", options.max_column_size, false, files,
                           false, true, options);
    std::string msg;
    if (err.empty()) {
        peek_first_row(dbnum, *st, nullptr);
        stmt_source source(dbnum, *st, cols, options);
        msg = export_data(call, source);
    } else {
        msg = err;
    }
    // Reached on failure too, so a statement that was prepared but could not be described or bound
    // is still finished.
    finish_statement(dbnum, st, "export_query", false);
    return msg;
}

}  // namespace vyx
