// The hand-off of a result set: its name, its destination, the fetch or the
// export, and what the Data Display window is told.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "core/conn_table.h"
#include "core/history_entry.h"
#include "core/result_grids.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "exec/exec_hooks.h"
#include "exec/fetch_grid.h"
#include "exec/parm_lists.h"
#include "exec/result_title.h"
#include "exec/sql_run.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/result_buffers.h"
#include "output/export_data.h"
#include "output/export_options.h"
#include "output/stmt_source.h"

namespace vyx {
namespace {

// The seconds the call's statement has taken so far, as result texts show
// them.
std::string secs_text(const sql_call& c) {
    float secs = static_cast<float>(c.stmt ? c.stmt->timing.elapsed_secs() : c.secs);
    return format_secs(secs);
}

void cancel_hide() {
    if (odbc_hooks().cancel_hideform) odbc_hooks().cancel_hideform();
}

// Adds warnings (the statement's, taken from it) to the collected text.
void collect_warnings(sql_run& r, std::string warnings) {
    if (warnings.empty()) return;
    r.collected = append_sep(r.collected, warnings, crlf);
}

void collect_warnings(sql_run& r) {
    collect_warnings(r, take_statement_warnings(r));
}

// The export writer on the executed statement, under options.
std::string write_export(sql_run& r, const std::string& mode, const std::string& name,
                         const export_options& options, export_call& call) {
    sql_call& c = r.c;
    call.options = options;
    call.dbnum = c.dbnum;
    call.run_mode = mode;
    // The writer reads no text of the statement (mode "W" writes its lines
    // there): a text let go during the driver call is not made back for it.
    call.text = c.sql;
    call.query_name = name;
    call.table_name = c.qinfo.first_table_sql;
    call.row_count = c.row_limit;
    call.status = c.status;
    call.abort_button = c.abort;
    call.sequence = c.export_seq;
    stmt_source source(c.dbnum, *c.stmt, c.stmt->result.col_count, c.fetch);
    if (c.answers) source.keep_last_row(&c.answers->last_row);
    return export_data(call, source);
}

// Modes "F", "FP" and "W": the export writer takes the rows, under the
// call's export options, else the user's (export_opts; for "FP" chosen in
// the Export Options window first).
void export_result(sql_run& r, const std::string& mode, const std::string& name) {
    sql_call& c = r.c;
    bool confirmed = true;
    const bool ask_options = equals_literal(mode, "FP") && !c.export_request;
    if (ask_options && !export_options_missing().empty()) {
        c.ok = false;
        c.msg = export_options_missing();
        show_status(c.status, c.msg);
        return;
    }
    if (ask_options) {
        cancel_hide();
        std::vector<std::string> columns;
        const result_buffers& described = c.stmt->result;
        for (int i = 1; i <= described.col_count; ++i) columns.push_back(described.name(i));
        confirmed = exec_hooks().export_options_window(c.dbnum, call_text(r),
                                                       c.qinfo.first_table_sql, name, columns);
        // The window's Run starts the caller's sequence afresh.
        if (c.export_seq && confirmed) c.export_seq->start_confirmed(export_opts);
        if (c.export_seq && !confirmed) c.export_seq->confirmed = false;
        if (odbc_hooks().cancel_reshow)
            odbc_hooks().cancel_reshow(c.dbnum, c.stmt->target(), c.sql);
    }
    const export_options& options = c.export_request ? *c.export_request : export_opts;
    export_call call;
    collect_warnings(r);
    if (equals_literal(mode, "W")) {
        std::string message = write_export(r, mode, name, options, call);
        c.ok = call.success;
        c.export_secs = call.secs;
        if (!call.text.empty() && exec_hooks().open_sql_window)
            exec_hooks().open_sql_window(c.dbnum, call.text);
        r.collected = append_sep(r.collected, message, crlf);
        return;
    }
    if (!confirmed) {
        c.ok = false;
        c.msg = "Cancel was selected from the Export Data window";
        show_status(c.status, c.msg);
        return;
    }
    if (c.show_progress) show_status(c.status, "Fetching data - please wait");
    std::string message = write_export(r, mode, name, options, call);
    c.ok = call.success;
    c.export_secs = call.secs;
    r.collected += message;
    show_status(c.status, message + " (" + secs_text(c) + " secs)");
}

// Step 11: what the Data Display window is told; warnings: the statement's.
void tell_window(sql_run& r, data_window& w, const std::string& name, const std::string& status,
                 bool appended, const std::string& warnings) {
    sql_call& c = r.c;
    w.status_bar().set_text(status);
    result_handoff h;
    h.dbnum = c.dbnum;
    h.group = r.group;
    h.name = name;
    h.secs_text = secs_text(c);
    h.locked = c.lock_data_window || r.lock_window || c.kept_open;
    h.has_lobfiles = c.lob_files_made;
    h.lobfileseq = c.lob_file_set;
    h.queryname = c.queryname;
    h.querytime = c.querytime;
    h.diagrec = warnings;
    h.num_parms = c.num_parms;
    h.parm_values = c.parm_texts;
    h.owner_sql_window = c.owner_sql_window;
    h.qb_window = c.qb_window;
    if (c.link_data_window) {
        if (c.owner_sql_window) c.owner_sql_window->link_data_window(&w);
        if (c.qb_window) c.qb_window->link_data_window(&w);
    }
    h.more_rows = c.kept_open;
    h.copy_qinfo = !r.continuation;
    h.qinfo = c.qinfo;
    if (!r.continuation) h.cols = c.columns;
    h.start_row = c.start_row;
    h.rows_fetched = c.stmt ? c.stmt->counts.rows_fetched : 0;
    h.sqlsave_entry = c.history.key;
    h.multiple = appended && !r.continuation;
    h.layout_file = c.layout_file;
    // A statement kept for Get More Rows no longer runs.
    if (c.kept_open && c.stmt) clear_running(c.dbnum, c.stmt->running);
    w.take_result(h, c.kept_open ? std::move(c.stmt) : stmt_ptr());
    if (!r.append) w.show_and_focus();
}

}  // namespace

void hand_off_result(sql_run& r) {
    sql_call& c = r.c;
    std::string short_name;
    std::string name =
        result_name(c.dbnum, c.qinfo, c.queryname, c.proc_title, r.set_no, short_name);
    if (r.append && !r.continuation) {
        if (c.window) c.window->set_button_caption("Mult Results");
        c.qinfo.sql = "Multiple Statements";
        name = "Multiple Results";
    }
    const std::string& mode = r.mode;
    if ((!mode.empty() && mode[0] == 'F') || equals_literal(mode, "W")) {
        export_result(r, mode, name);
        r.set_shown = true;
        return;
    }
    if (equals_literal(mode, "N")) {
        c.ok = false;
        c.msg = "Warning: SQL returns a result-set, but cannot display it";
        return;
    }
    bool appended = c.grid && (r.append || (r.set_no >= 2 && c.results_one_window));
    if (appended && c.grid->row_count() == 0 && !r.set_shown) appended = false;
    data_window* w = nullptr;
    if (equals_literal(mode, "S")) {
        // The caller's window takes the first result set; a later one that
        // is not appended goes to a new window.
        data_window* given = r.set_shown ? nullptr : c.window;
        if (appended) {
            w = c.window;
        } else if (given) {
            w = given;
            w->set_button_caption(short_name);
        } else if (exec_hooks().getform) {
            w = exec_hooks().getform(r.set_shown, name, call_text(r), short_name);
        }
        if (w && !appended) {
            c.window = w;
            c.grid = &w->grid();
            if (!r.append) w->cleanup_lobfiles();
        }
        if (w && w->has_filter() && c.grid) {
            grid_clear_filter(*c.grid);
            w->set_has_filter(false);
        }
    }
    if (!c.grid) {
        c.ok = false;
        c.msg = "No window is available to show the result";
        return;
    }
    show_status(c.status, "Fetching data - please wait");
    grid_fetch f;
    f.dbnum = c.dbnum;
    f.st = c.stmt.get();
    f.grid = c.grid;
    f.window = w;
    f.row_limit = c.row_limit;
    f.col_count = c.stmt ? c.stmt->result.col_count : 0;
    f.status = c.status;
    f.abort = c.abort;
    f.start_row = c.start_row;
    f.append = appended;
    f.options = c.fetch;
    if (c.answers) f.last_row = &c.answers->last_row;
    std::string message = get_data_odbc(f);
    c.ok = f.fetch_ok;
    r.limit_hit = f.limit_hit;
    // A fetch cut at the row limit can always go on: the window offers Get
    // More Rows for the statement left open.
    c.kept_open = f.limit_hit && c.keep_open_allowed;
    if (c.stmt) c.secs = c.stmt->timing.elapsed_secs();
    c.grid->edit_appearance().visible = true;
    std::string status = message + " (" + secs_text(c) + " secs)";
    show_status(c.status, status);
    cancel_hide();
    // Taken before the window may take the statement itself (to get more
    // rows).
    std::string warnings = take_statement_warnings(r);
    if (w) tell_window(r, *w, name, status, appended, warnings);
    collect_warnings(r, std::move(warnings));
    r.collected = append_sep(r.collected, message, crlf);
    r.set_shown = true;
}

}  // namespace vyx
