/*
 * Lets the user choose a table to receive a query's result and runs the loader on it. The
 * constructor builds the widgets and Form_Load gives them their starting values, for which dbnum
 * must already be set. set_load_options copies the choices into the shared load_opts, from which
 * the control statement, the run and the full Data Loader all work. During a load running_ and the
 * enabled state of the three buttons control what the user can do.
 */
#include "sqlwin/export_to_table_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/pick_values.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "loader/data_loader_window.h"
#include "loader/load_options.h"
#include "loader/load_run.h"
#include "loader/load_spec.h"
#include "loader/load_text.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqlwin/table_export.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

export_to_table_dialog::export_to_table_dialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Export data to Table"));
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    top->setMenuBar(bar);
    bar->addMenu(tr("Close"));
    QMenu* view = bar->addMenu(tr("View"));
    view->addAction(tr("Show control statement"), this, [this] {
        // Also stores the dialog's choices in load_opts, so looking at the statement changes the
        // last load's options even when no load follows.
        std::string text = control_statement();
        show_msgbox(text, this, "Table Export Options");
    });
    auto* form = new QFormLayout;
    txttable = new QLineEdit(this);
    cmbdbs = new QComboBox(this);
    txtspace = new QLineEdit(this);
    comsel = new QPushButton(tr("..."), this);
    auto* table_row = new QHBoxLayout;
    table_row->addWidget(txttable, 1);
    table_row->addWidget(comsel);
    form->addRow(tr("Table"), table_row);
    form->addRow(tr("in Database"), cmbdbs);
    form->addRow(tr("Tablespace"), txtspace);
    top->addLayout(form);
    chknew = new QCheckBox(tr("Create new table"), this);
    chkdrop = new QCheckBox(tr("Drop table before creating"), this);
    chkdel = new QCheckBox(tr("Delete contents of table"), this);
    chkprev = new QCheckBox(tr("Review create table stmt"), this);
    for (QCheckBox* c : {chknew, chkdrop, chkdel, chkprev}) top->addWidget(c);
    auto* link_row = new QHBoxLayout;
    link_row->addWidget(
        new QLabel(tr("This function runs the VYX Data Loader. For fuller options on running "
                      "this, "),
                   this));
    Label5 = new QLabel(tr("<a href=\"loader\">click here</a>"), this);
    link_row->addWidget(Label5);
    link_row->addStretch();
    top->addLayout(link_row);
    connect(chknew, &QCheckBox::toggled, this, &export_to_table_dialog::new_table_clicked);
    comok = new QPushButton(tr("Run"), this);
    comcan = new QPushButton(tr("Close"), this);
    comabort = new QPushButton(tr("Abort"), this);
    comabort->setEnabled(false);
    top->addLayout(button_row(this, {comok, comcan, comabort}));
    statmsg = new QLabel(this);
    statmsg->setWordWrap(true);
    // QLabel has no clicked signal, so eventFilter watches for the mouse release.
    statmsg->installEventFilter(this);
    top->addWidget(statmsg);
    // The full Data Loader takes over with this dialog's options.
    connect(comsel, &QPushButton::clicked, this, &export_to_table_dialog::pick_table);
    connect(Label5, &QLabel::linkActivated, this, close_unless_running(comabort, [this] {
                // Stored before the loader window opens, as that call is given only the main
                // window and not the options.
                set_load_options();
                reject();
                open_data_loader_on_options(main_mdi());
            }));
    connect(comok, &QPushButton::clicked, this, &export_to_table_dialog::run);
    connect(comcan, &QPushButton::clicked, this, &QDialog::reject);
    connect(comabort, &QPushButton::clicked, this, [this] { request_abort(this); });
    // Esc does what Close does; while a load runs (Close is then disabled)
    // it stops the load, and the dialog stays to show how the load ended.
    close_on_escape(this, comabort);
}

void export_to_table_dialog::closeEvent(QCloseEvent* event) {
    // run keeps running_ for the length of a load. On a false answer the base class does not get
    // the event.
    if (!stop_run_before_close(this, running_, event)) return;
    QDialog::closeEvent(event);
}

void export_to_table_dialog::pick_table() {
    try {
        pick_request r;
        r.dbnum = dbnum;
        r.caller = "T";
        r.title = "Select table to be loaded";
        // The box's table is marked in the picker's list.
        const std::string current = from_q(txttable->text());
        // The literal is split in two on purpose: a hex escape takes in all hex digits that
        // follow, so "\x010" would be read as one character instead of \x01 and "0".
        if (!current.empty()) r.table_list = current + "\x01\x01" + "0\x01";
        r.showdblist = r.allow_diffdb = true;
        const std::optional<pick_answer> picked = run_object_picker(r);
        // Cancel or an empty answer leaves both the table and the database as they were.
        if (!picked || picked->list.empty()) return;
        txttable->setText(to_q(picked->list.front().name2));
        // The picker may return a table of another connection, so the database box has to follow
        // it.
        show_connection(cmbdbs, picked->dbnum);
    } catch (const std::exception& e) {
        report_error("comsel", e);
    }
}

// Shows a status text of more than 30 characters in a message box when it is clicked. The event
// goes on to the base class either way, so the label still handles it.
bool export_to_table_dialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statmsg && event->type() == QEvent::MouseButtonRelease &&
        statmsg->text().size() > 30) {
        std::string text = from_q(statmsg->text());
        show_msgbox(text, this);
    }
    return QDialog::eventFilter(watched, event);
}

void export_to_table_dialog::Form_Load() {
    form_init(this, "dbatabexp");
    load_dbs_combo(cmbdbs, dbnum);
    // Offers the tablespace of the last load again, while the boxes set below start from fixed
    // values.
    txtspace->setText(to_q(load_opts.tabspace));
    chknew->setChecked(true);
    chkdrop->setChecked(false);
    chkprev->setChecked(false);
    // toggled fires only when the tick really changes, so a box that was already ticked would
    // leave the other widgets unadjusted without this call.
    new_table_clicked();
}

void export_to_table_dialog::set_table(const std::string& name) {
    txttable->setText(to_q(name));
}

// Dropping and reviewing belong to creating a table, deleting contents to an existing one, so the
// two groups are enabled in turn. Disabling a box does not clear its tick, and set_load_options
// reads the ticks as they stand.
void export_to_table_dialog::new_table_clicked() {
    const bool on = chknew->isChecked();
    chkdrop->setEnabled(on);
    chkprev->setEnabled(on);
    chkdel->setEnabled(!on);
    txttable->setReadOnly(!on);
    // A locked box shows the button face, as the table is then picked with "...".
    QPalette p = txttable->palette();
    p.setColor(QPalette::Base, palette().color(on ? QPalette::Base : QPalette::Button));
    txttable->setPalette(p);
}

// Called before each use of load_opts in this dialog, so the latest input counts. The previous
// load_opts go into table_export_options along with the choices, and its result replaces them.
void export_to_table_dialog::set_load_options() {
    table_export_choice c;
    c.dbnum = dbnum;
    c.sql = sql;
    c.target_dbs = from_q(cmbdbs->currentText());
    c.table = from_q(txttable->text());
    c.tablespace = from_q(txtspace->text());
    c.create = chknew->isChecked();
    c.drop = chkdrop->isChecked();
    c.del = chkdel->isChecked();
    c.review = chkprev->isChecked();
    // The dialog's load becomes the last load's options, as the Data
    // Loader's own runs do.
    load_opts = table_export_options(c, load_opts);
}

std::string export_to_table_dialog::control_statement() {
    set_load_options();
    return build_load_spec(load_opts);
}

// Loads with the dialog's options and reports the end twice, in the status label and in a message
// box. Error and information styles are passed on to that box as they are; any other style is
// shown as a warning.
void export_to_table_dialog::run() {
    // Declared outside the try block, so it also covers the end message and the error report in
    // the handler.
    const flag_while_running loading(running_);
    try {
        set_load_options();
        // Abort is swapped against Run and Close for the load. Both the normal end and the handler
        // have to swap them back, or the dialog would stay locked.
        comabort->setEnabled(true);
        comok->setEnabled(false);
        comcan->setEnabled(false);
        label_status status(statmsg);
        // Lets the loader switch the Abort button on and off itself while it works.
        const abort_button abort = [this](bool on) { comabort->setEnabled(on); };
        const load_result out = run_load(load_opts, &status, abort, {}, {});
        statmsg->setText(to_q(out.message));
        comabort->setEnabled(false);
        comok->setEnabled(true);
        comcan->setEnabled(true);
        // The load's end message, offering its error report when rows failed.
        load_end_msg(out.message,
                     out.msg_style == msg_icon::error || out.msg_style == msg_icon::information
                         ? out.msg_style
                         : msg_icon::warning,
                     load_opts.reportfile);
    } catch (const std::exception& e) {
        comabort->setEnabled(false);
        comok->setEnabled(true);
        comcan->setEnabled(true);
        report_error("dbatabexp", e);
    }
}

}  // namespace vyx

#include "moc_export_to_table_dialog.cpp"
