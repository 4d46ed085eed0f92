/*
 * A window that lists objects in a grid, lets the user tick some, choose parts and options, and
 * shows the script generated for them, to be edited and saved. setvars must succeed first: it
 * builds the object definition that the grid, the parts list and generate all work from. generate
 * gathers the controls into a request, runs it on the UI thread and puts the result in the output
 * box. While it runs, the generating flag keeps out a second run and turns a close into an abort.
 * The Abort buttons, a close and a lost connection all stop it through the same flag, which the
 * run reads between objects.
 */
#include "admin/generate_ddl_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "admin/admin_ddl.h"
#include "admin/admin_definitions.h"
#include "admin/admin_list_rules.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_values.h"
#include "admin/generate_ddl_script.h"
#include "core/conn_table.h"
#include "core/grid_row_filter.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "core/text_basics.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"

namespace vyx {
namespace {

// Passed both when the position is restored in the constructor and when it is saved in closeEvent;
// the two must agree for the window to come back where it was.
constexpr int generate_ddl_window_slot = 18;
// The order is fixed by use: build makes check box i from caption i, and generate reads the boxes
// by index, so a caption moved here would change what its box does.
const char* const option_captions[6] = {
    "Generate Foreign Key DDL at end of script", "Generate View DDL at end of script",
    "Generate Trigger DDL at end of script",     "Include commented-out Drop statement",
    "Include full DDL for related objects",      "Ensure lines are less than 72 bytes"};
// A QPointer turns null by itself when the window is destroyed, so instance then makes a new one
// instead of returning a dead pointer.
QPointer<generate_ddl_window>& the_window() {
    static QPointer<generate_ddl_window> w;
    return w;
}

}  // namespace

// The window's controls and the state of its run. obj stays null until setvars succeeds, and
// generate does nothing without it. part_list runs parallel to the rows of lstparts: row i of the
// list stands for part_list[i], so the two must be filled together and in the same order.
struct generate_ddl_window::impl {
    generate_ddl_window* w = nullptr;
    std::unique_ptr<admobj> obj;
    std::vector<adm_ddl_part> part_list;
    platform::grid_widget* sg = nullptr;
    QLineEdit *txtfilter = nullptr, *txtfile = nullptr;
    QListWidget* lstparts = nullptr;
    QCheckBox* chk[6] = {};
    QComboBox *cmbterm = nullptr, *cmbtarget = nullptr;
    QPlainTextEdit* txtout = nullptr;
    QPushButton *comgen = nullptr, *comabort = nullptr, *comabort2 = nullptr, *comsave = nullptr,
                *combrowse = nullptr, *comexit = nullptr;
    std::unique_ptr<bar_status> statmsg;
    bool generating = false;
    // Set by the Abort buttons: the run under way stops before its next object.
    bool stop = false;
    std::string script;  // as generated, with its CR LF line ends

    // What Save writes: the script, or the user's edit of it with CR LF.
    std::string text_to_save() const {
        // The text box gives its lines back with LF alone, so both sides are compared without CR.
        // A script "a\r\nb" shows as "a\nb", counts as unedited and is saved exactly as generated;
        // edited to "a\nc" it is saved as "a\r\nc".
        const std::string shown = replace_all(from_q(txtout->toPlainText()), "\r", "");
        if (shown == replace_all(script, "\r", "")) return script;
        return replace_all(shown, "\n", "\r\n");
    }

    void build() {
        auto* central = new QWidget(w);
        auto* top = new QVBoxLayout(central);
        auto* split = new QSplitter(Qt::Horizontal, central);
        auto* left = new QWidget;
        auto* ll = new QVBoxLayout(left);
        auto* frow = new QHBoxLayout;
        frow->addWidget(new QLabel("Filter"));
        txtfilter = new QLineEdit;
        frow->addWidget(txtfilter, 1);
        ll->addLayout(frow);
        sg = new platform::grid_widget;
        ll->addWidget(sg, 1);
        split->addWidget(left);
        auto* right = new QWidget;
        auto* rl = new QVBoxLayout(right);
        rl->addWidget(new QLabel("Generate DDL for"));
        lstparts = new QListWidget;
        // In this mode a click switches one part on or off and leaves the others as they are.
        lstparts->setSelectionMode(QAbstractItemView::MultiSelection);
        rl->addWidget(lstparts, 1);
        for (int i = 0; i < 6; ++i) {
            chk[i] = new QCheckBox(option_captions[i]);
            rl->addWidget(chk[i]);
        }
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel("Statement terminator"), 0, 0);
        cmbterm = new QComboBox;
        // Editable, so that a terminator not in the list can be typed; generate reads the text,
        // not the index.
        cmbterm->setEditable(true);
        cmbterm->addItems({";", "go", "/"});
        grid->addWidget(cmbterm, 0, 1);
        grid->addWidget(new QLabel("Generate for"), 1, 0);
        cmbtarget = new QComboBox;
        grid->addWidget(cmbtarget, 1, 1);
        rl->addLayout(grid);
        split->addWidget(right);
        top->addWidget(split, 1);
        comgen = new QPushButton("Generate");
        comabort = new QPushButton("Abort");
        comexit = new QPushButton("Exit");
        top->addLayout(button_row(central, {comgen, comabort, comexit, row_stretch}));
        txtout = new QPlainTextEdit;
        txtout->setLineWrapMode(QPlainTextEdit::NoWrap);
        top->addWidget(txtout, 2);
        auto* filerow = new QHBoxLayout;
        filerow->addWidget(new QLabel("File"));
        txtfile = new QLineEdit;
        filerow->addWidget(txtfile, 1);
        combrowse = new QPushButton("...");
        comsave = new QPushButton("Save");
        comabort2 = new QPushButton("Abort");
        for (QPushButton* b : {combrowse, comsave, comabort2}) filerow->addWidget(b);
        top->addLayout(filerow);
        w->setCentralWidget(central);
        statmsg = std::make_unique<bar_status>(w->statusBar());
        // Needs comgen and both Abort buttons to exist already, and leaves the window idle:
        // Generate enabled, Abort disabled.
        set_running(false);
        // The connections from here on use the window as their context object, so Qt drops them
        // when it is destroyed and no handler runs on a deleted impl.
        QObject::connect(txtfilter, &QLineEdit::textChanged, w, [this] {
            std::int32_t shown = 0;
            do_filter(from_q(txtfilter->text()), sg->model(), statmsg.get(), -1, shown);
        });
        QObject::connect(comgen, &QPushButton::clicked, w, [this] { w->generate(); });
        for (QPushButton* b : {comabort, comabort2})
            QObject::connect(b, &QPushButton::clicked, w, [this] { w->abort(); });
        QObject::connect(comexit, &QPushButton::clicked, w, [this] { w->close(); });
        QObject::connect(combrowse, &QPushButton::clicked, w, [this] {
            const QString f = QFileDialog::getSaveFileName(w, "Save DDL", txtfile->text());
            // A cancelled dialog returns an empty name; the one already typed is then kept.
            if (!f.isEmpty()) txtfile->setText(f);
        });
        QObject::connect(comsave, &QPushButton::clicked, w,
                         [this] { w->save(from_q(txtfile->text())); });
    }
    // The one place that changes generating, so the flag and the buttons cannot disagree.
    void set_running(bool on) {
        generating = on;
        comabort->setEnabled(on);
        comabort2->setEnabled(on);
        comgen->setEnabled(!on);
    }
    void fill_targets() {
        cmbtarget->clear();
        // Connection numbers start at 1 and may have gaps, so each item carries its number as
        // data: with 1 and 3 in use, rows 0 and 1 hold 1 and 3. Read the data, not the row.
        for (int n = 1; n <= max_connections; ++n)
            if (conn_in_use(n)) cmbtarget->addItem(to_q(conns[n].conn_name), n);
        const int at = cmbtarget->findData(w->dbnum);
        if (at >= 0) cmbtarget->setCurrentIndex(at);
    }
};

// At most one window exists at a time. Without create the result is null when there is none. Under
// a main window it becomes a child there; standing alone, it is deleted when closed.
generate_ddl_window* generate_ddl_window::instance(bool create) {
    QPointer<generate_ddl_window>& w = the_window();
    if (!w && create) {
        w = new generate_ddl_window;
        if (main_window* m = main_mdi())
            m->add_child(w);
        else
            w->setAttribute(Qt::WA_DeleteOnClose);
    }
    return w;
}

generate_ddl_window::generate_ddl_window(QWidget* parent)
    : QMainWindow(parent), d(std::make_unique<impl>()) {
    // Set before build, which hangs the layout and the connections on w; build in turn comes
    // before close_on_escape, which is given the Abort button.
    d->w = this;
    setObjectName("admddl");
    setWindowTitle("Generate DDL");
    d->build();
    form_init(this, "admddl");
    close_on_escape(this, d->comabort);
    window_setpos(this, 3, generate_ddl_window_slot, "admddl", false, false);
}

generate_ddl_window::~generate_ddl_window() = default;

// Loads the window for the object its members describe: dbnum, dbgroup, actno, objtype, creator
// and selected_name must be set before the call. On failure the user is told, obj is left null so
// that generate does nothing, and the window is not shown by this call.
bool generate_ddl_window::setvars() {
    // The naming rules of this command, taken as it starts.
    const naming_rules names = user_naming_rules();
    d->obj = std::make_unique<admobj>();
    if (!d->obj->get_parms(dbgroup, dbnum, actno)) {
        msgbox("VYX admin component cannot find definition of object " + objtype);
        d->obj.reset();
        return false;
    }
    adm_pass_values pass{};
    pass[0] = creator;
    pass[1] = selected_name;
    adm_pass_parms(d->obj.get(), pass);
    setWindowTitle(to_q((conn_in_use(dbnum) ? conns[dbnum].conn_name + " - " : std::string()) +
                        "Generate DDL"));
    adm_set_gr_mult(dbgroup, d->sg->model(), d->obj.get(), true);
    d->sg->model().edit_appearance().editable = true;
    const adm_list_query q = admin_list_fill_query(names, dbnum, dbgroup, actno, d->obj.get());
    // With no query to run, the list is filled from the values passed to the object above.
    if (q.sql.empty())
        admin_list_passed_row(names, dbnum, d->sg->model(), d->obj.get());
    else
        adm_pop_grid_mult(names, dbnum, dbgroup, d->sg->model(), d->obj.get(), q, selected_name,
                          from_q(d->txtfilter->text()), d->statmsg.get(), true);
    d->sg->apply_appearance();
    d->lstparts->clear();
    d->part_list = adm_ddl_parts(d->obj.get());
    for (const adm_ddl_part& p : d->part_list) {
        auto* item = new QListWidgetItem(to_q(p.caption), d->lstparts);
        item->setSelected(p.selected);
    }
    d->fill_targets();
    show();
    return true;
}

void generate_ddl_window::generate() {
    // The generating test matters because events can be handled during a run, which is also how an
    // Abort click gets through.
    if (!d->obj || d->generating || !connection_open(dbnum)) return;
    // The cell editor is closed before the grid is read below.
    d->sg->end_edit(true);
    adm_ddl_script_request r;
    r.dbnum = dbnum;
    r.dbgroup = dbgroup;
    // With nothing selected the data is invalid and toInt gives 0, which the request takes as the
    // window's own connection.
    r.target_dbnum = d->cmbtarget->currentData().toInt();
    // The explorer's type is its own list code ("T"): the definition's word
    // is what finds the object's kind among another DBMS's definitions.
    r.objtype = d->obj->type_word(objtype);
    r.action_no = d->obj->ActionNo;
    r.obj = d->obj.get();
    r.terminator = adm_ddl_terminator(from_q(d->cmbterm->currentText()));
    for (int i = 0; i < d->lstparts->count(); ++i)
        if (d->lstparts->item(i)->isSelected())
            r.selected.push_back(d->part_list[static_cast<size_t>(i)]);
    const platform::grid_model& m = d->sg->model();
    const int schema = d->obj->Schema_Parmno, name = d->obj->Name_Parmno;
    for (int row = 1; row <= m.row_count(); ++row) {
        // A ticked row that is hidden is left out too: what is generated is what the user can see
        // ticked.
        if (m.row_hidden(row) || !adm_row_ticked(m, row)) continue;
        std::vector<std::string> pass(4);
        // Grid columns and parameter numbers start at 1, pass values at 0. The first four columns
        // are copied as they stand, then schema and name are put where the generator expects them:
        // with name in column 1 and schema in column 2, a row "T1", "S1" becomes "S1", "T1".
        for (int k = 1; k <= 4 && k <= d->obj->parm_count(); ++k)
            pass[static_cast<size_t>(k - 1)] = std::string(m.cell(row, k));
        if (schema > 0) pass[0] = std::string(m.cell(row, schema));
        if (name > 0) pass[1] = std::string(m.cell(row, name));
        r.objects.push_back(std::move(pass));
    }
    // Counts hidden and unticked rows as well, since the script weighs the ticked objects against
    // the whole list: 3 of 90 is enough to read schemas whole, 3 of 91 is not.
    r.listed = m.row_count();
    if (r.objects.empty()) {
        msgbox("No objects are ticked");
        return;
    }
    r.fk_at_end = d->chk[0]->isChecked();
    r.view_at_end = d->chk[1]->isChecked();
    r.trigger_at_end = d->chk[2]->isChecked();
    r.with_drop = d->chk[3]->isChecked();
    r.full_related = d->chk[4]->isChecked();
    r.short_lines = d->chk[5]->isChecked();
    r.status = d->statmsg.get();
    r.stop = &d->stop;
    d->set_running(true);
    // The window may be destroyed while the run handles events. d goes with it, so nothing of the
    // window may be touched after the run until guard has been tested.
    const QPointer<generate_ddl_window> guard(this);
    const adm_ddl_script_result s = adm_ddl_script(r);
    if (!guard) return;
    d->set_running(false);
    d->script = s.text;
    d->txtout->setPlainText(to_q(s.text));
    // A stopped run still shows the objects it finished: stopped in the third of five, the box
    // holds two and the status says "Aborted after 2 of 5 objects".
    d->statmsg->set_text(s.stopped ? "Aborted after " + std::to_string(s.done) + " of " +
                                         std::to_string(r.objects.size()) + " objects"
                                   : "DDL generated for " + std::to_string(s.done) + " objects");
}

// Writes the text as the box shows it now, edits included. A failure leaves the box and the script
// as they were, so the user can try another file name.
bool generate_ddl_window::save(const std::string& path) {
    const std::string err = adm_ddl_save(path, d->text_to_save());
    if (!err.empty()) {
        msgbox("The DDL could not be saved: " + err + "\r\nThe script is still in the window.");
        return false;
    }
    d->statmsg->set_text("DDL saved to " + path);
    return true;
}

// Only raises the flag; the run ends when it next looks. Raised while nothing runs it has no
// effect, because the next run clears it as it starts.
void generate_ddl_window::abort() {
    d->stop = true;
}

void generate_ddl_window::connection_closed(int closed) {
    // A generation under way reads the catalog of its connection: it stops.
    if (d->generating && (closed == dbnum || closed == d->cmbtarget->currentData().toInt()))
        abort();
    let_go_of_connection(dbnum, closed, this);
    reload_dbs_combo(d->cmbtarget);
}

platform::grid_widget* generate_ddl_window::grid() const {
    return d->sg;
}
QListWidget* generate_ddl_window::parts() const {
    return d->lstparts;
}
QCheckBox* generate_ddl_window::option(int i) const {
    // Null for a number outside 0 to 5, so callers must test the result.
    return i >= 0 && i < 6 ? d->chk[i] : nullptr;
}
QComboBox* generate_ddl_window::terminator() const {
    return d->cmbterm;
}
QComboBox* generate_ddl_window::target() const {
    return d->cmbtarget;
}
QPlainTextEdit* generate_ddl_window::output() const {
    return d->txtout;
}
std::string generate_ddl_window::status() const {
    return d->statmsg->text();
}

// A close during a run is refused and only asks the run to stop, because the run still uses the
// window's object, status and flag. The window stays open afterwards and has to be closed again.
// The position is saved only on a close that goes through.
void generate_ddl_window::closeEvent(QCloseEvent* event) {
    if (d->generating) {
        abort();
        event->ignore();
        return;
    }
    win_savepos(this, 3, generate_ddl_window_slot, false);
    form_unloaded(this);
    event->accept();
}

}  // namespace vyx

#include "moc_generate_ddl_window.cpp"
