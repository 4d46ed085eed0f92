// The load run on MariaDB: the rows set aside beside a batch, whose keys the
// table or the run holds already, sent in groups that give each row the
// server's own duplicate-key message without a failed statement of its
// own.
#include <sqlext.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalog/name_schema.h"
#include "core/conn_table.h"
#include "core/phase_timer.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "loader/load_runner.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/result_buffers.h"

namespace vyx::load_engine {

namespace {

// The most rows of one group. SHOW WARNINGS lists at most the session's
// max_error_count of a statement's warnings (64 unless the server sets it
// otherwise): the run raises it to this for its groups, and gives the
// session its own value back as it ends (finish_statements). A group
// whose warnings are not all listed goes row by row.
constexpr std::size_t known_dup_group_most = 1000;

const std::string group_savepoint = "vyx_load_rows";

}  // namespace

bool load_batcher::would_stop(const std::vector<load_row*>& alone,
                              const std::vector<row_exec>& done) const {
    std::int32_t dups = out_.dup_count(), others = out_.other_count();
    for (std::size_t a = 0; a < alone.size(); ++a) {
        if (a >= done.size() || !done[a].ran) return !x_.stopping();
        if (done[a].error.empty()) continue;
        row_result res;
        res.error = done[a].error;
        judge_insert_failure(res, done[a].sqlstate, done[a].native);
        if (res.lost_connection) return false;
        if (res.dup ? !o_.dupcont && ++dups >= o_.dupstopafter
                    : o_.errcont != -1 && ++others >= o_.errstopafter)
            return true;
    }
    return false;
}

// Rows [from, to) of alone one statement each, past failures, in one wait,
// into done; false when a stop kept one from running.
bool load_batcher::run_singly_into(const std::vector<load_row*>& alone, std::size_t from,
                                   std::size_t to, std::vector<row_exec>& done) {
    std::vector<const std::vector<parm_value>*> values;
    values.reserve(to - from);
    for (std::size_t j = from; j < to; ++j) values.push_back(&alone[j]->values);
    std::vector<row_exec> ran;
    {
        phase_timer t(x_.timed(load_secs_));
        ran = x_.run_reex_rows(*ins_, values, true);
    }
    for (std::size_t j = from; j < to; ++j) {
        done[j] = std::move(ran[j - from]);
        if (!done[j].ran) return false;
        learn_dup_frame(done[j]);
    }
    return true;
}

// The rows that run alone after a batch, in one wait; on MariaDB the runs of
// rows set aside go in groups (run_known_dups), the first such row alone
// while no duplicate has shown the driver's words around the server's
// message.
std::vector<row_exec> load_batcher::run_alone_rows(const std::vector<load_row*>& alone,
                                                   const std::vector<bool>& sure) {
    std::vector<row_exec> done(alone.size());
    if (!row_arrays_ || ignore_failed_) {
        run_singly_into(alone, 0, alone.size(), done);
        return done;
    }
    for (std::size_t k = 0; k < alone.size();) {
        std::size_t from = k;
        while (from < alone.size() && !sure[from]) ++from;
        if (from < alone.size() && dup_frame_head_.empty()) ++from;
        const std::size_t most = from < alone.size() ? prepare_known_dups() : 0;
        std::size_t to = from;
        while (to < alone.size() && sure[to] && to - from < most) ++to;
        if (to - from < 2) {
            // No group here: the rows up to the end of this run go one by one.
            to = std::max(to, k + 1);
            if (!run_singly_into(alone, k, to, done)) return done;
            k = to;
            continue;
        }
        if (from > k && !run_singly_into(alone, k, from, done)) return done;
        if (!run_known_dups(alone, from, to, done)) {
            if (x_.stopping() || !run_singly_into(alone, from, to, done)) return done;
        }
        k = to;
    }
    return done;
}

// The driver's text around the server's message in a duplicate-key error
// of a row sent alone ("[ma-3.1.15][10.11...]Duplicate entry '7' for key
// 'PRIMARY'"), so that a message read from the warnings is given to its row
// in the same words. Kept from the first such error.
void load_batcher::learn_dup_frame(const row_exec& e) {
    if (!dup_frame_head_.empty() || e.native != "1062") return;
    std::string values, index;
    if (!mariadb_dup_entry(e.error, values, index)) return;
    const std::string message = "Duplicate entry '" + values + "' for key '" + index + "'";
    const std::size_t at = e.error.rfind(message);
    if (at == std::string::npos) return;
    dup_frame_head_ = e.error.substr(0, at);
    dup_frame_tail_ = e.error.substr(at + message.size());
    // A frame that holds nothing, or that holds this row's message once more
    // (another record of the same error), stays unknown: the rows set aside
    // then go one by one.
    if (dup_frame_head_.empty() || dup_frame_head_.find("Duplicate entry '") != std::string::npos ||
        dup_frame_tail_.find("Duplicate entry '") != std::string::npos) {
        dup_frame_head_.clear();
        dup_frame_tail_.clear();
    }
}

// The first value of the first row of sql with the markers given (from 1);
// "" when there is none. Throws where it cannot be prepared.
std::string load_batcher::first_value(const std::string& sql,
                                      const std::vector<parm_value>& markers) {
    stmt_ptr st = x_.prepare(sql);
    const int cols = x_.open_query(*st, markers);
    std::string err, value;
    if (cols >= 1 && fetch_next_row(t_.dbnum, *st, cols, err, nullptr, t_.fetch) == fetch_row)
        value = st->result.value(1);
    finish_statement(t_.dbnum, st, "load_data", false);
    return value;
}

// The first value of sql about the target table, whose markers are its
// database ("" for the session's) and its name; throws as first_value.
std::string load_batcher::target_value(const std::string& sql) {
    const table_name_parts t = resolve_typed_table(t_.dbnum, o_.tab);
    std::vector<parm_value> markers(3);
    markers[1].text = t.catalog;
    markers[2].text = t.name;
    return first_value(sql, markers);
}

// The target table has no trigger: a row INSERT IGNORE skips keeps what a
// BEFORE INSERT trigger did, where the failed INSERT of the row alone
// undoes it. False too when it cannot be told.
bool load_batcher::without_triggers() {
    try {
        return target_value(
                   "select count(*) from information_schema.triggers where "
                   "event_object_schema = coalesce(nullif(?, ''), database()) and "
                   "event_object_table = ?") == "0";
    } catch (const std::exception&) {
        return false;
    }
}

// The target table undoes what a failed statement had stored: false for a
// MariaDB table whose engine has no transactions (MyISAM, Aria, MEMORY).
// There even a strict session (strict_session) stores a bad row after the
// first of a multi-row INSERT or an array clipped, with only a warning, and
// a statement that fails keeps the rows before the one it failed at: its
// rows go one a statement, each refused whole or stored whole. True on the
// other DBMSs, and where the server cannot tell (a view, a temporary table).
bool load_batcher::target_undoes_failed_rows() {
    if (dbms_of(t_.dbnum) != "Y") return true;
    try {
        return target_value(
                   "select e.transactions from information_schema.tables t join "
                   "information_schema.engines e on e.engine = t.engine where "
                   "t.table_schema = coalesce(nullif(?, ''), database()) and "
                   "t.table_name = ?") != "NO";
    } catch (const std::exception&) {
        return true;
    }
}

// The group statement and SHOW WARNINGS prepared once, where the INSERT is
// a plain one and the table has no trigger, with the session's warning list
// raised for the groups; the most rows a group may hold (0: no group can
// run).
std::size_t load_batcher::prepare_known_dups() {
    if (ignore_failed_ || dup_frame_head_.empty()) return 0;
    if (ignore_array_) return dup_group_most_;
    const std::string head = "insert into ";
    if (insert_sql_.compare(0, head.size(), head) != 0 || !without_triggers()) {
        ignore_failed_ = true;
        return 0;
    }
    try {
        // The target and its columns, as the INSERT names them.
        const std::string target_sql = insert_sql_.substr(head.size());
        ignore_array_ = x_.prepare("insert ignore into " + target_sql);
        warnings_ = x_.prepare("show warnings");
        const std::string own =
            first_value("select @@session.max_error_count", std::vector<parm_value>(1));
        const unsigned long long listed = std::strtoull(own.c_str(), nullptr, 10);
        if (!is_numeric_text(own)) {
            dup_group_most_ = 0;
        } else if (listed >= known_dup_group_most) {
            dup_group_most_ = known_dup_group_most;
        } else if (execute_direct(
                       t_.dbnum,
                       "set session max_error_count = " + std::to_string(known_dup_group_most),
                       false, false, false)
                       .empty()) {
            own_error_count_ = own;
            dup_group_most_ = known_dup_group_most;
        } else {
            dup_group_most_ = static_cast<std::size_t>(listed);
        }
    } catch (const std::exception&) {
        ignore_failed_ = true;
        return 0;
    }
    return dup_group_most_;
}

// The rows [from, to) of alone, each sure to meet a key there already, as
// one execution of INSERT IGNORE with an array of values per marker inside
// a savepoint (Connector/ODBC 3.1 sends it as one bulk command; the server
// skips each row whose key is there, its row count is the rows that went
// in, and SHOW WARNINGS lists one 1062 message per skipped row in the
// rows' order, in the words the failed INSERT of that row gives, as it
// lists any other problem IGNORE let pass, a text cut to its column's
// length among them): where nothing went in and the server's warnings are one
// duplicate-key message per row, in order, each naming that row's key, each
// row gets its message as the error it would have met alone. Otherwise
// (a row went in, a row met something else, a message is missing) the
// savepoint undoes the statement and false says so: the rows go one by one.
bool load_batcher::run_known_dups(const std::vector<load_row*>& alone, std::size_t from,
                                  std::size_t to, std::vector<row_exec>& done) {
    if (ignore_failed_ || dup_frame_head_.empty() || to - from < 2 || x_.stopping() ||
        to - from > prepare_known_dups())
        return false;
    std::vector<const std::vector<parm_value>*> values;
    values.reserve(to - from);
    for (std::size_t k = from; k < to; ++k) values.push_back(&alone[k]->values);
    if (!bind_parameter_rows(t_.dbnum, *ignore_array_, t_.col_count, values, batch_bytes_most * 2,
                             t_.fetch.unicode))
        return false;
    if (!execute_direct(t_.dbnum, "savepoint " + group_savepoint, false, false, false).empty())
        return false;
    bool ok = false, file_failed = false;
    std::string msg;
    std::int32_t rows = 0;
    {
        phase_timer t(x_.timed(load_secs_));
        rows = x_.run_reex(*ignore_array_, ok, msg, file_failed, {});
    }
    bool whole = ok && rows == 0;
    std::vector<std::string> messages;
    if (whole) {
        const int cols = x_.open_query(*warnings_, std::vector<parm_value>(1));
        std::string err;
        fetch_options opts = t_.fetch;
        opts.whole_values = true;
        // Level, Code, Message.
        whole = cols == 3;
        while (whole &&
               fetch_next_row(t_.dbnum, *warnings_, cols, err, nullptr, opts) == fetch_row) {
            const std::size_t k = from + messages.size();
            const result_buffers& warning = warnings_->result;
            whole = k < to && warning.value(2) == "1062" &&
                    conf_.mariadb_names_row(*alone[k], warning.value(3));
            messages.push_back(warning.value(3));
        }
        SQLFreeStmt(warnings_->handle(), SQL_CLOSE);
        whole = whole && messages.size() == to - from;
    }
    if (!whole) {
        const bool undone = execute_direct(t_.dbnum, "rollback to savepoint " + group_savepoint,
                                           false, false, false)
                                .empty();
        // Without the savepoint what the statement did is not known: the
        // connection's failure ends the run where the next statement meets
        // it.
        if (!undone || x_.stopping()) ignore_failed_ = true;
        return false;
    }
    for (std::size_t k = from; k < to; ++k) {
        row_exec& e = done[k];
        e.ran = true;
        e.error = dup_frame_head_ + messages[k - from] + dup_frame_tail_;
        e.sqlstate = "23000";
        e.native = "1062";
    }
    return true;
}

}  // namespace vyx::load_engine
