#include "datawin/apply_changes.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/history_entry.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/state.h"
#include "exec/do_sql.h"
#include "exec/query_runners.h"
#include "odbc/prepare.h"
#include "odbc/strict_session.h"
#include "odbc/transactions.h"

namespace vyx {
namespace {

const std::string savepoint = "vyx_edit";

void set_status(const change_request& r, const std::string& text) {
    if (r.status) r.status->set_text(text);
}

void bypass(const change_request& r) {
    if (r.bypass) r.bypass();
}

// The uniqueness check; false (after saying why and undoing the row) when
// the change must not run.
bool check_unique(const change_request& r) {
    set_status(r, "Checking that row is unique");
    if (debug_on) write_debug("dbadata", "---------->", "check_unique");
    const query_answer count = disp_colinfo_array(r.dbnum, r.count_sql, r.status, r.abort, true);
    set_status(r, "");
    std::string problem;
    if (!count.has_first())
        problem = "Processing error while checking row uniqueness\r\n" + count.error;
    else if (std::int64_t n = std::atoll(count.cell(1, 1).c_str()); n > 1)
        problem = "Error: this will change " + count.cell(1, 1) +
                  " rows. Your key is not unique. Change aborted.";
    if (problem.empty()) return true;
    msgbox(problem, msg_icon::warning);
    bypass(r);
    return false;
}

}  // namespace

std::int32_t rows_reached(int dbnum, bool is_update, std::int32_t count,
                          const std::string& count_sql, status_text* status,
                          const abort_button& abort) {
    if (count != 0 || !is_update || count_sql.empty() || dbms_of(dbnum) != "Y") return count;
    const query_answer found = disp_colinfo_array(dbnum, count_sql, status, abort, true);
    if (!found.has_first()) return count;
    return static_cast<std::int32_t>(std::atoll(found.cell(1, 1).c_str()));
}

namespace {

// The call that runs the change.
sql_call change_call(const change_request& r) {
    sql_call c = new_sql_call(r.dbnum, r.sql, "N", max_rows, fetch_rows);
    c.status = r.status;
    c.abort = r.abort;
    c.write_history = hist_from_inline_edit;
    c.history.run_from = "Inline Edit";
    c.stmt_spare = r.spare;
    c.ahead = r.ahead;
    // The statement runs once: executed directly, it needs no prepared plan
    // on the server (psqlODBC prepares a named plan for SQLPrepare and
    // deallocates it when the statement is freed, a round trip of its own).
    // A change Safe Update Mode may hold back is prepared all the same, for
    // its check (do_sql).
    c.exec_direct = true;
    return c;
}

// The rows of a batch run ahead: at most this many statements at a time.
constexpr std::size_t ahead_batch = 256;

// Whether the change runs at once with nothing asked or checked before it
// (no question, no uniqueness check, no undo scope), and the driver's row
// limit for it.
bool may_run_ahead(const change_request& r, std::int32_t& row_limit) {
    const char kind = r.updtype.empty() ? ' ' : r.updtype[0];
    if (r.sql.empty() || r.prompt || (kind != 'i' && kind != 'u' && kind != 'd')) return false;
    if (kind != 'i' && !r.key_is_db) return false;
    return runs_as_given(change_call(r), row_limit);
}

bool run_change(const change_request& r, const std::string& stem, const std::string& past) {
    const char kind = r.updtype.empty() ? ' ' : r.updtype[0];
    const bool keyed = kind == 'u' || kind == 'd';
    std::unique_ptr<undo_scope> undo;
    if (keyed && !r.key_is_db && !edit_check_unique) undo = std::make_unique<undo_scope>(r.dbnum);

    set_status(r, stem + "ing row");
    if (debug_on) write_debug("dbadata", "---------->", stem + "ing row");
    sql_call c = change_call(r);
    {
        // A value the column cannot take is refused with the server's error,
        // not stored clipped (MariaDB); a delete stores none.
        std::optional<strict_session> strict;
        if (kind != 'd') strict.emplace(r.dbnum);
        do_sql(c);
    }
    const std::int32_t count =
        c.ok ? rows_reached(r.dbnum, kind == 'u', c.rows_affected, r.count_sql, r.status, r.abort)
             : c.rows_affected;

    if (c.ok && keyed && count == 0) {
        msgbox("Warning - row could not be " + past + " as could not be found. No row was " +
                   (kind == 'u' ? "changed." : "deleted."),
               msg_icon::warning);
        set_status(r, "No row was " + past);
        return false;
    }
    if (c.ok && keyed && count > 1) {
        if (undo && undo->active()) {
            undo->finish(false);
            msgbox("Error: this will change " + std::to_string(count) +
                       " rows. Your key is not unique. Change aborted.",
                   msg_icon::warning);
            bypass(r);
            set_status(r, "");
            return false;
        }
        msgbox(
            "Error. " + std::to_string(count) + " rows were " + past + ". Your key is not unique.",
            msg_icon::warning);
    }
    if (c.ok) {
        if (undo) {
            std::string err = undo->finish(true);
            if (!err.empty()) {
                c.ok = false;
                c.msg = err;
            }
        }
    }
    if (c.ok) {
        set_status(r, "Row " + stem + "ed OK");
        return true;
    }
    undo.reset();
    // The call's own text; a failure that gave none leaves the driver's error
    // of this call in its answer.
    const std::string err = c.msg.empty() ? c.diag.error : c.msg;
    set_status(r, err);
    if (kind == 'd') {
        msgbox("Error deleting row\r\n" + err);
    } else if (kind == 'u') {
        msg_answer a = ask("Error updating row\r\n" + err +
                               "\r\nHit OK to correct the data, or Cancel to cancel the update",
                           msg_buttons::ok_cancel, msg_answer::cancel, msg_icon::warning);
        if (a == msg_answer::cancel) {
            bypass(r);
            return r.cancel_rc;
        }
    } else {
        msgbox(
            "Error inserting row\r\n" + err + "\r\nNote: you can cancel the Insert by hitting Esc",
            msg_icon::warning);
    }
    return false;
}

}  // namespace

changes_ahead::changes_ahead(std::size_t items, std::function<change_request(std::size_t)> request)
    : items_(items), request_(std::move(request)), made_(std::make_unique<executions_ahead>()) {}

changes_ahead::~changes_ahead() {
    const std::size_t left = made_->untaken();
    if (left == 0) return;
    try {
        msgbox("Changes made ahead that the command did not go on to: " + std::to_string(left) +
                   ". The database holds them but the grid does not show them: refresh the data "
                   "to see the rows as they are.",
               msg_icon::warning);
    } catch (const std::exception& e) {
        report_error("changes_ahead", e);
    }
}

executions_ahead* changes_ahead::before(std::size_t i) {
    if (made_->waiting() > 0 || i >= items_) return made_.get();
    std::vector<std::string> sqls;
    int dbnum = 0;
    std::int32_t limit = 0;
    const wait_ui* ui = nullptr;
    wait_ui shown;
    for (std::size_t k = i; k < items_ && sqls.size() < ahead_batch; ++k) {
        const change_request r = request_(k);
        std::int32_t row_limit = 0;
        if (!may_run_ahead(r, row_limit)) break;
        if (sqls.empty()) {
            dbnum = r.dbnum;
            limit = row_limit;
            shown.status = r.status != nullptr;
            shown.enable_abort = [abort = r.abort] {
                if (abort) abort(true);
            };
            ui = &shown;
        } else if (r.dbnum != dbnum || row_limit != limit) {
            break;
        }
        sqls.push_back(r.sql);
    }
    // One change alone gains nothing from running ahead. The session stays
    // strict for the rest of the command, so the changes each row then
    // takes run as their batch ran.
    if (sqls.size() > 1) {
        if (!strict_) strict_ = std::make_unique<strict_session>(dbnum);
        made_->run(dbnum, sqls, limit, ui);
    }
    return made_.get();
}

undo_scope::undo_scope(int dbnum) : dbnum_(dbnum) {
    conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    in_user_txn_ = c.txn_mode;
    if (in_user_txn_) {
        stmts_ = c.txn_stmts;
        rows_ = c.txn_rows;
        active_ = execute_direct(dbnum, "SAVEPOINT " + savepoint, false, false, false).empty();
    } else {
        active_ = set_tran_mode(dbnum, "ON", false).empty();
    }
}

undo_scope::~undo_scope() {
    if (active_) finish(false);
}

std::string undo_scope::finish(bool keep) {
    if (!active_) return "";
    active_ = false;
    std::string err;
    if (in_user_txn_) {
        if (!keep) {
            err = execute_direct(dbnum_, "ROLLBACK TO SAVEPOINT " + savepoint, false, false, false);
            conn_info& c = conns[static_cast<std::size_t>(dbnum_)];
            c.txn_stmts = stmts_;
            c.txn_rows = rows_;
        }
        std::string rel =
            execute_direct(dbnum_, "RELEASE SAVEPOINT " + savepoint, false, false, false);
        if (err.empty()) err = rel;
    } else {
        err = keep ? do_commit(dbnum_, false, false) : do_rollback(dbnum_, false, false);
        std::string off = set_tran_mode(dbnum_, "OFF", false);
        if (err.empty()) err = off;
    }
    return err;
}

bool apply_changes(const change_request& r) {
    if (r.sql.empty()) return true;
    try {
        std::string stem = r.updtype;
        if (!stem.empty() && stem.back() == 'e') stem.pop_back();
        const std::string past = stem + "ed";
        if (r.prompt) {
            msg_answer a = ask("Do you want to run the following " + r.updtype + "?\r\n" + r.sql,
                               msg_buttons::yes_no, msg_answer::no, msg_icon::question);
            if (a != msg_answer::yes) {
                if (r.updtype == "update") msgbox("Note: you can cancel the Update by hitting F12");
                if (r.updtype == "insert") msgbox("Note: you can cancel the Insert by hitting Esc");
                return false;
            }
        }
        if (!r.count_sql.empty() && !r.key_is_db && edit_check_unique && !check_unique(r))
            return false;
        return run_change(r, stem, past);
    } catch (const std::exception& e) {
        report_error("apply_changes", e);
        return false;
    }
}

}  // namespace vyx
