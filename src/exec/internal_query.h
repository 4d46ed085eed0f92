#pragma once
// One of the program's own queries run through do_sql in mode "P" (the
// statement stays open for the caller's fetch) and freed when the object
// goes. Used by the query runners and Get Values.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "core/status_text.h"
#include "exec/data_window.h"
#include "exec/do_sql.h"
#include "exec/parm_lists.h"
#include "odbc/wait.h"

namespace vyx {

class internal_query {
  public:
    // Runs sql (row_limit rows at most, long values bound up to long_limit
    // bytes); the caller reads ok(), cols() and error(). values: the
    // values of its "?" markers (no dialog); null: none given.
    internal_query(int dbnum, const std::string& sql, std::int32_t row_limit,
                   std::int32_t long_limit, status_text* status, const abort_button& abort,
                   const statement_parm_values* values = nullptr);
    ~internal_query() { close(); }
    internal_query(const internal_query&) = delete;
    internal_query& operator=(const internal_query&) = delete;

    // do_sql succeeded; with cols() above 0 the statement is open.
    bool ok() const { return open_; }
    int cols() const { return cols_; }
    const std::string& error() const { return call_.msg; }
    // What a window shows of its failure (failure_text of the call).
    const std::string& failure() const { return failure_text(call_.diag, call_.msg); }
    // The next row into result(): fetch_row, fetch_end or a failure.
    int next(std::string& err);
    // The statement's described columns and current row (empty once the
    // statement is freed).
    const result_buffers& result() const { return call_.stmt ? call_.stmt->result : no_result_; }
    // Column k of the current row: "" for a NULL, right-trimmed when asked;
    // a text that reads "NULL" stays as it is.
    std::string cell(int k, bool rtrim_value) const;
    // Frees the statement (traced under caller); a second call does nothing.
    void close(const std::string& caller = "internal_query");

  private:
    wait_ui ui_;
    statement_parm_values values_;
    sql_call call_;
    bool open_ = false;
    int cols_ = 0;
    static const result_buffers no_result_;
};

}  // namespace vyx
