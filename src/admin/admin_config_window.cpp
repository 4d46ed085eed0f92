/*
 * Shows a group's admin definitions in five grids and sends each edit to the definition tables.
 * Moving to a row of the entry grid fills the line and parameter grids for that entry; the query
 * and DDL grids do not depend on it. An edit passes through one function, which picks the setter
 * by grid and column, reports a refusal and updates the cells. Row numbers double as entry, line,
 * query and DDL numbers, so the rows must keep their order. Files are written only by Generate and
 * Save As; Reload reads the definitions again.
 */
#include "admin/admin_config_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

#include "admin/admin_config.h"
#include "admin/admin_definitions.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"

namespace vyx {
namespace {

const char* const entry_captions[] = {"Keys",   "Action", "Window Type", "Menu Group",
                                      "ShowIf", "Image",  "Lines",       "File"};

// Sorting by a heading is off because a row's number says which entry, line or query an edit goes
// to.
platform::grid_widget* make_grid(const std::vector<std::string>& captions) {
    // Made without a parent; the splitter or tab page it is added to becomes its Qt owner.
    auto* g = new platform::grid_widget;
    platform::grid_model& m = g->model();
    for (const std::string& c : captions) m.add_column(c, c);
    m.edit_appearance().editable = true;
    m.edit_appearance().heading_sort = false;
    return g;
}

}  // namespace

// The window's widgets and the state its grids are filled from. The entry number decides where
// edits in the line and parameter grids go.
struct admin_config_window::impl {
    admin_config_window* w = nullptr;
    int dbgroup = 0, dbnum = 0, entry = 0;
    // True while code fills the grids, so that the row changes this causes do not start
    // show_entry.
    bool filling = false;
    platform::grid_widget *sgent = nullptr, *sglines = nullptr, *sgparms = nullptr,
                          *sgquery = nullptr, *sgddl = nullptr;
    QLabel* lblobjparms = nullptr;
    std::string obj_parms;
    // The parameters of the entry shown: grid row r is parms[r - 1]. An accepted edit updates this
    // copy, because the next edit of the same row rebuilds the line from it.
    std::vector<adm_config_parm> parms;
    std::unique_ptr<bar_status> statmsg;

    void build() {
        auto* central = new QWidget(w);
        auto* top = new QVBoxLayout(central);
        auto* tabs = new QTabWidget(central);
        auto* page = new QWidget;
        auto* pl = new QVBoxLayout(page);
        auto* split = new QSplitter(Qt::Vertical);
        sgent = make_grid(
            std::vector<std::string>(std::begin(entry_captions), std::end(entry_captions)));
        // The number of lines and the source file are derived, not stored as fields an edit could
        // set.
        for (int c : {7, 8}) sgent->model().edit_column(c).read_only = true;
        split->addWidget(sgent);
        sglines = make_grid({"Line", "Text"});
        sglines->model().edit_column(1).read_only = true;
        split->addWidget(sglines);
        std::vector<std::string> fields(std::begin(adm_parm_field_names),
                                        std::end(adm_parm_field_names));
        // One column per parameter field, in the order of the fields, so column c shows fields[c -
        // 1].
        sgparms = make_grid(fields);
        split->addWidget(sgparms);
        pl->addWidget(split, 1);
        lblobjparms = new QLabel;
        pl->addWidget(lblobjparms);
        tabs->addTab(page, "Actions");
        sgquery = make_grid({"Query", "Main Text", "User Text"});
        sgquery->model().edit_column(1).read_only = true;
        tabs->addTab(sgquery, "Queries");
        sgddl = make_grid({"DDL", "Text"});
        sgddl->model().edit_column(1).read_only = true;
        for (auto [g, c] : {std::pair{sglines, 2}, {sgquery, 2}, {sgquery, 3}, {sgddl, 2}})
            g->model().edit_column(c).width = 9000;
        tabs->addTab(sgddl, "DDL");
        top->addWidget(tabs, 1);
        top->addLayout(button_row(
            central, {row_button{"Reload", [this] { w->reload(); }},
                      row_button{"Generate", [this] { w->generate(); }},
                      row_button{"Save As",
                                 [this] {
                                     const QString f = QFileDialog::getSaveFileName(w, "Save As");
                                     // An empty name means the dialog was cancelled.
                                     if (!f.isEmpty()) w->save_as(from_q(f));
                                 }},
                      row_button{"Exit", [this] { w->close(); }}, row_stretch}));
        w->setCentralWidget(central);
        statmsg = std::make_unique<bar_status>(w->statusBar());
        // The row number is the entry number, as adm_config_entries lists them from 1 without
        // gaps.
        QObject::connect(sgent, &platform::grid_widget::row_col_change, w,
                         [this](std::int32_t, std::int32_t) {
                             if (!filling) w->show_entry(sgent->model().current_row());
                         });
        // The tables are changed while the grid is still asking whether the edit may go through. A
        // refusal cancels it, so grid and tables stay alike.
        for (platform::grid_widget* g : {sgent, sglines, sgparms, sgquery, sgddl})
            QObject::connect(
                g, &platform::grid_widget::before_update, w,
                [this, g](std::int32_t r, std::int32_t c, const std::string& t, bool& cancel) {
                    if (!w->edit(g, r, c, t).empty()) cancel = true;
                });
    }

    void fill_entries() {
        platform::grid_model& m = sgent->model();
        const auto rows = adm_config_entries(dbgroup);
        m.set_row_count(static_cast<std::int32_t>(rows.size()));
        int r = 0;
        for (const adm_config_entry& e : rows) {
            ++r;
            // The fields count from 0 and the grid's columns from 1.
            for (int c = 0; c < 6; ++c) m.set_cell(r, c + 1, e.fields[static_cast<size_t>(c)]);
            m.set_cell(r, 7, std::to_string(e.lines));
            m.set_cell(r, 8, e.user ? "user" : "main");
        }
        sgent->apply_appearance();
    }
    // Shows all numbers up to the maximum, empty ones included, so that a new query or DDL line
    // can be typed into a free row. Row n is element n of the table.
    void fill_texts() {
        const adm_group_tables& t = adm_tables(dbgroup);
        platform::grid_model& q = sgquery->model();
        q.set_row_count(adm_max_queries);
        for (int n = 1; n <= adm_max_queries; ++n) {
            q.set_cell(n, 1, std::to_string(n));
            q.set_cell(n, 2, t.main_queries[static_cast<size_t>(n)]);
            q.set_cell(n, 3, t.user_queries[static_cast<size_t>(n)]);
        }
        platform::grid_model& dd = sgddl->model();
        dd.set_row_count(adm_max_ddl);
        for (int n = 1; n <= adm_max_ddl; ++n) {
            dd.set_cell(n, 1, std::to_string(n));
            dd.set_cell(n, 2, t.ddl[static_cast<size_t>(n)]);
        }
        sgquery->apply_appearance();
        sgddl->apply_appearance();
    }
};

admin_config_window::admin_config_window(int dbgroup, int dbnum, QWidget* parent)
    : QMainWindow(parent), d(std::make_unique<impl>()) {
    // Set before build(), which uses it as the parent of the widgets and as the receiver of the
    // signals.
    d->w = this;
    d->dbgroup = dbgroup;
    d->dbnum = dbnum;
    setObjectName("admconfig");
    form_init(this, "admconfig");
    close_on_escape(this);
    setWindowTitle("Administration Configuration");
    d->build();
    // Covers both fills; the first entry is then shown by the explicit call below.
    d->filling = true;
    d->fill_entries();
    d->fill_texts();
    d->filling = false;
    show_entry(1);
}

// Defined here, where impl is a complete type, so that the pointer to it can be destroyed.
admin_config_window::~admin_config_window() = default;

void admin_config_window::reload() {
    // Without a live connection the definitions could not be read again, so the grids keep what
    // they show.
    if (!conn_in_use(d->dbnum)) return;
    // Clearing the flag is what makes the next call read the definitions again instead of keeping
    // those in memory.
    adm_tables(d->dbgroup).loaded = false;
    adm_ensure_loaded(d->dbnum);
    d->filling = true;
    d->fill_entries();
    d->fill_texts();
    d->filling = false;
    // Stays on the entry shown before; its lines and parameters are built anew from what was read.
    show_entry(d->entry > 0 ? d->entry : 1);
    d->statmsg->set_text("Definitions reloaded");
}

void admin_config_window::show_entry(int entry) {
    d->entry = entry;
    // The old value is put back at the end rather than false, so a call made during a larger fill
    // does not end that fill's protection early.
    const bool was = d->filling;
    d->filling = true;
    platform::grid_model& l = d->sglines->model();
    platform::grid_model& p = d->sgparms->model();
    // Everything is emptied first, so a number without an entry, such as row 0, leaves blank grids
    // and not those of the entry before.
    l.set_row_count(0);
    p.set_row_count(0);
    d->parms.clear();
    d->obj_parms.clear();
    if (adm_entry_ok(d->dbgroup, entry)) {
        const adm_action& a = adm_entry(d->dbgroup, entry);
        // All possible lines get a row, not just those in use: text typed below the last one
        // extends the entry.
        l.set_row_count(adm_max_lines);
        for (int j = 1; j <= adm_max_lines; ++j) {
            l.set_cell(j, 1, std::to_string(j));
            l.set_cell(j, 2, a.line(j));
        }
        // Builds the parameters from the entry's current lines, so edits made to them earlier show
        // here.
        const adm_config_object o = adm_config_object_of(d->dbgroup, d->dbnum, entry);
        d->parms = o.parms;
        d->obj_parms = o.obj_parms;
        p.set_row_count(static_cast<std::int32_t>(o.parms.size()));
        for (size_t r = 0; r < o.parms.size(); ++r)
            for (int c = 0; c < adm_parm_fields; ++c)
                p.set_cell(static_cast<int>(r + 1), c + 1,
                           o.parms[r].fields[static_cast<size_t>(c)]);
    }
    d->lblobjparms->setText(to_q("Obj Parms: " + d->obj_parms));
    d->sglines->apply_appearance();
    d->sgparms->apply_appearance();
    d->filling = was;
}

std::string admin_config_window::edit(platform::grid_widget* grid, int row, int col,
                                      const std::string& text) {
    std::string err;
    if (grid == d->sgent && col >= 1 && col <= 6) {
        // The columns follow adm_config_field, which starts at 1: column 4 is menu_group.
        err = adm_config_set_field(d->dbgroup, row, static_cast<adm_config_field>(col), text);
    } else if (grid == d->sglines && col == 2) {
        // Goes to the entry shown, with the grid's row as the line number.
        err = adm_config_set_line(d->dbgroup, d->entry, row, text);
    } else if (grid == d->sgparms && row >= 1 && row <= static_cast<int>(d->parms.size())) {
        // The edit is tried on a copy. If the rebuilt line is refused, the kept parameter still
        // has its old field and later edits do not carry the refused text.
        adm_config_parm p = d->parms[static_cast<size_t>(row - 1)];
        p.fields[static_cast<size_t>(col - 1)] = text;
        err = adm_config_set_parm(d->dbgroup, d->entry, p);
        if (err.empty()) d->parms[static_cast<size_t>(row - 1)] = p;
    } else if (grid == d->sgquery && (col == 2 || col == 3)) {
        // Column 2 holds the main text and column 3 the user text of the same query number.
        err = adm_config_set_query(d->dbgroup, row, col == 3, text);
    } else if (grid == d->sgddl && col == 2) {
        err = adm_config_set_ddl(d->dbgroup, row, text);
    }
    // The message is shown here and also returned; the update handler takes a text that is not
    // empty as a reason to cancel.
    if (!err.empty()) {
        msgbox(err);
        return err;
    }
    // Written here as well, so that a call from code, without typing in the grid, shows the new
    // text too.
    grid->model().set_cell(row, col, text);
    if (grid == d->sgparms) {
        // The rebuilt line shows in the lines grid.
        const int line = d->parms[static_cast<size_t>(row - 1)].line;
        // Read back from the table, so the grid shows exactly what was stored for the line.
        if (line >= 1)
            d->sglines->model().set_cell(line, 2, adm_entry(d->dbgroup, d->entry).line(line));
    }
    return "";
}

std::string admin_config_window::generate() {
    // Tested before conns is indexed, as the two file paths come from the connection's entry
    // there.
    if (!conn_in_use(d->dbnum)) return "Not connected";
    const conn_info& c = conns[d->dbnum];
    const std::string err = adm_config_generate(d->dbgroup, c.adm_cfg_file, c.usr_cfg_file);
    // The status bar names only the main file, though the user file may have been written too.
    d->statmsg->set_text(err.empty() ? "Generated " + c.adm_cfg_file : err);
    return err;
}

// Writes the main definitions as they stand in memory to a path of the user's choice. The user
// file and the connection's own paths are not touched, and no connection is needed.
std::string admin_config_window::save_as(const std::string& main_path) {
    const std::string err = adm_save_info(d->dbgroup, main_path, false);
    d->statmsg->set_text(err.empty() ? "Saved " + main_path : err);
    return err;
}

// This and the next four hand out the window's own grids; the pointers are good only as long as
// the window lives.
platform::grid_widget* admin_config_window::entries() const {
    return d->sgent;
}
platform::grid_widget* admin_config_window::lines() const {
    return d->sglines;
}
platform::grid_widget* admin_config_window::parms() const {
    return d->sgparms;
}
platform::grid_widget* admin_config_window::queries() const {
    return d->sgquery;
}
platform::grid_widget* admin_config_window::ddl() const {
    return d->sgddl;
}
// The bare text, without the "Obj Parms: " the label puts before it.
std::string admin_config_window::obj_parms() const {
    return d->obj_parms;
}

int admin_config_window::form_dbnum() const {
    return d->dbnum;
}

void admin_config_window::connection_closed(int dbnum) {
    let_go_of_connection(d->dbnum, dbnum, this);
}

admin_config_window* open_admin_configuration(int dbgroup, int dbnum) {
    auto* w = new admin_config_window(dbgroup, dbnum);
    // With a main window the new one becomes its child. On its own it is deleted when closed, so
    // the pointer returned must not be used after that.
    if (main_window* m = main_mdi())
        m->add_child(w);
    else
        w->setAttribute(Qt::WA_DeleteOnClose);
    w->showNormal();
    return w;
}

}  // namespace vyx

#include "moc_admin_config_window.cpp"
