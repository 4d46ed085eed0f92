/*
 * Shows a database table for Create, Redefine, Alter or Properties and turns what the user enters
 * into statements that can be previewed and run. One impl object holds the widgets and the table
 * object (adm). The constructor builds the pages once, setvars opens the object, fits the pages to
 * its definition and mode and reads the values, and control signals then carry edits back into adm
 * through change_value. The rules come from admin_table.h; the code here moves their results to
 * the screen. Two flags steer the flow: settingup marks changes the window itself makes, and
 * loading refuses commands while a read is under way.
 */
#include "admin/admin_table_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <map>
#include <vector>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_object_rules.h"
#include "admin/admin_table.h"
#include "admin/admin_window_open.h"
#include "admin/admin_window_parts.h"
#include "connect/conn_actions.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/names.h"
#include "core/pick_values.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/do_sql.h"
#include "exec/query_runners.h"
#include "odbc/transactions.h"
#include "platform/grid_model.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqltext/ident_quote.h"
#include "sqlwin/sql_editor.h"
#include "stmttools/run_window.h"
#include "viewers/viewers_ui.h"
#include "window_kit/form_kinds.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// A parameter control's focus (its description in the status line) and,
// for a text box, its double-click (the Detail dialog).
adm_object_picker& installed_picker() {
    // One function object shared by set_adm_object_picker and adm_pick_object. It is made at the
    // first call, so installing a picker does not depend on the order in which static objects are
    // initialised. Until one is installed it is empty, which adm_pick_object tests.
    static adm_object_picker p;
    return p;
}

// setvars passes this number when it places the window and closeEvent when it saves the position,
// so the two uses must keep the same value.
constexpr int admin_table_window_slot = 17;
// Indexed by tab number. Entries 3 to 9 are the related-object pages, so their order is tied to
// the slot arrays below, where slot = tab - 3: "Foreign Keys" is tab 5 and slot 2.
const char* const tab_captions[] = {"Columns", "General",      "Partitions",  "Primary Key",
                                    "Indexes", "Foreign Keys", "Constraints", "Views",
                                    "Aliases", "Triggers",     "Authorities"};
const char* const list_labels[] = {
    "Primary Key ",   "Indexes on Table", "Foreign Keys on Table", "Check Constraints on Table",
    "Views on Table", "Aliases on Table", "Triggers on Table"};
const char* const detail_labels[] = {"Details of Primary Key", "Details of Index",
                                     "Details of Foreign Key", "Details of Check Constraint",
                                     "Details of View",        "Details of Alias",
                                     "Details of Trigger"};
// Related-object slot (tab - 3): its detail grid and editor.
constexpr bool slot_has_grid[] = {true, true, true, false, true, false, false};
// The value is an index into impl::sv, or -1 for a slot without an editor. The Constraints page
// (tab 6, slot 3) uses sv[0], Views sv[1] and Triggers sv[2].
constexpr int slot_editor[] = {-1, -1, -1, 0, 1, -1, 2};

// A drop-down whose list is read when it is first opened.
class lazy_combo : public QComboBox {
  public:
    using QComboBox::QComboBox;
    // The pending read. It is dropped once it has started, so a second opening shows the list
    // already there.
    std::function<void()> fill;
    void showPopup() override {
        if (fill) {
            // The function is moved out and the member emptied before the call, so a popup opened
            // again while the read runs does not start it a second time, and the closure stays
            // alive in the local until it returns.
            auto f = std::move(fill);
            fill = nullptr;
            f();
        }
        // Comes after the read, so the popup is laid out with the items just added.
        QComboBox::showPopup();
    }
};

}  // namespace

// Replaces the picker for later calls of adm_pick_object. Passing an empty function brings back
// the built-in dialog.
void set_adm_object_picker(adm_object_picker p) {
    installed_picker() = std::move(p);
}

// True means that p now holds a chosen object with a name. In the built-in path a cancelled dialog
// or an empty name returns false and leaves p as the caller filled it.
bool adm_pick_object(adm_pick& p) {
    if (installed_picker()) return installed_picker()(p);
    pick_request r;
    r.dbnum = p.dbnum;
    r.title = "Select object";
    r.objtype = p.objtype;
    // One permission drives both settings: the list of connections is offered exactly when a pick
    // from another one is allowed.
    r.showdblist = r.allow_diffdb = p.allow_other_connection;
    const std::optional<pick_answer> picked = run_object_picker(r);
    if (!picked || picked->objname.empty()) return false;
    p.picked_dbnum = picked->dbnum;
    p.schema = picked->creator;
    p.name = picked->objname;
    p.quoted_name = picked->name2;
    return true;
}

// State and widgets of one window. What is used here without being declared, such as adm,
// controls, passed_mode, settingup, statmsg and the frame's buttons, comes from adm_window_core.
// Arrays of seven are indexed by slot (tab - 3), arrays of three by column or partition grid.
struct admin_table_window::impl : adm_window_core {
    admin_table_window* w = nullptr;
    // The connection that values are read from. It departs from dbnum while select_or_copy reads a
    // table of another connection; statements run on dbnum.
    int src_dbnum = 0;
    // True while populate_window_data runs. Refresh, the table picker, the related-object tabs and
    // closing the window check it.
    bool loading = false;

    QTabWidget* ss = nullptr;
    QWidget* pict_adv = nullptr;
    QFormLayout* adv_form = nullptr;
    // Grid 0 is on the Columns page; grids 1 and 2 share the Partitions page (tab 2). The delete
    // button's enabling relies on that mapping.
    platform::grid_widget* sgcol[3] = {};
    platform::grid_widget* sgauth = nullptr;
    platform::grid_widget* sglist[7] = {};
    platform::grid_widget* sgdet[7] = {};
    sql_editor* sv[3] = {};
    QFormLayout* pict[7] = {};
    QWidget* frm[7] = {};
    QPushButton* comdelind[7] = {};
    QPushButton* comnewind[7] = {};
    QPushButton* commod[7] = {};
    QLabel* lbllist[7] = {};
    QLabel* lbldet[7] = {};
    // The captions over the two grids of the Partitions page, and whether
    // the page holds partitions or the table's own constraints.
    QLabel* lblsub[2] = {};
    bool constraints_page = false;
    // Counted from 1 in the order of adm->RelObjects, so the object is at index value - 1. Zero
    // means that the slot has no related object, and the handlers return early on it.
    int tab_relobj[7] = {};  // relobj number per slot
    // Indexed by related-object number, 1 to 15. Set when a list is read, so that returning to its
    // tab does not read it again; populate_window_data clears the flags.
    bool relobj_listed[16] = {};
    QAction* mencasec = nullptr;

    // The sub-object shown in each grid, or null when the definition has none for it. These are
    // plain pointers into objects that adm owns.
    admobj* sgcol_obj[3] = {};
    adm_type_cols type_cols;
    // Set by update_delete_button from the row the user is on, and read by delete_column, which
    // therefore acts on that grid although the click went to the button.
    int delete_grid = 0;  // the grid whose row set "Delete Column"

    // The detail controls of each related object, keyed by its number and then by parameter
    // number. They are kept apart from controls because the parameter numbers of different objects
    // overlap.
    std::map<int, std::map<int, QWidget*>> relobj_ctl;  // per relobj number

    void build();
    void tab_into_grid();
    // The first box of the title row, which has the focus when the window
    // opens.
    QPointer<QWidget> first_box;
    void setup_sections();
    void layout_params(admobj* o, int sectiono, const std::string& mode, bool ignore, bool noparent,
                       QFormLayout* form, std::map<int, QWidget*>& into, bool own);
    void setup_subobjects();
    void setup_relobjects();
    void populate_window_data(bool do_not_change_name, bool copy_data, bool copyrelobj);
    void populate_data(admobj* o, const std::map<int, QWidget*>& ctls, bool do_not_change_name);
    void set_grid_value(admobj* o, const std::map<int, QWidget*>& ctls, int n,
                        const std::string& v);
    void clear_window_data();
    void change_value(int n, const std::string& value);
    void set_colour(int n, adm_colour c);
    void set_enabled();
    void watch_control(admobj* o, int n, QWidget* ctl);
    void add_new_row_lines();
    void tab_clicked(int tab);
    void load_partition_collist();
    void populate_relobject_list(int relobjno, bool get_all);
    void show_relobject_row(int slot, int row);
    void set_relobj_buttons(int slot);
    // New ("new") and Modify ("redef") of a related object, through the
    // object window as a dialog.
    void show_relobject(int slot, const std::string& passmode);
    void connect_grid(int i);
    void row_changed(int i);
    void update_delete_button(int i);
    void run_one(const std::vector<genned_sql>& stmts);
    // Generates for the window's state; false (the user told) when nothing was.
    bool generate(bool include_title, adm_generation& gen);
    std::string mode() const { return passed_mode; }
    // Finds the sub-object by the address of its grid's model, the link that setup_subobjects
    // stores in sg. Null before an object is open or when nothing is bound to the grid.
    admsubobj* subobj_of(int i) {
        if (!adm) return nullptr;
        for (auto& s : adm->SubObjects)
            if (s->sg == &sgcol[i]->model()) return s.get();
        return nullptr;
    }
};

void admin_table_window::impl::tab_into_grid() {
    // The title row's boxes (schema, name) in the order they stand, then the
    // column grid: Tab from the table's name enters the grid's first cell.
    // The controls of the parameters are made after the grid and the page
    // tabs, so that without this order Tab from the name went round to the
    // page tabs, where the typed values were lost. The row's "..." button
    // comes after the grid, where no typed value lands.
    std::vector<QWidget*> boxes, buttons;
    for (int k = 0; k < title_row->count(); ++k) {
        QWidget* item = title_row->itemAt(k)->widget();
        // setvars calls this before show(), while isVisible() is still false. isVisibleTo(w) tells
        // whether the item will appear once the window does.
        if (!item || !item->isVisibleTo(w)) continue;
        QWidget* part = nullptr;
        if (item->focusPolicy() & Qt::TabFocus) {
            part = item;
        } else {
            // A composite item, such as the container of a picker's text box and button, takes no
            // focus itself. Its first visible child that accepts Tab stands for it.
            for (QWidget* child : item->findChildren<QWidget*>())
                if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(w)) {
                    part = child;
                    break;
                }
        }
        if (!part || !part->isEnabled()) continue;
        (qobject_cast<QAbstractButton*>(part) ? buttons : boxes).push_back(part);
    }
    QWidget* prev = nullptr;
    // setTabOrder places one widget directly after another, so the chain is built pairwise: with
    // schema and name boxes it becomes schema, name, grid and then the buttons.
    for (QWidget* box : boxes) {
        if (prev) QWidget::setTabOrder(prev, box);
        prev = box;
    }
    QWidget* grid = sgcol[0]->table();
    if (prev) QWidget::setTabOrder(prev, grid);
    prev = grid;
    for (QWidget* button : buttons) {
        QWidget::setTabOrder(prev, button);
        prev = button;
    }
    first_box = boxes.empty() ? nullptr : boxes.front();
}

// Runs from the constructor, before an object is open, so it creates the pages for all kinds of
// content and the handlers it connects have to cope with adm being null. The setup functions later
// hide, reveal and relabel pages. Tabs must be added in this order, because the rest of the window
// addresses them by number.
void admin_table_window::impl::build() {
    auto* central = new QWidget(w);
    auto* top = new QVBoxLayout(central);
    build_title(central, top);
    ss = new QTabWidget(central);
    top->addWidget(ss, 1);
    // 0 Columns, 1 General, 2 Partitions.
    sgcol[0] = new platform::grid_widget;
    ss->addTab(sgcol[0], tab_captions[0]);
    auto* scroll = new QScrollArea;
    pict_adv = new QWidget;
    adv_form = new QFormLayout(pict_adv);
    scroll->setWidget(pict_adv);
    scroll->setWidgetResizable(true);
    ss->addTab(scroll, tab_captions[1]);
    auto* parts = new QWidget;
    auto* pl = new QVBoxLayout(parts);
    lblsub[0] = new QLabel("Columns in Partition");
    pl->addWidget(lblsub[0]);
    sgcol[1] = new platform::grid_widget;
    pl->addWidget(sgcol[1]);
    lblsub[1] = new QLabel("Partitioning Values");
    pl->addWidget(lblsub[1]);
    sgcol[2] = new platform::grid_widget;
    pl->addWidget(sgcol[2], 1);
    ss->addTab(parts, tab_captions[2]);
    // 3..9 the related objects.
    for (int i = 0; i < 7; ++i) {
        auto* page = new QWidget;
        auto* split = new QSplitter(Qt::Horizontal, page);
        auto* pgl = new QHBoxLayout(page);
        pgl->addWidget(split);
        auto* left = new QWidget;
        auto* ll = new QVBoxLayout(left);
        lbllist[i] = new QLabel(list_labels[i]);
        ll->addWidget(lbllist[i]);
        sglist[i] = new platform::grid_widget;
        ll->addWidget(sglist[i], 1);
        frm[i] = new QWidget;
        comnewind[i] = new QPushButton("New");
        comdelind[i] = new QPushButton("Delete");
        commod[i] = new QPushButton("Modify");
        commod[i]->hide();
        QHBoxLayout* fl = button_row(frm[i], {comnewind[i], comdelind[i], commod[i], row_stretch});
        fl->setContentsMargins(0, 0, 0, 0);
        frm[i]->setLayout(fl);
        ll->addWidget(frm[i]);
        split->addWidget(left);
        auto* right = new QWidget;
        auto* rl = new QVBoxLayout(right);
        lbldet[i] = new QLabel(detail_labels[i]);
        rl->addWidget(lbldet[i]);
        auto* pane = new QWidget;
        pict[i] = new QFormLayout(pane);
        rl->addWidget(pane);
        auto* lower = new QHBoxLayout;
        if (slot_has_grid[i]) {
            sgdet[i] = new platform::grid_widget;
            lower->addWidget(sgdet[i], 1);
        }
        if (slot_editor[i] >= 0) {
            sv[slot_editor[i]] = new sql_editor;
            sv[slot_editor[i]]->setReadOnly(true);
            lower->addWidget(sv[slot_editor[i]], 2);
        }
        rl->addLayout(lower, 1);
        split->addWidget(right);
        ss->addTab(page, tab_captions[3 + i]);
        const int slot = i;
        QObject::connect(comdelind[i], &QPushButton::clicked, w, [this, slot] {
            const int relobjno = tab_relobj[slot];
            if (!adm || relobjno < 1) return;
            admrelobj* rel = adm->RelObjects[static_cast<size_t>(relobjno - 1)].get();
            const int row = sglist[slot]->model().current_row();
            // The returned caption is not needed: set_relobj_buttons works out caption and
            // visibility from the tag the row has afterwards.
            adm_relobj_delete(user_naming_rules(), dbnum, rel, row);
            set_relobj_buttons(slot);
        });
        QObject::connect(comnewind[i], &QPushButton::clicked, w,
                         [this, slot] { show_relobject(slot, "new"); });
        QObject::connect(commod[i], &QPushButton::clicked, w,
                         [this, slot] { show_relobject(slot, "redef"); });
        QObject::connect(sglist[i], &platform::grid_widget::double_click, w, [this, slot] {
            const platform::grid_model& m = sglist[slot]->model();
            const int r = m.current_row();
            // A double-click opens rows that are still to be created, as the Modify button does.
            // The timer of zero lets the grid finish handling the double-click before the dialog
            // opens.
            if (frm[slot]->isVisible() && r >= 1 && r <= m.row_count() &&
                m.row_tag(r) == adm_state::added)
                QTimer::singleShot(0, w, [this, slot] { show_relobject(slot, "redef"); });
        });
        QObject::connect(sglist[i], &platform::grid_widget::row_col_change, w,
                         [this, slot](std::int32_t, std::int32_t) {
                             // While a list is being filled the current row moves without the
                             // user. populate_relobject_list shows the first row itself at the
                             // end.
                             if (settingup) return;
                             show_relobject_row(slot, sglist[slot]->model().current_row());
                             set_relobj_buttons(slot);
                         });
        QObject::connect(sglist[i], &platform::grid_widget::before_rows_delete, w,
                         [this, slot](std::int32_t, std::int32_t, bool& cancel) {
                             // The grid must not drop the row itself. The Delete button's handler
                             // is used instead, so that an existing row can stay in the list
                             // marked for dropping and be restored.
                             cancel = true;
                             if (frm[slot]->isVisible()) comdelind[slot]->click();
                         });
    }
    sgauth = new platform::grid_widget;
    ss->addTab(sgauth, tab_captions[10]);
    // The button frame and the File menu.
    adm_frame_actions acts;
    acts.run = [this] { w->run(); };
    acts.preview = [this] { w->preview(); };
    acts.refresh = [this] { w->refresh(); };
    acts.remove = [this] { w->delete_column(); };
    build_frame(central, top, "Delete Column", std::move(acts));

    QObject::connect(com, &QPushButton::clicked, w, [this] { w->select_or_copy(); });
    QObject::connect(ss, &QTabWidget::currentChanged, w, [this](int t) { tab_clicked(t); });

    QMenu* edit = w->menuBar()->addMenu("&Edit");
    QMenu* names = edit->addMenu("&Change Table/Column Names");
    mencasec = names->menuAction();
    const char* const styles[] = {"Lower case",
                                  "Upper case",
                                  "Capitalise",
                                  "Oracle/DB2 names (with underscores)",
                                  "SQL Server names (capitalised)",
                                  "Access names (with blanks)"};
    // Parallel to styles; an empty entry means no shortcut.
    const char* const keys[] = {"Ctrl+L", "Ctrl+U", "Ctrl+M", "", "", ""};
    for (int i = 0; i < 6; ++i) {
        QAction* a = names->addAction(styles[i]);
        if (*keys[i]) a->setShortcut(QKeySequence(keys[i]));
        // The action is also given to the window itself, so that its shortcut does not depend on
        // the menu alone.
        w->addAction(a);
        // change_case counts its styles from 1, the array from 0: "Upper case" is entry 1 and is
        // passed as style 2.
        QObject::connect(a, &QAction::triggered, w, [this, i] { w->change_names(i + 1); });
    }
    add_run_menus();
    add_help_menu(w->menuBar(), w, 510);
    view_text_on_click(
        w->statusBar(), main_form(), [this] { return statmsg->text(); }, 40, false);
    for (int i = 0; i < 3; ++i) connect_grid(i);
}

void admin_table_window::impl::setup_sections() {
    // Columns stays visible and the other pages start hidden. setup_subobjects and
    // setup_relobjects reveal what the definition provides, so this has to run before them.
    for (int t = 1; t < ss->count(); ++t) ss->setTabVisible(t, false);
    if (adm_has_general_page(dbnum, adm.get(), passed_mode)) ss->setTabVisible(1, true);
}

// Makes the controls that adm_plan_section decided on and records them in into by parameter
// number. With own true, edits are sent to change_value under that number; the detail panes pass
// false, since their numbers belong to another object and would change the table's parameters. A
// null form puts the controls into the title row.
void admin_table_window::impl::layout_params(admobj* o, int sectiono, const std::string& mode,
                                             bool ignore, bool noparent, QFormLayout* form,
                                             std::map<int, QWidget*>& into, bool own) {
    if (!o) return;
    int index = 0;
    for (const adm_control_plan& c : adm_plan_section(dbnum, o, sectiono, mode, ignore, noparent)) {
        admparm& p = o->parm(c.parmno);
        const int n = c.parmno;
        QWidget* ctl = nullptr;
        if (c.kind == "ed") {
            // A text parameter uses one of the editors that build already placed, chosen by the
            // object's EdIndex. Nothing is laid out here, and with an index outside 0 to 2 the
            // parameter gets no control.
            if (o->EdIndex >= 0 && o->EdIndex < 3 && sv[o->EdIndex]) {
                sv[o->EdIndex]->setReadOnly(c.locked);
                ctl = sv[o->EdIndex];
                p.control_index = 0;
                into[n] = ctl;
            }
            continue;
        }
        if (c.kind == "c") {
            auto* b = new QCheckBox;
            b->setEnabled(!c.locked);
            if (own)
                QObject::connect(b, &QCheckBox::toggled, w,
                                 [this, n](bool on) { change_value(n, on ? "1" : "0"); });
            ctl = b;
        } else if (c.kind == "l" || c.kind == "lx") {
            auto* b = new lazy_combo;
            b->setEditable(true);
            // A fixed list is filled at once. A list that has to be read waits until the drop-down
            // is first opened, so opening the window costs no query for it.
            if (p.num_datavals > 0) {
                for (int i = 1; i <= p.num_datavals; ++i)
                    b->addItem(to_q(p.dataval_array_dispval.get(i)));
            } else if (!p.DataVals.empty()) {
                admobj* obj = o;
                admparm* parm = &p;
                b->fill = [this, b, obj, parm] {
                    // Loading clears the box and changes its text, so the current text is saved
                    // and put back. With settingup true the signals this raises reach change_value
                    // as the window's own changes.
                    const QString keep = b->currentText();
                    std::vector<std::string> ext;
                    list_target t{[b] { b->clear(); },
                                  [b](const std::string& s) { b->addItem(to_q(s)); }};
                    // The previous state is restored rather than false, because the list may be
                    // opened while a surrounding step has the flag set.
                    const bool was = settingup;
                    settingup = true;
                    busy_cursor busy;
                    adm_load_combo(user_naming_rules(), dbnum, dbgroup, t, parm->DataVals,
                                   statmsg.get(), obj, parm, &ext, parm->parmname);
                    // ext runs parallel to the displayed items and holds the value to pass for
                    // each. It becomes the item's data, which the handler below prefers to the
                    // visible text.
                    for (int i = 0; i < b->count() && i < static_cast<int>(ext.size()); ++i)
                        b->setItemData(i, to_q(ext[static_cast<size_t>(i)]));
                    b->setCurrentText(keep);
                    settingup = was;
                };
            }
            if (own) {
                admparm* parm = &p;
                // Turns the visible text into the value to store. If it matches the current item,
                // the item's data is used, else the list's pass value, else its display value; the
                // arrays count from 1, so item 2 reads entry 3. Text typed freely, matching no
                // current item, is taken as it stands.
                auto chosen = [this, b, n, parm] {
                    const int k = b->currentIndex();
                    std::string v = from_q(b->currentText());
                    if (k >= 0 && b->itemText(k) == b->currentText()) {
                        if (b->itemData(k).isValid())
                            v = from_q(b->itemData(k).toString());
                        else if (parm->num_datavals >= 1)
                            v = parm->dataval_array_passval.get(k + 1).empty()
                                    ? parm->dataval_array_dispval.get(k + 1)
                                    : parm->dataval_array_passval.get(k + 1);
                    }
                    change_value(n, v);
                };
                // Connected after the fixed items were added: the first item put into an empty box
                // becomes current and changes the text, which would otherwise arrive here as an
                // edit.
                QObject::connect(b, &QComboBox::currentTextChanged, w, chosen);
            }
            ctl = b;
        } else {
            auto* t = new QLineEdit;
            t->setReadOnly(c.locked);
            // The user cannot type here; the value arrives through the "..." button, pick_for_parm
            // and set_value.
            if (c.picker) t->setEnabled(false);
            if (own)
                QObject::connect(t, &QLineEdit::textChanged, w,
                                 [this, n](const QString& s) { change_value(n, from_q(s)); });
            ctl = t;
            if (c.picker && own) {
                auto* row = new QWidget;
                auto* rl = new QHBoxLayout(row);
                rl->setContentsMargins(0, 0, 0, 0);
                rl->addWidget(t, 1);
                auto* b = new QPushButton("...");
                b->setFixedWidth(33);
                rl->addWidget(b);
                QObject::connect(b, &QPushButton::clicked, w, [this, n] { w->pick_for_parm(n); });
                p.combutton_index = index;
                watch_control(o, n, t);
                // The text box is recorded, not the container, because set_value and set_colour
                // must reach the widget that holds the value.
                into[n] = t;
                p.control_index = index++;
                if (form)
                    form->addRow(to_q(c.label), row);
                else
                    title_row->insertWidget(title_row->count() - 3, row);
                continue;
            }
        }
        if (!c.desc.empty()) ctl->setToolTip(to_q(c.desc));
        // A locked text box stays enabled, being read-only already, so its text can still be
        // selected. A locked drop-down is editable by construction and has to be disabled. Check
        // boxes were dealt with when they were made.
        if (c.locked && c.kind != "c") ctl->setEnabled(c.kind == "t");
        if (own) watch_control(o, n, ctl);
        p.control_index = index++;
        into[n] = ctl;
        if (form) {
            form->addRow(to_q(c.label), ctl);
        } else {
            ctl->setMinimumWidth(140);
            // Inserting before the row's last three items keeps the order of the plan: with five
            // items in the row a control goes in at 2, and the next one, with six, at 3.
            title_row->insertWidget(title_row->count() - 3, ctl);
        }
    }
}

// Connects one sub-object grid. The handlers look up sgcol_obj[i] when an event arrives, because
// they are connected before an object is open. An edit passes through before_edit, before_update
// (which can refuse it) and after_edit; leaving the row then triggers the check of the whole row.
void admin_table_window::impl::connect_grid(int i) {
    platform::grid_widget* g = sgcol[i];
    adm_subgrid_wiring wiring;
    wiring.subobj = [this, i] { return sgcol_obj[i]; };
    wiring.before_edit = [this, i](admobj* o, int, int col) {
        // A query list is read when its drop-down first opens.
        platform::grid_model& m = sgcol[i]->model();
        // A value list starting with '<' is a query. It is read when the column is first edited
        // and skipped once the drop-down holds items; a query that gave none is tried again at the
        // next edit.
        if (o->ParmOK(col) && col <= m.col_count() && o->parm(col).DataVals.rfind('<', 0) == 0 &&
            m.column(col).dropdown.empty()) {
            busy_cursor busy;
            adm_set_gr_combo(user_naming_rules(), dbnum, dbgroup, o, &o->parm(col),
                             m.edit_column(col), statmsg.get());
        }
    };
    wiring.mode = &passed_mode;
    // The wiring keeps a plain pointer, so statmsg must already exist here and stay the same
    // object while the grid can raise events.
    wiring.status = statmsg.get();
    wiring.edit = &edit;
    wiring.move_refused = cannot_move_text;
    adm_wire_subgrid(w, g, std::move(wiring));
    QObject::connect(
        g, &platform::grid_widget::before_update, w,
        [this, i](std::int32_t, std::int32_t col, const std::string& text, bool& cancel) {
            admobj* o = sgcol_obj[i];
            if (!o) return;
            // Checked without touching the grid: a redraw or a move here
            // would take the cell editor from under the edit that is ending.
            const std::string msg = check_num_cell(sgcol[i]->model(), o, col, text);
            if (!msg.empty()) {
                statmsg->set_text(msg);
                cancel = true;
            }
        });
    QObject::connect(
        g, &platform::grid_widget::after_edit, w, [this, i](std::int32_t row, std::int32_t col) {
            admobj* o = sgcol_obj[i];
            if (!o) return;
            platform::grid_model& m = sgcol[i]->model();
            const adm_type_cols tc = i == 0 ? type_cols : adm_find_type_cols(m);
            // Taken before the calls below, because adm_row_edited gives a typed row the tag "new"
            // and the distinction would be lost.
            const bool typed = m.row_tag(row).empty();
            unrun_work = true;
            if (typed && i == 0) {
                // The cell just typed must not be overwritten by the copy from the row above. Its
                // column number is set to 0, which the copy skips: after typing a length, type and
                // scale are still taken over and the length stays.
                adm_type_cols above = tc;
                for (int* c : {&above.type, &above.length, &above.scale})
                    if (*c == col) *c = 0;
                adm_copy_row_above(m, above, row);
            }
            // Saved before the edit is processed, as the old value for the second adm_row_edited
            // call, which treats the rewritten type as an edit of the type cell.
            const std::string type_before =
                i == 0 && tc.type ? std::string(m.cell(row, tc.type)) : std::string();
            adm_row_edited(user_naming_rules(), dbnum, dbgroup, passed_mode, m, o,
                           i == 0 ? tc : adm_type_cols{}, row, col,
                           row == edit.row && col == edit.col ? edit.old_value : std::string());
            // A size typed into its own cell reaches the statements through
            // the type, as if typed there.
            if (i == 0 && (col == tc.length || col == tc.scale) && adm_size_into_type(m, tc, row))
                adm_row_edited(user_naming_rules(), dbnum, dbgroup, passed_mode, m, o, tc, row,
                               tc.type, type_before);
            // A row typed for the first time may have its type from the row above, without an edit
            // of the type cell, so the length and scale cells that this type does not take are
            // marked here.
            if (typed && i == 0 && tc.type) adm_set_type_na(dbgroup, m, tc, row, passed_mode);
            // The edit may have used up the blank line at the end of the grid, so a new one is
            // supplied where rows may be added.
            add_new_row_lines();
            update_delete_button(i);
        });
    QObject::connect(g, &platform::grid_widget::row_col_change, w,
                     [this, i](std::int32_t last_row, std::int32_t) {
                         // Leaving a row for another has the old row checked; moving between cells
                         // of one row does not. When the check fails the handler stops, so the
                         // delete button is not switched to the row the user tried to reach.
                         if (settingup || checking) return;
                         platform::grid_model& m = sgcol[i]->model();
                         if (last_row >= 1 && last_row != m.current_row() &&
                             !check_grid_row(sgcol[i], sgcol_obj[i], last_row, 0))
                             return;
                         update_delete_button(i);
                     });
    QObject::connect(g, &platform::grid_widget::before_rows_delete, w,
                     [this, i](std::int32_t first, std::int32_t, bool& cancel) {
                         // Outside Alter the grid removes the row itself. In Alter the removal is
                         // cancelled and the row's state toggled instead, because an existing
                         // column has to stay in the grid for its drop statement to be generated.
                         if (passed_mode != "alt") return;
                         cancel = true;
                         const std::string prefix =
                             adm_toggle_delete(user_naming_rules(), dbnum, passed_mode,
                                               sgcol[i]->model(), sgcol_obj[i], first);
                         add_new_row_lines();
                         if (!prefix.empty()) comdelcol->setText(to_q(prefix + "elete Column"));
                     });
}

// The prefix completes the caption: "D" gives "Delete Column", "Und" gives "Undelete Column", and
// an empty one hides the button. Without a valid current row the button is left as it was.
void admin_table_window::impl::update_delete_button(int i) {
    platform::grid_model& m = sgcol[i]->model();
    const int row = m.current_row();
    if (passed_mode == "prop" || !sgcol_obj[i] || row < 1 || row > m.row_count()) return;
    const std::string prefix =
        adm_delete_prefix(passed_mode, sgcol_obj[i], std::string(m.row_tag(row)));
    delete_grid = i;
    comdelcol->setVisible(!prefix.empty());
    if (!prefix.empty()) comdelcol->setText(to_q(prefix + "elete Column"));
    // The button works while its grid's page is in front: tab 0 for grid 0, tab 2 for grids 1 and
    // 2. tab_clicked applies the same rule when the page changes.
    comdelcol->setEnabled(ss->currentIndex() == (i == 0 ? 0 : 2));
}

void admin_table_window::impl::add_new_row_lines() {
    for (int i = 0; i < 3; ++i) {
        admobj* o = sgcol_obj[i];
        if (!o) continue;
        if (!adm_subgrid_permissions(o, passed_mode).add) continue;
        adm_ensure_new_row_line(sgcol[i]->model());
    }
}

// Assigns each sub-object of the definition to a grid, by its obj_name, and lays the grid out for
// the mode. Sub-objects without a grid here are passed over.
void admin_table_window::impl::setup_subobjects() {
    int k = 0;
    for (auto& s : adm->SubObjects) {
        ++k;
        int i = -1;
        // The first sub-object takes the column grid whatever its name is, so a definition that
        // calls its columns something else still works.
        if (s->obj_name == "col" || s->obj_name == "columns" || (k == 1 && !sgcol_obj[0]))
            i = 0;
        else if (s->obj_name == "partcol" || s->obj_name == "tabfk")
            i = 1;
        else if (s->obj_name == "partval" || s->obj_name == "tabcheck")
            i = 2;
        platform::grid_widget* gw = i >= 0 ? sgcol[i] : s->obj_name == "tabauth" ? sgauth : nullptr;
        if (!gw || !s->subobj) continue;
        if (i > 0) ss->setTabVisible(2, true);
        // A DBMS that takes foreign keys and checks only inside CREATE TABLE
        // (SQLite) has them typed on this page, each grid under its
        // sub-object's name.
        if (s->obj_name == "tabfk" || s->obj_name == "tabcheck") {
            constraints_page = true;
            ss->setTabText(2, "Constraints");
            lblsub[i - 1]->setText(to_q(s->subobj->objname));
        }
        if (i >= 0) sgcol_obj[i] = s->subobj.get();
        platform::grid_model& m = gw->model();
        adm_setup_subgrid(dbgroup, m, s->subobj.get(), passed_mode, i == 0);
        // This link lets code that has only the sub-object find its rows, as adm_accept_results
        // does. The destructor clears it before the grids go.
        s->sg = &m;
        adm_add_state_styles(m);
        const adm_grid_permissions perm = adm_subgrid_permissions(s->subobj.get(), passed_mode);
        auto& look = m.edit_appearance();
        look.editable = perm.edit || perm.add;
        look.allow_delete = perm.remove;
        look.row_drag = perm.add;
        // The order of the rows stands for the order of the columns, so a click on a heading must
        // not rearrange them.
        look.heading_sort = false;
        // Looks the columns up by caption, so it has to follow adm_setup_subgrid. The numbers are
        // cached for the edit handlers.
        if (i == 0) type_cols = adm_find_type_cols(m);
    }
    if (passed_mode == "alt" && sgcol_obj[0]) comdelcol->setVisible(!sgcol_obj[0]->DelSQL.empty());
}

// Binds each related object of the definition to its page, list grid and detail pane. Only the
// layout is made here; the rows are read later by populate_relobject_list.
void admin_table_window::impl::setup_relobjects() {
    int relobjno = 0;
    bool alias_taken = false;
    for (auto& rel : adm->RelObjects) {
        // Also counts the entries skipped below, because the number is used as position + 1 in
        // adm->RelObjects.
        ++relobjno;
        const int tab = adm_relobj_tab(rel->obj_name);
        if (!tab || !rel->relobj) continue;
        const int slot = tab - 3;
        if (rel->obj_name == "fk" && adm_tables(dbgroup).uses_default_file &&
            !(valid_dbnum(dbnum) && conns[dbnum].has_primarykeys))
            continue;
        if (rel->obj_name == "synonym") {
            // An alias list met earlier keeps the page, and a synonym list after it is skipped.
            if (alias_taken) continue;
            ss->setTabText(tab, "Synonyms");
            lbllist[slot]->setText("Synonyms on Table");
            lbldet[slot]->setText("Details of Synonym");
        } else if (tab == 8) {
            alias_taken = true;
        }
        admobj* ro = rel->relobj.get();
        // Must precede layout_params, which reads EdIndex to find the editor for a text parameter.
        if (slot_editor[slot] >= 0) ro->EdIndex = slot_editor[slot];
        ss->setTabVisible(tab, true);
        tab_relobj[slot] = relobjno;
        // Laid out as in Properties and with own false: the pane shows the selected row, and
        // changes go through the object window.
        layout_params(ro, 1, "prop", true, true, pict[slot], relobj_ctl[relobjno], false);
        platform::grid_model& lm = sglist[slot]->model();
        rel->sg = &lm;
        adm_setup_relobj_grid(lm, *rel);
        auto& look = lm.edit_appearance();
        look.editable = false;
        look.allow_delete = passed_mode == "alt";
        look.heading_sort = false;
        // There is one detail grid per page, so the first sub-object that qualifies takes it and
        // the search stops.
        if (sgdet[slot])
            for (auto& s : ro->SubObjects)
                if (s->subobj && adm_mode_num("prop") <= static_cast<int>(s->showparm.size() + 1) &&
                    (s->showparm.empty() || s->showparm[0] != 'n')) {
                    adm_setup_subgrid(dbgroup, sgdet[slot]->model(), s->subobj.get(), "prop",
                                      false);
                    s->sg = &sgdet[slot]->model();
                    break;
                }
    }
    for (int i = 0; i < 7; ++i) {
        frm[i]->setVisible(passed_mode != "prop");
        // set_relobj_buttons shows the button again once a row is current that can be deleted.
        comdelind[i]->hide();
    }
}

// A parameter without a control is passed over silently. For the table's own controls, a change of
// the widget's content raises the signals connected in layout_params, and so the value reaches
// change_value.
void admin_table_window::impl::set_grid_value(admobj* o, const std::map<int, QWidget*>& ctls, int n,
                                              const std::string& v) {
    auto it = ctls.find(n);
    if (it == ctls.end() || !o->ParmOK(n)) return;
    adm_show_value(it->second, o->parm(n), v);
}

// With do_not_change_name the schema and name boxes keep their text, so copying another table's
// values does not replace the name typed for the new one.
void admin_table_window::impl::populate_data(admobj* o, const std::map<int, QWidget*>& ctls,
                                             bool do_not_change_name) {
    if (!o) return;
    // Filling the drop-downs may read from the database.
    statmsg->set_text("Retrieving data");
    for (int n = 1; n <= o->parm_count(); ++n) {
        if (do_not_change_name && (n == o->Schema_Parmno || n == o->Name_Parmno)) continue;
        set_grid_value(o, ctls, n, o->parm(n).value);
    }
}

// The way from a control into the object. adm_change_value stores the value and reports what
// follows from it, and only those parts of the window are brought up to date. settingup is passed
// on so that the rules can tell the window's changes from the user's.
void admin_table_window::impl::change_value(int n, const std::string& value) {
    if (!adm) return;
    const adm_value_change ch =
        adm_change_value(user_naming_rules(), dbnum, adm.get(), n, value, settingup, passed_mode);
    if (!ch.valid) return;
    if (ch.caption_changed) set_caption();
    if (ch.enabler) set_enabled();
    if (ch.colour != adm_colour::keep) set_colour(n, ch.colour);
}

void admin_table_window::impl::set_colour(int n, adm_colour c) {
    auto it = controls.find(n);
    if (it == controls.end()) return;
    it->second->setStyleSheet(c == adm_colour::changed ? changed_look : "");
    it->second->setProperty("changed", c == adm_colour::changed);
}

void admin_table_window::impl::watch_control(admobj* o, int n, QWidget* ctl) {
    adm_watch_control(
        ctl, w, [this, o, n] { adm_show_description(*statmsg, o, n); }, false);
}

// Applies the rules' result to the controls and then to the grid columns. A parameter can have a
// rule and no control in this mode; it is skipped here while its own flag has been set by the
// evaluation.
void admin_table_window::impl::set_enabled() {
    const adm_enabled_state st =
        adm_eval_enabled(user_naming_rules(), dbnum, adm.get(), passed_mode);
    for (auto [n, on] : st.parms) {
        auto it = controls.find(n);
        if (it == controls.end()) continue;
        it->second->setEnabled(on);
        QPalette pal = it->second->palette();
        const platform::grid_colour c = get_enabled_colour(on);
        pal.setColor(QPalette::Base, c.k == platform::grid_colour::kind::rgb
                                         ? QColor::fromRgb(c.value)
                                         : pal.color(QPalette::Button));
        it->second->setPalette(pal);
    }
    for (const auto& c : st.columns)
        if (c.grid && c.col <= c.grid->col_count()) c.grid->edit_column(c.col).hidden = !c.shown;
}

// Reads the values and fills the window, in the order parameters, sub-object rows, related
// objects. copy_data matters in New mode, where otherwise nothing is read and defaults are used;
// copyrelobj then also brings the related objects. Callers set settingup first, so that filling
// the controls does not count as editing.
void admin_table_window::impl::populate_window_data(bool do_not_change_name, bool copy_data,
                                                    bool copyrelobj) {
    // The rules of this command, taken as it starts.
    const catalog_rules rules = user_catalog_rules();
    const naming_rules& names = rules.names;
    // Reset when the function is left by any path, including an exception; a flag left standing
    // would keep the window from closing.
    const flag_while_running populating(loading);
    // The buttons wait for the read and come back however it ends, so that
    // a read that failed leaves the window usable.
    const disabled_while_running waiting({frame1, com});
    // Not part of the group above, because its state afterwards depends on the mode: in New there
    // is nothing to read again.
    comref->setEnabled(false);
    const abort_offered offered(comabort);
    std::string unread;
    // unread stays empty when the read worked and also when there was nothing to read.
    if (passed_mode != "new" || copy_data)
        unread = adm_read_values(rules, dbgroup, dbnum, src_dbnum, adm.get(), passed_mode,
                                 statmsg.get());
    comref->setEnabled(passed_mode != "new");
    if (!unread.empty() && passed_mode != "new") {
        // Refresh tries again.
        statmsg->set_text(unread);
        return;
    }
    if (!unread.empty()) {
        // A copy that could not be read: the form of a new table, with its
        // defaults.
        copy_data = false;
        copyrelobj = false;
    }
    // Applies to a plain new table and to a copy that could not be read, as copy_data has been
    // cleared for it.
    if (passed_mode == "new" && !copy_data) new_object_defaults();
    populate_data(adm.get(), controls, do_not_change_name);
    for (bool& b : relobj_listed) b = false;
    if (passed_mode != "new" || copy_data) {
        // The rows copied into a new table are treated as in Redefine, since "new" here would
        // stand for a form without source rows.
        adm_popsub(names, dbnum, adm.get(), passed_mode == "new" ? "redef" : passed_mode);
        for (int r = 1; r <= sgcol[0]->model().row_count(); ++r)
            adm_set_type_na(dbgroup, sgcol[0]->model(), type_cols, r, passed_mode);
    } else {
        for (auto* g : sgcol) g->model().set_row_count(0);
    }
    // In these cases the related objects belong to what will be created, so their lists and
    // details are read now. Otherwise a list waits until its tab is opened.
    if (passed_mode == "redef" || (passed_mode == "new" && copy_data && copyrelobj))
        for (size_t k = 1; k <= adm->RelObjects.size(); ++k)
            populate_relobject_list(static_cast<int>(k), true);
    add_new_row_lines();
    tab_clicked(ss->currentIndex());
    // Must follow the filling: the values just read become the baseline, so that later only the
    // user's edits count as changes and are coloured.
    if (passed_mode == "alt") {
        adm_accept_values(adm.get());
        for (auto& [n, c] : controls) set_colour(n, adm_colour::normal);
    }
    comdelcol->hide();
    // Clears the progress text, or leaves the reason why a copy could not be read.
    statmsg->set_text(unread);
}

// Empties the window before another read. Schema and name stay in their boxes. Both callers have
// settingup set, so the control changes made here are not taken for edits.
void admin_table_window::impl::clear_window_data() {
    adm_get_obj_def(user_naming_rules(), dbnum, adm.get(), true);
    populate_data(adm.get(), controls, true);
    for (auto* g : sgcol) g->model().set_row_count(0);
    for (int i = 0; i < 7; ++i) {
        sglist[i]->model().set_row_count(0);
        if (sgdet[i]) sgdet[i]->model().set_row_count(0);
        comdelind[i]->hide();
    }
    if (passed_mode == "alt")
        for (auto& p : adm->Parameters) p->changed = false;
}

void admin_table_window::impl::tab_clicked(int tab) {
    if (comdelcol->isVisible()) comdelcol->setEnabled(tab == (delete_grid == 0 ? 0 : 2));
    if (tab == 2 && !constraints_page) load_partition_collist();
    // In New mode the lists hold what was copied or added in the window and there is no table to
    // read them from. During a read, populate_window_data decides which lists are loaded.
    if (tab < 3 || tab > 9 || passed_mode == "new" || loading) return;
    const int slot = tab - 3;
    populate_relobject_list(tab_relobj[slot], false);
    set_relobj_buttons(slot);
}

void admin_table_window::impl::load_partition_collist() {
    // "Columns in Partition" offers the columns as they stand in the column
    // grid, typed and deleted rows included.
    platform::grid_model& cols = sgcol[0]->model();
    platform::grid_model& part = sgcol[1]->model();
    if (!sgcol_obj[1] || cols.col_count() < 1 || part.col_count() < 1) return;
    // Taken from the first column of the column grid, leaving out empty cells such as that of the
    // new-row line. The list is rebuilt at each visit of the page, so it follows renamed columns.
    std::vector<std::string> names;
    for (int r = 1; r <= cols.row_count(); ++r)
        if (!std::string(cols.cell(r, 1)).empty()) names.emplace_back(cols.cell(r, 1));
    part.edit_column(1).dropdown = names;
}

// Reads one related-object list unless it has been read since the last fill. With get_all the
// details of its rows are read too; otherwise a row's details wait until it is shown.
void admin_table_window::impl::populate_relobject_list(int relobjno, bool get_all) {
    // The rules of this command, taken as it starts.
    const catalog_rules rules = user_catalog_rules();
    if (!adm || relobjno < 1 || relobjno > static_cast<int>(adm->RelObjects.size()) ||
        relobjno > 15 || relobj_listed[relobjno])
        return;
    // Set before the read, so a second request arriving meanwhile does not start another one.
    relobj_listed[relobjno] = true;
    admrelobj* rel = adm->RelObjects[static_cast<size_t>(relobjno - 1)].get();
    if (!rel->sg) return;
    const std::string title = rel->relobj ? rel->relobj->title : "";
    // A title ending in "s" is taken as a plural: "Indexes" gives "Getting list of Indexes", while
    // "Primary Key" gives "Getting details of primary key".
    statmsg->set_text(!title.empty() && title.back() == 's'
                          ? "Getting list of " + title
                          : "Getting details of " + to_lower(title));
    const bool was = settingup;
    settingup = true;
    adm_fill_relobj_list(rules, src_dbnum, dbgroup, adm.get(), rel, passed_mode, statmsg.get());
    if (get_all)
        for (int r = 1; r <= rel->sg->row_count(); ++r)
            adm_relobj_details(rules, dbnum, src_dbnum, dbgroup, rel, r, true, passed_mode);
    int slot = -1;
    for (int i = 0; i < 7; ++i)
        if (tab_relobj[i] == relobjno) slot = i;
    // The list's row_col_change handler is silent while settingup is true, so the first row's
    // details are shown by a direct call.
    if (slot >= 0 && rel->sg->row_count() > 0) {
        rel->sg->set_current(1, 1);
        show_relobject_row(slot, 1);
    }
    settingup = was;
    statmsg->set_text("");
}

// The related object holds the values of one row at a time. The row's details are loaded into it
// first, and only then can populate_data show them.
void admin_table_window::impl::show_relobject_row(int slot, int row) {
    const int relobjno = tab_relobj[slot];
    if (!adm || relobjno < 1) return;
    admrelobj* rel = adm->RelObjects[static_cast<size_t>(relobjno - 1)].get();
    if (!rel->sg || row < 1 || row > rel->sg->row_count()) return;
    adm_relobj_details(user_catalog_rules(), dbnum, src_dbnum, dbgroup, rel, row, false,
                       passed_mode);
    populate_data(rel->relobj.get(), relobj_ctl[relobjno], false);
}

// Follows the current row's tag: Modify is offered for rows still to be created, and the delete
// button reads "Undelete" on a row already marked. Both are hidden when no row is current.
void admin_table_window::impl::set_relobj_buttons(int slot) {
    platform::grid_model& m = sglist[slot]->model();
    const int row = m.current_row();
    if (m.row_count() == 0 || row < 1 || row > m.row_count()) {
        comdelind[slot]->hide();
        commod[slot]->hide();
        return;
    }
    commod[slot]->setVisible(m.row_tag(row) == adm_state::added);
    comdelind[slot]->setText(m.row_tag(row) == adm_state::deleted ? "Undelete" : "Delete");
    comdelind[slot]->setVisible(adm_relobj_deletable(m, row));
}

void admin_table_window::impl::show_relobject(int slot, const std::string& passmode) {
    try {
        if (passed_mode == "new" && (!adm || adm->Tname.empty())) {
            msgbox("You must specify a table name first");
            return;
        }
        const int relobjno = tab_relobj[slot];
        if (!adm || relobjno < 1 || relobjno > static_cast<int>(adm->RelObjects.size())) return;
        admrelobj* rel = adm->RelObjects[static_cast<size_t>(relobjno - 1)].get();
        if (!rel->relobj || !rel->sg) return;
        // Ends an open cell edit and keeps its text, so that a column name still being typed is in
        // the list passed to the object window.
        for (auto* g : sgcol) g->end_edit(true);
        auto handover = std::make_shared<adm_relobj_handover>();
        handover->col_list = adm_relobj_col_list(sgcol[0]->model());
        platform::grid_model& m = *rel->sg;
        // Row 0 stands for a new entry and leaves the handover empty; for Modify it starts with
        // the row's stored details.
        const int row = passmode == "redef" ? m.current_row() : 0;
        if (row >= 1 && row <= m.row_count())
            handover->entry = std::string(m.cell(row, relobj_details_col));
        adm_open_request r;
        r.dbgroup = dbgroup;
        r.dbnum = dbnum;
        r.action = rel->obj_action_number;
        r.pass[0] = adm->Schema;
        r.pass[1] = adm->Tname;
        r.pass[2] = adm->fullname;
        r.mode = passmode;
        r.objtype = "object";
        r.lookup = true;
        r.relobj = handover;
        adm_show_object(r);
        // The user may have closed this window while the dialog was open, and an empty entry means
        // that nothing was handed back.
        if (closed || handover->entry.empty()) return;
        const int target = adm_relobj_take_entry(rel, row, handover->entry, passed_mode);
        show_relobject_row(slot, target);
        set_relobj_buttons(slot);
    } catch (const std::exception& e) {
        report_error("admtab: show_relobj", e.what() + std::string(" ") + std::to_string(slot));
    }
}

admin_table_window::admin_table_window(QWidget* parent)
    : QMainWindow(parent), d(std::make_unique<impl>()) {
    // Both pointers are needed before build, which makes the window the owner and the signal
    // context of what it creates.
    d->w = this;
    d->window = this;
    setObjectName("admtab");
    d->build();
}

admin_table_window::~admin_table_window() {
    // The grids go with the window; the object must not point at them.
    if (d->adm) {
        for (auto& s : d->adm->SubObjects) s->sg = nullptr;
        for (auto& r : d->adm->RelObjects) {
            r->sg = nullptr;
            if (r->relobj)
                for (auto& s : r->relobj->SubObjects) s->sg = nullptr;
        }
    }
}

// Opens the object and brings the window to the screen. False means that open_object refused and
// the caller should close the window. An exception in a later step is reported and true is
// returned, so the window stays open. The layout steps must come before populate_window_data,
// which fills the controls and grids they make.
bool admin_table_window::setvars(int dbg, int dbn, int action_number, const adm_pass_values& pass,
                                 const std::string& mode, const std::string& otype) {
    d->settingup = true;
    struct clear_t {
        impl* d;
        ~clear_t() { d->settingup = false; }  // also when a step fails
    } clear{d.get()};
    try {
        if (!d->open_object(dbg, dbn, action_number, pass, mode, otype)) return false;
        d->src_dbnum = dbn;
        d->set_caption();
        form_init(this, "admtab");
        window_setpos(this, 3, admin_table_window_slot, "admtab", false, false);
        d->lbltitle->setText(to_q(d->adm->title));
        if (mode != "prop") adm_default_warning(dbn);
        if (mode == "redef")
            msgbox(
                "Warning: Redefining a table will destroy the contents of the table.\r\n"
                "If you wish to retain the data you must save this prior to running this "
                "function",
                msg_icon::warning);
        const bool shown = mode != "prop";
        d->frame1->setVisible(shown);
        d->mens->menuAction()->setVisible(shown);
        d->ment->menuAction()->setVisible(shown);
        d->setup_sections();
        d->layout_params(d->adm.get(), 0, mode, false, false, nullptr, d->controls, true);
        // Section 1 goes on the General page, so its controls are made only when setup_sections
        // has shown that page.
        if (d->ss->isTabVisible(1))
            d->layout_params(d->adm.get(), 1, mode, false, false, d->adv_form, d->controls, true);
        d->setup_subobjects();
        d->setup_relobjects();
        d->lblselt->setText(mode == "new" ? "Copy from" : "Select");
        d->mencasec->setEnabled(mode == "new" || mode == "redef");
        d->txtdesc->setVisible(!d->adm->Desc.empty());
        d->txtdesc->setText(to_q(d->adm->Desc));
        // An empty CopyFrom, or one starting with '*', offers no table picker.
        const bool pick = !d->adm->CopyFrom.empty() && d->adm->CopyFrom[0] != '*';
        d->com->setVisible(pick);
        d->lblselt->setVisible(pick);
        d->tab_into_grid();
        if (QWidget* f = form_frame(this)) f->show();
        // Shown before the read, so the user sees the form and the progress text while the values
        // arrive.
        show();
        if (d->first_box) d->first_box->setFocus();
        d->populate_window_data(false, false, true);
        d->setmode();
    } catch (const std::exception& e) {
        report_error("admtab: setvars", e.what());
    }
    return true;
}

// Ends open cell edits first, so that the statements contain what is still being typed. When
// something is missing, focus goes to the parameter named by the rules; number 0 has no control
// and moves nothing.
bool admin_table_window::impl::generate(bool include_title, adm_generation& gen) {
    for (auto* g : sgcol) g->end_edit(true);
    gen = adm_generate_table(user_naming_rules(), dbnum, dbgroup, adm.get(), passed_mode,
                             include_title, statmsg.get());
    if (gen.message.empty()) return true;
    if (QWidget* c = w->control(gen.focus_parm)) c->setFocus();
    msgbox(gen.message);
    return false;
}

void admin_table_window::preview() {
    adm_generation gen;
    // Generates with title blocks, which help the reader of the preview; run leaves them out.
    if (!d->adm || !connection_open(d->dbnum) || !d->generate(true, gen)) return;
    d->preview_generated(gen.stmts);
}

void admin_table_window::run() {
    if (!d->adm) return;
    // Properties has nothing to run, so the button closes the window.
    if (d->passed_mode == "prop") {
        close();
        return;
    }
    adm_generation gen;
    if (!connection_open(d->dbnum) || !d->generate(false, gen)) return;
    if (!d->run_confirmed(gen.stmts)) return;
    // Built before gen.stmts is moved into the callback below. The results arrive in the order of
    // these texts, which is how process_results matches them to statements.
    const std::vector<std::string> texts = adm_run_texts(gen.stmts);
    if (texts.size() == 1) {
        d->run_one(gen.stmts);
        return;
    }
    // The run owns its statements; a window closed meanwhile is not called.
    d->run_several(texts,
                   [this, stmts = std::move(gen.stmts)](const std::vector<std::string>& results) {
                       if (!d->closed) process_results(stmts, results);
                   });
}

void admin_table_window::impl::run_one(const std::vector<genned_sql>& stmts) {
    const sql_call c = run_statement(adm_run_texts(stmts).front());
    // The window may have been closed while the statement ran.
    if (closed) return;
    std::string result = "OK";
    if (c.ok) {
        statmsg->set_text(c.msg);
    } else {
        // A failure without a message still needs a text, both for the user and as a result that
        // differs from "OK".
        result = c.msg.empty() ? std::string("Failed") : c.msg;
        statmsg->set_text(result);
        msgbox(result);
    }
    w->process_results(stmts, {result});
}

// Takes over the outcome of a run, with one result for each text of adm_run_texts(stmts), in that
// order. Accepted parameters lose their colour, and the detail pane of a related object whose
// deleted row is gone is shown again from the object's current values.
void admin_table_window::process_results(const std::vector<genned_sql>& stmts,
                                         const std::vector<std::string>& results) {
    if (!d->adm || d->closed) return;
    const adm_acceptance a = adm_accept_results(user_naming_rules(), d->dbnum, d->passed_mode,
                                                d->adm.get(), stmts, results);
    for (int p : a.parms) d->set_colour(p, adm_colour::normal);
    for (int relobjno : a.relobjs_cleared)
        d->populate_data(d->adm->RelObjects[static_cast<size_t>(relobjno - 1)]->relobj.get(),
                         d->relobj_ctl[relobjno], false);
    if (a.hide_delete_button) d->comdelcol->hide();
    d->previewed.clear();
    d->after_run(results);
}

void admin_table_window::refresh() {
    if (!d->adm || d->loading || !connection_open(d->dbnum)) return;
    d->settingup = true;
    d->clear_window_data();
    d->populate_window_data(false, false, true);
    d->settingup = false;
}

// Picks another table and loads it: in New as the source of a copy, in the other modes as the
// table shown. The old contents are cleared first, then ObjParms names the table, then it is read.
// A cancelled pick leaves the window untouched, since nothing is changed before it.
void admin_table_window::select_or_copy() {
    // The naming rules of this command, taken as it starts.
    const naming_rules names = user_naming_rules();
    if (!d->adm || d->loading || !connection_open(d->dbnum)) return;
    adm_pick p;
    p.dbnum = d->dbnum;
    p.objtype = d->adm->CopyFrom;
    // Alter and Redefine run on this connection: the table they show must
    // come from it.
    p.allow_other_connection = d->passed_mode == "new" || d->passed_mode == "prop";
    if (!adm_pick_object(p) || p.name.empty()) return;
    const int src =
        p.allow_other_connection && valid_dbnum(p.picked_dbnum) ? p.picked_dbnum : d->dbnum;
    bool copyrel = false;
    if (d->passed_mode == "new")
        copyrel = ask("Do you want to copy Indexes, Keys and other related objects?",
                      msg_buttons::yes_no, msg_answer::no) == msg_answer::yes;
    d->settingup = true;
    d->clear_window_data();
    // From here to the reset below, reads go to the picked table's connection. Another connection
    // may have no admin definitions loaded yet, so that is seen to before the read.
    d->src_dbnum = src;
    if (src != d->dbnum) adm_ensure_loaded(src);
    // Schema, name and qualified name tell the read which table to fetch. The name is qualified by
    // the rules of the source connection, because it is used there.
    d->adm->ObjParms.set(1, p.schema);
    d->adm->ObjParms.set(2, p.name);
    d->adm->ObjParms.set(3, qualify_name(names, src, p.schema, p.name, true));
    if (d->passed_mode == "new") {
        d->populate_window_data(true, true, copyrel);
        // The values of the name parameters stay as the user typed them.
        for (int n : {d->adm->Schema_Parmno, d->adm->Name_Parmno})
            if (d->adm->ParmOK(n)) {
                auto it = d->controls.find(n);
                if (auto* t =
                        it == d->controls.end() ? nullptr : dynamic_cast<QLineEdit*>(it->second))
                    adm_change_value(names, d->dbnum, d->adm.get(), n, from_q(t->text()), true,
                                     "new");
            }
    } else {
        d->populate_window_data(false, false, true);
    }
    // Reads started after this command use the window's own connection again.
    d->src_dbnum = d->dbnum;
    d->settingup = false;
    // Lists that were not copied are empty after the clearing and count 0, so the warning rests on
    // what the copy brought in.
    int rows[7] = {};
    for (int i = 0; i < 7; ++i) rows[i] = d->sglist[i]->model().row_count();
    const std::string warning = adm_copy_duplicate_warning(
        valid_dbnum(d->dbnum) ? conns[d->dbnum].dbms_type : std::string(), d->passed_mode,
        src == d->dbnum, rows);
    if (!warning.empty()) msgbox(warning);
}

void admin_table_window::pick_for_parm(int parmno) {
    if (!d->adm || !d->adm->ParmOK(parmno)) return;
    adm_pick p;
    p.dbnum = d->dbnum;
    const std::string& t = d->adm->parm(parmno).parmtype;
    // The type of a picker parameter is "obj" followed by the kind to list: "objtable" asks for
    // "table". Anything else gives an empty kind.
    p.objtype = t.rfind("obj", 0) == 0 ? t.substr(3) : "";
    if (!adm_pick_object(p) || p.name.empty()) return;
    // Goes through the text box, whose change signal stores the value, so colours and enabling
    // rules follow as after typing. The quoted form is preferred where the picker supplies one.
    set_value(parmno, p.quoted_name.empty() ? p.name : p.quoted_name);
}

// Schema and name go through their controls and so through change_value, while column names are
// written straight into the grid. setvars enables the command for New and Redefine, where the
// names are still to be created.
void admin_table_window::change_names(int style) {
    if (!d->adm || !d->mencasec->isEnabled()) return;
    for (const auto& [n, v] : adm_names_in_case(d->adm.get(), style)) set_value(n, v);
    platform::grid_model& m = d->sgcol[0]->model();
    for (int r = 1; r <= m.row_count(); ++r)
        if (m.col_count() >= 1 && !m.cell(r, 1).empty())
            m.set_cell(r, 1, change_case(std::string(m.cell(r, 1)), style));
}

void admin_table_window::delete_column() {
    // Works on the grid whose row last set the button, since the click itself does not say which
    // one is meant.
    const int i = d->delete_grid;
    platform::grid_model& m = d->sgcol[i]->model();
    const std::string prefix = adm_toggle_delete(user_naming_rules(), d->dbnum, d->passed_mode, m,
                                                 d->sgcol_obj[i], m.current_row());
    d->add_new_row_lines();
    if (!prefix.empty()) d->comdelcol->setText(to_q(prefix + "elete Column"));
}

void admin_table_window::set_value(int parmno, const std::string& value) {
    if (d->adm) d->set_grid_value(d->adm.get(), d->controls, parmno, value);
}

admobj* admin_table_window::object() const {
    return d->adm.get();
}
const std::string& admin_table_window::mode() const {
    return d->passed_mode;
}
int admin_table_window::dbnum() const {
    return d->dbnum;
}

void admin_table_window::connection_closed(int dbnum) {
    // Its statements name objects of that database alone; a table copied
    // from another connection is read there no more.
    let_go_of_connection(d->dbnum, dbnum, this);
    let_go_of_connection(d->src_dbnum, dbnum, this);
}
bool admin_table_window::setting_up() const {
    return d->settingup;
}
// Null for a parameter without a control, including number 0, so callers have to check the result.
QWidget* admin_table_window::control(int parmno) const {
    auto it = d->controls.find(parmno);
    return it == d->controls.end() ? nullptr : it->second;
}
platform::grid_widget* admin_table_window::column_grid(int i) const {
    return i >= 0 && i < 3 ? d->sgcol[i] : nullptr;
}
platform::grid_widget* admin_table_window::list_grid(int tab) const {
    return tab >= 3 && tab <= 9 ? d->sglist[tab - 3] : nullptr;
}
QTabWidget* admin_table_window::tabs() const {
    return d->ss;
}
// Several buttons share a caption, such as the "New" on each related-object page. Pages not in
// front are hidden by the tab widget, so the visibility test finds the one the user sees.
QPushButton* admin_table_window::button(const std::string& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (from_q(b->text()) == caption && b->isVisibleTo(const_cast<admin_table_window*>(this)))
            return b;
    return nullptr;
}
std::string admin_table_window::status() const {
    return d->statmsg->text();
}
bool admin_table_window::change_names_enabled() const {
    return d->mencasec->isEnabled();
}

void admin_table_window::closeEvent(QCloseEvent* event) {
    // The read still uses this window further up the call stack, so closing has to wait for it.
    if (d->loading) {
        event->ignore();
        msgbox("Cannot close window while data is being loaded");
        return;
    }
    // A refusal keeps the window open and brings it to the front, so the user sees which window
    // still needs attention.
    if (!d->close_allowed()) {
        event->ignore();
        raise();
        return;
    }
    win_savepos(this, 3, admin_table_window_slot, false);
    form_unloaded(this);
    event->accept();
}

void admin_table_window::changeEvent(QEvent* event) {
    // Each activation shows the connection's transaction state.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) d->setmode();
    QMainWindow::changeEvent(event);
}

void register_admin_table_window() {
    // Makes the window for requests of the kind "tab". In the main window it is handed over as a
    // child; without one it deletes itself when closed, as nobody else holds it. If setvars
    // refuses, it is closed again at once.
    adm_register_window("tab", [](const adm_open_request& r) {
        auto* w = new admin_table_window;
        if (main_window* m = main_mdi())
            m->add_child(w);
        else
            w->setAttribute(Qt::WA_DeleteOnClose);
        if (!w->setvars(r.dbgroup, r.dbnum, r.action, r.pass, r.mode, r.objtype)) {
            w->close();
            return;
        }
        // In the workspace the new window becomes the active one.
        if (main_window* m = main_mdi())
            m->set_form_focus(form_handle(w));
        else
            w->activateWindow();
    });
}

}  // namespace vyx

#include "moc_admin_table_window.cpp"
