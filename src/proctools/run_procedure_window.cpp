/*
 * Shows one procedure's parameters in a grid, runs the procedure with the values typed there and
 * puts the output values back. A lookup fills call_ and parms_, and load_grid copies them into the
 * grid, where row i stands for element i of parms_. Edited values and types stay in the grid until
 * run_click or copy_to_sql reads them. The caller sets req before set_proc; later commands change
 * it when another procedure is chosen. During a run Exit is disabled and Abort enabled, and the
 * closing code reads those buttons to learn whether a run is under way.
 */
#include "proctools/run_procedure_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/plural_text.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "exec/history_file.h"
#include "exec/stmt_parms.h"
#include "odbc/parameters.h"
#include "odbc/transactions.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "proctools/grid_rows.h"
#include "proctools/proc_run.h"
#include "shell/main_window.h"
#include "sqltext/ident_quote.h"
#include "sqlwin/procedure_history_window.h"
#include "sqlwin/sql_window.h"
#include "viewers/viewers_ui.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Columns count from 1, in the order of the headings given to grid_set_columns; the two must
// change together.
enum : std::int32_t { col_name = 1, col_value = 2, col_type = 3, col_ptype = 4 };

// The shared window, null while none is open: instance sets it and the destructor resets it.
run_procedure_window* the_window = nullptr;
constexpr int proc_slot = 23;  // window kind of the position table

}  // namespace

// With create false the answer is null when no window is open; with create true the window is
// built on first use.
run_procedure_window* run_procedure_window::instance(bool create) {
    if (!the_window && create) the_window = new run_procedure_window(main_form());
    return the_window;
}

// Builds the widgets, connects them and prepares the grid's columns and styles. No procedure is
// shown yet; that takes req and a call of set_proc.
run_procedure_window::run_procedure_window(QWidget* parent) : QWidget(parent, Qt::Window) {
    // Closing deletes the object, so a pointer from instance must not be kept beyond a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Run Procedure"));
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    top->setMenuBar(bar);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(tr("Procedure"), this));
    lstproc = new QComboBox(this);
    lstproc->setMinimumWidth(220);
    row1->addWidget(lstproc, 1);
    lblc = new QLabel(this);
    row1->addWidget(lblc);
    row1->addWidget(new QLabel(tr("Filter"), this));
    txtfilter = new QLineEdit(this);
    row1->addWidget(txtfilter);
    comgo = new QPushButton(tr("Go"), this);
    row1->addWidget(comgo);
    top->addLayout(row1);
    sgparms = new platform::grid_widget(this);
    top->addWidget(sgparms, 1);
    comrun = new QPushButton(tr("Run"), this);
    comabort = new QPushButton(tr("Abort"), this);
    comabort->setEnabled(false);
    comsql = new QPushButton(tr("Copy to SQL Window"), this);
    comdef = new QPushButton(tr("Set parms to default values"), this);
    comcancel = new QPushButton(tr("Exit"), this);
    top->addLayout(button_row(this, {comrun, comabort, comsql, comdef, comcancel}));
    statmsg = new QStatusBar(this);
    statmsg->setSizeGripEnabled(false);
    top->addWidget(statmsg);
    hide_status_while_empty(statmsg);
    // Made before the signals are connected, because the handlers report through say, which needs
    // status_.
    status_ = std::make_unique<bar_status>(statmsg);
    view_long_status_on_click(statmsg);

    bar->addAction(tr("&Exit"), this, &QWidget::close);
    bar->addAction(tr("&History"), this, &run_procedure_window::history_click);
    QMenu* proc = bar->addMenu(tr("&Procedure"));
    QAction* pname =
        proc->addAction(tr("Enter Procedure &name"), this, &run_procedure_window::enter_name);
    pname->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* mr2 = proc->addAction(tr("&Run"), this, &run_procedure_window::run_click);
    mr2->setShortcut(QKeySequence(Qt::Key_F5));
    menu_set_picture(mr2, "run");
    QMenu* print = bar->addMenu(tr("P&rint"));
    QAction* pg = print->addAction(tr("Print &Grid"), this, [this] {
        print_grid_data(main_form(), sgparms->model(), from_q(windowTitle()));
    });
    pg->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    menu_set_picture(pg, "print");
    QMenu* trans = bar->addMenu(tr("&Transaction"));
    mentrans = trans->addAction(tr("&Begin Trans"), this, &run_procedure_window::begin_trans);
    mentransc = trans->addAction(tr("&Commit"), this, &run_procedure_window::commit_trans);
    mentransr = trans->addAction(tr("&Rollback"), this, &run_procedure_window::rollback_trans);
    for (QAction* a : {pname, mr2, pg}) addAction(a);
    add_help_menu(bar, this, 123);

    connect(comrun, &QPushButton::clicked, this, &run_procedure_window::run_click);
    connect(comabort, &QPushButton::clicked, this, [this] { request_abort(this); });
    connect(comsql, &QPushButton::clicked, this, &run_procedure_window::copy_to_sql);
    connect(comdef, &QPushButton::clicked, this, &run_procedure_window::defaults_click);
    connect(comcancel, &QPushButton::clicked, this, &QWidget::close);
    // Esc does what Exit does; while the procedure runs it clicks Abort.
    close_on_escape(this, comabort);
    connect(comgo, &QPushButton::clicked, this, &run_procedure_window::go_click);
    // activated comes only from the user's choice, not from setCurrentIndex or setCurrentText, so
    // code that selects an entry does not start a second lookup.
    connect(lstproc, &QComboBox::activated, this,
            [this](int i) { choose_proc(from_q(lstproc->itemText(i))); });
    // The text is taken from the open editor, not from the cell, and handed on to be checked. The
    // length is said first because set_cell_colour appends its warning to the status text already
    // there.
    connect(sgparms, &platform::grid_widget::edit_text_change, this, [this] {
        const std::string t = sgparms->edit_text();
        say("Text length: " +
            plural_text("character", static_cast<std::int64_t>(char_count(t)), true));
        const std::int32_t r = sgparms->model().current_row();
        if (sgparms->model().current_col() == col_value) set_cell_colour(r, t);
    });
    connect(sgparms, &platform::grid_widget::after_edit, this, &run_procedure_window::after_edit);
    connect(sgparms, &platform::grid_widget::row_col_change, this,
            [this](std::int32_t, std::int32_t) {
                const platform::grid_model& g = sgparms->model();
                if (g.current_col() == col_value && has_row(g, g.current_row()))
                    say(parm_value_comment(std::string(g.cell(g.current_row(), col_value))));
            });
    connect(sgparms, &platform::grid_widget::cell_button_click, this,
            &run_procedure_window::cell_button);

    form_init(this, "dbarunproc");
    platform::grid_model& g = sgparms->model();
    grid_init_styles(g, true, true);
    g.edit_appearance().editable = true;  // the Value and Parm Type cells take typing
    grid_set_columns(g, "Parameter Name,Value,Data Type,Parm Type", "2000,3500,1800,1300", false);
    // The name and data type come from the lookup and are never read back from the grid; only the
    // other two columns are.
    g.edit_column(col_name).read_only = true;
    g.edit_column(col_type).read_only = true;
    g.edit_column(col_value).kind = platform::cell_kind::button;
    // The word in the cell is the only record of a changed type until set_parm_type turns it into
    // io_type. run_click also compares it with "IN" to decide which rows receive results.
    g.edit_column(col_ptype).dropdown = {"IN", "INOUT", "OUT"};
    g.edit_style("Parmname").back =
        platform::grid_colour::sys(platform::system_colour::button_face);
    // set_row_style, set_cell_colour and cell_button use these style names as plain strings, so a
    // renamed style has to be changed there too.
    g.edit_style("out").back = platform::grid_colour::rgb(224, 224, 224);
    g.edit_style("err").back = platform::grid_colour::rgb(255, 0, 0);
    g.edit_style("err").fore = platform::grid_colour::rgb(255, 255, 255);
    g.edit_column(col_name).style.back =
        platform::grid_colour::sys(platform::system_colour::button_face);
    resize(640, 380);
    // closeEvent passes the same kind and slot to win_savepos; they must agree for the saved
    // position to be found again.
    window_setpos(this, 3, proc_slot, "proc", false, false);
}

// The constructor is public, so another object of this class can exist; only the shared one may
// reset the pointer.
run_procedure_window::~run_procedure_window() {
    if (the_window == this) the_window = nullptr;
}

std::string run_procedure_window::status() const {
    return status_->text();
}

void run_procedure_window::say(const std::string& text) {
    status_->set_text(text);
}

// run_click disables Exit for the length of a run, so that button tells stop_run_before_close
// whether one is under way. If the close is held back, neither the position is saved nor the form
// unregistered.
void run_procedure_window::closeEvent(QCloseEvent* e) {
    // A run is under way: stop it first; the window closes afterwards.
    if (!stop_run_before_close(this, !comcancel->isEnabled(), e)) return;
    win_savepos(this, 3, proc_slot, false);
    form_unloaded(this);
    e->accept();
}

// Transaction mode belongs to the connection and can change while another window is in front, so
// the menu items are set again on each activation.
void run_procedure_window::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) setmode();
    QWidget::changeEvent(e);
}

// Rebuilds the list from the names the opener supplies; without a proc_names function it comes out
// empty. The count is reported for a filtered or empty list, while a full unfiltered one leaves
// the status text alone.
void run_procedure_window::fill_list(const std::string& filter) {
    lstproc->clear();
    const std::vector<std::string> names =
        filter_proc_names(req.proc_names ? req.proc_names() : std::vector<std::string>{}, filter);
    for (const std::string& n : names) lstproc->addItem(to_q(n));
    if (!filter.empty() || names.empty())
        say("Listbox rebuilt with " +
            plural_text("procedure", static_cast<std::int64_t>(names.size())));
}

// Switches the window to the procedure in req, both for a new window and for one that already
// shows another procedure.
void run_procedure_window::set_proc() {
    try {
        // schema_ is the schema the list belongs to. history_click can move req.schema to another
        // one without changing the list, and choose_proc then comes back to schema_.
        schema_ = req.schema;
        lblc->setText(to_q(schema_));
        fill_list("");
        // The procedure asked for shows even when the list does not hold it.
        if (!req.name.empty() && lstproc->findText(to_q(req.name)) < 0)
            lstproc->insertItem(0, to_q(req.name));
        // With no match findText gives -1, which leaves the box without a selection.
        lstproc->setCurrentIndex(lstproc->findText(to_q(req.name)));
        // Cleared before the lookup, since load_proc may leave an error text that has to stay
        // visible.
        say("");
        load_proc();
        if (conn_in_use(req.dbnum) && conns[req.dbnum].dbms_type == "E")
            say("Note: for Sybase the Parameter Types can be incorrect. You can change a type by "
                "double-clicking it.");
        setmode();
    } catch (const std::exception& e) {
        report_error("dbarunproc_load", e);
    }
}

// Looks the procedure up and starts it with fresh values: "(null)" in the rows the user may fill,
// nothing in the output rows. load_grid comes first because set_inout and init_fields read the
// type words it writes.
void run_procedure_window::load_proc() {
    busy_cursor busy;
    proc_info info = get_proc_info(req.dbnum, req.schema, req.name, status_.get(), {});
    // Copied now, because take_lookup moves the contents of info away.
    const std::string err = info.err;
    take_lookup(std::move(info));
    busy.release();
    if (!err.empty()) say(err);
    load_grid();
    set_inout(true);
    init_fields();
}

// Replaces the call and the parameters together, so that they describe the same procedure. The
// grid is stale until load_grid runs.
void run_procedure_window::take_lookup(proc_info info) {
    call_ = std::move(info.call);
    parms_ = std::move(info.parms);
}

std::int32_t run_procedure_window::parm_count() const {
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    return vyx::parm_count(parms_);
}

// The index is not checked, so callers keep i between 1 and parm_count().
proc_parm_rec& run_procedure_window::parm(std::int32_t i) {
    return parms_[static_cast<std::size_t>(i)];
}

// The title uses call_, so the lookup has to be taken over first. The connection's name is left
// out when the connection is no longer in use.
void run_procedure_window::setup_screen() {
    setWindowTitle(to_q((conn_in_use(req.dbnum) ? conns[req.dbnum].conn_name : std::string()) +
                        " - Run Procedure " + call_.title_name));
}

// Makes the grid match parms_, one row for each parameter; a procedure without parameters gives no
// rows. Values and types edited in the grid but not yet read back are lost.
void run_procedure_window::load_grid() {
    setup_screen();
    platform::grid_model& g = sgparms->model();
    g.set_row_count(parm_count());
    for (std::int32_t i = 1; i <= parm_count(); ++i) {
        g.set_cell(i, col_name, parm(i).name);
        g.set_cell(i, col_type, parm(i).type_text);
        const std::string word = proc_parm_type_name(parm(i).io_type);
        g.set_cell(i, col_ptype, word);
        set_row_style(i, word);
        // Written after set_row_style, which blanks the value of an output row; the other way
        // round, a value held in parms_ for such a row would be wiped.
        g.set_cell(i, col_value, parm(i).value);
    }
}

// Makes the value cell follow the type word. For an output word the cell turns read-only and grey
// and loses its text, so a 5 typed there is gone even if the type is changed back.
void run_procedure_window::set_row_style(std::int32_t row, const std::string& word) {
    platform::grid_model& g = sgparms->model();
    const bool out = is_output_word(word);
    g.set_cell_read_only(row, col_value, out);
    g.set_cell_style(row, col_value, out ? "out" : "Normal");
    if (out) g.set_cell(row, col_value, "");
}

// Fills the rows that are not output, with "(null)" or with the default for the data type. The
// loop runs over grid rows yet indexes parms_, which relies on load_grid having made the two
// counts equal.
void run_procedure_window::set_inout(bool with_null) {
    platform::grid_model& g = sgparms->model();
    for (std::int32_t i = 1; i <= g.row_count(); ++i) {
        if (is_output_word(std::string(g.cell(i, col_ptype)))) continue;
        g.set_cell(i, col_value,
                   with_null ? "(null)" : parm_default_value(req.dbnum, parm(i).sql_type));
    }
}

// Empties the output rows in parms_ as well as in the grid, so that values of an earlier run
// cannot pass for results of the next one.
void run_procedure_window::init_fields() {
    platform::grid_model& g = sgparms->model();
    for (std::int32_t i = 1; i <= g.row_count() && i <= parm_count(); ++i) {
        if (!is_output_word(std::string(g.cell(i, col_ptype)))) continue;
        parm(i).value.clear();
        g.set_cell(i, col_value, "");
    }
}

// Carries the type words back into parms_. run_click and copy_to_sql call it before they use
// parms_, or a type changed in the grid would have no effect.
void run_procedure_window::set_parm_type() {
    const platform::grid_model& g = sgparms->model();
    for (std::int32_t i = 1; i <= parm_count() && i <= g.row_count(); ++i)
        parm(i).io_type = proc_parm_type_num(std::string(g.cell(i, col_ptype)));
}

// Checks text as a value for the row's parameter and marks the cell. The text is passed in because
// it may still be in the editor.
void run_procedure_window::set_cell_colour(std::int32_t row, const std::string& text) {
    try {
        platform::grid_model& g = sgparms->model();
        if (!has_row(g, row) || row > parm_count()) return;
        // Works on a copy, so the check sees the type now in the grid without changing parms_
        // while the user is still editing.
        proc_parm_rec p = parm(row);
        p.io_type = proc_parm_type_num(std::string(g.cell(row, col_ptype)));
        std::string warning;
        const value_look look = check_parm_value(p, text, warning);
        if (look == value_look::unchanged) return;
        if (!warning.empty()) say(status() + warning);
        const std::string style = look == value_look::err ? "err" : "Normal";
        if (g.cell_style(row, col_value) != style) g.set_cell_style(row, col_value, style);
    } catch (const std::exception& e) {
        report_error("proc_set_cell_colour", e);
    }
}

// A changed value is checked and coloured again; a changed type restyles the row, which for an
// output word also clears its value.
void run_procedure_window::after_edit(std::int32_t row, std::int32_t col) {
    const platform::grid_model& g = sgparms->model();
    if (!has_row(g, row)) return;
    if (col == col_value) {
        const std::string text(g.cell(row, col_value));
        say(parm_value_comment(text));
        set_cell_colour(row, text);
    } else if (col == col_ptype) {
        set_row_style(row, std::string(g.cell(row, col_ptype)));
    }
}

void run_procedure_window::cell_button(std::int32_t row, std::int32_t col) {
    try {
        platform::grid_model& g = sgparms->model();
        if (!has_row(g, row)) return;
        if (col == col_value) {
            const std::string style(g.cell_style(row, col_value));
            // Input cells carry "Normal", "err" or no style. Another style, such as "out", opens
            // the detail window for reading only, and its text is not written back.
            const bool editable = style == "Normal" || style == "err" || style.empty();
            std::string text(g.cell(row, col_value));
            if (open_text_detail(this, text, "Parameter Detail", !editable) && editable)
                g.set_cell(row, col_value, text);
            set_cell_colour(row, std::string(g.cell(row, col_value)));
        } else if (col == col_ptype) {
            set_row_style(row, std::string(g.cell(row, col_ptype)));
        }
    } catch (const std::exception& e) {
        report_error("sgparms_ButtonClick", e);
    }
}

// The run is aborted only if the closing connection is this window's own and Abort is enabled.
void run_procedure_window::connection_closed(int dbnum) {
    if (comabort->isEnabled() && req.dbnum == dbnum) request_abort(this);
    let_go_of_connection(req.dbnum, dbnum, this);
}

// Gathers the grid into parms_, runs the procedure and writes the results back. Buttons and busy
// cursor are put back before the results are shown.
void run_procedure_window::run_click() {
    // Ends the open editor first, so that a value still being typed is in its cell when the cells
    // are read.
    if (sgparms->editing()) sgparms->end_edit(true);
    if (!connection_open(req.dbnum)) return;
    try {
        // Old results are cleared before the cells are copied, since the copy would otherwise take
        // them into parms_ as values for this run.
        init_fields();
        const platform::grid_model& g = sgparms->model();
        for (std::int32_t i = 1; i <= parm_count() && i <= g.row_count(); ++i)
            parm(i).value = std::string(g.cell(i, col_value));
        set_parm_type();
        busy_cursor busy;
        comcancel->setEnabled(false);
        comabort->setEnabled(true);
        // Reset for each run, so that an earlier abort does not carry over into this one.
        abort_flag = false;
        const std::string shown =
            run_procedure(call_, req.dbnum, req.schema, req.name, parms_, last_run_, status_.get(),
                          [this](bool on) { comabort->setEnabled(on); });
        comabort->setEnabled(false);
        comcancel->setEnabled(true);
        busy.release();
        activateWindow();
        platform::grid_model& gm = sgparms->model();
        // Only INOUT and OUT rows take the values parms_ holds after the run. An IN row with 5
        // keeps its 5, while an INOUT row sent as 5 and returned as 8 shows 8.
        for (std::int32_t i = 1; i <= parm_count() && i <= gm.row_count(); ++i)
            if (std::string(gm.cell(i, col_ptype)) != "IN")
                gm.set_cell(i, col_value, parm(i).value);
        say(shown);
    } catch (const std::exception& e) {
        comcancel->setEnabled(true);
        report_error("dbarunproc.comrun", e);
    }
}

// Only the list changes here; req and the grid stay with the current procedure until an entry is
// chosen.
void run_procedure_window::go_click() {
    if (!connection_open(req.dbnum)) return;
    fill_list(from_q(txtfilter->text()));
    lstproc->setCurrentText(" ");
}

void run_procedure_window::defaults_click() {
    set_inout(false);
}

// The list's names belong to schema_. If history showed a procedure of schema B while the list
// holds schema A, choosing from the list has to look in A again.
void run_procedure_window::choose_proc(const std::string& name) {
    req.schema = schema_;
    req.name = name;
    load_proc();
}

void run_procedure_window::history_click() {
    const std::optional<prochist_entry> chosen = show_proc_history(main_form(), req.dbnum);
    if (!chosen) return;
    // The retrieved run counts as the last one: run again as it was, with
    // the same result, it is not recorded twice.
    last_run_ = *chosen;
    req.schema = chosen->creator;
    req.name = chosen->name;
    // load_proc is not used here, because it would replace the values about to be restored with
    // "(null)".
    take_lookup(get_proc_info(req.dbnum, req.schema, req.name, status_.get(), {}));
    lstproc->setCurrentText(to_q(req.schema != schema_ ? call_.title_name : req.name));
    // Restored before load_grid, which copies the values from parms_ into the grid.
    proc_hist_restore(parms_, chosen->parms);
    load_grid();
}

void run_procedure_window::enter_name() {
    const std::optional<std::string> answer =
        current_host().input_box("Enter Procedure name", "Run Procedure", "");
    if (!answer || answer->empty()) return;
    std::string owner, name, catalog;
    split_qualified_name(user_naming_rules(), req.dbnum, *answer, owner, name, false, catalog);
    // A name the catalog does not know leaves the window as it was.
    const run_proc_request before = req;
    const std::string key = qualify_name(user_naming_rules(), req.dbnum, owner, name, false);
    // Drops the remembered lookup, so that the typed name is looked up afresh.
    clear_proc_cache();
    proc_info info = get_proc_info(req.dbnum, owner, name, status_.get(), {});
    if (!info.found) {
        // The grid still shows the procedure before: its lookup is the one
        // remembered again; the window's own parameters stay as they are.
        clear_proc_cache();
        call_ = get_proc_info(req.dbnum, before.schema, before.name, status_.get(), {}).call;
        say("Procedure " + key + " was not found");
        return;
    }
    take_lookup(std::move(info));
    // The old names belong to the previous schema; choose_proc would look for them in the new one,
    // so they are removed.
    if (owner != req.schema) lstproc->clear();
    req.schema = owner;
    req.schema_id.clear();
    req.name = name;
    schema_ = owner;
    lblc->setText(to_q(owner));
    lstproc->setCurrentText(to_q(name));
    load_grid();
    set_inout(true);
    init_fields();
}

// Builds the call script from the grid and puts it into a SQL window. Types are written to parms_,
// but the values travel in rows, so parms_ keeps the values it had.
void run_procedure_window::copy_to_sql() {
    try {
        if (sgparms->editing()) sgparms->end_edit(true);
        if (!connection_open(req.dbnum)) return;
        set_parm_type();
        const platform::grid_model& g = sgparms->model();
        std::vector<proc_grid_row> rows;
        for (std::int32_t i = 1; i <= parm_count() && i <= g.row_count(); ++i)
            rows.push_back({std::string(g.cell(i, col_value)), std::string(g.cell(i, col_ptype))});
        const std::string script = gen_proc_script(req.dbnum, call_, rows, parms_);
        main_window* mdi = main_mdi();
        auto* w = mdi ? dynamic_cast<sql_window*>(mdi->getsqlform(false, true)) : nullptr;
        if (!w) {
            open_sql_window(req.dbnum, script, true);
            return;
        }
        // Such a window is not overwritten: the command ends here and the script is dropped.
        if (w->keeps_its_text()) return;
        w->setvars(script, req.dbnum, "", "", "", "", "", false, false);
        form_frame(w)->show();
        w->show();
        w->setFocus();
    } catch (const std::exception& e) {
        report_error("gen_proc_sql", e);
    }
}

// Begin is available outside a transaction, Commit and Rollback inside one. Without a connection
// the items stay as they are.
void run_procedure_window::setmode() {
    if (!conn_in_use(req.dbnum)) return;
    const bool on = conns[req.dbnum].txn_mode;
    mentransc->setEnabled(on);
    mentransr->setEnabled(on);
    mentrans->setEnabled(!on);
}

void run_procedure_window::begin_trans() {
    try {
        diag_answer answer;
        const std::string err = set_tran_mode(req.dbnum, "ON", true, &answer);
        if (!err.empty()) {
            msgbox(failure_text(answer, err));
            return;
        }
        // Statement and row counts start from zero with the new transaction.
        conns[req.dbnum].txn_stmts = conns[req.dbnum].txn_rows = 0;
        setmode();
        msgbox(
            "System put into Transaction mode.\r\nChanges will not be committed until Commit or "
            "Rollback is selected.");
    } catch (const std::exception& e) {
        report_error("BeginTran", e);
    }
}

void run_procedure_window::commit_trans() {
    if (!connection_open(req.dbnum)) return;
    diag_answer answer;
    std::string err = do_commit(req.dbnum, true, false, &answer);
    // Transaction mode is switched off only after a successful commit and only with auto_commit
    // set; a failed commit leaves it on.
    if (err.empty() && auto_commit) err = set_tran_mode(req.dbnum, "OFF", true, &answer);
    if (!err.empty()) {
        msgbox(failure_text(answer, err));
        return;
    }
    setmode();
}

void run_procedure_window::rollback_trans() {
    if (!connection_open(req.dbnum)) return;
    diag_answer answer;
    const std::string err = do_rollback(req.dbnum, true, false, &answer);
    if (!err.empty()) {
        msgbox(failure_text(answer, err));
        return;
    }
    conns[req.dbnum].txn_stmts = conns[req.dbnum].txn_rows = 0;
    // Reads the connection's mode again after the rollback, so the menu shows whether a
    // transaction is still on.
    setmode();
}

}  // namespace vyx

#include "moc_run_procedure_window.cpp"
