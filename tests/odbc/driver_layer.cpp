/*
 * Gives the statement-layer tests their shared helpers: tables built from scratch, rows of
 * numbered ids, and one path that prepares a statement, binds text values and executes it once.
 * The pg flag picks the SQL dialect. The statement stays with the caller, who may execute it again
 * and has to finish it.
 */
#include "driver_layer.h"

#include "odbc/fetch.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/wait.h"

namespace vyx::test {

void driver_layer::fresh_table(const std::string& name, const std::string& columns) {
    exec("drop table if exists " + name);
    exec("create table " + name + " (" + columns + ")");
}

void driver_layer::insert_series(const std::string& table, int n) {
    // n has to be at least 1: for 0 the recursive form still yields its seed row 1, while
    // generate_series yields none.
    if (pg)
        exec("insert into " + table + "(id) select generate_series(1, " + std::to_string(n) + ")");
    else
        exec("insert into " + table +
             "(id) with recursive c(x) as (select 1 union all select x + 1 "
             "from c where x < " +
             std::to_string(n) + ") select x from c");
}

std::string driver_layer::run_prepared(const std::string& sql,
                                       const std::vector<std::string>& values, stmt_ptr& st,
                                       int dbnum, diag_answer* answer) {
    std::string text = sql;
    diag_answer prepared;
    std::string err = prepare_sql(dbnum, 0, st, text, 0, false, nullptr, false, false, false, false,
                                  nullptr, nullptr, &prepared);
    if (!err.empty()) {
        // A failed prepare can leave st empty; its answer then comes from the local copy.
        if (answer) *answer = st ? st->diag : prepared;
        return err;
    }
    // Slot 0 stays unused because markers count from 1: values[0] goes to parms[1].
    parm_list parms(values.size() + 1);
    for (size_t i = 0; i < values.size(); ++i) {
        // A value written as the fetch writes a long-value file stands for the file.
        proc_parm_rec& pp = parms[i + 1];
        pp.from_file = values[i].rfind(file_value_marker, 0) == 0;
        // Only the path behind the marker is kept as the value.
        pp.value = pp.from_file ? values[i].substr(file_value_marker.size()) : values[i];
        pp.is_null = false;
    }
    err = bind_parameters(dbnum, *st, st->num_parms, parms, false, false,
                          user_fetch_options().unicode);
    std::int32_t rows = 0;
    bool file_failed = false;
    if (err.empty())
        err = execute_prepared(dbnum, *st, rows, nullptr, nullptr, false, true, file_failed);
    if (!err.empty() && answer) *answer = st ? st->diag : diag_answer{};
    return err;
}

}  // namespace vyx::test
