// The Data Display window's files: saved results (".grd") and grid layout
// files.
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QPushButton>

#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/result_grids.h"
#include "core/state.h"
#include "datawin/data_display_window.h"
#include "datawin/datawin_state.h"
#include "datawin/grd_file.h"
#include "datawin/layout_files.h"
#include "datawin/totals.h"
#include "exec/history_file.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/window_helpers.h"

namespace vyx {

using namespace platform;

namespace {

// Each filter is a row of name and pattern pairs split by bars. The dialogs are asked for type 2,
// so the pair of the window's own files has to stay second in both strings.
const std::string grd_filter = "All Files (*.*)|*.*|VYX Results (*.grd)|*.grd";
const std::string layout_filter = "All Files (*.*)|*.*|Layout Files (*.txt)|lay*.txt";

// The Open or Save dialog with the second file type chosen; "" when cancelled.
std::string choose(bool save, const std::string& title, const std::string& filter,
                   const std::string& name) {
    int index = 2;
    return save ? choose_save_file(name, filter, index, title)
                : choose_open_file(name, filter, index, title);
}

}  // namespace

// ---- Saved results ----

bool data_display_window::grid_write(const std::string& path, const std::string& layout) {
    try {
        grd_header h;
        const grid_model& g = grid();
        h.rows = grd_data_rows(g);
        h.cols = g.col_count();
        h.table_name = query.layout_table;
        h.database = data_display_window_dbname;
        h.run_time = data_display_window_rtime;
        h.caption = query_caption;
        // The caption on the window's toolbar button, when it has one, takes the place of
        // query_caption in the header, so the file keeps the name the user sees there.
        if (main_window* m = main_mdi())
            if (sm_tool* b = m->button_of(this)) h.caption = b->caption();
        h.has_group_by = query.has_group_by;
        h.not_editable = query.not_editable;
        h.edit_table = query.edit_table;
        h.elapsed = elap_text;
        h.sql = query.sql_text;
        h.layout_file = layout;
        // Abort is on only while the rows are written. Every way out has to turn it off again,
        // which is why the handler below does so before it shows its message.
        enable_abort(true);
        busy_cursor busy;
        bool ok = grd_write(g, h, path, &status_bar());
        enable_abort(false);
        return ok;
    } catch (const std::exception& e) {
        // The busy cursor belongs to the try block and is already gone here, so the message box
        // appears with the normal cursor.
        enable_abort(false);
        std::string text = "Error while writing to file " + path + "\r\n" + e.what();
        msgbox(text);
        status_bar().set_text(text);
        return false;
    }
}

// The file's rows go straight into the grid. The rest rebuilds the state that running a query
// would have left: column details, connection, analysed statement, buttons and layout.
bool data_display_window::grid_read(const std::string& path) {
    grid_model& g = grid();
    grd_read_outcome r;
    try {
        r = grd_read(path, g);
    } catch (const std::exception& e) {
        msgbox("Error while reading file " + path + "\r\n" + e.what());
        g.set_redraw(true);
        return true;
    }
    // A file that was refused leaves the window's own fields as they were, since they are filled
    // only from here on.
    if (!r.ok) {
        msgbox(r.error);
        return false;
    }
    const grd_header& h = r.header;
    data_display_window_dbname = h.database;
    data_display_window_rtime = h.run_time;
    query_caption = h.caption.empty() ? "Retrieved Results" : h.caption;
    elap_text = h.elapsed;
    grid_setup_result(g, true);
    data_display_window_colnum = static_cast<std::int16_t>(g.col_count());
    // The column details count from 1 and entry 0 stays unused: a file with five columns gives six
    // entries. col_exprs gets the same size below, so one index fits both.
    col_info.assign(static_cast<std::size_t>(data_display_window_colnum) + 1, result_col{});
    for (std::int32_t k = 1; k <= data_display_window_colnum; ++k) {
        col_info[static_cast<std::size_t>(k)].name = g.column(k).caption;
        col_info[static_cast<std::size_t>(k)].type_class = "0";
    }
    col_exprs.assign(col_info.size(), "");
    g.edit_column(0).caption = "Row";
    grid_set_limits(g);
    grid_font_pending = true;
    check_font();
    g.autosize_columns(1.4);
    g.edit_column(0).width = 600;
    // The first row becomes current and the column is kept, but raised to 1 if there was none.
    // Without rows no current cell is set.
    if (g.row_count() > 0) g.set_current(1, std::max(1, g.current_col()));
    g.set_redraw(true);
    g.edit_appearance().visible = true;
    sharpdata_->setVisible(true);
    // The file knows its database by name only. A name that is not among the connections gives 0:
    // the window is then inactive, its group is 0, and the message at the end tells the user.
    data_display_window_dbnum = find_dbs(data_display_window_dbname);
    data_display_window_dbgroup =
        data_display_window_dbnum > 0
            ? conns[static_cast<std::size_t>(data_display_window_dbnum)].profile_group
            : 0;
    data_display_window_dbsactive = data_display_window_dbnum > 0;
    // This replaces the whole query record, so the values from the file's header have to be put in
    // after it. The saved table names serve only when the statement itself yields no layout table.
    query = analyse_data_query(data_display_window_dbnum, h.sql);
    if (query.layout_table.empty()) {
        query.layout_table = h.table_name;
        query.edit_table = h.edit_table;
    }
    query.sql_text = h.sql;
    // The parts of the statement split earlier belong to the old text; clearing the flag makes the
    // next command that needs them split the new one.
    sql_split_done_ = false;
    set_info();
    set_buttons();
    is_retrieved = true;
    set_button_caption(query_caption);
    if (main_window* m = main_mdi())
        if (sm_tool* b = m->button_of(this)) b->tag = std::to_string(data_display_window_dbnum);
    grid_setup_result(g, true);
    if (!h.layout_file.empty()) {
        apply_layout(h.layout_file, false);
        const bool exists = fileexists(h.layout_file);
        // apply_layout() stores the name even when there is no such file, so it is emptied here;
        // otherwise the Apply Layout command would go on pointing at nothing.
        layout_file = exists ? h.layout_file : "";
        set_layout_visible(exists);
    }
    layout_from_grd = true;
    if (data_display_window_dbnum == 0)
        msgbox("Cannot connect to database " + data_display_window_dbname +
               ". Some functions of the results-display may not be available");
    return true;
}

void data_display_window::menu_save_results() {
    // The stamp goes down to the second, so saves made at different seconds are offered different
    // names.
    const std::string stamp = from_q(QDateTime::currentDateTime().toString("-yyMMdd-hhmmss"));
    const std::string path =
        choose(true, "Save Results", grd_filter, query_dir + "/vyx" + stamp + ".grd");
    if (path.empty()) return;
    // The results first (after the overwrite question), then their layout,
    // then the history's link to them: each only when the step before worked.
    const std::string layout = grd_layout_name(path);
    if (!grid_write(path, layout)) return;
    if (!save_layout(layout)) return;
    // Without a history entry for this statement there is nothing to link the file to.
    if (!sqlsave_entry.empty()) history_write_save(sqlsave_entry, path);
}

void data_display_window::menu_open_results() {
    const std::string path = choose(false, "Open Saved Results", grd_filter, query_dir + "/*.grd");
    if (path.empty()) return;
    // The rows of the file replace the result: its statement and files go.
    if (more_rows) close_query();
    if (!grid_read(path)) return;
    // The old result's lobs go only once the new rows are in; after a refused file they are still
    // needed.
    lobs_.reset();
    set_info();
}

// ---- Layouts ----

std::string data_display_window::get_layout_filename(const std::string& fname,
                                                     bool& default_layout) const {
    return layout_file_name(fname, queryname, query.layout_table, default_layout);
}

// save_layout_file() answers with an error text, empty on success. layout_file changes only then,
// so after a failure it still names the earlier layout.
bool data_display_window::save_layout(const std::string& fname) {
    std::string error = save_layout_file(grid(), fname);
    if (!error.empty()) {
        msgbox(error);
        return false;
    }
    layout_file = fname;
    if (sm_tool* t = sm_->tool("layout")) t->set_visible(1);
    return true;
}

// Totals and filter come off before the parts are applied, and the filter is run again at the end.
// Each step is guarded by itself: an error is reported and the next steps still run.
void data_display_window::apply_layout(const std::string& fname, bool msg_if_file_not_exist) {
    auto guarded = [this](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            // A step may have failed while drawing was off; without this the grid would stay
            // frozen.
            grid().set_redraw(true);
            report_error("apply_layout", e);
        }
    };
    QAction* totals = menu_item("mentotals");
    // The totals are switched off for good here: unlike the filter, they are not put back after
    // the layout.
    if (totals && totals->isChecked()) guarded([this] { show_totals(false, false); });
    layout_file = fname;
    layout_parts parts;
    switch (read_layout_file(fname, parts)) {
        case layout_read::missing_or_empty:
            if (msg_if_file_not_exist) msgbox("File " + fname + " does not exist or is empty");
            return;
        case layout_read::not_layout:
            msgbox("File " + fname + " is not a valid layout file");
            return;
        case layout_read::ok:
            break;
    }
    bool had_filter = false;
    guarded([this, &had_filter] {
        // The answer is kept before the clearing starts, so the search is repeated even if the
        // clearing fails.
        had_filter = has_row_filter(grid());
        if (had_filter) grid_clear_filter(grid());
    });
    guarded([this, &parts] { apply_layout_parts(grid(), parts); });
    guarded([] { current_host().pump_events(); });
    guarded([this] {
        set_checked();
        show_expand_buttons();
    });
    layout_applied = true;
    if (had_filter)
        guarded([this] {
            if (current_find_style() == 0)
                findit(1, 1);
            else
                findit2(current_find_style());
            set_find_buttons();
        });
}

void data_display_window::set_layout_visible(bool show_layout) {
    if (QAction* a = menu_item("menlaya")) a->setEnabled(show_layout);
    if (sm_tool* t = sm_->tool("layout")) t->set_visible(show_layout ? 1 : 0);
}

void data_display_window::menu_save_layout() {
    try {
        const std::string path = choose(true, "Save Grid Layout", layout_filter, layout_file);
        if (!path.empty()) save_layout(path);
    } catch (const std::exception& e) {
        report_error("Unable to save/load the layout", e);
    }
}

void data_display_window::menu_load_layout() {
    try {
        const std::string path = choose(false, "Load Grid Layout", layout_filter, layout_file);
        if (!path.empty()) apply_layout(path, true);
    } catch (const std::exception& e) {
        report_error("Unable to save/load the layout", e);
    }
}

void data_display_window::menu_apply_layout() {
    // A missing file is passed over in silence here, but one that is not a layout is still
    // reported.
    apply_layout(layout_file, false);
}

}  // namespace vyx
