/*
 * Provides two windows that make statements from a grid: one applies a chosen action to the ticked
 * objects, the other edits authorities and makes the grants and revokes for them. The functions
 * registered at the end create a window, place it, and call setvars, which loads the definition,
 * lays out the grid and does the first refresh. A run collects the statements, asks the run rule
 * to confirm them, keeps a copy in running and starts them; the callback later matches the results
 * with that copy. Reloading the grid, or changing the action or mode, empties the rule's
 * previewed.
 */
#include "admin/admin_list_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "admin/admin_actions.h"
#include "admin/admin_authorities.h"
#include "admin/admin_ddl.h"
#include "admin/admin_definitions.h"
#include "admin/admin_list_rules.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_run_rule.h"
#include "admin/admin_window_open.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_row_filter.h"
#include "core/host.h"
#include "core/pick_values.h"
#include "core/plural_text.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "window_kit/form_kinds.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/shared_menus.h"
#include "window_kit/window_helpers.h"

namespace vyx {
namespace {

// The slot is used both when the position is restored in setvars and when it is saved on closing,
// so the two uses must agree and the two windows must differ.
constexpr int admin_list_window_slot = 21;
constexpr int authorities_window_slot = 22;
const std::string no_definition = "VYX admin component cannot find definition of object ";

// The filter box of a list window: the text applied to the grid as typed.
QLineEdit* make_filter(QWidget* parent, QHBoxLayout* row, platform::grid_widget* grid,
                       QStatusBar* bar) {
    row->addWidget(new QLabel("Filter", parent));
    auto* box = new QLineEdit(parent);
    row->addWidget(box, 1);
    // The handler makes its own bar_status, because build calls this function before statmsg
    // exists. The grid pointer is copied into it, so the grid must have been created by then.
    QObject::connect(box, &QLineEdit::textChanged, parent, [box, grid, bar] {
        bar_status s(bar);
        std::int32_t shown = 0;
        do_filter(from_q(box->text()), grid->model(), &s, -1, shown);
    });
    return box;
}

// A row of buttons under the grid, each running its action; in order.
template <typename W>
void open_in_mdi(W* w) {
    // The windows are created without a parent. If there is no main window to take one over, it
    // has to delete itself on closing, or nothing would free it.
    if (main_window* m = main_mdi())
        m->add_child(w);
    else
        w->setAttribute(Qt::WA_DeleteOnClose);
}

}  // namespace

// ---- admin_list_window ----

struct admin_list_window::impl {
    admin_list_window* w = nullptr;
    // dbgroup and entry select the action's definition; dbnum is the connection that the list
    // query and the statements use.
    int dbgroup = 0, dbnum = 0, entry = 0;
    std::string objtype;
    // closed is set when the window closes and is tested by the run callback, since the object may
    // still exist after that.
    bool auth_mode = false, closed = false;
    QPointer<QWidget> caller;
    std::unique_ptr<admobj> obj;
    // Kept in the order of the combo box items, because the box's current index is used directly
    // as an index here.
    std::vector<admin_list_choice> choices;
    platform::grid_widget* sg = nullptr;
    QComboBox* cmbaction = nullptr;
    QLineEdit* txtfilter = nullptr;
    std::unique_ptr<bar_status> statmsg;
    adm_run_rule rule;
    std::vector<genned_sql> running;  // the statements of the run under way

    void build() {
        auto* central = new QWidget(w);
        auto* top = new QVBoxLayout(central);
        auto* head = new QHBoxLayout;
        head->addWidget(new QLabel("Action", central));
        cmbaction = new QComboBox(central);
        head->addWidget(cmbaction, 1);
        // Created before the filter box, whose handler needs the pointer. Adding it to the layout
        // below gives it its parent.
        sg = new platform::grid_widget;
        txtfilter = make_filter(central, head, sg, w->statusBar());
        top->addLayout(head);
        top->addWidget(sg, 1);
        top->addLayout(
            button_row(central, {row_button{"Select All", [this] { tick_shown(true); }},
                                 row_button{"Clear All", [this] { tick_shown(false); }},
                                 row_button{"Preview SQL", [this] { w->preview(); }},
                                 row_button{"Run ", [this] { w->run(); }},
                                 row_button{"Refresh", [this] { w->refresh(); }},
                                 row_button{"Exit", [this] { w->close(); }}, row_stretch}));
        w->setCentralWidget(central);
        statmsg = std::make_unique<bar_status>(w->statusBar());
        // What was previewed belonged to the action chosen before, so it must not count for the
        // new one.
        QObject::connect(cmbaction, &QComboBox::currentIndexChanged, w,
                         [this] { rule.previewed.clear(); });
    }
    // Rows hidden by the filter keep the tick they have. With ten rows and three shown, Select All
    // touches just those three.
    void tick_shown(bool on) {
        platform::grid_model& m = sg->model();
        for (int r = 1; r <= m.row_count(); ++r)
            if (!m.row_hidden(r)) adm_set_tick(m, r, on);
    }
    // Reads the chosen action's definition into a temporary object, so that obj, which describes
    // the list itself, is not disturbed. With nothing chosen or no definition found the result is
    // empty, and admin_list_statements then makes no statements.
    std::string chosen_template() {
        const int i = cmbaction->currentIndex();
        if (i < 0 || static_cast<size_t>(i) >= choices.size()) return "";
        admobj a;
        if (!a.get_parms(dbgroup, dbnum, choices[static_cast<size_t>(i)].action)) return "";
        return a.DelSQL;
    }
};

admin_list_window::admin_list_window(QWidget* parent)
    : QMainWindow(parent), d(std::make_unique<impl>()) {
    // Must be set before build, which uses w as the parent of the widgets and as the context of
    // its connections.
    d->w = this;
    setObjectName("admmult");
    d->build();
}

// Defaulted here and not in the class, because the unique_ptr needs the complete impl type to
// destroy it.
admin_list_window::~admin_list_window() = default;

// Meant to be called once per window: the combo box is not emptied first, so a second call would
// put its items out of step with choices. On false the window has no object and the caller is
// expected to close it.
bool admin_list_window::setvars(int dbgroup, int dbnum, int entry, const adm_pass_values& pass,
                                QWidget* caller, const std::string& objtype, bool auth_mode) {
    d->dbgroup = dbgroup;
    d->dbnum = dbnum;
    d->entry = entry;
    d->caller = caller;
    d->auth_mode = auth_mode;
    d->obj = std::make_unique<admobj>();
    if (!d->obj->get_parms(dbgroup, dbnum, entry)) {
        msgbox(no_definition + adm_get_oneparm(dbgroup, entry, "obj"));
        // Without the object, refresh and statements return early, so a window whose setup failed
        // does nothing.
        d->obj.reset();
        return false;
    }
    // The handed over values must be in the object before refresh, which expands the list query
    // against them and preselects the name in ObjParms 2.
    adm_pass_parms(d->obj.get(), pass);
    d->objtype = objtype.empty() ? d->obj->obj : objtype;
    // The number is checked before it indexes conns. A connection "TEST" and an action "Tables"
    // give "TEST - Tables"; without a valid connection the caption is just "Tables".
    setWindowTitle(to_q((valid_dbnum(dbnum) ? conns[dbnum].conn_name + " - " : std::string()) +
                        adm_entry(dbgroup, entry).action_name));
    form_init(this, "admmult");
    close_on_escape(this);
    window_setpos(this, 3, admin_list_window_slot, "admmult", false, false);
    d->choices = admin_list_choices(dbnum, dbgroup, d->objtype);
    for (const admin_list_choice& c : d->choices) d->cmbaction->addItem(to_q(c.caption));
    adm_set_gr_mult(dbgroup, d->sg->model(), d->obj.get(), true);
    // The grid as a whole must accept edits for the ticks to work. The parameter columns were made
    // read-only by the layout, which leaves the tick column as the one to edit.
    d->sg->model().edit_appearance().editable = true;
    // Statements remember their row by number, so sorting during a run would make the outcomes
    // untick other rows.
    d->sg->model().edit_appearance().heading_sort = false;
    d->txtfilter->setVisible(d->obj->DoFilter);
    show();
    refresh();
    return true;
}

void admin_list_window::refresh() {
    // The naming rules of this command, taken as it starts.
    const naming_rules names = user_naming_rules();
    if (!d->obj || !connection_open(d->dbnum)) return;
    const adm_list_query q =
        admin_list_fill_query(names, d->dbnum, d->dbgroup, d->entry, d->obj.get());
    // No query text means the kind has nothing to list from, and the object handed over becomes
    // the single row. Otherwise the text in the filter box is passed along, so a refresh keeps the
    // filter in force.
    if (q.sql.empty())
        admin_list_passed_row(names, d->dbnum, d->sg->model(), d->obj.get());
    else
        adm_pop_grid_mult(names, d->dbnum, d->dbgroup, d->sg->model(), d->obj.get(), q,
                          d->obj->ObjParms.get(2), from_q(d->txtfilter->text()), d->statmsg.get(),
                          true);
    d->sg->apply_appearance();
    // The rows may differ from those the preview was made for.
    d->rule.previewed.clear();
}

std::vector<genned_sql> admin_list_window::statements() {
    if (!d->obj) return {};
    // An edit still open in the grid is ended first, since the ticks are read from the model.
    d->sg->end_edit(true);
    return admin_list_statements(user_naming_rules(), d->dbnum, d->sg->model(), d->obj.get(),
                                 d->chosen_template());
}

void admin_list_window::preview() {
    const auto stmts = statements();
    if (stmts.empty()) {
        msgbox("No objects are ticked");
        return;
    }
    d->rule.preview(this, d->dbnum, stmts);
}

void admin_list_window::run() {
    if (!connection_open(d->dbnum)) return;
    const auto stmts = statements();
    if (stmts.empty()) {
        msgbox("No objects are ticked");
        return;
    }
    if (!d->rule.confirm(this, d->dbnum, stmts)) return;
    // Stored before the run starts, because the callback finds the row of each outcome through
    // this list.
    d->running = stmts;
    // The run may outlast the window. The guard turns null once the window is deleted, and closed
    // covers a window that is closed but not yet deleted.
    adm_run_in_window(d->dbnum, stmts, false,
                      [guard = QPointer<admin_list_window>(this)](const std::string& outcomes,
                                                                  const std::vector<std::string>&) {
                          if (guard && !guard->d->closed) guard->process_results(outcomes);
                      });
}

// Pairs the outcomes with running by position and then empties it, so the same outcomes cannot
// clear ticks twice. The objects_changed hook is optional and is called once per run, however many
// statements succeeded, but not when none did.
void admin_list_window::process_results(const std::string& outcomes) {
    admin_list_process_results(d->sg->model(), d->running, outcomes);
    d->running.clear();
    d->rule.previewed.clear();
    // The objects' statements changed what the connection holds.
    if (outcomes.find('Y') != std::string::npos && admin_hooks().objects_changed)
        admin_hooks().objects_changed(d->dbnum);
}

platform::grid_widget* admin_list_window::grid() const {
    return d->sg;
}
QComboBox* admin_list_window::actions() const {
    return d->cmbaction;
}
QLineEdit* admin_list_window::filter() const {
    return d->txtfilter;
}
std::string admin_list_window::status() const {
    return d->statmsg->text();
}

int admin_list_window::form_dbnum() const {
    return d->dbnum;
}

void admin_list_window::connection_closed(int dbnum) {
    let_go_of_connection(d->dbnum, dbnum, this);
}

void admin_list_window::closeEvent(QCloseEvent* event) {
    // Set first, so that outcomes arriving from here on are dropped by the run callback.
    d->closed = true;
    win_savepos(this, 3, admin_list_window_slot, false);
    form_unloaded(this);
    event->accept();
}

// ---- authorities_window ----

struct authorities_window::impl {
    authorities_window* w = nullptr;
    int dbgroup = 0, dbnum = 0, entry = 0;
    // loading is true while refresh fills the grid; it turns away a second refresh and any attempt
    // to close.
    bool closed = false, loading = false;
    QPointer<QWidget> caller;
    // Null until setvars has found the definition; the methods that need it test for that.
    std::unique_ptr<admobj> auth;
    platform::grid_widget* sg = nullptr;
    QLineEdit *txtauthid = nullptr, *txtfilter = nullptr;
    // The index is the mode number passed to adm_gen_auth_sql: 0 for changes, 1 for grant all, 2
    // for revoke all.
    QRadioButton* optmode[3] = {};
    QPushButton *comref = nullptr, *comusers = nullptr, *comschema = nullptr;
    std::unique_ptr<bar_status> statmsg;
    adm_run_rule rule;
    std::vector<genned_sql> running;
    std::string users_sql;
    std::string skeleton[2];  // the GRANT and REVOKE templates in use

    int gen_mode() const {
        for (int i = 0; i < 3; ++i)
            if (optmode[i]->isChecked()) return i;
        return 0;
    }
    void build() {
        auto* central = new QWidget(w);
        auto* top = new QVBoxLayout(central);
        auto* head = new QHBoxLayout;
        head->addWidget(new QLabel("Authorization ID", central));
        txtauthid = new QLineEdit(central);
        head->addWidget(txtauthid);
        const char* const modes[] = {"Changes", "Grant all", "Revoke all"};
        auto* group = new QButtonGroup(central);
        for (int i = 0; i < 3; ++i) {
            optmode[i] = new QRadioButton(modes[i], central);
            // The button's id equals its index in optmode, so the two numberings stay the same.
            group->addButton(optmode[i], i);
            head->addWidget(optmode[i]);
        }
        optmode[0]->setChecked(true);
        sg = new platform::grid_widget;
        txtfilter = make_filter(central, head, sg, w->statusBar());
        top->addLayout(head);
        top->addWidget(sg, 1);
        // Three buttons are also stored through the pointers given here: setvars shows or hides
        // Add Users and Schema, and refresh disables Refresh while it works.
        top->addLayout(button_row(
            central,
            {row_button{"Add Users", [this] { w->add_users(); }, false, nullptr, &comusers},
             row_button{"Schema...", [this] { w->add_objects(); }, false, nullptr, &comschema},
             row_button{"Preview SQL", [this] { w->preview(); }},
             row_button{"Run ", [this] { w->run(); }},
             row_button{"Refresh", [this] { w->refresh(); }, false, nullptr, &comref},
             row_button{"Exit", [this] { w->close(); }}, row_stretch}));
        w->setCentralWidget(central);
        statmsg = std::make_unique<bar_status>(w->statusBar());
        QObject::connect(group, &QButtonGroup::idClicked, w,
                         [this](int) { rule.previewed.clear(); });
        register_menus(w, w->menuBar());
        QMenu* view = w->menuBar()->addMenu("&View");
        const char* const what[] = {"View / edit &GRANT skeleton SQL",
                                    "View / edit &REVOKE skeleton SQL"};
        // The menu entries follow the order of skeleton, so i picks the matching template: 0 for
        // GRANT, 1 for REVOKE.
        for (int i = 0; i < 2; ++i)
            QObject::connect(view->addAction(what[i]), &QAction::triggered, w,
                             [this, i] { w->edit_skeleton(i); });
        // The rules for an entry are in adm_auth_cell_edited; here a false result only brings up
        // the message.
        QObject::connect(sg, &platform::grid_widget::after_edit, w,
                         [this](std::int32_t row, std::int32_t col) {
                             if (!adm_auth_cell_edited(sg->model(), auth.get(), row, col))
                                 msgbox("An authority is Y, G or N");
                         });
    }
};

authorities_window::authorities_window(QWidget* parent)
    : QMainWindow(parent), d(std::make_unique<impl>()) {
    d->w = this;
    setObjectName("admauth");
    d->build();
}

authorities_window::~authorities_window() = default;

bool authorities_window::setvars(int dbgroup, int dbnum, int entry, const adm_pass_values& pass,
                                 QWidget* caller, const std::string& objtype) {
    (void)objtype;
    d->dbgroup = dbgroup;
    d->dbnum = dbnum;
    d->entry = entry;
    d->caller = caller;
    d->auth = std::make_unique<admobj>();
    if (!d->auth->get_parms(dbgroup, dbnum, entry)) {
        msgbox(no_definition + adm_get_oneparm(dbgroup, entry, "obj"));
        d->auth.reset();
        return false;
    }
    adm_pass_parms(d->auth.get(), pass);
    // The definition's first query supplies the GRANT template and the second the REVOKE one. They
    // are copied, so later edits apply to this window alone. A definition with fewer than two
    // leaves a template empty, and statements then returns nothing.
    for (size_t i = 0; i < 2 && i < d->auth->sql.size(); ++i) d->skeleton[i] = d->auth->sql[i]->sql;
    setWindowTitle(to_q(adm_window_caption(dbnum, d->auth.get(), "oth")));
    form_init(this, "admauth");
    close_on_escape(this);
    window_setpos(this, 3, authorities_window_slot, "admauth", false, false);
    adm_set_gr_auth(dbgroup, d->sg->model(), d->auth.get());
    d->sg->model().edit_appearance().heading_sort = false;
    // Empty text means there is no query to fetch users with, and the Add Users button is hidden.
    d->users_sql = adm_users_query(user_naming_rules(), dbnum, dbgroup, d->auth->ActionNo);
    d->comusers->setVisible(!d->users_sql.empty());
    // The schema picker only makes sense for a kind with a schema ("s") or name ("n") parameter;
    // one such parameter is enough to show the button.
    bool objects = false;
    for (const auto& p : d->auth->Parameters)
        if (p->Special_Type == "s" || p->Special_Type == "n") objects = true;
    d->comschema->setVisible(objects);
    show();
    refresh();
    return true;
}

void authorities_window::refresh() {
    if (!d->auth || d->loading || !connection_open(d->dbnum)) return;
    {
        // Both guards end with this block, also when filling the grid throws, so the window does
        // not stay marked as loading.
        const flag_while_running loading(d->loading);
        const disabled_while_running waiting({d->comref});
        adm_pop_grid_auth(user_naming_rules(), d->dbnum, d->dbgroup, &d->sg->model(), d->auth.get(),
                          d->statmsg.get());
    }
    d->sg->apply_appearance();
    d->rule.previewed.clear();
}

void authorities_window::add_users() {
    if (!d->auth || !connection_open(d->dbnum)) return;
    // A negative result means failure, and the status text is then left alone. Otherwise the text
    // gives the total number of rows in the grid, not the number added.
    if (adm_populate_users(d->dbnum, d->sg->model(), d->users_sql, d->auth.get(),
                           d->statmsg.get()) < 0)
        return;
    d->sg->apply_appearance();
    d->statmsg->set_text(plural_text("row", d->sg->model().row_count()) + " loaded");
}

void authorities_window::add_objects() {
    if (!d->auth || !connection_open(d->dbnum)) return;
    pick_request r;
    r.dbnum = d->dbnum;
    r.title = "Select Schema";
    r.schemas = true;
    r.single = false;
    r.caller = "A";
    const std::optional<pick_answer> picked = run_object_picker(r);
    // Cancelling the picker or answering without a schema name leaves the grid as it was.
    if (!picked || picked->name.empty()) return;
    adm_populate_tables(d->sg->model(), picked->name, picked->tablist, d->auth.get());
    d->sg->apply_appearance();
    d->statmsg->set_text(plural_text("row", d->sg->model().row_count()) + " loaded");
}

// A mode outside 0 to 2 leaves the buttons alone. Setting a button from code does not emit
// idClicked, so previewed has to be cleared here as well.
void authorities_window::set_gen_mode(int mode) {
    if (mode >= 0 && mode < 3) d->optmode[mode]->setChecked(true);
    d->rule.previewed.clear();
}

std::vector<genned_sql> authorities_window::statements() {
    // Both templates are required whatever the mode, so even "Grant all" yields nothing while the
    // REVOKE template is empty.
    if (!d->auth || d->skeleton[0].empty() || d->skeleton[1].empty()) return {};
    d->sg->end_edit(true);
    return adm_gen_auth_sql(user_naming_rules(), d->dbnum, &d->sg->model(), d->auth.get(),
                            d->gen_mode(), trim_blanks(from_q(d->txtauthid->text())),
                            d->skeleton[0], d->skeleton[1], d->statmsg.get());
}

void authorities_window::edit_skeleton(int which) {
    if (which < 0 || which > 1 || !d->auth) return;
    const char* const title[] = {"GRANT skeleton SQL", "REVOKE skeleton SQL"};
    const auto text = current_host().input_box(
        "The statement made for each change (<auth> stands for the privileges):", title[which],
        d->skeleton[which]);
    // Cancelling or entering only blanks keeps the present template, so a template cannot be
    // emptied this way.
    if (!text || trim_blanks(*text).empty()) return;
    d->skeleton[which] = *text;
    d->rule.previewed.clear();
}

void authorities_window::preview() {
    const auto stmts = statements();
    if (!stmts.empty()) d->rule.preview(this, d->dbnum, stmts);
}

void authorities_window::run() {
    if (!connection_open(d->dbnum)) return;
    const auto stmts = statements();
    // Confirmation is asked only when there is something to run; declining leaves running
    // untouched.
    if (stmts.empty() || !d->rule.confirm(this, d->dbnum, stmts)) return;
    d->running = stmts;
    adm_run_in_window(d->dbnum, stmts, true,
                      [guard = QPointer<authorities_window>(this)](
                          const std::string&, const std::vector<std::string>& results) {
                          if (guard && !guard->d->closed) guard->process_results(results);
                      });
}

// Uses the result texts of the run, where the list window uses the one-character outcomes. They
// are matched with running, which must therefore be emptied only afterwards.
void authorities_window::process_results(const std::vector<std::string>& results) {
    adm_auth_process_results(d->sg->model(), d->running, results);
    d->running.clear();
    d->rule.previewed.clear();
}

platform::grid_widget* authorities_window::grid() const {
    return d->sg;
}
// The window keeps ownership. The pointer is null before setvars or after it failed, and is valid
// no longer than the window.
admobj* authorities_window::object() const {
    return d->auth.get();
}
std::string authorities_window::status() const {
    return d->statmsg->text();
}

int authorities_window::form_dbnum() const {
    return d->dbnum;
}

void authorities_window::connection_closed(int dbnum) {
    let_go_of_connection(d->dbnum, dbnum, this);
}

void authorities_window::closeEvent(QCloseEvent* event) {
    // Closing could delete the window while refresh is still writing to its grid, so the event is
    // refused until loading has ended.
    if (d->loading) {
        event->ignore();
        msgbox("Cannot close window while data is being loaded");
        return;
    }
    d->closed = true;
    win_savepos(this, 3, authorities_window_slot, false);
    form_unloaded(this);
    event->accept();
}

void register_admin_multi_windows() {
    adm_register_window("mult", [](const adm_open_request& r) {
        // The window is placed before setvars runs, because setvars shows it and by then it should
        // have its owner. When setvars returns false it has already told the user why, so the
        // window is simply closed.
        auto* w = new admin_list_window;
        open_in_mdi(w);
        if (!w->setvars(r.dbgroup, r.dbnum, r.action, r.pass, nullptr, r.objtype, false)) {
            w->close();
            return;
        }
        w->activateWindow();
    });
    // Follows the same steps as the list window; the object type is passed along, but this
    // window's setvars does not use it.
    adm_register_window("auth", [](const adm_open_request& r) {
        auto* w = new authorities_window;
        open_in_mdi(w);
        if (!w->setvars(r.dbgroup, r.dbnum, r.action, r.pass, nullptr, r.objtype)) {
            w->close();
            return;
        }
        w->activateWindow();
    });
}

}  // namespace vyx

#include "moc_admin_list_window.cpp"
