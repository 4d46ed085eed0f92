/*
 * Runs the window that compares the object lists of two schemas, from the choice of both sides to
 * a result grid or report file. open_schema_compare gets the second side from the installed picker
 * and passes a request to the one window, which copies it into req; several controls write their
 * changes back there. do_compare turns req and the radio buttons into a tablist_request and runs
 * do_tablist_comp on the UI thread. Window events get in during that call, so comabort's enabled
 * state marks a running compare. A grid row with a name on both sides leads on to the column
 * compare window.
 */
#include "compare/schema_compare_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "compare/compare_columns_window.h"
#include "compare/compare_grid_menus.h"
#include "compare/compschema.h"
#include "compare/schema_compare.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_fit.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Set by show_schema_compare_window and cleared by the destructor. The window deletes itself on
// close, so a null here means the next request has to build a new one.
schema_compare_window* the_schema_compare_window = nullptr;
// Empty until set_schema_picker is called, and calling an empty std::function throws, so both
// users test it first.
schema_picker installed_schema_picker;

// The window's entry in the position table.
constexpr int complist_slot = 13;

// The in-use test has to come first: it keeps conns from being indexed with a number that stands
// for no connection, such as the 0 of a side not yet chosen.
bool has_schemas(int dbnum) {
    return conn_in_use(dbnum) && !conns[dbnum].schema_term.empty();
}

// "schema in connection", or the connection alone where it has no schemas.
std::string side_label(int dbnum, const std::string& schema, bool with_schema) {
    if (with_schema && has_schemas(dbnum)) return schema + " in " + conn_name_of(dbnum);
    return conn_name_of(dbnum);
}

// Qt makes radio buttons with the same parent widget exclusive, so parent decides the group, not
// the layout. Each set of choices therefore needs its own box as parent; two sets under one box
// would switch each other off.
QRadioButton* radio(const char* text, QWidget* parent, QLayout* layout, bool checked = false) {
    auto* r = new QRadioButton(QObject::tr(text), parent);
    r->setChecked(checked);
    layout->addWidget(r);
    return r;
}

// Hands the new box's inner layout back through the reference, replacing what the caller held
// there. Whatever belongs in the previous box must be added before the next call that reuses the
// same variable.
QGroupBox* frame(const char* title, QWidget* parent, QBoxLayout*& layout) {
    auto* box = new QGroupBox(QObject::tr(title), parent);
    layout = new QVBoxLayout(box);
    return box;
}

}  // namespace

void set_schema_picker(schema_picker picker) {
    installed_schema_picker = std::move(picker);
}

// The order of the steps matters: the pages create comabort and sgcomp, which close_on_escape and
// build_menus then use, and status_ must exist before build_menus passes it on. The signals are
// connected last, when every control their handlers touch has been made.
schema_compare_window::schema_compare_window(QWidget* parent) : QDialog(parent) {
    form_init(this, "dbacomplist");
    auto* top = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    tabs->addTab(build_options(), tr("Options"));
    tabs->addTab(build_results(), tr("Results"));
    // Esc does what Exit does; while a compare runs (Abort is offered only
    // then) it clicks Abort, and the window stays.
    close_on_escape(this, comabort);
    top->addWidget(tabs, 1);
    statmsg = new QLabel(this);
    statmsg->installEventFilter(this);
    top->addWidget(statmsg);
    status_ = std::make_unique<label_status>(statmsg);
    build_menus();
    top->setMenuBar(findChild<QMenuBar*>());
    // Sized by its layout first, so that a window with no stored place
    // is centred by its real size.
    adjustSize();
    // The 3 and complist_slot must match those given to win_savepos in closeEvent, or the window
    // would not come back where it was left.
    window_setpos(this, 3, complist_slot, "sqlcompl", false, false);
    setup_grid();
    comthis->setEnabled(false);
    // activated is sent for a choice made by the user, not when code fills the combo or sets its
    // index. open_on therefore has to call database_changed itself after loading the list.
    connect(cmbdbs, &QComboBox::activated, this, [this] { database_changed(); });
    // textChanged also fires when code sets the text, so open_on's own setText passes through here
    // and writes the same filter back to req.
    connect(txtfilter, &QLineEdit::textChanged, this,
            [this](const QString& t) { req.filter = from_q(t); });
    connect(optfull, &QRadioButton::toggled, this, [this](bool on) {
        frmwhat->setEnabled(on);
        req.full = on;
    });
    connect(optcolno, &QRadioButton::toggled, this, [this](bool on) { req.colno = on; });
    connect(optfile, &QRadioButton::toggled, this, [this](bool on) { frmfile->setEnabled(on); });
    // The defaults are Fast and Result-grid, and the toggled signals have not fired for them, so
    // the boxes that depend on Full and File are disabled by hand.
    frmwhat->setEnabled(false);
    frmfile->setEnabled(false);
}

// Takes over the whole request before touching a control, because the handlers called on the way
// read and write req. May run many times on the same window, so it sets both radio pairs
// explicitly instead of relying on their defaults.
void schema_compare_window::open_on(const scomp_request& request) {
    req = request;
    txts0->setText(to_q(req.schema1));
    txts1->setText(to_q(add_owner(req.dbnum2, req.schema2, req.dbname2)));
    txtd0->setText(to_q(conn_name_of(req.dbnum1)));
    load_dbs_combo(cmbdbs, req.dbnum2);
    // The object types are kept apart from req because do_compare replaces them with the profile's
    // spelling; the batch statement is then built from these.
    from_object = req.object1;
    to_object = req.object2;
    // Reads the connection back from the combo's text, so it must follow load_dbs_combo. It also
    // refreshes the title and the grid captions for the new request.
    database_changed();
    frmfrom->setTitle(to_q("Comparing " + from_object));
    txtfilter->setText(to_q(req.filter));
    frmto->setTitle(to_q("To " + to_object));
    (request.full ? optfull : optfast)->setChecked(true);
    (request.colno ? optcolno : optcolname)->setChecked(true);
}

// The comparison keeps an instance that is not the registered one from clearing the pointer to the
// one that is.
schema_compare_window::~schema_compare_window() {
    if (the_schema_compare_window == this) the_schema_compare_window = nullptr;
}

QWidget* schema_compare_window::build_options() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    QBoxLayout* inner = nullptr;
    frmfrom = frame("Comparing", page, inner);
    auto* from = new QFormLayout;
    txtd0 = new QLineEdit(page);
    txtd0->setReadOnly(true);
    txts0 = new QLineEdit(page);
    txts0->setReadOnly(true);
    txtfilter = new QLineEdit(page);
    from->addRow(tr("Database"), txtd0);
    from->addRow(tr("In Schema"), txts0);
    from->addRow(tr("Filter"), txtfilter);
    inner->addLayout(from);
    layout->addWidget(frmfrom);

    frmto = frame("To", page, inner);
    auto* to = new QFormLayout;
    cmbdbs = new QComboBox(page);
    to->addRow(tr("Database"), cmbdbs);
    auto* schema_row = new QHBoxLayout;
    // Typed until the object picker chooses it.
    txts1 = new QLineEdit(page);
    comsel = new QPushButton(tr("..."), page);
    comsel->setFixedWidth(30);
    schema_row->addWidget(txts1, 1);
    schema_row->addWidget(comsel);
    to->addRow(tr("In Schema"), schema_row);
    inner->addLayout(to);
    layout->addWidget(frmto);
    connect(comsel, &QPushButton::clicked, this, [this] { choose_to_schema(); });

    auto* options = new QHBoxLayout;
    QGroupBox* method = frame("Compare Method", page, inner);
    optfast = radio("Fast (Table Names and, if available, Column Counts)", method, inner, true);
    optfull = radio("Full (Column Detail)", method, inner);
    // A second layout variable is needed here: inner still refers to the method box, to which
    // frmwhat is added once it is filled.
    QBoxLayout* what = nullptr;
    frmwhat = frame("Compare Column Detail by", method, what);
    optcolno = radio("Column Number", frmwhat, what, true);
    optcolname = radio("Column Name", frmwhat, what);
    inner->addWidget(frmwhat);
    options->addWidget(method);
    auto* right = new QVBoxLayout;
    QGroupBox* report = frame("Report on", page, inner);
    optall = radio("All Tables", report, inner, true);
    optdiff = radio("Only those different", report, inner);
    right->addWidget(report);
    QGroupBox* output = frame("Output Results to", page, inner);
    optgrid = radio("Result-grid", output, inner, true);
    optfile = radio("File", output, inner);
    right->addWidget(output);
    options->addLayout(right);
    layout->addLayout(options);

    frmfile = frame("File Options", page, inner);
    auto* file_row = new QHBoxLayout;
    txtfile = new QLineEdit(page);
    auto* comselfile = new QPushButton(tr("..."), page);
    comselfile->setFixedWidth(30);
    auto* comview = new QPushButton(tr("View"), page);
    file_row->addWidget(txtfile, 1);
    file_row->addWidget(comselfile);
    file_row->addWidget(comview);
    inner->addLayout(file_row);
    auto* mode_row = new QHBoxLayout;
    optreplace = radio("Replace", frmfile, mode_row, true);
    optappend = radio("Append", frmfile, mode_row);
    inner->addLayout(mode_row);
    layout->addWidget(frmfile);
    connect_report_file_buttons(this, comselfile, comview, txtfile);

    layout->addLayout(button_row(
        page, {row_stretch,
               row_button{tr("Do Compare"), [this] { do_compare(); }, false, nullptr, &comdoit},
               row_button{tr("Exit"), [this] { close(); }}}));
    return page;
}

QWidget* schema_compare_window::build_results() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    sgcomp = new platform::grid_widget(page);
    layout->addWidget(sgcomp, 1);
    lblwarn = new QLabel(page);
    layout->addWidget(lblwarn);
    layout->addLayout(button_row(
        page,
        {row_button{tr("Abort"), [this] { request_abort(this); }, false, nullptr, &comabort},
         row_button{tr("Compare Columns"), [this] { compare_columns(); }, false, nullptr, &comthis},
         row_stretch, row_button{tr("Exit"), [this] { close(); }}}));
    // Enabled just for the length of the do_tablist_comp call. closeEvent reads this state to
    // learn whether a compare is running, so nothing else should enable the button.
    comabort->setEnabled(false);
    connect(sgcomp, &platform::grid_widget::double_click, this, [this] { compare_columns(); });
    connect(sgcomp, &platform::grid_widget::row_col_change, this, [this] { row_changed(); });
    connect(sgcomp, &platform::grid_widget::click, this, [this] { grid_click(); });
    return page;
}

void schema_compare_window::build_menus() {
    auto* bar = new QMenuBar(this);
    QAction* menexit = bar->addAction(tr("&Exit"));
    connect(menexit, &QAction::triggered, this, &QWidget::close);
    // The title is passed as a function, since set_caption changes it with each new choice of
    // schemas. It is cut to its first 80 bytes.
    const grid_menus grid_menus =
        add_grid_menus(bar, this, sgcomp, status_.get(), "&Select All", "&Copy Cells",
                       [this] { return from_q(windowTitle()).substr(0, 80); });
    mene_ = grid_menus.edit->menuAction();
    menpt_ = grid_menus.print->menuAction();
    QMenu* tools = bar->addMenu(tr("&Tools"));
    QAction* mengen = tools->addAction(tr("&Generate Batch Control statement"));
    mengen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(mengen, &QAction::triggered, this, [this] { show_batch_statement(); });
    add_help_menu(bar, this, 266);
    // Keys work wherever the window has the focus.
    addAction(mengen);
    // Tab 1 is Results, by the order of the addTab calls in the constructor. The direct call below
    // sets the first state, as currentChanged is not sent for a tab that is already showing.
    auto results_shown = [this](int tab) {
        mene_->setEnabled(tab == 1);
        menpt_->setEnabled(tab == 1);
    };
    connect(tabs, &QTabWidget::currentChanged, this, results_shown);
    results_shown(0);
}

void schema_compare_window::setup_grid() {
    platform::grid_model& g = sgcomp->model();
    grid_init_styles(g, true, true);
    // The names for columns 1 and 3 are left blank here, because set_caption fills them with the
    // two sides' labels.
    grid_set_columns(g, ",Cols,,Cols,Compare", "2500,600,2500,600,3000", false);
    // The Compare column's text is the longest: it takes the room the
    // window has beyond the other columns.
    sgcomp->table()->horizontalHeader()->setStretchLastSection(true);
    set_caption();
}

// Needs the grid's columns to exist, so setup_grid calls it last. With schema SALES on a
// connection named PROD, that side reads "SALES in PROD"; a connection without schemas shows as
// "PROD" alone.
void schema_compare_window::set_caption() {
    const std::string from = side_label(req.dbnum1, req.schema1, true);
    const std::string to = side_label(req.dbnum2, req.schema2, req.dbnum2 >= 1);
    setWindowTitle(to_q("Compare Schemas: " + from + " to " + to));
    platform::grid_model& g = sgcomp->model();
    g.edit_column(1).caption = from;
    g.edit_column(3).caption = to;
}

// The combo's text is the source for req.dbnum2, so the second side follows what the user sees.
// The schema box and its button are usable just where the connection has schemas.
void schema_compare_window::database_changed() {
    req.dbnum2 = find_dbs(from_q(cmbdbs->currentText()));
    const bool schemas = has_schemas(req.dbnum2);
    txts1->setEnabled(schemas);
    comsel->setEnabled(schemas);
    set_caption();
}

void schema_compare_window::choose_to_schema() {
    if (req.dbnum2 == 0) {
        msgbox("Select a database first");
        return;
    }
    if (!installed_schema_picker) {
        // No picker in this build: the schema is typed into the box.
        txts1->setFocus();
        return;
    }
    schema_pick pick;
    // A cancelled pick returns before req is touched, so the earlier choice stands. A completed
    // one can change the connection as well as the schema, which is why the combo is reloaded
    // below.
    if (!installed_schema_picker(req.dbnum2, "Select Schema for compare", pick)) return;
    req.dbnum2 = pick.dbnum;
    req.schema2 = pick.schema;
    req.dbname2 = pick.dbname;
    txts1->setText(to_q(add_owner(req.dbnum2, req.schema2, req.dbname2)));
    load_dbs_combo(cmbdbs, req.dbnum2);
    if (!pick.object_type.empty()) to_object = pick.object_type;
    frmto->setTitle(to_q("To " + to_object));
    set_caption();
}

// Both sides are checked, as the two may use the same connection.
void schema_compare_window::connection_closed(int dbnum) {
    let_go_of_connection(req.dbnum1, dbnum, this);
    let_go_of_connection(req.dbnum2, dbnum, this);
    reload_dbs_combo(cmbdbs);
}

void schema_compare_window::do_compare() {
    if (!connection_open(req.dbnum1) || !connection_open(req.dbnum2)) return;
    // A schema typed into the box replaces the one chosen before.
    const std::string typed = trim(from_q(txts1->text()));
    // The box shows the schema as add_owner writes it, so the text is compared in that form: if it
    // is unchanged, schema2 and dbname2 stay as picked. Typing HR over it makes schema2 "HR" and
    // empties dbname2, which means the current database.
    if (typed != add_owner(req.dbnum2, req.schema2, req.dbname2)) {
        req.schema2 = typed;
        req.dbname2.clear();
    }
    // An empty schema is accepted where the connection has none to name.
    if (has_schemas(req.dbnum2) && typed.empty()) {
        msgbox("Specify a TO schema name");
        return;
    }
    if (optfile->isChecked() && trim(from_q(txtfile->text())).empty()) {
        msgbox("Specify a File Name");
        return;
    }
    // Abort sits on the Results page, so that page is shown before the compare starts.
    tabs->setCurrentIndex(1);
    // do_tablist_comp expects an emptied grid. Clearing it in file mode too keeps an earlier run's
    // rows from standing under the new captions.
    sgcomp->model().set_row_count(0);
    comthis->setEnabled(false);
    set_caption();
    busy_cursor busy;
    lblwarn->setText(optfast->isChecked() ? to_q(fast_compare_note) : QString());
    status_->set_text("");
    tablist_request q;
    q.side1 = {req.dbnum1, from_object, req.schema1};
    q.side2 = {req.dbnum2, to_object, req.schema2};
    q.name_filter = req.filter;
    q.dbname2 = req.dbname2;
    q.full_compare = req.full;
    q.by_colno = req.colno;
    q.to_file = optfile->isChecked();
    // A null grid goes with file mode, and the column widening after the run uses the same pointer
    // as its test.
    q.grid = q.to_file ? nullptr : &sgcomp->model();
    q.ui.stat = status_.get();
    // The compare follows the options as they stand when it is asked for.
    q.ui.rules = user_catalog_rules();
    q.report_file = trim(from_q(txtfile->text()));
    q.replace_file = optreplace->isChecked();
    q.report_all = optall->isChecked();
    comabort->setEnabled(true);
    tablist_outcome out = do_tablist_comp(q);
    comabort->setEnabled(false);
    // The Compare column takes the room left; the others show their texts whole.
    if (q.grid) widen_columns_to_texts(sgcomp, 4500, 1, 4);
    // The sides are in/out: the run leaves the object types there as the profile spells them, and
    // the batch statement uses them from now on.
    from_object = q.side1.object;
    to_object = q.side2.object;
    // Given back before the question below, which would otherwise appear under the busy cursor.
    busy.release();
    if (!out.error.empty()) status_->set_text(out.error);
    // comthis was disabled at the start, so its state is worked out again from the row that is
    // current after the run.
    row_changed();
    if (q.to_file && out.error.empty() &&
        ask("Schema Compare complete.\r\nDo you wish to view a sample of the file?",
            msg_buttons::yes_no, msg_answer::no) == msg_answer::yes)
        show_file(q.report_file, this, true);
}

// Rows count from 1. Columns 1 and 3 hold the two names, and an object found on one side alone
// leaves one of them empty, so there is no pair whose columns could be compared.
void schema_compare_window::row_changed() {
    const platform::grid_model& g = sgcomp->model();
    const std::int32_t row = g.current_row();
    comthis->setEnabled(row > 0 && row <= g.row_count() && !g.cell(row, 1).empty() &&
                        !g.cell(row, 3).empty());
}

// Opens the verdict in a message box when it is longer than 10 bytes: a text of 10 does nothing on
// a click, one of 11 is shown.
void schema_compare_window::grid_click() {
    const platform::grid_model& g = sgcomp->model();
    const std::int32_t row = g.current_row();
    if (row < 1 || row > g.row_count() || g.current_col() != 5) return;
    const std::string text(g.cell(row, 5));
    if (text.size() > 10) msgbox(text);
}

// Reads the row as given, so the caller must have checked that it exists and has both names. by is
// 0 for column number and 1 for column name.
ccomp_request schema_compare_window::column_request(std::int32_t row) const {
    const platform::grid_model& g = sgcomp->model();
    ccomp_request c;
    c.dbnum1 = req.dbnum1;
    c.dbnum2 = req.dbnum2;
    c.schema1 = req.schema1;
    c.schema2 = req.schema2;
    c.table1 = std::string(g.cell(row, 1));
    c.table2 = std::string(g.cell(row, 3));
    c.by = optcolno->isChecked() ? 0 : 1;
    c.dbname2 = req.dbname2;
    c.from_list = true;
    return c;
}

platform::grid_model& schema_compare_window::compare_list() {
    return sgcomp->model();
}

// Repeats row_changed's test because a double click comes here without regard to whether the
// button is enabled.
void schema_compare_window::compare_columns() {
    const platform::grid_model& g = sgcomp->model();
    const std::int32_t row = g.current_row();
    if (row < 1 || row > g.row_count() || g.cell(row, 1).empty() || g.cell(row, 3).empty()) return;
    show_compare_columns_window(column_request(row), parentWidget(), false);
}

std::string schema_compare_window::batch_statement() {
    return compschema_line(req, from_object, to_object);
}

void schema_compare_window::show_batch_statement() {
    std::string line = batch_statement();
    show_msgbox(line, this, "Batch Control Statement", true, false);
}

// A status text longer than 30 characters opens in a message box when the label is clicked.
// Returning true ends the event there; everything else goes on to QDialog.
bool schema_compare_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statmsg && event->type() == QEvent::MouseButtonRelease &&
        statmsg->text().size() > 30) {
        std::string text = from_q(statmsg->text());
        show_msgbox(text, main_mdi());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void schema_compare_window::closeEvent(QCloseEvent* event) {
    // A compare lets the window's events in between its tables: the window
    // (deleted on close) stays until the compare has stopped.
    if (!stop_run_before_close(this, comabort->isEnabled(), event)) return;
    // Reached when the close really goes ahead; a close refused above saves no position.
    win_savepos(this, 3, complist_slot, false);
    QDialog::closeEvent(event);
}

// The owner matters just when the window is created; a window already open keeps the parent it
// has.
schema_compare_window* show_schema_compare_window(const scomp_request& request, QWidget* owner) {
    if (!the_schema_compare_window) {
        the_schema_compare_window = new schema_compare_window(owner);
        the_schema_compare_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // An open window takes the new request at once.
    the_schema_compare_window->open_on(request);
    the_schema_compare_window->show();
    the_schema_compare_window->raise();
    the_schema_compare_window->activateWindow();
    return the_schema_compare_window;
}

// Null while no such window is open, so callers must test the result.
schema_compare_window* current_schema_compare_window() {
    return the_schema_compare_window;
}

void open_schema_compare(int dbnum, const std::string& schema, const std::string& object,
                         const std::string& filter, QWidget* owner) {
    if (has_schemas(dbnum) && schema.empty()) {
        msgbox("Select a Schema first");
        return;
    }
    // Starts on the first side's own connection with no schema. Without a picker this goes through
    // unchanged, and the user types the second schema in the window.
    schema_pick pick{dbnum, "", "", ""};
    if (installed_schema_picker &&
        !installed_schema_picker(dbnum, "Select Schema for compare", pick))
        return;
    std::string caption = object;
    // Removes the menu's shortcut marks, so "&Tables" becomes "Tables". The result also serves as
    // the second side's type when the pick names none.
    caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
    scomp_request req;
    req.dbnum1 = dbnum;
    req.schema1 = schema;
    req.object1 = caption;
    req.dbnum2 = pick.dbnum;
    req.schema2 = pick.schema;
    req.dbname2 = pick.dbname;
    req.object2 = pick.object_type.empty() ? caption : pick.object_type;
    req.filter = filter;
    comp_target_dbnum = pick.dbnum;
    show_schema_compare_window(req, owner);
}

}  // namespace vyx

#include "moc_schema_compare_window.cpp"
