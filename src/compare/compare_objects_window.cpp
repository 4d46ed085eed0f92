/*
 * Compares one database object, or the objects of a whole schema, between two connections and lets
 * the user go down from a result mark to the single parameter values. Control starts in setvars,
 * which loads the definitions of both sides and the list of entries to compare; the window is not
 * usable without it. compare passes these and the chosen options to the compare engine, which
 * fills the results grid. drill_down then takes the detail text stored with a result cell and
 * spreads it over the two lower grids. The state shared by these steps is in impl, where index 0
 * is the first side and 1 the second.
 */
#include "compare/compare_objects_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "admin/admin_window_open.h"
#include "compare/compare_detail_window.h"
#include "compare/compare_grid_menus.h"
#include "compare/datacomp_options.h"
#include "compare/objcomp.h"
#include "compare/objcomp_options.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/general.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/names.h"
#include "core/pick_values.h"
#include "core/plural_text.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqltext/ident_quote.h"
#include "window_kit/form_kinds.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/image_store.h"
#include "window_kit/list_filter_dialog.h"
#include "window_kit/run_scope.h"
#include "window_kit/shared_menus.h"
#include "window_kit/window_fit.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Used both to restore and to save the window position; the two calls must agree on it.
constexpr int compare_objects_window_slot = 24;
const std::string not_available = "Data is not available for this object";

// The status words with their pictures and legend texts.
struct mark {
    // Just the address is taken, so the table does not depend on the status strings being
    // constructed before it.
    const std::string* word;
    const char* picture;
    const char* legend;
};
// Legend row r shows marks[r - 1]. The constructor sets up four legend rows by number, so a new
// entry here needs that count raised too.
const mark marks[] = {{&objcomp_status::ok, "OK", "Compares OK"},
                      {&objcomp_status::notok, "cross", "Differences found"},
                      {&objcomp_status::notcomp, "point", "Not compared"},
                      {&objcomp_status::zero, "zero", "No objects to compare"}};

// The status word is itself the style name. Giving a cell its status as style shows the picture,
// and reading the style back gives the status, which compare and show_only_differences rely on.
// Without all, just the OK and not-OK styles are made, and a style already there keeps its
// settings.
void create_styles(platform::grid_model& g, bool all) {
    for (const mark& m : marks) {
        if (!all && *m.word != objcomp_status::ok && *m.word != objcomp_status::notok) continue;
        if (g.has_style(*m.word)) continue;
        platform::grid_style& s = g.edit_style(*m.word);
        s.picture = m.picture;
        s.alignment = platform::align::centre;
    }
}

std::string sql_upper(std::string text) {
    // The search goes on behind the three letters just written; starting again at p could find the
    // same word forever.
    for (std::size_t p = ifind(text, "sql"); p != std::string::npos; p = ifind(text, "sql", p + 3))
        text.replace(p, 3, "SQL");
    return text;
}

QGroupBox* frame(const char* title, QWidget* parent) {
    return new QGroupBox(QObject::tr(title), parent);
}

}  // namespace

// The arrays are indexed by side: 0 is the object the window was opened on, 1 the one it is
// compared to.
struct compare_objects_window::impl {
    std::unique_ptr<admobj> obj[2];
    int dbnum[2] = {0, 0}, group[2] = {0, 0}, actno[2] = {0, 0};
    std::string schema[2], name[2], schema_id[2], name_id[2];
    std::string second_dbname, obj_kind = "object", obj_title, obj_plural;
    bool all_objects = false, has_schema = false, running = false, discarded = false;
    // Set by Abort: the compare under way stops at the next object.
    bool stop = false;
    // The profile group that obj[1] was loaded for, 0 before any load. A second connection of the
    // same group keeps the loaded definition.
    int obj2_group = 0;
    // One entry per line of lstcomp in the same order, so a list row is used directly as an index
    // here. Both must be rebuilt together.
    std::vector<objcomp_item> items;
    // The entries of the results columns, in column order from column 3.
    std::vector<objcomp_item> columns;
    std::unique_ptr<label_status> status;
    // The grid that Print, Select All and Copy act on: the last one to get the focus or a right
    // click.
    platform::grid_widget* current_grid = nullptr;
    // The object names as last resolved. object_typed compares with them to tell a real edit from
    // the focus merely leaving the box.
    std::string focus_text[2];
};

// Builds the widgets and their connections but loads no object; setvars has to follow before the
// window is of use. Each handler for a pair of boxes captures its side i by value, since the loop
// variable is gone when the handler runs.
compare_objects_window::compare_objects_window(QWidget* parent)
    : QMainWindow(parent), d(std::make_unique<impl>()) {
    setWindowTitle(tr("Compare Objects"));
    form_init(this, "admcompare");
    ss = new QTabWidget(this);
    setCentralWidget(ss);

    auto* options = new QWidget(ss);
    auto* ol = new QVBoxLayout(options);
    QGroupBox* f1 = frame("Compare", options);
    auto* g1 = new QGridLayout(f1);
    txtdbs0 = new QLineEdit(f1);
    txtdbs0->setReadOnly(true);
    cmbdbs = new QComboBox(f1);
    optcomp[0] = new QRadioButton(tr("Single object"), f1);
    optcomp[1] = new QRadioButton(tr("All "), f1);
    optcomp[0]->setChecked(true);
    g1->addWidget(txtdbs0, 0, 0);
    g1->addWidget(new QLabel(tr("to"), f1), 0, 1);
    g1->addWidget(cmbdbs, 0, 2);
    g1->addWidget(optcomp[0], 1, 0);
    g1->addWidget(optcomp[1], 1, 2);
    frmtab = frame("", f1);
    auto* gt = new QGridLayout(frmtab);
    frmschema = frame("", f1);
    auto* gs = new QGridLayout(frmschema);
    for (int i = 0; i < 2; ++i) {
        txtobj[i] = new QLineEdit(frmtab);
        comsel[i] = new QPushButton(tr("..."), frmtab);
        comsel[i]->setFixedWidth(30);
        gt->addWidget(txtobj[i], i, 0);
        gt->addWidget(comsel[i], i, 1);
        txtschema[i] = new QLineEdit(frmschema);
        txtschema[i]->setReadOnly(true);
        connect(comsel[i], &QPushButton::clicked, this, [this, i] { pick(i); });
        connect(txtobj[i], &QLineEdit::editingFinished, this, [this, i] { object_typed(i); });
    }
    gs->addWidget(txtschema[0], 0, 0);
    gs->addWidget(txtschema[1], 1, 0);
    gs->addWidget(new QLabel(tr("Filter"), frmschema), 2, 0);
    txtfilter = new QLineEdit(frmschema);
    txtfilter->installEventFilter(this);
    gs->addWidget(txtfilter, 3, 0);
    g1->addWidget(frmtab, 2, 0, 1, 3);
    g1->addWidget(frmschema, 3, 0, 1, 3);
    ol->addWidget(f1);

    QGroupBox* f2 = frame("What to Compare", options);
    auto* g2 = new QGridLayout(f2);
    lstcomp = new QListWidget(f2);
    lstcomp->setSelectionMode(QAbstractItemView::MultiSelection);
    lstobjparm = new QListWidget(f2);
    lstobjparm->setSelectionMode(QAbstractItemView::MultiSelection);
    lblparm = new QLabel(tr("Parameters to compare"), f2);
    g2->addWidget(lstcomp, 0, 0, 2, 1);
    g2->addWidget(lblparm, 0, 1);
    g2->addWidget(lstobjparm, 1, 1);
    g2->addWidget(new QLabel(tr("Do not change without good reason"), f2), 2, 1);
    ol->addWidget(f2);
    connect(lstcomp, &QListWidget::itemClicked, this, [this] { entry_clicked(); });
    connect(lstobjparm, &QListWidget::itemClicked, this, [this] { parameter_clicked(); });

    QGroupBox* f3 = frame("Other Options", options);
    auto* g3 = new QVBoxLayout(f3);
    chkcols = new QCheckBox(tr("For Columns, compare by column name"), f3);
    chkcase = new QCheckBox(tr("Ignore case when comparing"), f3);
    fprpt = frame("Write Report File", f3);
    fprpt->setCheckable(true);
    auto* gr = new QGridLayout(fprpt);
    txtfname = new QLineEdit(fprpt);
    auto* comfsel = new QPushButton(tr("..."), fprpt);
    comfsel->setFixedWidth(30);
    auto* comview = new QPushButton(tr("View "), fprpt);
    chkrptdiffs = new QCheckBox(tr("Only report on differences"), fprpt);
    chkrptd = new QCheckBox(tr("Detailed report"), fprpt);
    chkrpts = new QCheckBox(tr("Show report when finished"), fprpt);
    gr->addWidget(txtfname, 0, 0);
    gr->addWidget(comfsel, 0, 1);
    gr->addWidget(comview, 0, 2);
    gr->addWidget(chkrptdiffs, 1, 0);
    gr->addWidget(chkrptd, 2, 0);
    gr->addWidget(chkrpts, 3, 0);
    for (QWidget* w : {static_cast<QWidget*>(chkcols), static_cast<QWidget*>(chkcase),
                       static_cast<QWidget*>(fprpt)})
        g3->addWidget(w);
    ol->addWidget(f3);
    connect_report_file_buttons(this, comfsel, comview, txtfname);

    comcomp = new QPushButton(tr("Compare"), options);
    comabort = new QPushButton(tr("Abort"), options);
    comabort->setEnabled(false);
    comclose = new QPushButton(tr("Close"), options);
    ol->addLayout(button_row(options, {row_stretch, comcomp, comabort, comclose}));
    connect(comcomp, &QPushButton::clicked, this, [this] { compare(); });
    connect(comabort, &QPushButton::clicked, this, [this] {
        // Two signals are needed: request_abort goes to the general abort mechanism, while d->stop
        // is the flag whose address compare hands to the engine.
        request_abort(this);
        d->stop = true;
    });
    connect(comclose, &QPushButton::clicked, this, &QWidget::close);
    // While the objects are compared Esc and the close box click Abort and
    // the window stays.
    close_stops_run(this, comabort);
    connect(optcomp[0], &QRadioButton::clicked, this, [this] { set_mode(false); });
    connect(optcomp[1], &QRadioButton::clicked, this, [this] { set_mode(true); });
    connect(cmbdbs, &QComboBox::activated, this, [this] { second_connection_changed(); });
    ss->addTab(options, tr("Options"));

    auto* results = new QWidget(ss);
    auto* rl = new QVBoxLayout(results);
    rl->addWidget(
        new QLabel(tr("Result of compare. Note: click on the tick or cross to get the compare "
                      "detail"),
                   results));
    auto* split = new QSplitter(Qt::Vertical, results);
    auto* top = new QWidget(split);
    auto* tl = new QHBoxLayout(top);
    tl->setContentsMargins(0, 0, 0, 0);
    sgresults = new platform::grid_widget(top);
    sglegend = new platform::grid_widget(top);
    sglegend->setMaximumWidth(220);
    tl->addWidget(sgresults, 1);
    tl->addWidget(sglegend);
    auto* bottom = new QWidget(split);
    auto* bl = new QVBoxLayout(bottom);
    bl->setContentsMargins(0, 0, 0, 0);
    lbltit = new QLabel(bottom);
    auto* grids = new QHBoxLayout;
    sgsub = new platform::grid_widget(bottom);
    sgdetail = new platform::grid_widget(bottom);
    grids->addWidget(sgsub, 1);
    grids->addWidget(sgdetail, 1);
    bl->addWidget(lbltit);
    bl->addLayout(grids, 1);
    rl->addWidget(split, 1);
    ss->addTab(results, tr("Results"));

    statmsg = new QLabel(this);
    statusBar()->addWidget(statmsg, 1);
    d->status = std::make_unique<label_status>(statmsg);

    for (platform::grid_widget* g : {sgresults, sgsub, sgdetail, sglegend}) {
        grid_init_styles(g->model(), true, true);
        g->set_icon_provider([](const std::string& key) { return su().icon(key); });
        // Clicking a menu takes the focus off the grid, so the choice has to be remembered for the
        // menu actions.
        connect(g, &platform::grid_widget::got_focus, this, [this, g] { d->current_grid = g; });
    }
    d->current_grid = sgresults;
    create_styles(sgresults->model(), true);
    create_styles(sgdetail->model(), true);
    // The middle grid gets two marks only; drill_down gives its other statuses the normal style.
    create_styles(sgsub->model(), false);
    platform::grid_model& lg = sglegend->model();
    create_styles(lg, true);
    grid_set_columns(lg, ",Legend", "400,1800", false);
    lg.set_row_count(4);
    for (int r = 1; r <= 4; ++r) {
        lg.set_cell(r, 1, " ");
        lg.set_cell_style(r, 1, *marks[r - 1].word);
        lg.set_cell(r, 2, marks[r - 1].legend);
    }
    // These columns stay the same for every compare, unlike those of sgsub, which drill_down sets
    // anew with headings made from the clicked column.
    grid_set_columns(sgdetail->model(), "Parameter,Value1,Value2,OK?", "1500,1500,1500,400", false);
    connect(sgresults, &platform::grid_widget::row_col_change, this, [this] { drill_down(); });
    connect(sgsub, &platform::grid_widget::row_col_change, this, [this] { show_sub_row(); });
    connect(sgdetail, &platform::grid_widget::double_click, this, [this] {
        const platform::grid_model& g = sgdetail->model();
        const std::int32_t r = g.current_row();
        // A double click with no data row current, as on an empty grid, opens nothing.
        if (r < 1 || r > g.data_row_count()) return;
        d->status->set_text("");
        compare_detail_window w(std::string(g.cell(r, 2)), std::string(g.cell(r, 3)),
                                datacomp_opts.case_sensitive, false, this);
        w.exec();
    });

    QMenuBar* bar = menuBar();
    register_menus(this, bar);
    QAction* menclose = bar->addAction(tr("&Close"));
    connect(menclose, &QAction::triggered, this, &QWidget::close);
    QMenu* view = bar->addMenu(tr("View"));
    mendiff = view->addAction(tr("Only show differences"));
    mendiff->setCheckable(true);
    connect(mendiff, &QAction::toggled, this, [this](bool on) { show_only_differences(on); });
    QMenu* mened = bar->addMenu(tr("&Edit"));
    QAction* print = mened->addAction(tr("&Print Selected Grid"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    menu_set_picture(print, "print");
    connect(print, &QAction::triggered, this,
            [this] { print_grid(d->current_grid->model(), from_q(windowTitle())); });
    QAction* select_all = mened->addAction(tr("Select All"));
    select_all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(select_all, &QAction::triggered, this, [this] {
        platform::grid_model& g = d->current_grid->model();
        g.set_selection({{1, g.row_count(), 1, g.col_count()}});
    });
    QAction* copy = mened->addAction(tr("Copy cells"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    menu_set_picture(copy, "copy");
    connect(copy, &QAction::triggered, this, [this] {
        grid_copy_cells(d->current_grid->model(), d->status.get(), this, false, true);
    });
    add_help_menu(bar, this, 57);
    for (QAction* a : {print, select_all, copy}) addAction(a);
    // A right click on a results grid makes it the current grid and pops up
    // the Edit menu.
    for (platform::grid_widget* g : {sgresults, sgsub, sgdetail})
        connect(g, &platform::grid_widget::mouse_down, this,
                [this, g, mened](int button, int, int, int) {
                    if (button != 2) return;
                    d->current_grid = g;
                    mened->popup(QCursor::pos());
                });
    connect(ss, &QTabWidget::currentChanged, this,
            [mened](int tab) { mened->setEnabled(tab == 1); });
    // The window starts on the Options tab and currentChanged reports only later changes, so the
    // first state is set by hand.
    mened->setEnabled(false);
    window_setpos(this, 3, compare_objects_window_slot, "admcomp", false, false);
}

compare_objects_window::~compare_objects_window() = default;

int compare_objects_window::form_dbnum() const {
    return d->dbnum[0];
}

void compare_objects_window::connection_closed(int dbnum) {
    // Checked before the loop below, which hands the stored numbers over by reference and may
    // change them; afterwards the closed connection might no longer be recognised as one in use.
    if (d->running && (dbnum == d->dbnum[0] || dbnum == d->dbnum[1])) d->stop = true;
    for (int& side : d->dbnum) let_go_of_connection(side, dbnum, this);
    reload_dbs_combo(cmbdbs);
}

// Any side other than 0 and 1 gives nullptr. The window keeps ownership, and the pointer goes
// stale when that side's definition is loaded again or the window closes.
admobj* compare_objects_window::object(int side) const {
    return side == 0 || side == 1 ? d->obj[side].get() : nullptr;
}

bool compare_objects_window::running() const {
    return d->running;
}

std::string compare_objects_window::status() const {
    return d->status->text();
}

// Prepares the window for the object in pass, and must succeed before it is shown. On false the
// discarded flag is set, the caller closes the window, and closeEvent then leaves the stored
// options alone, because the check boxes have not been filled from them yet.
bool compare_objects_window::setvars(int dbg, int dbn, int actno, const adm_pass_values& pass,
                                     const std::string& filter) {
    d->group[0] = dbg;
    // 0 marks the second definition as not loaded, so the call of second_connection_changed below
    // fetches one.
    d->obj2_group = 0;
    d->dbnum[0] = dbn;
    d->obj[0] = std::make_unique<admobj>();
    if (!d->obj[0]->get_parms(dbg, dbn, actno)) {
        msgbox("VYX admin component cannot find definition of object ");
        d->discarded = true;
        return false;
    }
    admobj* o = d->obj[0].get();
    // The passed values have to be in the definition's parameters before schema, name and full
    // name are read from it further down.
    adm_pass_parms(o, pass);
    objcomp_include_related(o);
    d->obj_kind = o->objname.empty() ? "object" : to_lower(o->objname);
    d->obj_title = sql_upper(to_lower(o->title));
    d->obj_plural = sql_upper(adm_plural(d->obj_title));
    setWindowTitle(to_q("Compare " + change_case(d->obj_plural, 3)));
    d->actno[0] = actno;
    if (dbn > 0) txtdbs0->setText(to_q(conn_name_of(dbn)));
    load_dbs_combo(cmbdbs, dbn);
    // The combo's activated signal comes from a user's choice, not from filling the list, so the
    // handler is called directly. A missing definition afterwards means that it could not load the
    // second side.
    second_connection_changed();
    if (!d->obj[0] || !d->obj[1]) {
        d->discarded = true;
        return false;
    }
    // Parameters 1, 2 and 3 are the schema, the name and the full name; compare fills its pass
    // values in the same order, counted from 0.
    o->Schema = o->ObjParms.get(1);
    o->Tname = o->ObjParms.get(2);
    o->fullname = o->ObjParms.get(3);
    txtobj[0]->setText(to_q(o->fullname));
    d->schema[0] = o->Schema;
    d->name[0] = o->Tname;
    txtschema[0]->setText(to_q(o->Schema));
    txtfilter->setText(to_q(filter));
    d->all_objects = false;
    const objcomp_option_set& opt = objcomp_options;
    chkcols->setChecked(opt.compcols);
    chkcase->setChecked(opt.ignorecase);
    chkrptd->setChecked(opt.detail);
    chkrptdiffs->setChecked(opt.diffs);
    chkrpts->setChecked(opt.showrep);
    txtfname->setText(to_q(opt.file));
    fprpt->setChecked(opt.report);
    // The second side starts without an object, and compare refuses to run on a single object
    // until one is typed or picked.
    d->schema[1].clear();
    d->name[1].clear();
    // An object without a schema marks the whole kind as having none: the schema boxes stay
    // hidden, and comparing all objects does not ask for them.
    d->has_schema = !d->schema[0].empty();
    // The suffix begins with its own blank: with the plural "views" and a schema it is " views in
    // schema", and the button reads "All views in schema".
    const std::string suffix = " " + d->obj_plural + (d->has_schema ? " in schema" : "");
    frmschema->setTitle(to_q("Compare all " + suffix + " / to all" + suffix));
    optcomp[1]->setText(to_q("All" + suffix));
    optcomp[0]->setText(to_q("Single " + d->obj_title));
    set_mode(false);
    return true;
}

// Takes the second side from the combo's text: finds the connection, makes sure its definitions
// are loaded, looks up the action for this kind of object, and rebuilds the list of entries.
// Without a connection it stops after clearing the group. It is called by setvars and pick as well
// as by the combo.
void compare_objects_window::second_connection_changed() {
    d->dbnum[1] = find_dbs(from_q(cmbdbs->currentText()));
    if (d->dbnum[1] == 0) {
        d->group[1] = 0;
        return;
    }
    // Has to come before the lookup of the action number, which searches the definitions of this
    // connection.
    adm_ensure_loaded(d->dbnum[1]);
    d->group[1] = conns[d->dbnum[1]].profile_group;
    const std::string type = d->obj[0] ? d->obj[0]->type_word(d->obj_kind) : d->obj_kind;
    d->actno[1] = adm_get_act_for_obj(d->dbnum[1], d->group[1], type);
    if (d->actno[1] == 0) {
        msgbox("VYX admin component cannot find definition of object " + d->obj_kind +
               " in database " + from_q(cmbdbs->currentText()));
        return;
    }
    if (!d->obj[0]) return;
    // The definition depends on the profile group, so moving between two connections of one group
    // does not load it again.
    if (d->group[1] != d->obj2_group) {
        d->obj[1] = std::make_unique<admobj>();
        d->obj2_group = d->group[1];
        if (!d->obj[1]->get_parms(d->group[1], d->dbnum[1], d->actno[1])) {
            msgbox("VYX admin component cannot find definition of object " + d->obj_kind +
                   "\" in " + conn_name_of(d->dbnum[1]));
            d->obj[1].reset();
            return;
        }
    }
    // Rebuilt even when the definition was kept, so the user's selection goes back to the include
    // flags that objcomp_entries returns.
    d->items = objcomp_entries(d->obj[0].get(), d->obj[1].get(), d->dbnum[0]);
    lstcomp->clear();
    for (const objcomp_item& i : d->items) {
        // Giving the list as parent appends the item, which keeps row and index in d->items equal.
        // The item must be in the list before it can be selected.
        auto* item = new QListWidgetItem(to_q(i.title), lstcomp);
        item->setSelected(i.include);
    }
}

// Splits a typed name into schema and name and writes it back in qualified form.
void compare_objects_window::object_typed(int i) {
    const std::string text = from_q(txtobj[i]->text());
    // editingFinished also comes when the focus leaves an unchanged box. Going on then would clear
    // the ids that pick stored for the object.
    if (text == d->focus_text[i]) return;
    d->focus_text[i] = text;
    std::string owner, name, catalog;
    split_qualified_name(user_naming_rules(), d->dbnum[i], text, owner, name, false, catalog);
    txtschema[i]->setText(to_q(owner));
    d->schema[i] = owner;
    d->name[i] = name;
    // The ids belong to the object picked before and not to the typed name, so they must not be
    // passed on with it.
    d->schema_id[i].clear();
    d->name_id[i].clear();
    txtobj[i]->setText(to_q(qualify_name(user_naming_rules(), d->dbnum[i], owner, name, false)));
    // Read back after the rewrite; otherwise the qualified text would look like a new edit the
    // next time the box is left.
    d->focus_text[i] = from_q(txtobj[i]->text());
}

// Serves both modes: it asks for a schema when all objects are compared, and for one object
// otherwise. An empty or cancelled choice changes nothing.
void compare_objects_window::pick(int i) {
    pick_request r;
    r.dbnum = d->dbnum[i];
    r.single = !d->all_objects;
    r.schemas = d->all_objects;
    r.title = "Select " + d->obj_title;
    if (!txtobj[0]->text().isEmpty())
        r.title += " to compare to " + from_q(txtobj[0]->text()) + " in " + from_q(txtdbs0->text());
    r.objname = d->obj_kind;
    // The second side alone may be picked from another database; the first stays on the connection
    // the window was opened for.
    r.allow_diffdb = i != 0;
    std::string type = d->obj[0] ? d->obj[0]->CopyFrom : "";
    // One trailing "*" is removed first and then one "@", so "V@*" becomes "V" while "V*@" loses
    // nothing but its last character through the second test and becomes "V*".
    if (!type.empty() && type.back() == '*') type.pop_back();
    if (!type.empty() && type.back() == '@') type.pop_back();
    r.objtype = type;
    r.table_list = from_q(txtobj[0]->text());
    bool installed = true;
    const std::optional<pick_answer> picked = run_object_picker(r, &installed);
    if (!picked || picked->name.empty()) {
        // Without a picker the name is typed into the box.
        if (!installed) (d->all_objects ? txtschema[i] : txtobj[i])->setFocus();
        return;
    }
    if (d->all_objects) {
        txtschema[i]->setText(to_q(add_owner(picked->dbnum, picked->name, picked->database)));
        d->schema[i] = picked->name;
    } else {
        d->schema[i] = picked->creator;
        d->name[i] = picked->objname;
        d->schema_id[i] = picked->creator_id;
        d->name_id[i] = picked->objid;
        txtobj[i]->setText(to_q(picked->name));
        // Recorded as already resolved, so that leaving the box does not run object_typed over the
        // picked ids.
        d->focus_text[i] = picked->name;
        std::string owner, name, catalog;
        split_qualified_name(user_naming_rules(), picked->dbnum, picked->name, owner, name, true,
                             catalog);
        txtschema[i]->setText(to_q(add_owner(picked->dbnum, owner, catalog)));
    }
    d->second_dbname = picked->database;
    // The object may lie on another connection than the combo shows. The combo is moved there
    // first, because second_connection_changed takes the connection from its text.
    if (i == 1 && picked->dbnum != d->dbnum[1]) {
        load_dbs_combo(cmbdbs, picked->dbnum);
        second_connection_changed();
    }
}

// Exactly one of the two frames is visible afterwards. The schema boxes in the second are also
// hidden for a kind of object without schemas, which leaves just the filter.
void compare_objects_window::set_mode(bool all) {
    d->all_objects = all;
    optcomp[all ? 1 : 0]->setChecked(true);
    frmtab->setVisible(!all);
    frmschema->setVisible(all);
    for (int i = 0; i < 2; ++i) txtschema[i]->setVisible(!all || d->has_schema);
}

// Shows the parameters of the clicked entry and then copies the selection of the whole list into
// the entries, since one mouse action can change several rows of a multiple selection.
void compare_objects_window::entry_clicked() {
    const int row = lstcomp->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= d->items.size()) return;
    const objcomp_item& cur = d->items[static_cast<std::size_t>(row)];
    lblparm->setText(to_q("Parameters for " + cur.title));
    lstobjparm->clear();
    if (cur.obj) {
        int k = 0;
        for (const auto& p : cur.obj->Parameters) {
            // Counted before hidden parameters are skipped, so k remains the parameter's number in
            // the definition. If the first one is hidden, the second is the first line of the list
            // but still carries 2, which parameter_clicked needs to find it.
            ++k;
            if (p->Do_Compare == "h" || p->compare_to_parmno <= 0) continue;
            // "c" marks a parameter that is always compared: it gets a star, and parameter_clicked
            // does not let it be deselected.
            auto* item = new QListWidgetItem(to_q(p->parmname + (p->Do_Compare == "c" ? "*" : "")),
                                             lstobjparm);
            item->setData(Qt::UserRole, k);
            item->setSelected(p->Do_Compare == "y" || p->Do_Compare == "c");
        }
    }
    for (int i = 0; i < lstcomp->count(); ++i) {
        objcomp_item& e = d->items[static_cast<std::size_t>(i)];
        e.include = lstcomp->item(i)->isSelected();
        // The flag is kept in the definition as well as in the entry, so both have to change
        // together.
        if (e.obj) e.obj->compare_this = e.include;
    }
}

// Writes the choice straight into the parameter of the loaded definition, where it holds for the
// compares that follow until that definition is loaded again.
void compare_objects_window::parameter_clicked() {
    const int row = lstcomp->currentRow();
    QListWidgetItem* item = lstobjparm->currentItem();
    if (row < 0 || !item || static_cast<std::size_t>(row) >= d->items.size()) return;
    admobj* o = d->items[static_cast<std::size_t>(row)].obj;
    const int k = item->data(Qt::UserRole).toInt();
    if (!o || !o->ParmOK(k)) return;
    admparm& p = o->parm(k);
    if (p.Do_Compare == "c") {
        // The click has already switched the selection off, so it is put back.
        item->setSelected(true);
        return;
    }
    p.Do_Compare = item->isSelected() ? "y" : "n";
}

void compare_objects_window::set_options() {
    objcomp_option_set shown;
    shown.compcols = chkcols->isChecked();
    shown.ignorecase = chkcase->isChecked();
    shown.report = fprpt->isChecked();
    shown.file = from_q(txtfname->text());
    shown.detail = chkrptd->isChecked();
    shown.diffs = chkrptdiffs->isChecked();
    shown.showrep = chkrpts->isChecked();
    // A non-empty answer from the store puts the file name that is really in force back into the
    // box.
    if (!objcomp_store_options(shown).empty()) txtfname->setText(to_q(objcomp_options.file));
}

// Runs in four stages: check the input, set up an empty results grid, let the engine fill it, then
// save the report and move to the result. The engine works on the window's own definitions and
// grid, so these must stay alive and unchanged until it returns.
void compare_objects_window::compare() {
    // A second press while a compare runs starts nothing.
    if (d->running) return;
    // Stored before the checks, so the options are kept even if the compare is then refused.
    set_options();
    if (!connection_open(d->dbnum[0]) || !connection_open(d->dbnum[1])) return;
    if (d->all_objects) {
        if (d->has_schema && txtschema[0]->text().isEmpty())
            return msgbox("Enter schema to be compared");
        if (d->has_schema && txtschema[1]->text().isEmpty())
            return msgbox("Enter schema to be compared to");
    } else {
        if (d->name[0].empty()) return msgbox("Enter object to be compared");
        if (d->name[1].empty()) return msgbox("Enter object to be compared to");
    }
    if (!d->obj[0] || !d->obj[1]) return;
    objcomp_request q;
    d->columns.clear();
    for (const objcomp_item& i : d->items)
        if (i.include) {
            // The entry is copied, so that later clicks in the list do not change which entry a
            // results column belongs to.
            d->columns.push_back(i);
            q.list.push_back(i.obj);
        }
    // The results columns: the two names, then one per included entry.
    platform::grid_model& g = sgresults->model();
    g.set_row_count(0);
    g.remove_all_columns();
    // The names take columns 1 and 2, so the entry at index k of d->columns is in column k + 3;
    // drill_down counts back the same way.
    for (int i = 0; i < 2; ++i) {
        const std::string heading =
            d->all_objects
                ? (d->has_schema ? from_q(txtschema[i]->text()) : "All " + d->obj_plural) + " in " +
                      conn_name_of(d->dbnum[i])
                : change_case(d->obj_title, 3) + std::to_string(i + 1);
        g.add_column("", heading);
        g.edit_column(i + 1).width = 2500;
    }
    for (const objcomp_item& i : d->columns) {
        const std::int32_t c = g.add_column("", i.title);
        g.edit_column(c).width = 800;
    }
    sgdetail->model().set_row_count(0);
    sgsub->model().set_row_count(0);
    // Only a single object is passed by name; when all are compared, the list queries below supply
    // the names.
    for (int i = 0; i < 2 && !d->all_objects; ++i) {
        adm_pass_values v{};
        v[0] = d->schema[i];
        v[1] = d->name[i];
        v[2] = qualify_name(q.rules.names, d->dbnum[i], d->schema[i], d->name[i], true);
        v[3] = d->schema_id[i];
        v[4] = d->name_id[i];
        adm_set_objparms(d->obj[i].get(), v);
    }
    // Cleared so that an abort left over from earlier work does not end this compare at once.
    abort_flag = false;
    const abort_offered offered(comabort);
    // While d->running is set, a second press of Compare returns at once, closeEvent refuses to
    // close, and a closing connection stops the run.
    const flag_while_running running(d->running);
    // Both buttons are enabled again by the last two lines of this method, so no return may be
    // added in between.
    comcomp->setEnabled(false);
    comclose->setEnabled(false);
    std::unique_ptr<objcomp_report> report;
    const objcomp_option_set& opt = objcomp_options;
    if (opt.report && !opt.file.empty())
        report = std::make_unique<objcomp_report>(opt.file, opt.detail, opt.diffs);
    // The grid is being filled afresh with its rows visible, so a tick left from the last compare
    // would not match it.
    mendiff->setChecked(false);
    for (int i = 0; i < 2; ++i) {
        q.dbnum[i] = d->dbnum[i];
        q.obj[i] = d->obj[i].get();
    }
    q.kind = d->obj_kind;
    q.grid = &g;
    q.status = d->status.get();
    q.report = report.get();
    q.compcols = opt.compcols;
    q.ignorecase = opt.ignorecase;
    // Passed by address, as Abort and connection_closed set the flag while the engine is at work.
    q.stop = &d->stop;
    // Each side needs a query that lists its objects. The first side without one ends the attempt
    // with a message, the loop stops through listed, and the grid stays empty.
    if (d->all_objects) {
        objcomp_mult_request m;
        bool listed = true;
        for (int i = 0; i < 2 && listed; ++i) {
            m.list_query[i] =
                adm_get_sql2(q.rules.names, d->dbnum[i], d->group[i], d->obj[i]->List_Query);
            m.schema[i] = d->schema[i];
            if (m.list_query[i].empty()) {
                msgbox("No list-query defined for " + conn_name_of(d->dbnum[i]));
                listed = false;
            }
        }
        if (listed) {
            // The second side's objects may be in a database other than the connection's own; its
            // list query is then pointed at that database.
            if (!d->second_dbname.empty())
                m.list_query[1] =
                    qualify_system_query(d->dbnum[1], m.list_query[1], d->second_dbname);
            m.filter = from_q(txtfilter->text());
            const objcomp_mult_outcome out = adm_compare_mult(q, m);
            if (!out.error.empty()) msgbox(out.error);
            if (g.data_row_count() > 0) g.set_top_row(1);
        }
    } else {
        adm_compare(q, true, true);
    }
    // The report replaces the old one only now that it is whole.
    bool report_written = false;
    // Nothing compared (a list that could not be read): the old report stays.
    if (report && g.data_row_count() > 0) {
        const std::string err = report->save();
        if (!err.empty())
            msgbox(err);
        else
            report_written = true;
    }
    // Looks for the first difference in the last row and falls back to column 3. With OK in column
    // 3 and a cross in column 4, column 4 is chosen.
    std::int32_t col = 3;
    if (const std::int32_t last = g.data_row_count(); last > 0)
        for (std::int32_t c = 3; c <= g.col_count(); ++c)
            if (g.cell_style(last, c) == objcomp_status::notok) {
                col = c;
                break;
            }
    ss->setCurrentIndex(1);
    widen_columns_to_texts(sgresults);
    // Moving the current cell is what makes the grid call drill_down, so the detail of that cell
    // is on view when the compare ends.
    if (g.data_row_count() > 0) g.set_current(g.data_row_count(), col);
    // Shown only when this run has saved the report, never an older file of the same name.
    if (report_written && opt.showrep) show_file(opt.file, this, true);
    comcomp->setEnabled(true);
    comclose->setEnabled(true);
}

// Fills the lower half for the current results cell. The name columns and cells outside the data
// are ignored; column 3 belongs to the first entry in d->columns.
void compare_objects_window::drill_down() {
    const platform::grid_model& g = sgresults->model();
    const std::int32_t row = g.current_row(), col = g.current_col();
    if (row < 1 || col < 3 || static_cast<std::size_t>(col - 3) >= d->columns.size()) return;
    const objcomp_item& e = d->columns[static_cast<std::size_t>(col - 3)];
    // The engine's detail for this cell, kept as the cell's tag. For an "obj" entry it is a list
    // of parameters; for other kinds it is a list of records, each with a parameter list of its
    // own.
    const std::string detail(g.cell_tag(row, col));
    const std::string heading = g.column(col).caption;
    // A column headed "Columns" gives the headings "Column1" and "Column2". If nothing is left
    // without the suffix, the full heading is used.
    const std::string noun =
        strip_suffix(heading, "s").empty() ? heading : strip_suffix(heading, "s");
    lbltit->setText(to_q("Comparing " + std::string(g.cell(row, 1)) + " in " +
                         conn_name_of(d->dbnum[0]) + " to " + std::string(g.cell(row, 2)) + " in " +
                         conn_name_of(d->dbnum[1]) + ": detail of " + heading));
    std::string message;
    platform::grid_model& sub = sgsub->model();
    if (e.kind == "obj") {
        show_parm_values(detail);
        sub.set_row_count(0);
        sgsub->hide();
        // show_parm_values has just put its count into the status text; it is read back here
        // because the last line of this method sets the text again.
        message = detail.empty() ? not_available : d->status->text();
        if (detail.empty()) lbltit->setText(to_q(not_available));
    } else {
        sgsub->show();
        grid_set_columns(sub, noun + "1," + noun + "2,OK?,Differences,Result",
                         "2000,2000,500,1500,100", false);
        // The fifth column carries each record's parameter list for show_sub_row. It is hidden
        // because it holds raw data and not text for the user.
        sub.edit_column(5).hidden = true;
        sgdetail->model().set_row_count(0);
        const auto rows = objcomp_record_rows(detail, e.kind == "sub");
        sub.set_row_count(static_cast<std::int32_t>(rows.size()));
        std::int32_t r = 0, first_diff = 0;
        for (const auto& rec : rows) {
            ++r;
            sub.set_cell(r, 1, rec.name1);
            sub.set_cell(r, 2, rec.name2);
            // This grid has picture styles for OK and not OK; a record with another status gets a
            // plain cell.
            sub.set_cell_style(
                r, 3,
                rec.status == objcomp_status::ok || rec.status == objcomp_status::notok
                    ? rec.status
                    : platform::style_name::normal);
            sub.set_cell(r, 4, rec.note);
            sub.set_cell(r, 5, rec.entries);
            if (first_diff == 0 && rec.status == objcomp_status::notok) first_diff = r;
        }
        if (detail.empty()) {
            lbltit->setText(to_q(not_available));
            message = not_available;
        } else if (e.kind == "sub") {
            message = "There are " + plural_text("column", r, true);
        } else {
            message = r == 1 ? "There is 1 " + to_lower(heading)
                             : "There are " + plural_text(to_lower(heading), r, true);
        }
        widen_columns_to_texts(sgsub);
        // Starts on the first record that differs, or on the first one when none does. Calling
        // show_sub_row directly fills the detail grid even if the current cell did not move.
        if (r > 0) sub.set_current(first_diff > 0 ? first_diff : 1, 1);
        show_sub_row();
    }
    // Has to come last: show_sub_row writes the number of parameters into the same status text,
    // and the number of records should stand after a click in the results grid.
    d->status->set_text(message);
}

void compare_objects_window::show_sub_row() {
    const platform::grid_model& sub = sgsub->model();
    const std::int32_t r = sub.current_row();
    // The column test covers the time before drill_down has given this grid its columns, when
    // there is no fifth one to read.
    if (r < 1 || r > sub.data_row_count() || sub.col_count() <= 3) return;
    show_parm_values(std::string(sub.cell(r, 5)));
}

// Unpacks one parameter list into the detail grid, a row per parameter. Both drill_down and
// show_sub_row end here, and an empty list leaves the grid without rows.
void compare_objects_window::show_parm_values(const std::string& entries) {
    platform::grid_model& g = sgdetail->model();
    const auto rows = objcomp_parm_rows(entries);
    g.set_row_count(static_cast<std::int32_t>(rows.size()));
    std::int32_t r = 0;
    for (const auto& p : rows) {
        ++r;
        g.set_cell(r, 1, p.name);
        g.set_cell(r, 2, p.value1);
        g.set_cell(r, 3, p.value2);
        // The zero status is not taken as a known one for a parameter; it and any other word
        // appear as "-" in the normal style.
        const bool known = p.status == objcomp_status::ok || p.status == objcomp_status::notok ||
                           p.status == objcomp_status::notcomp;
        g.set_cell(r, 4, known ? "" : "-");
        g.set_cell_style(r, 4, known ? p.status : platform::style_name::normal);
    }
    widen_columns_to_texts(sgdetail);
    d->status->set_text("There are " + plural_text("parameter", r));
}

// A row counts as the same while its marks from column 3 on are OK or zero. One "not compared"
// mark is enough to keep it in view: OK, zero, OK is hidden, and OK, not compared, OK is not.
// Switching off shows every row again.
void compare_objects_window::show_only_differences(bool on) {
    platform::grid_model& g = sgresults->model();
    for (std::int32_t r = 1; r <= g.data_row_count(); ++r) {
        bool same = true;
        for (std::int32_t c = 3; c <= g.col_count() && same; ++c) {
            const std::string_view s = g.cell_style(r, c);
            same = s == objcomp_status::ok || s == objcomp_status::zero;
        }
        g.set_row_hidden(r, on && same);
    }
}

bool compare_objects_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtfilter && event->type() == QEvent::MouseButtonDblClick) {
        const std::string now = from_q(txtfilter->text());
        const std::string chosen = specify_filter(this, d->obj_plural, now);
        if (chosen != now) txtfilter->setText(to_q(chosen));
        // Reported as handled, so the box does not also select a word on the double click.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Refuses while a compare runs, because the engine still uses the definitions released below.
// Otherwise it keeps the options and the position before letting go of them.
void compare_objects_window::closeEvent(QCloseEvent* event) {
    if (d->running) {
        event->ignore();
        return;
    }
    // A window whose setvars failed still has its check boxes unfilled; storing them would
    // overwrite the user's options.
    if (!d->discarded) set_options();
    win_savepos(this, 3, compare_objects_window_slot, false);
    d->obj[0].reset();
    d->obj[1].reset();
    form_unloaded(this);
    event->accept();
}

// Makes the window available under the name "comp", so the code that opens it needs just the open
// request.
void register_admin_compare_window() {
    adm_register_window("comp", [](const adm_open_request& r) {
        auto* w = new compare_objects_window;
        // With a main window the new one is added to it as a child; without one it stands alone
        // and has to delete itself on closing.
        if (main_window* m = main_mdi())
            m->add_child(w);
        else
            w->setAttribute(Qt::WA_DeleteOnClose);
        // setvars has already told the user why it failed, or the second side's load has, so the
        // window is closed without being shown.
        if (!w->setvars(r.dbgroup, r.dbnum, r.action, r.pass, r.filter_text)) {
            w->close();
            return;
        }
        w->show();
        w->activateWindow();
    });
}

}  // namespace vyx

#include "moc_compare_objects_window.cpp"
