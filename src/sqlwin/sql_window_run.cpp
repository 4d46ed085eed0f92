// Running SQL from the SQL window.
//
// do_sql takes the window's text (Run: the selection of at least five
// characters or the whole text; Explain: the selection or the statement
// under the caret), collects its statements and decides for each what
// happens: a "--vyx" directive goes to the directive interpreter, a
// statement runs through the statement pipeline into the window's own grid
// or a Data Display window (or is explained), and a script of several
// statements goes to the run window when one is installed, else runs here
// statement by statement. The mode comes from smode: "S" run and show, "X"
// explain, "FP" export to a file, "W" export to a SQL window.
#include <QAction>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/general.h"
#include "core/history_entry.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/splitters.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "exec/do_sql.h"
#include "exec/exec_hooks.h"
#include "exec/history_file.h"
#include "exec/user_parms.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/result_buffers.h"
#include "odbc/transactions.h"
#include "output/export_data.h"
#include "output/export_done.h"
#include "output/export_options.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "sqlwin/explain.h"
#include "sqlwin/query_caption.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/sqlwin_state.h"
#include "sqlwin/stmt_tables.h"
#include "window_kit/edit_helpers.h"
#include "window_kit/form_kinds.h"
#include "window_kit/run_scope.h"
#include "window_kit/sm_toolbar.h"

namespace vyx {
namespace {

bool blank_text(const std::string& s) {
    return trim(replace_all(replace_all(replace_all(s, "\r", " "), "\n", " "), "\t", " ")).empty();
}

// The seconds a statement took with its own export's
// (sql_call::secs_with_export).
std::string elapsed_text(double secs) {
    auto shown = static_cast<float>(secs);
    return format_secs(shown);
}

}  // namespace

void sql_window::set_abort_enabled(bool enab) {
    comabort->setEnabled(enab);
    if (sm_tool* t = sm->tool("stop")) t->set_enabled(enab);
    comrunnew->setEnabled(!enab);
}

bool sql_window::own_grid_target() const {
    // Without a Data Display window the rows show in the window's own grid.
    return show_data_grid || !get_form_factory("dbadata");
}

void sql_window::unlink_locked_window() {
    if (!data_display_window_) return;
    auto* d = dynamic_cast<data_form_state*>(data_display_window_.data());
    if (!d || !d->data_display_window_locked()) return;
    data_display_window_ = nullptr;
}

void sql_window::run_command() {
    smode = "S";
    if (run_active) return;
    // The selection when it holds at least 5 characters, else the whole
    // text; the statements are collected from the same range.
    const std::string text = editor_sel_or_all(*sv, sql_from_selection, 5, 0);
    text_range range;
    if (sql_from_selection)
        sv_get_sel_bounds(*sv, range.start_line, range.end_line, range.start_col, range.end_col);
    run_range_ = range;
    bool ok = true;
    std::string result;
    do_sql(text, queryname, querytime, false, ok, result);
    run_range_.reset();
}

text_span sql_window::caret_statement() {
    text_span span = sv_find_current_stmt(*sv, sql_window_dbnum, &statsql());
    // Just after a statement's delimiter the caret means that statement.
    if (blank_text(span_text(*sv, span)) && span.start_col > 1 &&
        span.start_line == sv->caret_line() + 1) {
        const int line = sv->caret_line(), col = sv->caret_col();
        sv->set_caret(span.start_col - 2, span.start_line - 1);
        span = sv_find_current_stmt(*sv, sql_window_dbnum, &statsql());
        sv->set_caret(col, line);
    }
    return span;
}

void sql_window::select_current_statement() {
    select_span(*sv, caret_statement());
}

void sql_window::export_to_sql_window() {
    smode = "W";
    const std::string text = editor_sel_or_all(*sv, sql_from_selection, 5, 0);
    bool ok = true;
    std::string result;
    do_sql(text, "", "", false, ok, result);
}

void sql_window::explain_command() {
    smode = "X";
    run_in_mode();
}

void sql_window::run_in_mode() {
    std::string text;
    run_range_.reset();
    if (run_range(*sv).end_line != 0) {
        text = sv_get_seltext(*sv);
    } else {
        const text_span span = caret_statement();
        text = span_text(*sv, span);
        run_range_ = text_range{span.start_line, span.end_line, span.start_col, span.end_col};
    }
    bool ok = true;
    std::string result;
    do_sql(text, queryname, querytime, false, ok, result);
    run_range_.reset();
}

bool sql_window::get_sql_text(bool get_all, bool always_remove_comments) {
    try {
        const text_range range = run_range_ ? *run_range_ : run_range(*sv);
        collected_ = collect_statements(*sv, sql_window_dbnum, range, get_all,
                                        always_remove_comments || remove_comments);
        return collected_.single();
    } catch (const std::exception& e) {
        report_error("get_sql_text", e);
        collected_ = {};
        return false;
    }
}

bool sql_window::hand_to_run_window(const std::string& qname) {
    run_window_request r;
    r.mode = smode;
    r.queryname = query_name_from_file(qname);
    r.queryname_full = qname;
    r.dbnum = sql_window_dbnum;
    r.syntax_only = syntax_only;
    r.editor = sv;
    set_abort_enabled(true);
    const bool loaded = sqlwin_hooks().run_window_load(r);
    set_abort_enabled(false);
    if (loaded && sqlwin_hooks().run_window_show) sqlwin_hooks().run_window_show();
    return loaded;
}

// What one run of do_sql collects on its way.
struct sql_window::run_state {
    // The options of the run the statements belong to; null: the user's.
    const sql_call_options* calls = nullptr;
    bool processed_ok = true;
    std::string run_result, message, elapsed, confirm;
    bool record = false;
    int exports = 0;
    // The run's own history entry, whatever another window runs meanwhile.
    sql_hist_entry entry;
};

void sql_window::do_sql(const std::string& sql, const std::string& qname, const std::string& qtime,
                        bool onlyonestmt, bool& processed_ok, std::string& run_result,
                        const sql_call_options* calls) {
    run_state r;
    r.calls = calls;
    // The window's run is in progress until do_sql returns; a close asked
    // for meanwhile waits for it.
    const run_scope running(this);
    const bool was_active = run_active;
    run_active = true;
    if (!was_active) {
        run_export_.reset();
        exports_.start_run();
    }
    try {
        if (blank_text(sql)) {
            statsql().set_text("Query is blank");
        } else if (!conn_in_use(sql_window_dbnum)) {
            msgbox("No database connection", msg_icon::warning);
            r.processed_ok = false;
            r.run_result = "No database connection";
        } else {
            r.record = true;
            r.entry.run_from = "SQL";
            hist_new_entry(r.entry, sql_window_dbnum, sql, queryname, querytime);
            bool ran = true;
            if (sql.compare(0, 6, "<file>") == 0)
                r.message = do_sql_runfromfile_text(sql, r.processed_ok, r.calls, r.entry);
            else
                ran = run_statements(sql, qname, qtime, onlyonestmt, r);
            if (ran) finish_run(r);
            last_run_entry_ = r.entry;
        }
    } catch (const std::exception& e) {
        report_error("dbasql_do_sql", e);
        set_abort_enabled(false);
    }
    run_active = was_active;
    processed_ok = r.processed_ok;
    run_result = r.run_result;
}

bool sql_window::run_statements(const std::string& sql, const std::string& qname,
                                const std::string& qtime, bool onlyonestmt, run_state& r) {
    bool single = true;
    if (onlyonestmt) {
        collected_ = {};
        collected_.items.push_back(sql);
        collected_.directive.push_back(is_vyx_directive(sql));
    } else {
        single = get_sql_text(false, false);
    }
    if (collected_.items.empty()) {
        statsql().set_text("Query is blank");
        return false;
    }
    if (!single) {
        if (smode == "X") {
            msgbox("Cannot do EXPLAIN with multiple SQL statements. Select a single statement");
            return false;
        }
        if (sqlwin_hooks().run_window_load) {
            hand_to_run_window(qname);
            r.message = "Ran multiple statements";
            smode.clear();
            if (hist_from_scripts) r.record = false;
            return true;
        }
        // No run window: the statements run here, one after the other.
        get_sql_text(true, false);
    }
    for (std::size_t i = 0; i < collected_.items.size(); ++i) {
        // Closing the window stopped the run: the rest does not start.
        if (close_pending(this)) break;
        if (collected_.directive[i]) {
            if (smode == "X") continue;
            if (!run_directive(collected_.items[i], r)) break;
            continue;
        }
        if (smode == "F" || smode == "FP") ++r.exports;
        run_item(collected_.items[i], qname, qtime, r.processed_ok, r.run_result, r.elapsed,
                 r.message, r.calls, r.entry);
    }
    if (!onlyonestmt && single && collected_.items.size() == 1 && !collected_.directive[0] &&
        r.processed_ok)
        follow_run_table(collected_.items[0]);
    return true;
}

void sql_window::follow_run_table(const std::string& item) {
    // The caption and the lists name the table of the statement that ran,
    // not one the text named before it was changed.
    const stmt_tables found =
        analyse_tables(sql_window_dbnum, item, query_table, std::max(max_query_tables, 10));
    if (found.tables.empty() || found.tables.front().table.empty() ||
        found.tables.front().table[0] == '(' ||
        is_current_table(found.tables.front().table, query_table))
        return;
    build_table_list(false, false, false, false);
}

bool sql_window::run_directive(std::string item, run_state& r) {
    set_abort_enabled(true);
    if (parms_on) item = subst_user_parms(item);
    // A CONNECT or USE hands back a connection; the window keeps its own.
    int scratch = sql_window_dbnum;
    r.confirm = "Command Processed OK";
    directive_outcome outcome;
    outcome.parm_presets = &parm_values;
    outcome.answers = &answers;
    outcome.result_window = dynamic_cast<data_window*>(data_display_window_.data());
    r.message = exec_hooks().vyxcomm ? exec_hooks().vyxcomm(
                                           item, sql_window_dbnum, scratch, r.confirm, &statsql(),
                                           [this](bool on) { set_abort_enabled(on); }, outcome)
                                     : "***ERROR: Directives cannot be run here";
    if (outcome.export_set_up) {
        run_export_ = std::move(outcome.export_set_up);
        smode = "FP";
    }
    if (outcome.layout_file) next_layout_file = std::move(*outcome.layout_file);
    set_abort_enabled(false);
    r.elapsed.clear();
    setmode();
    if (r.message.empty()) return true;
    r.processed_ok = false;
    return false;
}

void sql_window::finish_run(run_state& r) {
    if (smode != "W" && r.exports > 0) file_msg(exports_);
    if (r.message.empty()) r.message = r.confirm;
    if (r.elapsed.empty())
        statsql().set_text(r.message);
    else if (r.message.empty())
        statsql().set_text("");
    else
        statsql().set_text(r.message + " (" + r.elapsed + " secs)");
    if (!queryname.empty() && autosave && r.processed_ok) {
        const std::string refusal = autosave_refusal(queryname, querytime, query_read_only);
        if (refusal.empty())
            sql_query_save(queryname, editor_get_text(*sv, 0), false);
        else
            statsql().set_text(statsql().text() + " - " + refusal);
    }
    if (r.record) {
        // The same text run again on the same connection is recorded once.
        r.entry.result = r.message;
        r.entry.elapsed = r.elapsed;
        history_record(r.entry);
    }
    syntax_only = false;
    if (conn_in_use(sql_window_dbnum) && tran_prompt && conns[sql_window_dbnum].txn_mode &&
        conns[sql_window_dbnum].txn_rows >= 1)
        msgbox(tran_message(4, sql_window_dbnum));
}

void sql_window::run_item(std::string item, const std::string& qname, const std::string& qtime,
                          bool& processed_ok, std::string& run_result, std::string& elapsed,
                          std::string& message, const sql_call_options* calls,
                          sql_hist_entry& entry) {
    bool showplan = false;
    const bool explaining = smode == "X";
    if (smode == "X") {
        const std::string query = explain_query(sql_window_dbnum, item);
        if (!query.empty()) {
            item = query;
            smode = "S";
        } else if (conns[sql_window_dbnum].dbms_type == "M") {
            const std::string err =
                execute_direct(sql_window_dbnum, "set showplan_all on", false, true, true);
            if (!err.empty()) {
                message = err;
                processed_ok = false;
                return;
            }
            smode = "S";
            showplan = true;
        }
    }
    if (smode == "X") {
        message = do_expl(
            sql_window_dbnum, item, &statsql(), [this](bool on) { set_abort_enabled(on); }, &entry);
        processed_ok = message.empty() || message == "SQL Explained";
        run_result = message;
        return;
    }
    if (debug_on) write_debug("run_sql", "---------->");
    set_abort_enabled(true);
    unlink_locked_window();
    // The Data Display window the rows go to lives as long as the run.
    const run_scope data_running(data_display_window_.data());
    if (!remove_comments) item = remove_comments_from_start_of_sql(item);
    const bool own = smode == "S" && own_grid_target();
    const std::string mode = own ? "Y" : smode;
    sql_call c = calls ? new_sql_call(sql_window_dbnum, item, mode, *calls)
                       : new_sql_call(sql_window_dbnum, item, mode, max_rows, fetch_rows);
    c.queryname = qname;
    c.querytime = qtime;
    c.status = &statsql();
    c.abort = [this](bool on) { set_abort_enabled(on); };
    c.syntax_only = syntax_only;
    c.history = entry;
    c.owner_sql_window = this;
    c.parms_shown = &query_parms;
    c.parm_values = &parm_values;
    c.answers = &answers;
    c.lob_files = !own;
    c.keep_open_allowed = !own;
    if (smode == "FP") c.export_request = run_export_;
    c.export_seq = &exports_;
    // The rows go into the SQL window comma-delimited, under the user's
    // other export options, which keep their own delimiter.
    if (smode == "W") {
        c.export_request = export_opts;
        c.export_request->delim = ",";
    }
    if (own) {
        if (!show_data_grid) {
            show_data_grid = true;
            setup_window();
        }
        c.grid = &sgsql->model();
        grid_sql = item;
    } else {
        c.window = dynamic_cast<data_window*>(data_display_window_.data());
        c.layout_file = std::exchange(next_layout_file, {});
    }
    ::vyx::do_sql(c);
    if (own) grid_proc_title = c.proc_title;
    // Stopping the statement cost the transaction (the message says so):
    // the window no longer shows one open.
    if (c.after_cancel == transaction_after_cancel::rolled_back) transaction_ended();
    if (own && c.column_count() > 0) {
        save_grid_info(c, qname, qtime);
        set_grid_tags();
    }
    if (!own && c.window) data_display_window_ = dynamic_cast<QWidget*>(c.window);
    if (explaining && c.ok && c.grid && c.grid->col_count() > 0) {
        // A plan is read line by line: its columns fit their whole text
        // rather than stopping at the option's maximum column width.
        c.grid->edit_appearance().max_col_width = 0;
        c.grid->autosize_columns(1.4);
    }
    elapsed = elapsed_text(c.secs_with_export());
    set_abort_enabled(false);
    proc_parms_text = c.out_parms;
    if (QAction* a = menu_item("menproc")) a->setVisible(!proc_parms_text.empty());
    processed_ok = c.ok;
    run_result = c.msg;
    message = c.msg;
    if (showplan) {
        const std::string err =
            execute_direct(sql_window_dbnum, "set showplan_all off", false, true, true);
        if (!err.empty()) message = err;
    }
}

std::string sql_window::do_sql_runfromfile_text(const std::string& sql, bool& processed_ok,
                                                const sql_call_options* calls,
                                                sql_hist_entry& entry) {
    const std::vector<run_file_line> files = parse_run_from_file(sql);
    if (smode == "X") {
        msgbox("Cannot do EXPLAIN with run-from-file X");
        return "";
    }
    std::string message;
    bool first = true;
    for (const run_file_line& f : files) {
        if (abort_flag) break;
        if (!fileexists(f.path)) {
            msgbox("Error: file " + f.path + " does not exist");
            continue;
        }
        if (sqlwin_hooks().run_window_load) {
            run_window_request r;
            r.mode = smode;
            r.queryname_full = f.path;
            r.dbnum = sql_window_dbnum;
            r.syntax_only = syntax_only;
            r.from_file = true;
            r.append = !first;
            r.script_path = f.path;
            r.start_line = f.start_line;
            set_abort_enabled(true);
            sqlwin_hooks().run_window_load(r);
            set_abort_enabled(false);
            first = false;
            message = "Ran multiple statements";
            continue;
        }
        // No run window: the file's statements run here, one after the other.
        read_outcome text = read_file(f.path);
        if (!text.ok()) {
            msgbox("Error reading file " + f.path + "\r\n" + text.error, msg_icon::error);
            continue;
        }
        const collected_stmts stmts = collect_text_statements(
            text.text, sql_window_dbnum, std::max(f.start_line, 1), remove_comments);
        std::string result, elapsed;
        for (std::size_t i = 0; i < stmts.items.size() && !abort_flag; ++i) {
            if (stmts.directive[i]) continue;
            run_item(stmts.items[i], f.path, "", processed_ok, result, elapsed, message, calls,
                     entry);
            if (!processed_ok) break;
        }
    }
    if (!first && sqlwin_hooks().run_window_show) sqlwin_hooks().run_window_show();
    return message;
}

void sql_window::save_grid_info(const sql_call& c, const std::string& qname,
                                const std::string& qtime) {
    const std::vector<result_col>& cols = c.columns;
    grid_info_rec& g = grid_info;
    g.numcols = c.column_count();
    g.numparms = c.num_parms;
    g.parm_values = c.parm_texts;
    g.col_names.assign(1, "");
    g.col_types.assign(1, 0);
    g.cols = cols;
    for (std::size_t i = 1; i < cols.size(); ++i) {
        g.col_names.push_back(cols[i].name);
        g.col_types.push_back(cols[i].sql_type);
    }
    g.qinfo = c.qinfo;
    g.diagrec = c.diag.warnings;
    g.queryname = qname;
    g.querytime = qtime;
    g.lobfileseq = c.lob_file_set;
    g.haslobfiles = c.lob_files_made;
    g.history_key = c.history.key;
    g.elap = elapsed_text(c.secs_with_export());
    g.dbname = conn_in_use(sql_window_dbnum) ? conns[sql_window_dbnum].conn_name : "";
}

void sql_window::set_refind() {
    if (sm_tool* t = smedit->tool("findnext"))
        if (QAction* a = menu_item("menfind1")) t->set_enabled(a->isEnabled());
}

void sql_window::get_sql_text_before_after(std::string& beforetext, std::string& aftertext) const {
    editor_text_around_sel(*sv, beforetext, aftertext);
}

}  // namespace vyx
