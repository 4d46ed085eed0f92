/*
 * Runs two grid-based admin windows: admmult applies one chosen action to the ticked rows, and
 * admauth turns edited privilege cells into GRANT and REVOKE statements. Each starts with setvars,
 * which loads the object definition, shapes the grid and finishes with refresh. Preview and run
 * both rebuild their list through statements(), so the SQL follows the grid as it stands at that
 * moment. A run stores its list in running, and the run window's callback passes the results to
 * process_results, which applies them to the grid against that stored list. The last function
 * makes both windows available to the admin dispatcher as "mult" and "auth".
 */
#include "admin/adm_mult_window.h"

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

#include "admin/adm_auth.h"
#include "admin/adm_ddl.h"
#include "admin/adm_dispatch.h"
#include "admin/adm_lookup.h"
#include "admin/adm_mult.h"
#include "admin/adm_object.h"
#include "admin/adm_run_rule.h"
#include "admin/adm_tables.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_row_filter.h"
#include "core/host.h"
#include "core/pick_values.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/dbamdi.h"
#include "shell/form_kinds.h"
#include "shell/form_setup.h"
#include "shell/forms.h"
#include "shell/shared_menus.h"
#include "shell/window_helpers.h"

namespace vyx {
namespace {

// The same number goes to window_setpos on opening and to win_savepos on closing, so the two calls
// have to stay in step for each window.
constexpr int admmult_slot = 21;
constexpr int admauth_slot = 22;
const std::string no_definition = "VYX admin component cannot find definition of object ";

// The filter box of a list window: the text applied to the grid as typed.
QLineEdit* make_filter(QWidget* parent, QHBoxLayout* row, platform::grid_widget* grid,
                       QStatusBar* bar) {
    row->addWidget(new QLabel("Filter", parent));
    auto* box = new QLineEdit(parent);
    row->addWidget(box, 1);
    // The parent is the context object, so the connection ends with it. A bar_status is made for
    // each change of text, and the count do_filter returns in shown is not used here.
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
    // Under the main window the new window becomes a child. Without one it stands alone and must
    // delete itself on close, because the openers at the end keep no pointer to it.
    if (dbamdi* m = main_mdi())
        m->add_child(w);
    else
        w->setAttribute(Qt::WA_DeleteOnClose);
}

}  // namespace

// ---- admmult ----

struct admmult::impl {
    admmult* w = nullptr;
    int dbgroup = 0, dbnum = 0, entry = 0;
    std::string objtype;
    // closed is set in closeEvent and read by the run callback, which may arrive after the window
    // has been closed but before it is deleted.
    bool auth_mode = false, closed = false;
    QPointer<QWidget> caller;
    // Null until setvars has loaded a definition, and null again if that load fails; refresh and
    // statements do nothing in that state.
    std::unique_ptr<admobj> obj;
    // Kept in the same order as the items of cmbaction, so the combo box index is also the index
    // into this list.
    std::vector<adm_mult_choice> choices;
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
        // The same ticks give different SQL under another action, so the remembered preview is
        // dropped.
        QObject::connect(cmbaction, &QComboBox::currentIndexChanged, w,
                         [this] { rule.previewed.clear(); });
    }
    // Rows count from 1. Rows hidden by the filter are skipped and keep the tick they had: with 5
    // rows of which 2 and 4 are hidden, Select All ticks 1, 3 and 5 only.
    void tick_shown(bool on) {
        platform::grid_model& m = sg->model();
        for (int r = 1; r <= m.row_count(); ++r)
            if (!m.row_hidden(r)) adm_set_tick(m, r, on);
    }
    // Loads the definition of the selected action into a temporary admobj and returns its DelSQL.
    // The result is empty when nothing is selected or the definition cannot be loaded.
    std::string chosen_template() {
        const int i = cmbaction->currentIndex();
        // Qt reports -1 for a combo box without a selection, so the sign is tested before the cast
        // to size_t.
        if (i < 0 || static_cast<size_t>(i) >= choices.size()) return "";
        admobj a;
        if (!a.get_parms(dbgroup, dbnum, choices[static_cast<size_t>(i)].action)) return "";
        return a.DelSQL;
    }
};

admmult::admmult(QWidget* parent) : QMainWindow(parent), d(std::make_unique<impl>()) {
    // build() parents its widgets to w and uses its status bar, so w has to be set first.
    d->w = this;
    setObjectName("admmult");
    d->build();
}

// Defaulted here and not in the class, because destroying the unique_ptr needs the complete impl
// type.
admmult::~admmult() = default;

// Returns false, after telling the user, when the definition cannot be loaded; the window has then
// not been shown and the opener closes it. On success the window is visible and its list has been
// requested.
bool admmult::setvars(int dbgroup, int dbnum, int entry, const adm_pass_values& pass,
                      QWidget* caller, const std::string& objtype, bool auth_mode) {
    d->dbgroup = dbgroup;
    d->dbnum = dbnum;
    d->entry = entry;
    d->caller = caller;
    d->auth_mode = auth_mode;
    d->obj = std::make_unique<admobj>();
    if (!d->obj->get_parms(dbgroup, dbnum, entry)) {
        msgbox(no_definition + adm_get_oneparm(dbgroup, entry, "obj"));
        // Dropping the half-loaded object makes a later refresh or statements call a no-op.
        d->obj.reset();
        return false;
    }
    // The passed values must be in the object before refresh, which builds the list query from it.
    adm_pass_parms(d->obj.get(), pass);
    // An object type given by the opener wins; an empty one falls back to the type in the
    // definition. The choice of actions below depends on the result.
    d->objtype = objtype.empty() ? d->obj->obj : objtype;
    // The connection name is put in front only for a valid dbnum, which also keeps conns from
    // being indexed out of range. A connection TEST with the action Drop gives "TEST - Drop", an
    // invalid number just "Drop".
    setWindowTitle(to_q((valid_dbnum(dbnum) ? conns[dbnum].conn_name + " - " : std::string()) +
                        adm_entry(dbgroup, entry).action_name));
    form_init(this, "admmult");
    window_setpos(this, 3, admmult_slot, "admmult", false, false);
    d->choices = adm_mult_choices(dbnum, dbgroup, d->objtype);
    for (const adm_mult_choice& c : d->choices) d->cmbaction->addItem(to_q(c.caption));
    adm_set_gr_mult(dbgroup, d->sg->model(), d->obj.get(), true);
    d->sg->model().edit_appearance().editable = true;
    d->sg->model().edit_appearance().heading_sort = false;
    d->txtfilter->setVisible(d->obj->DoFilter);
    show();
    refresh();
    return true;
}

// Fills the grid from one of two sources. If the definition yields a list query, its rows are
// loaded with the current filter text; if the query is empty, the grid gets a row made from the
// values passed to setvars.
void admmult::refresh() {
    if (!d->obj) return;
    const adm_list_query q = adm_mult_list_query(d->dbnum, d->dbgroup, d->entry, d->obj.get());
    if (q.sql.empty())
        adm_mult_passed_row(d->dbnum, d->sg->model(), d->obj.get());
    else
        adm_pop_grid_mult(d->dbnum, d->dbgroup, d->sg->model(), d->obj.get(), q,
                          d->obj->ObjParms.get(2), from_q(d->txtfilter->text()), d->statmsg.get(),
                          true);
    d->sg->apply_appearance();
    // The rows may differ from those the preview was made from, so it no longer applies.
    d->rule.previewed.clear();
}

// Builds one list from the ticked rows and the template of the selected action. It is empty
// without a loaded object, and preview and run then tell the user that nothing is ticked.
std::vector<genned_sql> admmult::statements() {
    if (!d->obj) return {};
    // Closes a cell editor that is still open before the model is read, so that the statements are
    // not built in the middle of an edit.
    d->sg->end_edit(true);
    return adm_mult_statements(d->dbnum, d->sg->model(), d->obj.get(), d->chosen_template());
}

void admmult::preview() {
    const auto stmts = statements();
    if (stmts.empty()) {
        msgbox("No objects are ticked");
        return;
    }
    d->rule.preview(this, d->dbnum, stmts);
}

void admmult::run() {
    const auto stmts = statements();
    if (stmts.empty()) {
        msgbox("No objects are ticked");
        return;
    }
    // The user confirms the very list that is run below; calling statements() again could give
    // another one if the grid changed in between.
    if (!d->rule.confirm(this, d->dbnum, stmts)) return;
    // Must be stored before the run starts, as process_results reads it when the callback comes.
    d->running = stmts;
    // The callback can outlive the window. The QPointer turns null once the window is deleted, and
    // the closed flag covers the time between closing and deletion.
    adm_run_in_window(d->dbnum, stmts, false,
                      [guard = QPointer<admmult>(this)](const std::string& outcomes,
                                                        const std::vector<std::string>&) {
                          if (guard && !guard->d->closed) guard->process_results(outcomes);
                      });
}

// Works from the list saved by run and not from a new statements() call, since ticks and action
// may have changed while the run was under way. Clearing previewed makes the next run start
// without a remembered preview.
void admmult::process_results(const std::string& outcomes) {
    adm_mult_process_results(d->sg->model(), d->running, outcomes);
    d->running.clear();
    d->rule.previewed.clear();
}

platform::grid_widget* admmult::grid() const {
    return d->sg;
}
QComboBox* admmult::actions() const {
    return d->cmbaction;
}
QLineEdit* admmult::filter() const {
    return d->txtfilter;
}
std::string admmult::status() const {
    return d->statmsg->text();
}

void admmult::closeEvent(QCloseEvent* event) {
    d->closed = true;
    win_savepos(this, 3, admmult_slot, false);
    form_unloaded(this);
    event->accept();
}

// ---- admauth ----

struct admauth::impl {
    admauth* w = nullptr;
    int dbgroup = 0, dbnum = 0, entry = 0;
    // loading is true while refresh fills the grid; it blocks a second refresh and makes
    // closeEvent refuse to close.
    bool closed = false, loading = false;
    QPointer<QWidget> caller;
    std::unique_ptr<admobj> auth;
    platform::grid_widget* sg = nullptr;
    QLineEdit *txtauthid = nullptr, *txtfilter = nullptr;
    // The index is the mode number given to adm_gen_auth_sql: 0 for changes, 1 for grant all, 2
    // for revoke all.
    QRadioButton* optmode[3] = {};
    QPushButton *comref = nullptr, *comusers = nullptr, *comschema = nullptr;
    std::unique_ptr<bar_status> statmsg;
    adm_run_rule rule;
    std::vector<genned_sql> running;
    // Set by setvars; when it is empty there is no query for users and the Add Users button is
    // hidden.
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
            group->addButton(optmode[i], i);
            head->addWidget(optmode[i]);
        }
        optmode[0]->setChecked(true);
        sg = new platform::grid_widget;
        txtfilter = make_filter(central, head, sg, w->statusBar());
        top->addLayout(head);
        top->addWidget(sg, 1);
        // The entries ending in an address store their button there, because setvars and refresh
        // later show, hide or disable those three.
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
        // idClicked comes from clicks only and not from setChecked, which is why set_gen_mode
        // clears the preview itself.
        QObject::connect(group, &QButtonGroup::idClicked, w,
                         [this](int) { rule.previewed.clear(); });
        register_menus(w, w->menuBar());
        QMenu* view = w->menuBar()->addMenu("&View");
        const char* const what[] = {"View / edit &GRANT skeleton SQL",
                                    "View / edit &REVOKE skeleton SQL"};
        // The index i selects both the menu text and the entry of skeleton: 0 is GRANT, 1 is
        // REVOKE.
        for (int i = 0; i < 2; ++i)
            QObject::connect(view->addAction(what[i]), &QAction::triggered, w,
                             [this, i] { w->edit_skeleton(i); });
        // auth is still null when this is connected, so the lambda fetches the pointer at each
        // edit. A false result means the cell did not hold an accepted value, and the user is told
        // which ones are.
        QObject::connect(sg, &platform::grid_widget::after_edit, w,
                         [this](std::int32_t row, std::int32_t col) {
                             if (!adm_auth_cell_edited(sg->model(), auth.get(), row, col))
                                 msgbox("An authority is Y, G or N");
                         });
    }
};

admauth::admauth(QWidget* parent) : QMainWindow(parent), d(std::make_unique<impl>()) {
    d->w = this;
    setObjectName("admauth");
    d->build();
}

admauth::~admauth() = default;

bool admauth::setvars(int dbgroup, int dbnum, int entry, const adm_pass_values& pass,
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
    // The first two statements of the definition serve as the GRANT and REVOKE templates. If it
    // has fewer, the remaining skeleton stays empty and statements() gives nothing until the user
    // enters one.
    for (size_t i = 0; i < 2 && i < d->auth->sql.size(); ++i) d->skeleton[i] = d->auth->sql[i]->sql;
    setWindowTitle(to_q(adm_window_caption(dbnum, d->auth.get(), "oth")));
    form_init(this, "admauth");
    window_setpos(this, 3, admauth_slot, "admauth", false, false);
    adm_set_gr_auth(dbgroup, d->sg->model(), d->auth.get());
    d->sg->model().edit_appearance().heading_sort = false;
    d->users_sql = adm_users_query(dbnum, dbgroup, d->auth->ActionNo);
    d->comusers->setVisible(!d->users_sql.empty());
    // The Schema button is offered only if at least one parameter has the special type "s" or "n".
    bool objects = false;
    for (const auto& p : d->auth->Parameters)
        if (p->Special_Type == "s" || p->Special_Type == "n") objects = true;
    d->comschema->setVisible(objects);
    show();
    refresh();
    return true;
}

// Returns at once if a load is already under way. Button and flag are set before the load and
// restored after it, so a second request cannot start filling the same grid.
void admauth::refresh() {
    if (!d->auth || d->loading) return;
    d->loading = true;
    d->comref->setEnabled(false);
    adm_pop_grid_auth(d->dbnum, d->dbgroup, &d->sg->model(), d->auth.get(), d->statmsg.get());
    d->comref->setEnabled(true);
    d->loading = false;
    d->sg->apply_appearance();
    d->rule.previewed.clear();
}

void admauth::add_users() {
    if (!d->auth) return;
    adm_populate_users(d->dbnum, d->sg->model(), d->users_sql, d->auth.get(), d->statmsg.get());
    d->sg->apply_appearance();
}

// The picker leaves its result in the shared pick_name and pick_tablist, so they are read right
// after it returns. If it is cancelled or no name was picked, the grid stays as it is.
void admauth::add_objects() {
    if (!d->auth) return;
    picker_request r;
    r.dbnum = d->dbnum;
    r.title = "Select Schema";
    r.schemas = true;
    r.single = false;
    r.caller = "A";
    if (!run_object_picker(r) || pick_name.empty()) return;
    adm_populate_tables(d->sg->model(), pick_name, pick_tablist, d->auth.get());
    d->sg->apply_appearance();
}

// A mode outside 0 to 2 leaves the selection alone, but the preview is dropped in either case.
void admauth::set_gen_mode(int mode) {
    if (mode >= 0 && mode < 3) d->optmode[mode]->setChecked(true);
    d->rule.previewed.clear();
}

// Needs both skeletons even when the mode uses one of them: with Grant all and an empty REVOKE
// template the result is still empty.
std::vector<genned_sql> admauth::statements() {
    if (!d->auth || d->skeleton[0].empty() || d->skeleton[1].empty()) return {};
    d->sg->end_edit(true);
    adm_gen_auth_sql(d->dbnum, &d->sg->model(), d->auth.get(), d->gen_mode(),
                     trim_blanks(from_q(d->txtauthid->text())), d->skeleton[0], d->skeleton[1],
                     d->statmsg.get());
    // The generator leaves its output in the shared genned_sql_list. Returning by value gives the
    // caller a copy that a later generation cannot change.
    return genned_sql_list;
}

void admauth::edit_skeleton(int which) {
    if (which < 0 || which > 1 || !d->auth) return;
    const char* const title[] = {"GRANT skeleton SQL", "REVOKE skeleton SQL"};
    const auto text = current_host().input_box(
        "The statement made for each change (<auth> stands for the privileges):", title[which],
        d->skeleton[which]);
    // Cancel and blank input both keep the old template, so a skeleton cannot be emptied here. A
    // new text is held in this window only; the loaded definition is not altered.
    if (!text || trim_blanks(*text).empty()) return;
    d->skeleton[which] = *text;
    d->rule.previewed.clear();
}

void admauth::preview() {
    const auto stmts = statements();
    if (!stmts.empty()) d->rule.preview(this, d->dbnum, stmts);
}

void admauth::run() {
    const auto stmts = statements();
    // An empty list ends the run silently, unlike in admmult, where a message is shown.
    if (stmts.empty() || !d->rule.confirm(this, d->dbnum, stmts)) return;
    d->running = stmts;
    adm_run_in_window(d->dbnum, stmts, true,
                      [guard = QPointer<admauth>(this)](const std::string&,
                                                        const std::vector<std::string>& results) {
                          if (guard && !guard->d->closed) guard->process_results(results);
                      });
}

// Receives one vector of results where admmult gets a single string, and applies it against the
// list that run saved.
void admauth::process_results(const std::vector<std::string>& results) {
    adm_auth_process_results(d->sg->model(), d->running, results);
    d->running.clear();
    d->rule.previewed.clear();
}

platform::grid_widget* admauth::grid() const {
    return d->sg;
}
// The window keeps ownership. The pointer is null before setvars and after a failed one, and a new
// setvars call invalidates it.
admobj* admauth::object() const {
    return d->auth.get();
}
std::string admauth::status() const {
    return d->statmsg->text();
}

void admauth::closeEvent(QCloseEvent* event) {
    // The load is still writing to the grid and the members of this window, so the close is
    // refused, not postponed; the user has to close again afterwards.
    if (d->loading) {
        event->ignore();
        msgbox("Cannot close window while data is being loaded");
        return;
    }
    d->closed = true;
    win_savepos(this, 3, admauth_slot, false);
    form_unloaded(this);
    event->accept();
}

void register_admin_multi_windows() {
    adm_register_window("mult", [](const adm_open_request& r) {
        auto* w = new admmult;
        // Comes before setvars because setvars shows the window, which should by then have its
        // place inside the main window.
        open_in_mdi(w);
        if (!w->setvars(r.dbgroup, r.dbnum, r.action, r.pass, nullptr, r.objtype, false)) {
            // setvars has already shown the reason, so the empty window is closed without another
            // message.
            w->close();
            return;
        }
        w->activateWindow();
    });
    adm_register_window("auth", [](const adm_open_request& r) {
        auto* w = new admauth;
        open_in_mdi(w);
        if (!w->setvars(r.dbgroup, r.dbnum, r.action, r.pass, nullptr, r.objtype)) {
            w->close();
            return;
        }
        w->activateWindow();
    });
}

}  // namespace vyx
