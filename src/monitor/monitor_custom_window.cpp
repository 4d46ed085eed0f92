/*
 * Lets the user edit a monitor entry's columns in a grid and its query in a text box, then passes
 * the result to mon_cust_save. load_data fills the controls from mon_cust_load and keeps that edit
 * in edit_; save goes the other way and reads the controls back over a copy of edit_. setup_window
 * has to follow a load, a revert or a successful save, because the title, the label and the Revert
 * button depend on the entry's current state. adm_ is borrowed from the caller and is handed to
 * the save, which may change it.
 */
#include "monitor/monitor_custom_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "admin/admin_object_model.h"
#include "core/host.h"
#include "monitor/monitor.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/window_helpers.h"

namespace vyx {

customize_display_window::customize_display_window(admobj* adm, int dbgroup, int dbnum,
                                                   QWidget* parent)
    : QDialog(parent), adm_(adm), dbgroup_(dbgroup), dbnum_(dbnum) {
    auto* v = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    v->setMenuBar(bar);
    add_help_menu(bar, this, 701);
    v->addWidget(new QLabel("Columns in the display", this));
    sg = new platform::grid_widget(this);
    v->addWidget(sg, 2);
    v->addWidget(new QLabel("Query", this));
    txtsql = new QPlainTextEdit(this);
    v->addWidget(txtsql, 1);
    lblcust = new QLabel("This is a customised entry", this);
    v->addWidget(lblcust);
    comok = new QPushButton("OK", this);
    comsave = new QPushButton("&Save", this);
    comreload = new QPushButton("Reload", this);
    comrevert = new QPushButton("Revert to default", this);
    comclose = new QPushButton("Close", this);
    v->addLayout(button_row(this, {comok, comsave, comreload, comrevert, comclose}));
    resize(900, 500);
    platform::grid_model& g = sg->model();
    grid_init_styles(g, true, true);
    const char* heads[] = {"Id",        "Caption", "Query Col", "Function", "Display Type",
                           "Data Type", "Hidden",  "Warning",   "Critical"};
    // The order of these headings is a contract: load_data and grid_rows address the same nine
    // columns by number, counted from 1.
    for (const char* c : heads) g.add_column(c, c);
    // With Id hidden, a row added in the grid gets no id from the user; grid_rows supplies one.
    g.edit_column(1).hidden = true;
    g.edit_column(5).dropdown = {"n", "c", "t"};
    g.edit_column(6).dropdown = {"c", "n", "p"};
    g.edit_column(7).kind = platform::cell_kind::check_box;
    auto& look = g.edit_appearance();
    look.editable = look.allow_delete = look.row_drag = true;
    connect(comok, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    connect(comsave, &QPushButton::clicked, this, &customize_display_window::save);
    new QShortcut(QKeySequence("Ctrl+S"), this, [this] { save(); });
    connect(comreload, &QPushButton::clicked, this, [this] {
        load_data(adm_, false);
        setup_window();
    });
    connect(comrevert, &QPushButton::clicked, this, &customize_display_window::do_revert);
    connect(comclose, &QPushButton::clicked, this, &QDialog::reject);
    load_data(adm_, false);
    // Base text that save passes on as shown_sql. Reload and Revert leave it alone; a successful
    // save moves it forward.
    opened_sql_ = edit_.query_text;
    setup_window();
}

void customize_display_window::load_data(admobj* admshow, bool show_def_query) {
    const std::string ref = edit_.query_ref;
    edit_ = mon_cust_load(dbnum_, dbgroup_, *admshow, show_def_query);
    // A load that yields no query reference must not erase the known one, since setup_window needs
    // it to tell whether the query is customised.
    if (edit_.query_ref.empty()) edit_.query_ref = ref;
    txtsql->setPlainText(to_q(edit_.query_text));
    platform::grid_model& g = sg->model();
    g.set_row_count(static_cast<std::int32_t>(edit_.rows.size()));
    int r = 0;
    for (const mon_cust_row& x : edit_.rows) {
        ++r;
        const std::string cells[9] = {x.id,           x.caption,   x.query_col,          x.function,
                                      x.display_type, x.data_type, x.hidden ? "1" : "0", x.warn,
                                      x.crit};
        for (int c = 1; c <= 9; ++c) g.set_cell(r, c, cells[c - 1]);
    }
    sg->apply_appearance();
}

std::vector<mon_cust_row> customize_display_window::grid_rows() const {
    std::vector<mon_cust_row> rows;
    const platform::grid_model& g = sg->model();
    for (int r = 1; r <= g.row_count(); ++r) {
        auto c = [&](int k) { return std::string(g.cell(r, k)); };
        mon_cust_row x;
        x.id = c(1);
        x.caption = c(2);
        x.query_col = c(3);
        x.function = c(4);
        x.display_type = c(5);
        // An empty data type falls back to "c", the default of mon_cust_row, while an empty
        // display type is passed on as it is.
        x.data_type = c(6).empty() ? "c" : c(6);
        x.hidden = c(7) == "1" || c(7) == "-1" || c(7) == "True";
        x.warn = c(8);
        x.crit = c(9);
        // A new row with the caption "Reads" and no id is saved with the id "Reads".
        if (x.id.empty()) x.id = x.caption;
        rows.push_back(x);
    }
    return rows;
}

bool customize_display_window::save() {
    // Working on a copy means that a refused save leaves edit_ and opened_sql_ as they were, with
    // the user's input still in the controls.
    mon_cust_edit e = edit_;
    e.rows = grid_rows();
    e.shown_sql = opened_sql_;
    e.query_text = from_q(txtsql->toPlainText());
    bool saved = false;
    const std::string err = mon_cust_save(dbnum_, dbgroup_, *adm_, e, saved);
    if (!err.empty()) {
        msgbox(err, msg_icon::warning);
        return false;
    }
    // The flag is set here and not cleared, so a later save that writes nothing does not undo it.
    if (saved) mon_defs_saved = true;
    opened_sql_ = e.query_text;
    edit_ = e;
    setup_window();
    return true;
}

// Fills the controls with the standard definition without saving it; the user still has to press
// Save or OK. adm_ keeps pointing to the user entry, so that save applies to it and not to the
// standard one.
void customize_display_window::do_revert() {
    const int d = mon_cust_default_action(dbgroup_, adm_->ActionNo);
    admobj def;
    if (d > 0) {
        if (!def.get_parms(dbgroup_, dbnum_, d)) {
            msgbox("VYX admin component cannot find definition of object ");
            return;
        }
        load_data(&def, true);
    } else {
        // Without a replaced standard entry there is just the query text to restore, so the grid
        // and edit_ stay as they are.
        const std::string sql = mon_cust_load(dbnum_, dbgroup_, *adm_, true).query_text;
        txtsql->setPlainText(to_q(sql));
    }
    setup_window();
}

void customize_display_window::setup_window() {
    setWindowTitle(to_q("Customize Display  (" + adm_->title + ")"));
    const bool custom = mon_cust_is_custom(dbgroup_, adm_->ActionNo, edit_.query_ref);
    lblcust->setVisible(custom);
    comrevert->setEnabled(custom);
}

void show_customize_display(admobj* adm, int dbgroup, int dbnum, QWidget* owner) {
    customize_display_window w(adm, dbgroup, dbnum, owner);
    w.exec();
}

}  // namespace vyx

#include "moc_monitor_custom_window.cpp"
