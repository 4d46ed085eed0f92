/*
 * Runs the Compare Columns dialog, of which one instance exists at a time. A ccomp_request, kept
 * in req, says which two tables are compared and how; the handlers for typing, picking, changing
 * database, changing the compare order and stepping through the schema compare list edit req and
 * then call get_cols for the column counts and run_compare for the grid. While either runs, busy
 * holds off Prev and Next and the Abort button is offered. The choice of connection for table 2
 * and of compare order is also kept outside the window, so the next compare starts from it.
 */
#include "compare/compare_columns_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "compare/column_compare.h"
#include "compare/compare_grid_menus.h"
#include "compare/compschema.h"
#include "compare/schema_compare_window.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/names.h"
#include "core/plural_text.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqltext/ident_quote.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_fit.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Set by show_compare_columns_window and cleared by the destructor, so it is null whenever no
// window is open.
compare_columns_window* the_compare_columns_window = nullptr;
// Empty until set_table_picker is called; both places that use it test for that first.
table_picker installed_table_picker;

// The window's entry in the position table.
constexpr int comp_slot = 9;

// The column count of a table as its label shows it.
std::string count_label(const table_columns& columns) {
    // A count of 0 is shown as a table that was not found.
    const int n = columns.count();
    return n > 0 ? plural_text("col", n) : "Not found";
}

}  // namespace

void set_table_picker(table_picker picker) {
    installed_table_picker = std::move(picker);
}

compare_columns_window::compare_columns_window(QWidget* parent) : QDialog(parent) {
    form_init(this, "dbacomp");
    setWindowTitle(tr("Compare Columns"));
    auto* top = new QVBoxLayout(this);
    auto* frm = new QGroupBox(this);
    auto* grid = new QGridLayout(frm);
    auto* by = new QGroupBox(tr("Compare by"), frm);
    auto* by_layout = new QVBoxLayout(by);
    optby0 = new QRadioButton(tr("Column Number"), by);
    optby1 = new QRadioButton(tr("Column Name"), by);
    // Set before the toggled signal is connected below, so it starts no compare while the window
    // is being built.
    optby0->setChecked(true);
    by_layout->addWidget(optby0);
    by_layout->addWidget(optby1);
    grid->addWidget(by, 0, 0, 2, 1);
    txtfile0 = new QLineEdit(frm);
    txtfile0->setReadOnly(true);
    txtdbs = new QLineEdit(frm);
    txtdbs->setReadOnly(true);
    lblinfo1 = new QLabel(frm);
    grid->addWidget(new QLabel(tr("Compare"), frm), 0, 1);
    grid->addWidget(txtfile0, 0, 2);
    grid->addWidget(new QLabel(tr("in"), frm), 0, 4);
    grid->addWidget(txtdbs, 0, 5);
    grid->addWidget(lblinfo1, 0, 6);
    // Typed (qualified for its connection) until the object picker chooses it.
    txtfile1 = new QLineEdit(frm);
    comsel = new QPushButton(tr("..."), frm);
    comsel->setFixedWidth(30);
    cmbdbs = new QComboBox(frm);
    lblinfo2 = new QLabel(frm);
    grid->addWidget(new QLabel(tr("To"), frm), 1, 1);
    grid->addWidget(txtfile1, 1, 2);
    grid->addWidget(comsel, 1, 3);
    grid->addWidget(new QLabel(tr("in"), frm), 1, 4);
    grid->addWidget(cmbdbs, 1, 5);
    grid->addWidget(lblinfo2, 1, 6);
    grid->setColumnStretch(2, 1);
    top->addWidget(frm);
    sgcomp = new platform::grid_widget(this);
    top->addWidget(sgcomp, 1);
    comabort = new QPushButton(tr("Abort"), this);
    top->addLayout(button_row(this, {comabort, row_stretch}));
    statmsg = new QLabel(this);
    top->addWidget(statmsg);
    // Must exist before build_menus, which passes the pointer on to the grid menus.
    status_ = std::make_unique<label_status>(statmsg);
    build_menus();
    // build_menus makes the bar as a child of this dialog, which is how findChild gets hold of it
    // here.
    top->setMenuBar(findChild<QMenuBar*>());

    platform::grid_model& g = sgcomp->model();
    grid_init_styles(g, true, true);
    // Eleven titles and eleven widths, in the order compare_column_lists fills them: five per
    // table, then the verdict.
    grid_set_columns(g, "Column,Type,Len,Scale,Nulls,Column,Type,Len,Scale,Nulls,Compare",
                     "2000,1000,500,500,500,2000,1000,500,500,500,1800", false);
    // Sized by its layout first, so that a window with no stored place
    // is centred by its real size.
    adjustSize();
    window_setpos(this, 3, comp_slot, "sqlcomp", false, false);

    // One connection covers both buttons: they exclude each other, so optby0 going off means
    // optby1 came on. During load the change is ignored, because load runs the compare itself.
    connect(optby0, &QRadioButton::toggled, this, [this](bool on) {
        if (!loading_) compare_by(on ? 0 : 1);
    });
    connect(comabort, &QPushButton::clicked, this, [this] { request_abort(this); });
    // Abort is offered while the columns are read and compared; Esc and the
    // close box then click it and the window, deleted on close, stays.
    comabort->setEnabled(false);
    close_stops_run(this, comabort);
    connect(comsel, &QPushButton::clicked, this, [this] { choose_table2(); });
    connect(txtfile1, &QLineEdit::editingFinished, this, [this] { table2_typed(); });
    // activated comes from a choice by the user only, so filling the combo from code does not
    // start a compare.
    connect(cmbdbs, &QComboBox::activated, this, [this] { database_changed(); });
}

compare_columns_window::~compare_columns_window() {
    if (the_compare_columns_window == this) the_compare_columns_window = nullptr;
}

void compare_columns_window::build_menus() {
    auto* bar = new QMenuBar(this);
    QAction* menexit = bar->addAction(tr("&Close"));
    connect(menexit, &QAction::triggered, this, &QWidget::close);
    // The title is put together from the boxes when it is asked for, so it names the tables shown
    // at that moment.
    add_grid_menus(bar, this, sgcomp, status_.get(), "Select All", "Copy Cells", [this] {
        return "Compare " + from_q(txtfile0->text()) + " in " + from_q(txtdbs->text()) + " to " +
               from_q(txtfile1->text()) + " in " + from_q(cmbdbs->currentText());
    });
    menprev = bar->addAction(tr("P&rev"));
    mennext = bar->addAction(tr("&Next"));
    connect(menprev, &QAction::triggered, this, [this] { prev(); });
    connect(mennext, &QAction::triggered, this, [this] { next(); });
    add_help_menu(bar, this, 10);
}

// Looked up afresh on each call because the schema compare window may have been closed meanwhile.
// Null means there is no list to step through.
platform::grid_model* compare_columns_window::list_grid() const {
    schema_compare_window* list = current_schema_compare_window();
    return req.from_list && list ? &list->compare_list() : nullptr;
}

void compare_columns_window::load(const ccomp_request& request) {
    req = request;
    // While this is set, the radio button's signal and choose_table2 change the state but start no
    // compare. Without it one load could read the tables several times; the single read and
    // compare follow at the end.
    loading_ = true;
    if (req.table2.empty()) choose_table2();
    txtdbs->setText(to_q(conn_name_of(req.dbnum1)));
    load_dbs_combo(cmbdbs, req.dbnum2);
    set_caption();
    // Position 0 stands for no list; set_nav_menus then disables both Prev and Next.
    list_pos = list_grid() ? list_grid()->current_row() : 0;
    (req.by == 1 ? optby1 : optby0)->setChecked(true);
    loading_ = false;
    set_nav_menus();
    get_cols();
    run_compare();
}

void compare_columns_window::get_cols() {
    if (!conn_in_use(req.dbnum1) || !conn_in_use(req.dbnum2)) return;
    // Prev and Next wait while the columns are read; a read that failed
    // leaves them free to move on to another table.
    const flag_while_running reading(busy);
    const abort_offered running(comabort);
    try {
        // Table 1 is read with an empty catalog, table 2 with the one from the request. Both are
        // local copies, so req is not touched by the lookups.
        std::string cat1, cat2 = req.dbname2;
        sysq_ui ui{status_.get(), nullptr};
        lblinfo1->setText(
            to_q(count_label(get_colinfo(req.dbnum1, "", req.schema1, req.table1, cat1, "", "", ui,
                                         false, false, false, "get_cols", true))));
        lblinfo2->setText(
            to_q(count_label(get_colinfo(req.dbnum2, "", req.schema2, req.table2, cat2, "", "", ui,
                                         false, false, false, "get_cols", true))));
    } catch (const std::exception& e) {
        // The failure is reported and goes no further, so callers carry on to run_compare. If the
        // first read fails, the second label keeps its former text.
        report_error("get_cols", e);
    }
}

void compare_columns_window::set_caption() {
    txtfile0->setText(
        to_q(qualify_name(user_naming_rules(), req.dbnum1, req.schema1, req.table1, true)));
    // table2_typed compares the box with this same expression to see whether anything was edited,
    // so the two calls must keep the same arguments.
    txtfile1->setText(to_q(
        qualify_name(user_naming_rules(), req.dbnum2, req.schema2, req.table2, true, req.dbname2)));
    setWindowTitle(tr("Compare Columns"));
}

void compare_columns_window::run_compare() {
    if (!connection_open(req.dbnum1) || !connection_open(req.dbnum2)) return;
    busy_cursor hourglass;
    const flag_while_running comparing(busy);
    const abort_offered running(comabort);
    // Emptied first because do_compare leaves the grid alone when a table is not found or a read
    // fails; the previous pair's rows would otherwise stay on show.
    sgcomp->model().set_row_count(0);
    column_compare_ui out;
    out.grid = &sgcomp->model();
    out.ui.stat = status_.get();
    // Both tables' columns are read by the options as they stand now.
    out.ui.rules = user_catalog_rules();
    // by 0 is the compare by column number, 1 the compare by name.
    do_compare(req.dbnum1, req.schema1, req.dbnum2, req.schema2, req.table1, req.table2,
               req.dbname2, req.by == 0, out);
    widen_columns_to_texts(sgcomp);
}

void compare_columns_window::set_nav_menus() {
    const platform::grid_model* list = list_grid();
    menprev->setEnabled(list && list_pos > 1);
    mennext->setEnabled(list && list_pos < list->row_count());
}

void compare_columns_window::step(int direction) {
    platform::grid_model* list = list_grid();
    // The busy test keeps a step from starting inside a running read or compare and changing req
    // under it.
    if (busy || !list) return;
    const platform::grid_model& g = *list;
    std::int32_t row = list_pos + direction;
    // Passes over rows with no text in column 1 or 3. From position 4 going forward, with column 3
    // of row 5 empty, it lands on row 6. The bounds are tested before the cells are read, and
    // running off either end leaves the position unchanged.
    while (row >= 1 && row <= g.row_count() && (g.cell(row, 1).empty() || g.cell(row, 3).empty()))
        row += direction;
    if (row < 1 || row > g.row_count()) return;
    list_pos = row;
    set_nav_menus();
    list->set_current(list_pos, std::max(list->current_col(), 1));
    // The whole request is replaced, so the compare order has to be taken again from the radio
    // buttons. The window pointer is valid here because list_grid has just found its grid.
    req = current_schema_compare_window()->column_request(list_pos);
    req.by = optby1->isChecked() ? 1 : 0;
    set_caption();
    get_cols();
    run_compare();
}

void compare_columns_window::next() {
    step(1);
}

void compare_columns_window::prev() {
    step(-1);
}

void compare_columns_window::choose_table2() {
    if (!installed_table_picker) {
        // No picker in this build: table 2 is typed into its box.
        txtfile1->setFocus();
        return;
    }
    const std::string name =
        qualify_name(user_naming_rules(), req.dbnum2, req.schema1, req.table1, false);
    table_pick pick;
    // A cancelled or empty pick returns before req is changed, so the former table 2 stays.
    if (!installed_table_picker(req.dbnum2, "Select table to compare to " + name, pick) ||
        pick.name.empty())
        return;
    if (pick.dbnum != req.dbnum2) {
        // Also stored as the target for the next open_column_compare. This must precede the split
        // below, which reads the name by the rules of the connection it was picked on.
        req.dbnum2 = comp_target_dbnum = pick.dbnum;
        load_dbs_combo(cmbdbs, req.dbnum2);
    }
    std::string catalog;
    split_qualified_name(user_naming_rules(), req.dbnum2, pick.name, req.schema2, req.table2, false,
                         catalog);
    req.dbname2 = pick.dbname;
    // Called from load, which sets the caption and runs the compare itself once it has finished.
    if (loading_) return;
    set_caption();
    get_cols();
    run_compare();
}

void compare_columns_window::table2_typed() {
    const std::string text = trim(from_q(txtfile1->text()));
    // editingFinished also comes when the box merely loses the focus; text equal to what
    // set_caption wrote is no edit and must not read the tables again.
    if (text.empty() || text == qualify_name(user_naming_rules(), req.dbnum2, req.schema2,
                                             req.table2, true, req.dbname2))
        return;
    std::string schema, table, catalog;
    // Split into locals so that a missing schema can be told from a given one: typing ORDERS while
    // schema2 is SALES compares ORDERS in SALES.
    split_qualified_name(user_naming_rules(), req.dbnum2, text, schema, table, false, catalog);
    // A name without a schema stays in table 2's schema.
    if (!schema.empty()) req.schema2 = schema;
    req.table2 = table;
    // Replaced even when the text held no catalog, so an earlier one does not carry over to the
    // new name.
    req.dbname2 = catalog;
    set_caption();
    get_cols();
    run_compare();
}

void compare_columns_window::database_changed() {
    const int dbnum = find_dbs(from_q(cmbdbs->currentText()));
    // 0 is taken as no such connection. Choosing the present one again does nothing.
    if (dbnum == 0 || dbnum == req.dbnum2) return;
    req.dbnum2 = dbnum;
    // The old database name went with the former connection; schema and table are kept and looked
    // for on the new one.
    req.dbname2.clear();
    get_cols();
    run_compare();
}

void compare_columns_window::connection_closed(int dbnum) {
    // Both sides are handled because the two tables may be on the same connection.
    let_go_of_connection(req.dbnum1, dbnum, this);
    let_go_of_connection(req.dbnum2, dbnum, this);
    reload_dbs_combo(cmbdbs);
}

void compare_columns_window::compare_by(int by) {
    // Remembered beyond this window: open_column_compare starts its next request with it.
    req.by = ccomp_by_last = by;
    get_cols();
    run_compare();
}

void compare_columns_window::closeEvent(QCloseEvent* event) {
    // Saved under the same slot the constructor restores from, before the base class closes the
    // window and it is deleted.
    win_savepos(this, 3, comp_slot, false);
    QDialog::closeEvent(event);
}

compare_columns_window* show_compare_columns_window(const ccomp_request& request, QWidget* owner,
                                                    bool modal) {
    if (!the_compare_columns_window) {
        the_compare_columns_window = new compare_columns_window(owner);
        the_compare_columns_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // An open window takes the new pair at once.
    the_compare_columns_window->load(request);
    if (modal) {
        // exec returns once the dialog is closed, and by then delete-on-close has destroyed it, so
        // there is no window to return.
        the_compare_columns_window->exec();
        return nullptr;
    }
    show_form_in_front(the_compare_columns_window);
    return the_compare_columns_window;
}

compare_columns_window* current_compare_columns_window() {
    return the_compare_columns_window;
}

void open_column_compare(int dbnum, const std::string& schema, const std::string& table,
                         QWidget* owner) {
    if (table.empty()) {
        msgbox("Select a table first");
        return;
    }
    // 0 means no target has been chosen yet; table 1's own connection is then the starting point.
    if (comp_target_dbnum == 0) comp_target_dbnum = dbnum;
    // Starts as the same schema and table on the target connection. Without a picker this is used
    // as it stands, and table 2 can be retyped in the window.
    table_pick pick{comp_target_dbnum,
                    qualify_name(user_naming_rules(), comp_target_dbnum, schema, table, false), ""};
    // Built before the picker runs, since that writes its choice into pick.
    const std::string title = "Select table to compare to " + pick.name;
    if (installed_table_picker &&
        (!installed_table_picker(comp_target_dbnum, title, pick) || pick.name.empty()))
        return;
    comp_target_dbnum = pick.dbnum;
    std::string catalog;
    ccomp_request req;
    split_qualified_name(user_naming_rules(), comp_target_dbnum, pick.name, req.schema2, req.table2,
                         false, catalog);
    // A picked name without a schema is looked for in table 1's schema.
    if (req.schema2.empty()) req.schema2 = schema;
    req.dbnum1 = dbnum;
    req.schema1 = schema;
    req.table1 = table;
    req.dbnum2 = comp_target_dbnum;
    req.dbname2 = pick.dbname;
    req.by = ccomp_by_last;
    show_compare_columns_window(req, owner, true);
}

}  // namespace vyx

#include "moc_compare_columns_window.cpp"
