/*
 * Runs the form window for one database object: boxes for its parameters, grids for its
 * sub-objects, a text editor and the pickers of an index or key. setvars opens the object, takes a
 * layout plan from it, builds the panes, ties grids to sub-objects and then fills in the values,
 * in that order, as each step uses the one before. What the user enters ends up in the shared
 * object adm, and preview and run generate their statements from it. In dialog use nothing is sent
 * to the server: the values are flattened into a hand-over object that the opener reads. The flag
 * settingup tells loaded values from typed ones, so code that fills the controls sets it first.
 */
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_object_rules.h"
#include "admin/admin_object_window_impl.h"
#include "admin/admin_table.h"
#include "admin/admin_table_window.h"
#include "admin/admin_values.h"
#include "admin/admin_window_open.h"
#include "admin/admin_window_parts.h"
#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/name_schema.h"
#include "connect/conn_actions.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/names.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/do_sql.h"
#include "odbc/transactions.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "script/column_helpers.h"
#include "shell/main_window.h"
#include "sqltext/ident_quote.h"
#include "sqlwin/sql_editor.h"
#include "stmttools/run_window.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/window_fit.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Goes to window_setpos on opening and to win_savepos on closing. The two calls must name the same
// slot, or a saved place would not be found again.
constexpr int admin_object_window_slot = 16;

// place names the step that failed. The handlers that call this sit in slots and event paths,
// where an exception must not travel on into Qt's event loop.
void admin_object_window_err_msg(const std::string& place, const std::exception& e) {
    report_error("admsing: " + place, e.what());
}

}  // namespace

// ---- Layout ----

void admin_object_window::impl::build() {
    // Makes the parts that need no object definition, so it can run in the constructor. The
    // sections, boxes and grids come later, from setvars.
    auto* central = new QWidget(w);
    auto* top = new QVBoxLayout(central);
    build_title(central, top);
    chkdrop = new QCheckBox("Replace if exists", central);
    chkdrop->hide();
    // The index of com is where the box is inserted, so the box lands just before that button and
    // moves it one place on.
    title_row->insertWidget(title_row->indexOf(com), chkdrop);
    // Stays empty until build_sections fills it. That method casts this widget's layout back to
    // QVBoxLayout, so the layout type here must not change alone.
    body = new QWidget(central);
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    top->addWidget(body, 1);
    // The frame's buttons call the window's public methods, so a click and a direct call take the
    // same path.
    adm_frame_actions acts;
    acts.run = [this] { w->run(); };
    acts.preview = [this] { w->preview(); };
    acts.refresh = [this] { w->refresh(); };
    acts.remove = [this] { w->delete_entry(); };
    build_frame(central, top, "Delete Entry", std::move(acts));
    view_text_on_click(
        w->statusBar(), w, [this] { return statmsg->text(); }, 30, false);
    QObject::connect(com, &QPushButton::clicked, w, [this] { w->select_or_copy(); });
    add_run_menus();
}

// showEvent calls this twice, at once and again from the event loop, because the size hints may
// still change while the window is coming up. Windows whose plan has no fixed height are left
// alone.
void admin_object_window::impl::fit_small_window() {
    if (!plan.fixed_height) return;
    // Not maximised as the windows behind it may be (the workspace shows a
    // new window maximised while the active one is), nor at the size
    // another object's window left in the place all object windows share.
    QWidget* frame = form_frame(w);
    if (frame->isMaximized()) frame->showNormal();
    // The larger value counts for width and height separately: a hint of 400 x 200 with a minimum
    // hint of 450 x 180 gives 450 x 200.
    frame->resize(frame->sizeHint().expandedTo(frame->minimumSizeHint()));
}

// Gives a meaningful answer after setvars, which makes the plan. The opener at the end asks it
// before showing the window.
bool admin_object_window::sized_by_fields() const {
    return d->plan.fixed_height;
}

// Reached each time the window becomes active, through changeEvent, and once after the first show.
// It must therefore stand being repeated.
void admin_object_window::impl::activated() {
    setmode();
    if (!is_prop) adm_default_warning(dbnum);
}

// Puts three lists side by side: the table's columns, the columns chosen for the key, and the
// referenced table's key. The pane has no parent yet; the caller's layout gives it one.
QWidget* admin_object_window::impl::build_key_pane() {
    auto* pane = new QWidget;
    auto* hl = new QHBoxLayout(pane);
    // Label and grid come in as references to member pointers, so one call both makes the widgets
    // and sets the members that the rest of the window uses.
    auto column = [&](QLabel*& label, const char* caption, platform::grid_widget*& grid) {
        auto* v = new QVBoxLayout;
        label = new QLabel(caption);
        v->addWidget(label);
        grid = new platform::grid_widget;
        v->addWidget(grid, 1);
        hl->addLayout(v, 1);
    };
    column(lblind, "Available Columns", sgcols);
    auto* buttons = new QVBoxLayout;
    comindadd = new QPushButton(">");
    comindrem = new QPushButton("<");
    for (QPushButton* b : {comindadd, comindrem}) {
        b->setFixedWidth(33);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    hl->addLayout(buttons);
    column(lblindcol, "Columns in Key", sgindcol);
    column(lblindfk, "Primary Key of Referenced Table", sgindfk);
    QObject::connect(comindadd, &QPushButton::clicked, w, [this] { w->key_add(); });
    QObject::connect(comindrem, &QPushButton::clicked, w, [this] { w->key_remove(); });
    // The button's visibility doubles as the permission. It is shown for the modes new and redef,
    // so in other modes a double click changes nothing.
    QObject::connect(sgcols, &platform::grid_widget::double_click, w, [this] {
        if (comindadd->isVisible() && has_index_pane) w->key_add();
    });
    QObject::connect(sgindcol, &platform::grid_widget::double_click, w, [this] {
        if (comindrem->isVisible()) w->key_remove();
    });
    // The column's name, type and remarks; none for the table window's names.
    QObject::connect(sgcols, &platform::grid_widget::row_col_change, w,
                     [this](std::int32_t, std::int32_t) {
                         const int r = sgcols->model().current_row();
                         if (!lmode && r >= 1) show_col_text(*statmsg, table_cols.cols, r);
                     });
    // A row dragged to another place: the pairs are made again once the
    // move has finished.
    QObject::connect(sgindcol, &platform::grid_widget::rows_moved, w,
                     [this](std::int32_t, std::int32_t) {
                         QTimer::singleShot(0, w, [this] {
                             if (plan.key_style == "fk")
                                 adm_fk_pair(sgindcol->model(), sgindfk->model());
                         });
                     });
    // Set once the lists exist. populate_window_data and pick_for_parm read it as the sign that a
    // table's columns are wanted here.
    has_index_pane = true;
    // Columns can be chosen while a key is made or redefined. In the other modes the key is shown
    // without the list to pick from and without the two buttons.
    const bool pick = passed_mode == "new" || passed_mode == "redef";
    for (QWidget* c : std::initializer_list<QWidget*>{comindadd, comindrem, lblind, sgcols})
        c->setVisible(pick);
    const bool fk = plan.key_style == "fk";
    lblindfk->setVisible(fk);
    sgindfk->setVisible(fk);
    lblindcol->setText(to_q("Columns in " + plan.key_word));
    // sgindcol is left out on purpose: setup_subobjects gives it its columns, from the parameters
    // of the key's sub-object.
    adm_set_name_list(sgcols->model(), {});
    adm_set_name_list(sgindfk->model(), {});
    // Both lists show what the catalog or the opener gave. Sorting is off because the foreign key
    // pairs depend on row order, and a click on a heading would shift the referenced key under
    // them.
    for (auto* g : {sgcols, sgindfk}) {
        auto& look = g->model().edit_appearance();
        look.editable = false;
        look.allow_delete = false;
        look.heading_sort = false;
    }
    return pane;
}

// Puts the editor beside a column list whose use depends on style: the names of a view's or
// summary table's columns, or, for a constraint or trigger, names to click into the text. Other
// styles get the editor alone.
QWidget* admin_object_window::impl::build_text_pane(const std::string& style) {
    auto* pane = new QWidget;
    auto* v = new QVBoxLayout(pane);
    auto* h = new QHBoxLayout;
    v->addLayout(h, 1);
    auto* left = new QWidget;
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    lblvcols = new QLabel("View Columns");
    ll->addWidget(lblvcols);
    sgcols = new platform::grid_widget;
    ll->addWidget(sgcols, 1);
    comcolref = new QPushButton("Load from View Text");
    ll->addWidget(comcolref);
    left->setFixedWidth(200);
    h->addWidget(left);
    auto* right = new QVBoxLayout;
    lblvt = new QLabel("Text");
    right->addWidget(lblvt);
    sv = new sql_editor;
    build_editor_commands(pane);
    right->addWidget(smedit);
    right->addWidget(sv, 1);
    h->addLayout(right, 1);
    QObject::connect(comcolref, &QPushButton::clicked, w, [this] { w->load_view_text(); });

    // list says whether the column list is shown, load whether the button that reads names from
    // the text may be offered. The mode has the last word on the button further down.
    bool list = true, load = false;
    if (style == "view") {
        is_view = true;
        lblvcols->setText("View Columns");
        if (!adm->SubObjects.empty()) {
            const std::string& f = adm->SubObjects[0]->showparm;
            // showparm holds one letter for each mode, counted from 1. With "yny", mode 2 reads
            // the letter at index 1, an n, and the list is hidden; a mode beyond the string's end
            // shows it. Here a letter other than y hides, while setup_subobjects hides on n.
            list = mode_num >= 1 && static_cast<size_t>(mode_num) <= f.size()
                       ? f[static_cast<size_t>(mode_num - 1)] == 'y'
                       : true;
        }
        // Without the list there is nowhere to put the names, so the button goes with it.
        load = list;
    } else if (style == "sumtab") {
        lblvcols->setText("Summary Table Columns");
        load = true;
    } else if (style == "cons" || style == "trig") {
        (style == "cons" ? is_cons : is_trig) = true;
        lblvcols->setText("Click to add column to text");
        list = passed_mode == "new";
    } else {
        list = false;
    }
    left->setVisible(list);
    comcolref->setVisible(load &&
                          (passed_mode == "new" || passed_mode == "alt" || passed_mode == "redef"));
    // A view without a column sub-object lists the names its text gives.
    if (list) adm_set_name_list(sgcols->model(), {});
    auto& look = sgcols->model().edit_appearance();
    look.editable = false;
    look.allow_delete = false;
    look.heading_sort = false;
    // Puts the clicked column's name into the text in place of the selection, or at the caret when
    // nothing is selected. For a view or summary table a click just selects the row.
    QObject::connect(sgcols, &platform::grid_widget::click, w, [this] {
        if (!(is_cons || is_trig) || !sv) return;
        platform::grid_model& m = sgcols->model();
        const int r = m.current_row();
        // Rows count from 1, so a click on the heading or on an empty list ends here.
        if (r < 1 || r > m.row_count()) return;
        int sl = 0, el = 0, sc = 0, ec = 0;
        sv->get_selection(sc, sl, ec, el);
        const std::string line = sv->line(sl);
        // At the start of a line there is no character before the selection. A newline stands in
        // for it, which counts as a separator below.
        const char before = sc > 0 && static_cast<size_t>(sc) <= line.size()
                                ? line[static_cast<size_t>(sc - 1)]
                                : '\n';
        // A space goes in front unless the character before already separates. After "CHECK (" the
        // name follows directly, while after "AND" or ">" it becomes " NAME", so that it does not
        // run into the word before.
        std::string text = quote_name(user_naming_rules(), dbnum, std::string(m.cell(r, 1)));
        if (sc > 0 && std::string("\n ,.(=").find(before) == std::string::npos) text = " " + text;
        // The selection's start was read before this removal and still holds after it, since the
        // removed text lies behind that point.
        sv->removeSelectedText();
        sv->insert_text(sc, sl, text);
        sv->setFocus();
    });
    // The column names are part of the view's statement but not of the editor's text. Marking the
    // text parameter as changed lets an edited name count as a change of the view.
    QObject::connect(sgcols, &platform::grid_widget::after_edit, w,
                     [this](std::int32_t, std::int32_t) {
                         if (adm && is_view && adm->ParmOK(ed_parm))
                             adm->parm(ed_parm).changed = true;
                     });
    return pane;
}

// Makes one page for each section of the plan, three at most. The page number is also the index
// into pict, lblsg and sg, and setvars and setup_subobjects walk the sections in the same order,
// so the three loops must stay in step.
void admin_object_window::impl::build_sections() {
    auto* bl = static_cast<QVBoxLayout*>(body->layout());
    if (plan.tabbed) {
        ss = new QTabWidget(body);
        bl->addWidget(ss);
    }
    int j = 0;
    for (const admin_object_section& sec : plan.sections) {
        if (j >= 3) break;
        auto* page = new QWidget;
        auto* pl = new QVBoxLayout(page);
        // Every page gets this form, even one without parameters. layout_params adds the rows
        // later through pict.
        auto* params = new QWidget;
        pict[j] = new QFormLayout(params);
        pl->addWidget(params);
        QWidget* pane = nullptr;
        if (sec.pane == adm_pane::grid) {
            pane = new QWidget;
            auto* gl = new QVBoxLayout(pane);
            gl->setContentsMargins(0, 0, 0, 0);
            lblsg[j] = new QLabel;
            gl->addWidget(lblsg[j]);
            sg[j] = new platform::grid_widget;
            gl->addWidget(sg[j], 1);
            // Wired before any sub-object is tied to the grid, which is why the handlers look it
            // up when an event comes.
            connect_grid(j);
        } else if (sec.pane == adm_pane::key && !sgindcol) {
            // The key pane's members exist once in the window. A second key section therefore gets
            // its parameter form but no further pane; the text pane below is treated the same way.
            pane = build_key_pane();
        } else if (sec.pane == adm_pane::text && !sv) {
            pane = build_text_pane(sec.style);
        }
        // The stretch takes the space a pane would fill and keeps the boxes at the top of the
        // page.
        if (pane)
            pl->addWidget(pane, 1);
        else
            pl->addStretch(1);
        // Without tabs the pages stand below each other in the body and share its height.
        if (ss)
            ss->addTab(page, to_q(sec.name));
        else
            bl->addWidget(page, 1);
        ++j;
    }
    // A grid the definition's sections do not show still needs a place for
    // the key pickers' lookups.
}

// Makes the controls of one section and enters them in controls under their parameter numbers. A
// null form stands for the title row, which setvars uses for section 0. Each control reports edits
// to change_value, except the editor, whose text set_ed_value fetches.
void admin_object_window::impl::layout_params(int sectiono, QFormLayout* form) {
    for (const adm_control_plan& c0 :
         adm_plan_section(dbnum, adm.get(), sectiono, passed_mode, false, false)) {
        // A copy, because the lines below tighten or lift the lock for this window without
        // touching the plan.
        adm_control_plan c = c0;
        admparm& p = adm->parm(c.parmno);
        const int n = c.parmno;
        // Type p is the parent table, as populate_window_data reads it. In dialog use the opener
        // has settled which table that is, so the box cannot be edited.
        if (p.Special_Type == "p" && lmode) c.locked = true;
        // A redefinition keeps the object's identity, so the title boxes are locked. In dialog use
        // each parameter's own ReadOnly decides instead.
        if (passed_mode == "redef" && sectiono == 0) c.locked = lmode ? p.ReadOnly : true;
        if (p.Orig_Type == "ed") {
            // The object's text always goes to the editor.
            if (!sv) continue;
            // Remembered so that set_ed_value and the view's column list can find the parameter
            // behind the editor.
            ed_parm = n;
            sv->setReadOnly(c.locked);
            lblvt->setText(to_q(p.parmname));
            p.control_index = 0;
            // With this entry set_grid_value fills the editor like any other control. Code that
            // must treat it differently, such as set_colour, compares the pointer with sv.
            controls[n] = sv;
            // Read-only stops typing, and these actions are turned off with it so that the toolbar
            // and menu do not offer an edit. The names must match the keys in edit_actions; one
            // that is absent is skipped.
            if (c.locked)
                for (const char* k : {"paste", "cancel", "cut", "undo", "redo"})
                    if (auto it = edit_actions.find(k); it != edit_actions.end())
                        it->second->setEnabled(false);
            continue;
        }
        // A locked box gets no picker. Otherwise the plan can ask for one, and outside the modes
        // prop and alt the referenced table and, except in dialog use, the parent table have one
        // in any case.
        const bool picker = (c.picker && !c.locked) ||
                            (passed_mode != "prop" && passed_mode != "alt" && !c.locked &&
                             (p.Special_Type == "f" || (p.Special_Type == "p" && !lmode)));
        QWidget* ctl = nullptr;
        if (c.kind == "c") {
            auto* b = new QCheckBox;
            b->setEnabled(!c.locked);
            QObject::connect(b, &QCheckBox::toggled, w,
                             [this, n](bool on) { change_value(n, on ? "1" : "0"); });
            ctl = b;
        } else if (c.kind == "l" || c.kind == "lx") {
            auto* b = new QComboBox;
            // Editable, so a value that is not in the list can still be typed.
            b->setEditable(true);
            for (int i = 1; i <= p.num_datavals; ++i)
                b->addItem(to_q(p.dataval_array_dispval.get(i)));
            b->setEnabled(!c.locked);
            // The handler keeps a pointer into adm, so the parameter must stay where it is in
            // memory for as long as the box lives.
            admparm* parm = &p;
            // Text equal to the current item's is translated to the value the statement needs;
            // other text is taken as typed. The box counts from 0 and the arrays from 1, so item 0
            // reads entry 1. An item shown as "Yes" with pass value "Y" gives "Y", and an item
            // without a pass value gives its shown text.
            QObject::connect(b, &QComboBox::currentTextChanged, w, [this, b, n, parm] {
                const int k = b->currentIndex();
                std::string v = from_q(b->currentText());
                if (k >= 0 && b->itemText(k) == b->currentText() && parm->num_datavals >= 1)
                    v = parm->dataval_array_passval.get(k + 1).empty()
                            ? parm->dataval_array_dispval.get(k + 1)
                            : parm->dataval_array_passval.get(k + 1);
                change_value(n, v);
            });
            ctl = b;
        } else {
            auto* t = new QLineEdit;
            t->setReadOnly(c.locked);
            if (p.Orig_Type == "pw") t->setEchoMode(QLineEdit::Password);
            QObject::connect(t, &QLineEdit::textChanged, w,
                             [this, n](const QString& s) { change_value(n, from_q(s)); });
            // Waits for the end of editing, since each load reads the catalog. textChanged above
            // has stored the name in the parameter by then.
            if (p.Special_Type == "f")
                QObject::connect(t, &QLineEdit::editingFinished, w,
                                 [this, n] { load_typed_ref_table(n); });
            ctl = t;
        }
        adm_watch_control(
            ctl, w, [this, n] { adm_show_description(*statmsg, adm.get(), n); }, true);
        controls[n] = ctl;
        p.control_index = n;
        // What goes into the layout: the control itself or, with a picker, a row around it.
        // controls keeps the bare control, as values and colours are set on that.
        QWidget* shown = ctl;
        if (picker) {
            auto* row = new QWidget;
            auto* rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, 0, 0, 0);
            rl->addWidget(ctl, 1);
            auto* b = new QPushButton("...");
            b->setFixedWidth(33);
            rl->addWidget(b);
            QObject::connect(b, &QPushButton::clicked, w, [this, n] { w->pick_for_parm(n); });
            // One button serves the window. It stays hidden until a referenced table is known,
            // because the chooser needs that table's name.
            if (p.Special_Type == "f" && !compk) {
                compk = new QPushButton("Specify Key");
                compk->hide();
                rl->addWidget(compk);
                QObject::connect(compk, &QPushButton::clicked, w, [this] { w->specify_key(); });
            }
            shown = row;
        }
        if (form) {
            form->addRow(to_q(c.label), shown);
        } else {
            ctl->setMinimumWidth(140);
            // Boxes go in before the last four items of the title row, and their order is kept as
            // the row grows: with 6 items the first goes to index 2, then with 7 the next goes to
            // index 3. A change to the number of fixed items at the end of that row must change
            // the 4.
            title_row->insertWidget(title_row->count() - 4, shown);
        }
    }
}

// Compares model addresses, so a grid has a sub-object once setup_subobjects has tied the two. A
// grid that is hidden or not tied gives null, which the callers have to expect.
admobj* admin_object_window::impl::subobj_of(const platform::grid_widget* g) const {
    if (!adm || !g) return nullptr;
    for (auto& s : adm->SubObjects)
        if (s->sg == &g->model()) return s->subobj.get();
    return nullptr;
}

void admin_object_window::impl::setup_subobjects() {
    int j = 0;
    for (const admin_object_section& sec : plan.sections) {
        // The index of the section's page. It is taken before the checks below, so a skipped
        // section still uses up its number.
        const int i = j++;
        // Sub-objects are numbered from 1 in the plan, so 0 or less means that the section has
        // none.
        if (sec.subobj < 1 || sec.subobj > static_cast<int>(adm->SubObjects.size()) ||
            sec.subobj > 4)
            continue;
        admsubobj& s = *adm->SubObjects[static_cast<size_t>(sec.subobj - 1)];
        if (!s.subobj) break;
        // Cleared first: a sub-object whose grid turns out to be hidden keeps the null, and
        // grids_shown then reports it as not on view.
        s.sg = nullptr;
        const std::string& f = s.showparm;
        // The letter for this mode must be n to hide: "yyn" hides in mode 3, while "yy" is too
        // short for mode 3 and leaves the grid shown.
        const bool hidden = mode_num >= 1 && static_cast<size_t>(mode_num) <= f.size() &&
                            f[static_cast<size_t>(mode_num - 1)] == 'n';
        platform::grid_widget* g = nullptr;
        if (sec.pane == adm_pane::key) {
            if (hidden) break;
            g = sgindcol;
        } else if (sec.pane == adm_pane::text) {
            // For a constraint or trigger the list beside the editor is just a source of names, so
            // no sub-object is tied to it.
            if (sec.style == "cons" || sec.style == "trig" || hidden) continue;
            g = sgcols;
        } else if (sec.pane == adm_pane::grid && i < 3 && sg[i]) {
            if (hidden) {
                sg[i]->hide();
                continue;
            }
            g = sg[i];
            // A caption template (such as the default "<objname> <fullname>")
            // names the sub-object's own window, not this heading.
            std::string caption =
                s.subobj->Caption.empty() || s.subobj->Caption.find('<') != std::string::npos
                    ? s.subobj->title
                    : s.subobj->Caption;
            // An object that exists but has no query for these entries would show an empty grid.
            // The heading says why, so that empty is not read as none.
            if (passed_mode != "new" && s.subobj->queries.empty())
                caption += " (data not available)";
            lblsg[i]->setText(to_q(caption));
        }
        if (!g) continue;
        platform::grid_model& m = g->model();
        // Columns first, then the link, then the styles. The appearance set below would be lost if
        // the grid were set up after it.
        adm_setup_subgrid(dbgroup, m, s.subobj.get(), passed_mode, false);
        s.sg = &m;
        adm_add_state_styles(m);
        auto& look = m.edit_appearance();
        look.heading_sort = false;
        if (g == sgindcol) {
            // Key columns can be put in another order by dragging while the key is made. Deleting
            // rows is off in every mode, since key_remove also has to deal with the list of
            // available columns.
            const bool edit = passed_mode == "new" || passed_mode == "redef";
            look.editable = edit;
            look.allow_delete = false;
            look.row_drag = edit;
            // The first column names the key column and is filled by picking. Any further columns
            // of the key stay open to typing.
            if (m.col_count() >= 1) m.edit_column(1).read_only = true;
        } else if (g == sgcols) {
            look.editable = !is_prop;
            look.allow_delete = false;
        } else {
            // Adding alone also needs an editable grid. In mode alt the rows already in the
            // database are then locked one by one by populate_window_data.
            const adm_grid_permissions perm = adm_subgrid_permissions(s.subobj.get(), passed_mode);
            look.editable = perm.edit || perm.add;
            look.allow_delete = perm.remove;
            look.row_drag = perm.add;
        }
    }
}

// Wires one sub-object grid. No sub-object is tied to the grid yet, so the handlers keep the index
// i and ask subobj_of when an event comes; a null answer means there is nothing to do.
void admin_object_window::impl::connect_grid(int i) {
    platform::grid_widget* g = sg[i];
    adm_subgrid_wiring wiring;
    wiring.subobj = [this, i] { return subobj_of(sg[i]); };
    // Mode and edit record go in by address, so the wiring sees later changes. Both are members of
    // the window's impl and must outlive the grid's handlers.
    wiring.mode = &passed_mode;
    wiring.status = statmsg.get();
    wiring.edit = &edit;
    wiring.move_refused = "Cannot change order of entries";
    adm_wire_subgrid(w, g, std::move(wiring));
    // The delete button stands outside the grids, so the grid used last is remembered for
    // delete_entry.
    QObject::connect(g, &platform::grid_widget::got_focus, w, [this, i] {
        statmsg->set_text("");
        cur_sg = i;
    });
    // Refuses text in a numeric column before it reaches the grid. Column numbers are the
    // sub-object's parameter numbers, and a blank passes, as it means no value.
    QObject::connect(
        g, &platform::grid_widget::before_update, w,
        [this, i](std::int32_t, std::int32_t col, const std::string& text, bool& cancel) {
            admobj* o = subobj_of(sg[i]);
            if (!o || !o->ParmOK(col)) return;
            const admparm& p = o->parm(col);
            if (p.datatype == "n" && !trim_blanks(text).empty() && !is_numeric_text(text)) {
                statmsg->set_text(p.parmname + " must be numeric");
                cancel = true;
            }
        });
    QObject::connect(
        g, &platform::grid_widget::after_edit, w, [this, i](std::int32_t row, std::int32_t col) {
            admobj* o = subobj_of(sg[i]);
            if (!o) return;
            platform::grid_model& m = sg[i]->model();
            // A typed row starts from the defaults and the row above.
            if (row >= 1 && row <= m.row_count() && m.row_tag(row).empty())
                adm_start_typed_row(user_naming_rules(), dbnum, m, o, row, col);
            // The old text is passed on when the edit record belongs to this very cell. For
            // another cell it would be some other value, so an empty string goes instead.
            adm_row_edited(user_naming_rules(), dbnum, dbgroup, passed_mode, m, o, {}, row, col,
                           row == edit.row && col == edit.col ? edit.old_value : std::string());
            // The edit may have used up the empty line at the end, so a new one is provided where
            // entries can be added.
            add_new_row_lines();
        });
    // Leaving a row checks it first, and a failed check ends the handler before the new row's
    // description is shown. returning_row is used once: if it is 3 and the move lands on row 3,
    // the error message stays, and the reset to 0 lets the next move show descriptions again.
    QObject::connect(g, &platform::grid_widget::row_col_change, w,
                     [this, i](std::int32_t last_row, std::int32_t last_col) {
                         // Moves made while values are loaded or while a check is running do not
                         // come from the user and must not start another check.
                         if (settingup || is_prop || checking) return;
                         admobj* o = subobj_of(sg[i]);
                         platform::grid_model& m = sg[i]->model();
                         const int r = m.current_row();
                         // A row left unfinished keeps the current cell, in its column.
                         if (last_row >= 1 && last_row != r &&
                             !check_grid_row(sg[i], o, last_row, std::max<int>(1, last_col)))
                             return;
                         if (!o || r < 1 || r > m.row_count()) return;
                         // Back on a row that failed its check, the message stays.
                         if (std::exchange(returning_row, 0) != r)
                             adm_show_description(*statmsg, o, m.current_col());
                         const std::string state(m.row_tag(r));
                         // The delete button is offered in every row of a redefinition, for a row
                         // added here, and in mode alt for a row with a state when the sub-object
                         // has a drop template. The blank line for typing has no state, so in mode
                         // alt it does not bring up the button.
                         const bool show =
                             passed_mode == "redef" || state == adm_state::added ||
                             (passed_mode == "alt" && !o->DelSQL.empty() && !state.empty());
                         cur_sg = i;
                         comdelcol->setVisible(show);
                     });
    // In mode alt a row that exists in the database must stay in the grid, or no statement could
    // be made for it. The removal is cancelled and delete_entry marks the row instead; rows added
    // here are simply removed.
    QObject::connect(g, &platform::grid_widget::before_rows_delete, w,
                     [this, i](std::int32_t first, std::int32_t, bool& cancel) {
                         if (passed_mode != "alt") return;
                         if (sg[i]->model().row_tag(first) == adm_state::added) return;
                         cancel = true;
                         cur_sg = i;
                         // delete_entry works on the current row of the grid in cur_sg, so both
                         // have to be set before the call.
                         sg[i]->model().set_current(first, 1);
                         w->delete_entry();
                     });
}

// Safe to repeat after each change. Grids that do not exist, have no sub-object or allow no new
// entries are passed over.
void admin_object_window::impl::add_new_row_lines() {
    for (auto* g : sg) {
        admobj* o = subobj_of(g);
        if (!o || !adm_subgrid_permissions(o, passed_mode).add) continue;
        adm_ensure_new_row_line(g->model());
    }
}

// ---- Values ----

void admin_object_window::impl::set_grid_value(int n, const std::string& v) {
    // Shows a value in its control. For a box the change signal then carries it into adm through
    // change_value, which is how a picked name gets there.
    auto it = controls.find(n);
    if (it == controls.end() || !adm->ParmOK(n)) return;
    adm_show_value(it->second, adm->parm(n), v);
    if (it->second == sv) {
        // The editor has no such signal. Clearing its modified flag keeps set_ed_value from taking
        // loaded text for something the user wrote.
        sv->setModified(false);
        sv->set_caret(0, 0);
    }
}

// The way from a control into the object. settingup goes along, so that a loaded value can be told
// from a typed one, and the result says what else on the window has to follow: caption, enabled
// state or colour.
void admin_object_window::impl::change_value(int n, const std::string& value) {
    if (!adm) return;
    try {
        const adm_value_change ch = adm_change_value(user_naming_rules(), dbnum, adm.get(), n,
                                                     value, settingup, passed_mode);
        if (!ch.valid) return;
        if (ch.caption_changed) set_caption();
        if (ch.enabler) set_enabled();
        if (ch.colour != adm_colour::keep) set_colour(n, ch.colour);
    } catch (const std::exception& e) {
        admin_object_window_err_msg("chg_val", e);
    }
}

// The colour is also kept as the property "changed", so the state can be read without comparing
// style sheets. The editor is left out, since a style sheet would affect its whole text area.
void admin_object_window::impl::set_colour(int n, adm_colour c) {
    auto it = controls.find(n);
    if (it == controls.end() || it->second == sv) return;
    it->second->setStyleSheet(c == adm_colour::changed ? changed_look : "");
    it->second->setProperty("changed", c == adm_colour::changed);
}

// Applies the rules by which one value switches other boxes or grid columns on and off. A
// properties window skips them and marks every parameter as not enabled.
void admin_object_window::impl::set_enabled() {
    if (is_prop) {
        for (auto& p : adm->Parameters) p->Is_Enabled = false;
        return;
    }
    const adm_enabled_state st =
        adm_eval_enabled(user_naming_rules(), dbnum, adm.get(), passed_mode);
    // A result may name a parameter that has no control in this mode, or a column outside the
    // grid; such entries are skipped.
    for (const auto& [n, on] : st.parms)
        if (auto it = controls.find(n); it != controls.end()) it->second->setEnabled(on);
    for (const auto& c : st.columns)
        if (c.grid && c.col >= 1 && c.col <= c.grid->col_count())
            c.grid->edit_column(c.col).hidden = !c.shown;
}

// Copies the editor's text into adm when it is needed, not at each key press. preview and run call
// it before they generate; text that is unmodified, or an editor not on view, leaves the parameter
// as it is.
void admin_object_window::impl::set_ed_value() {
    if (!sv || !sv->isVisible() || !sv->isModified() || !adm || !adm->ParmOK(ed_parm)) return;
    try {
        change_value(ed_parm, sv->text());
        sv->set_caret(0, 0);
    } catch (const std::exception& e) {
        admin_object_window_err_msg("set_edval", e);
    }
}

void admin_object_window::impl::load_columns(const std::vector<std::string>& names) {
    if (!sgcols) return;
    adm_set_name_list(sgcols->model(), names);
}

// Fills the list with the referenced table's primary key and pairs it with the chosen columns. The
// table name is kept because specify_key opens its chooser for it. Without a key the user is told,
// and the pairs are still made again so that none remain from the table before.
void admin_object_window::impl::load_fk_collist(const std::string& table) {
    if (!sgindfk) return;
    ref_table_loaded = table;
    const std::vector<std::string> key =
        adm_table_pk(user_catalog_rules(), dbnum, table, statmsg.get());
    adm_set_name_list(sgindfk->model(), key);
    if (key.empty()) msgbox(adm_no_pk_text(table));
    adm_fk_pair(sgindcol->model(), sgindfk->model());
}

std::string admin_object_window::impl::ref_schema_typed() const {
    const int k = adm ? adm_find_parm(adm.get(), "refschema", 0) : 0;
    return adm && adm->ParmOK(k) ? trim(adm->parm(k).value) : "";
}

// Reads the referenced table's key once its name has been typed. With HR in the schema box, EMP is
// looked up as HR.EMP, while SALES.EMP has a dot of its own and is looked up as typed. check_data
// calls this too, in case the name was not yet loaded.
void admin_object_window::impl::load_typed_ref_table(int parmno) {
    if (!adm || !adm->ParmOK(parmno) || !sgindfk || settingup) return;
    // The referenced schema, when typed too, names the schema of a table
    // typed without one.
    const std::string schema = ref_schema_typed();
    const std::string typed = trim(adm->parm(parmno).value);
    // Schema and table are joined by a newline, so "A" with "BC" does not look the same as "AB"
    // with "C". An unchanged pair is not read again, which also keeps a key picked in specify_key
    // from being replaced.
    if (typed.empty() || schema + "\n" + typed == ref_value_loaded) return;
    // The name is read as the statement would read it (ADM_S.PAIR is
    // adm_s.pair on PostgreSQL); the boxes then hold the table as picked,
    // so that the statement names the table whose key is shown.
    const table_name_parts held = resolve_typed_table(
        dbnum, schema.empty() || find_name_dot(dbnum, typed) > 0 ? typed : schema + "." + typed);
    const int k = adm_find_parm(adm.get(), "refschema", 0);
    // The boxes are rewritten for a table that was found, provided the object has a schema box.
    // Otherwise they keep the text as typed.
    if (held.found && adm->ParmOK(k)) {
        // Where the DBMS has no schemas (MariaDB) the box holds the database:
        // a table of another database keeps its database's name.
        const bool has_schemas = valid_dbnum(dbnum) && !conns[dbnum].schema_term.empty();
        set_grid_value(
            k, quote_name(user_naming_rules(), dbnum, has_schemas ? held.schema : held.catalog));
        set_grid_value(parmno, quote_name(user_naming_rules(), dbnum, held.name));
    }
    // Both values are read again because the boxes may just have been rewritten. Storing the text
    // as typed would make the next call see a difference and load the key a second time.
    ref_value_loaded = ref_schema_typed() + "\n" + trim(adm->parm(parmno).value);
    if (compk) compk->show();
    load_fk_collist(
        qualify_name(user_naming_rules(), dbnum, held.schema, held.name, true, held.catalog));
}

// Fills the object and then the controls. Mode new without copying takes defaults, mode oth
// without queries takes the bare definition, dialog use unpacks the hand-over entry, and
// everything else is read from the catalog. With do_not_change_name the schema and name on the
// window stay, as a copy needs. Callers set settingup around it.
void admin_object_window::impl::populate_window_data(bool do_not_change_name, bool copy_data) {
    // The rules of this command, taken as it starts.
    const catalog_rules rules = user_catalog_rules();
    const naming_rules& names = rules.names;
    try {
        if ((passed_mode == "oth" && adm->queries.empty()) ||
            (passed_mode == "new" && !copy_data)) {
            if (passed_mode == "new")
                new_object_defaults();
            else
                adm_get_obj_def(names, dbnum, adm.get(), false);
        } else if (lmode) {
            unflatten_entry(adm.get(), relobj->entry, false);
        } else {
            // Keeps the refresh button off for as long as this block runs, so that a second read
            // cannot start on top of the first.
            const disabled_while_running waiting({comref});
            adm_read_options opt;
            // The originals are set further down, for all parameters together and whichever source
            // the values came from.
            opt.set_original = false;
            adm_get_object_values_obj(rules, dbgroup, dbnum, adm.get(), statmsg.get(), opt);
        }
        parent_table.clear();
        for (int n = 1; n <= adm->parm_count(); ++n) {
            admparm& p = adm->parm(n);
            if (p.Special_Type == "p") parent_table = p.value;
            if (p.Special_Type == "f") ref_table = p.value;
            if (do_not_change_name && (n == adm->Schema_Parmno || n == adm->Name_Parmno)) continue;
            if (n == adm->Schema_Parmno) adm->Schema = p.value;
            if (n == adm->Name_Parmno) adm->Tname = p.value;
            set_grid_value(n, p.value);
        }
        // Needs both schema and name, so it waits for the end of the loop, and it comes before the
        // sub-objects are read.
        if (!adm->Tname.empty())
            adm->fullname = qualify_name(names, dbnum, adm->Schema, adm->Tname, true);
        // A new object that is not copied has no entries to read.
        if (copy_data || passed_mode != "new") adm_popsub(names, dbnum, adm.get(), passed_mode);
        // Filling the boxes has run their change handlers, so the marks are cleared after it. From
        // here on a value differs from its original because of an edit.
        for (int n = 1; n <= adm->parm_count(); ++n) {
            adm->parm(n).changed = false;
            adm->parm(n).Original_Value = adm->parm(n).value;
            set_colour(n, adm_colour::normal);
        }
        if (adm->Has_Enabler) set_enabled();
        // Picking columns, or clicking them into the text, needs the table's column list. In
        // dialog use it comes from the opener, whose table may not exist in the database yet;
        // otherwise the parent table is looked up in the object's schema.
        if ((passed_mode == "new" || passed_mode == "redef") &&
            (has_index_pane || is_cons || is_trig)) {
            if (lmode)
                load_columns(adm_linked_columns(relobj->col_list));
            else if (!parent_table.empty())
                load_columns(adm_table_columns(
                    rules, dbnum, qualify_name(names, dbnum, adm->Schema, parent_table, true),
                    statmsg.get(), &table_cols));
        }
        if (passed_mode == "redef" && has_index_pane && !ref_table.empty() && sgindfk &&
            sgindfk->isVisibleTo(w)) {
            // Recorded in the form load_typed_ref_table compares with, so the check before a run
            // does not load the same key again.
            ref_value_loaded = ref_schema_typed() + "\n" + trim(ref_table);
            load_fk_collist(qualify_name(names, dbnum, adm->Schema, ref_table, true));
        }
        // Has to follow the filling of both lists: a column already in the key is taken off the
        // available ones.
        if (sgcols && sgindcol) adm_hide_chosen(sgcols->model(), sgindcol->model());
        // Entries that exist can be changed just as far as the object's statements allow, which is
        // decided row by row. The blank lines for new entries are added after this loop.
        if (passed_mode == "alt")
            for (auto* g : sg)
                if (admobj* o = subobj_of(g))
                    for (int r = 1; r <= g->model().row_count(); ++r)
                        adm_set_ro_one(names, dbnum, passed_mode, &g->model(), o, r);
        add_new_row_lines();
        comdelcol->hide();
    } catch (const std::exception& e) {
        admin_object_window_err_msg("pop_win_data", e);
    }
}

// ---- The window ----

admin_object_window::admin_object_window(QWidget* parent)
    : QMainWindow(parent), d(std::make_unique<impl>()) {
    // build uses w as parent and as target of its connections, so the pointers are set first.
    d->w = this;
    d->window = this;
    setObjectName("admsing");
    d->build();
}

admin_object_window::~admin_object_window() {
    // The grids go with the window; the object must not point at them.
    if (d->adm)
        for (auto& s : d->adm->SubObjects) s->sg = nullptr;
}

// Turns the empty window into the one for an object. The result is false when open_object refuses,
// and the caller must then get rid of the window. A later step that throws is reported and still
// gives true, so the window opens with what was built. Call it once for a window, as it adds pages
// and menus.
bool admin_object_window::setvars(int dbg, int dbn, int action_number, const adm_pass_values& pass,
                                  const std::string& mode, const std::string& otype,
                                  const std::string& acttype,
                                  std::shared_ptr<adm_relobj_handover> handover) {
    d->settingup = true;
    struct clear_t {
        impl* d;
        ~clear_t() { d->settingup = false; }  // also when a step fails
    } clear{d.get()};
    try {
        d->action_number = action_number;
        if (!d->open_object(dbg, dbn, action_number, pass, mode, otype)) return false;
        d->acttype = acttype;
        // Having a hand-over object is what makes this a dialog. run, the layout and the loading
        // of values all follow lmode.
        d->lmode = handover != nullptr;
        d->relobj = std::move(handover);
        if (d->lmode) {
            // A new entry must not start with what an earlier one left in the shared object.
            if (mode == "new") d->relobj->entry.clear();
            d->comrun->setText("OK");
            d->comexit->setText("Cancel");
        }
        d->set_caption();
        form_init(this, "admsing");
        window_setpos(this, 3, admin_object_window_slot, "admsing", true, false);
        d->lbltitle->setText(to_q(d->adm->title));
        d->is_prop = mode == "prop";
        d->run_visible = !d->is_prop;
        d->lblselt->setText(mode == "new" ? "Copy from" : "Select");
        d->frame1->setVisible(d->run_visible);
        d->mens->menuAction()->setVisible(d->run_visible);
        d->ment->menuAction()->setVisible(d->run_visible);
        // Replacing is offered for a new object that goes straight to the server, either on Oracle
        // or where the definition has a statement to drop the old one.
        d->chkdrop->setVisible(
            mode == "new" && !d->lmode &&
            ((valid_dbnum(dbn) && conns[dbn].dbms_type == "O") || !d->adm->DelSQL.empty()));
        // Needs the opened object and comes before everything that reads the plan: the sections,
        // the boxes and the help topic.
        d->plan = admin_object_layout(d->adm.get(), mode, acttype, d->dropping);
        d->text_file = query_dir + "/savesql.sql";
        d->build_sections();
        add_help_menu(menuBar(), this, [this] { return help_topic(); });
        // Section 0 goes to the title row, the plan's sections to the forms that build_sections
        // has just made.
        d->layout_params(0, nullptr);
        for (std::size_t j = 0; j < d->plan.sections.size() && j < 3; ++j)
            d->layout_params(d->plan.sections[j].sectiono, d->pict[j]);
        // Comes after the grids exist and before values are loaded, because the entries are read
        // into the grids tied here.
        d->setup_subobjects();
        // The key pane's lists keep a few rows and their whole headings in
        // however small a window.
        if (d->has_index_pane)
            for (platform::grid_widget* g : {d->sgcols, d->sgindcol, d->sgindfk})
                if (g && g->isVisibleTo(this)) give_grid_room(g, 6);
        if (d->sv) {
            d->setup_menu_items();
            d->set_undoredo();
        }
        d->txtdesc->setVisible(!d->adm->Desc.empty());
        d->txtdesc->setText(to_q(d->adm->Desc));
        // No picking where the definition names no kind of object, where its CopyFrom begins with
        // a star, or in dialog use.
        const bool pick = !d->adm->CopyFrom.empty() && d->adm->CopyFrom[0] != '*' && !d->lmode;
        d->com->setVisible(pick);
        d->lblselt->setVisible(pick);
        d->populate_window_data(false, false);
        // A new view that starts with text already has column names in it, so they are listed
        // without a click on the button.
        if (d->plan.sections.size() > 1 && d->plan.sections.front().style == "view" &&
            mode == "new" && d->sv && !d->sv->text().empty())
            load_view_text();
        // There is nothing in the database yet to read again.
        if (mode == "new") d->comref->setEnabled(false);
        d->setmode();
    } catch (const std::exception& e) {
        admin_object_window_err_msg("setvars", e);
    }
    return true;
}

// ---- Keys ----

void admin_object_window::key_add() {
    // key_add and key_remove hand both lists to the model functions together, since a column
    // chosen for the key also concerns the list it came from.
    if (!d->sgcols || !d->sgindcol) return;
    adm_key_add(d->sgcols->model(), d->sgindcol->model(), d->plan.key_style,
                d->subobj_of(d->sgindcol), d->sgindfk ? &d->sgindfk->model() : nullptr);
}

void admin_object_window::key_remove() {
    if (d->sgcols && d->sgindcol) adm_key_remove(d->sgcols->model(), d->sgindcol->model());
}

// Lets the user point the foreign key at other columns than the primary key. Without a chooser
// installed nothing happens. If the choice is cancelled the list stays as it was, and the pairs
// are made again in either case.
void admin_object_window::specify_key() {
    if (!d->sgindfk) return;
    auto& choose = catalog_hooks().choose_key;
    if (!choose) return;
    // The chooser shows the table's own key ticked.
    primary_key key;
    key.cols = adm_table_pk(user_catalog_rules(), d->dbnum, d->ref_table_loaded, nullptr);
    if (choose(d->dbnum, d->ref_table_loaded, false, false, false, key))
        adm_set_name_list(d->sgindfk->model(), key.cols);
    adm_fk_pair(d->sgindcol->model(), d->sgindfk->model());
}

// Has the text in the editor described and lists the column names that come back, in place of the
// old ones. If that fails the list is left as it was.
void admin_object_window::load_view_text() {
    if (!d->sgcols || !d->sv || d->sgcols->model().col_count() == 0) return;
    try {
        const adm_view_columns v = adm_describe_view_text(d->dbnum, d->sv->text());
        if (!v.error.empty()) {
            // The message about blank text appears in the box alone; other errors also stay
            // readable in the status line after the box is closed.
            if (v.error != "Your View Text is blank") d->statmsg->set_text(v.error);
            msgbox(v.error);
            return;
        }
        platform::grid_model& m = d->sgcols->model();
        m.set_row_count(static_cast<std::int32_t>(v.names.size()));
        for (std::size_t i = 0; i < v.names.size(); ++i) {
            m.set_cell(static_cast<std::int32_t>(i + 1), 1, v.names[i]);
            // Where the list shows a sub-object its rows need a state, and these names count as
            // new entries. A plain list of names has no states.
            if (d->subobj_of(d->sgcols))
                m.set_row_tag(static_cast<std::int32_t>(i + 1), adm_state::added);
        }
        d->statmsg->set_text("");
    } catch (const std::exception& e) {
        report_error("admsing.ref.click", e.what());
    }
}

// Acts on the current row of the grid used last. A row added here, or the blank line, is removed
// at once, as the database does not know it; a row marked as deleted is switched back; any other
// row is marked and stays visible.
void admin_object_window::delete_entry() {
    const int i = d->cur_sg;
    if (i < 0 || i > 2 || !d->sg[i]) return;
    platform::grid_model& m = d->sg[i]->model();
    admobj* o = d->subobj_of(d->sg[i]);
    const int row = m.current_row();
    if (!o || row < 1 || row > m.row_count()) return;
    const std::string state(m.row_tag(row));
    std::string prefix;
    if (state == adm_state::added || state.empty()) {
        m.remove_rows(row, 1);
    } else if (state == adm_state::deleted) {
        prefix = adm_toggle_delete(user_naming_rules(), d->dbnum, d->passed_mode, m, o, row);
    } else {
        // Marked also where the sub-object has no drop template: nothing is
        // generated for it then.
        m.set_row_tag(row, adm_state::deleted);
        m.set_row_style(row, "del");
        for (int c = 1; c <= m.col_count(); ++c) m.set_cell_style(row, c, "del");
        // Joined with "elete Column" this makes the button read "Undelete Column". An empty prefix
        // leaves the caption alone.
        prefix = "Und";
    }
    if (!prefix.empty()) d->comdelcol->setText(to_q(prefix + "elete Column"));
    d->comdelcol->setVisible(m.row_count() > 0);
    d->add_new_row_lines();
}

// ---- Pickers ----

void admin_object_window::pick_for_parm(int parmno) {
    if (!d->adm || !d->adm->ParmOK(parmno)) return;
    admparm& p = d->adm->parm(parmno);
    adm_pick pk;
    pk.dbnum = d->dbnum;
    // The part after "obj" names the kind to pick: "objT" gives "T". A parameter without that
    // prefix falls back to a table on the windows for keys, constraints and triggers.
    pk.objtype = p.parmtype.rfind("obj", 0) == 0 ? p.parmtype.substr(3) : "";
    if (pk.objtype.empty() && (d->has_index_pane || d->is_cons || d->is_trig)) pk.objtype = "T";
    if (!adm_pick_object(pk) || pk.name.empty()) return;
    // Showing the name also stores it in p.value through the box's change handler. The line below
    // that sets ref_value_loaded relies on this.
    set_value(parmno, pk.quoted_name.empty() ? pk.name : pk.quoted_name);
    const catalog_rules rules = user_catalog_rules();
    const naming_rules& names = rules.names;
    const std::string full = qualify_name(names, d->dbnum, pk.schema, pk.name, true);
    if (p.Special_Type == "f" && d->compk) {
        d->compk->show();
        // Marks the picked table as loaded, so leaving the box or checking the data does not read
        // its key again.
        d->ref_value_loaded = d->ref_schema_typed() + "\n" + trim(p.value);
        d->load_fk_collist(full);
    } else if (p.Special_Type == "index" || p.Special_Type == "p") {
        d->load_columns(adm_table_columns(rules, d->dbnum, full, d->statmsg.get(), &d->table_cols));
        // The columns chosen so far belong to the previous table, so the key starts empty.
        if (d->sgindcol) d->sgindcol->model().set_row_count(0);
    }
}

void admin_object_window::select_or_copy() {
    // CopyFrom names the kind of object to pick, with optional marks at its end. The star is cut
    // before the at sign, so "T@*" becomes "T"; in the other order the at sign would not be last
    // and would stay.
    if (!d->adm) return;
    std::string kind = d->adm->CopyFrom;
    const bool star = !kind.empty() && kind.back() == '*';
    if (star) kind.pop_back();
    const bool at = !kind.empty() && kind.back() == '@';
    if (at) kind.pop_back();
    adm_pick pk;
    pk.dbnum = d->dbnum;
    pk.objtype = kind;
    if (!adm_pick_object(pk) || pk.name.empty()) return;
    std::string schema = pk.schema, name = pk.name;
    // A database has no schema above it, so its name takes the place of the schema in the
    // parameters of the query.
    if (kind == "DB") {
        schema = pk.name;
        name.clear();
    }
    d->adm->ObjParms.set(1, schema);
    d->adm->ObjParms.set(2, name);
    // Reading the other object overwrites the schema and name in adm, while the boxes keep what
    // the user typed. The typed values are saved here and put back at the end.
    std::string keep_schema, keep_name;
    const bool create = d->passed_mode == "new";
    if (create) {
        if (d->adm->ParmOK(d->adm->Schema_Parmno))
            keep_schema = d->adm->parm(d->adm->Schema_Parmno).value;
        if (d->adm->ParmOK(d->adm->Name_Parmno))
            keep_name = d->adm->parm(d->adm->Name_Parmno).value;
    }
    d->settingup = true;
    d->populate_window_data(create, true);
    // An Oracle routine copied from another keeps its body, after its IS or AS.
    if (d->sv && d->adm->CopyFrom == "B" && valid_dbnum(d->dbnum) &&
        conns[d->dbnum].dbms_type == "O")
        d->sv->set_text(
            adm_format(user_naming_rules(), d->dbnum, d->sv->text(), "oraproc2", nullptr));
    d->settingup = false;
    // After settingup is off, so that the names count as entered by the user. The boxes did not
    // change, so no signal would bring them back into adm.
    if (create) {
        if (d->adm->Schema_Parmno > 0) d->change_value(d->adm->Schema_Parmno, keep_schema);
        if (d->adm->Name_Parmno > 0) d->change_value(d->adm->Name_Parmno, keep_name);
    }
}

// ---- Statements ----

std::vector<bool> admin_object_window::impl::grids_shown() const {
    // One flag for each sub-object, in the object's own order, for the check of the grids.
    std::vector<bool> out;
    for (const auto& s : adm->SubObjects) out.push_back(s->sg != nullptr);
    return out;
}

// The first message found wins, and cheap checks come first: required values, then numbers, then
// what needs the catalog. An exception counts as a failed check, so nothing is run after it.
bool admin_object_window::impl::check_data() {
    int pos = 0;
    std::string text;
    try {
        text = check_mand(adm.get(), pos);
        if (text.empty()) text = check_num(adm.get(), pos);
        if (text.empty()) {
            // From here a message concerns a grid. Position 0 belongs to no control, so the focus
            // is not moved to a box that is in order.
            pos = 0;
            // Makes sure the referenced key belongs to the name now in the box, since its number
            // of columns is used just below.
            for (int n = 1; n <= adm->parm_count(); ++n)
                if (adm->parm(n).Special_Type == "f") load_typed_ref_table(n);
            // -1 says that no referenced key is on view, which differs from 0, a table whose key
            // has no columns.
            const int ref = sgindfk && sgindfk->isVisibleTo(w) ? sgindfk->model().row_count() : -1;
            text = admin_object_check_grids(adm.get(), plan, ref, grids_shown());
        }
    } catch (const std::exception& e) {
        admin_object_window_err_msg("check_data", e);
        return false;
    }
    if (text.empty()) return true;
    if (QWidget* c = w->control(pos)) c->setFocus();
    msgbox(text);
    return false;
}

// Does the common work of preview and run: closes open cells, checks, then generates. False means
// there is nothing to go on with, either after a message or because no statements came out.
bool admin_object_window::impl::generate(bool include_title, adm_generation& gen) {
    // A cell still being edited has its text in the cell editor. It is ended first, so that the
    // checks and statements see it.
    for (auto* g : sg)
        if (g) g->end_edit(true);
    if (sgindcol) sgindcol->end_edit(true);
    // A drop needs the name alone: nothing entered is checked.
    if (!dropping && !check_data()) return false;
    admin_object_gen_options opt;
    opt.include_title = include_title;
    // The box keeps its tick when hidden, so its visibility is asked as well.
    opt.replace = chkdrop->isVisible() && chkdrop->isChecked();
    opt.dialog = lmode;
    opt.drop = dropping;
    gen = admin_object_generate(dbnum, dbgroup, adm.get(), passed_mode, opt, statmsg.get());
    if (gen.message.empty()) return !gen.stmts.empty();
    if (QWidget* c = w->control(gen.focus_parm)) c->setFocus();
    msgbox(gen.message);
    return false;
}

void admin_object_window::preview() {
    if (!d->adm) return;
    d->set_ed_value();
    adm_generation gen;
    if (!d->generate(true, gen)) return;
    d->preview_generated(gen.stmts);
}

// Ends in one of five ways: a properties window closes, dialog use hands its values over, a DB2
// script goes to the command line processor, one statement runs directly, and several go to the
// run window.
void admin_object_window::run() {
    if (!d->adm) return;
    try {
        if (d->is_prop) {
            close();
            return;
        }
        d->set_ed_value();
        if (d->lmode) {
            for (auto* g : d->sg)
                if (g) g->end_edit(true);
            // A failed check leaves the dialog open with its values. The hand-over is written
            // after it, so the opener gets no half-filled entry.
            if (!d->check_data()) return;
            d->relobj->entry = flatten_entry(d->adm.get());
            close();
            return;
        }
        adm_generation gen;
        if (!d->generate(false, gen)) return;
        // The question depends on what will happen: a drop has its own. A refusal leaves the
        // window as it was.
        if (d->dropping ? !d->drop_confirmed(gen.stmts) : !d->run_confirmed(gen.stmts)) return;
        std::vector<std::string> texts = adm_run_texts(gen.stmts);
        // The first statement decides for the whole set. Such commands are not SQL that the
        // connection could run, so the script is handed over and no results come back to
        // process_results.
        if (!texts.empty() && texts.front().rfind("db2 ", 0) == 0) {
            const std::string script = adm_genned_sql_text(gen.stmts, true);
            status_text* st = d->statmsg.get();
            run_db2_clp(
                d->dbnum, script, [st](const std::string& t) { st->set_text(t); }, true, "", false);
            return;
        }
        // Blank texts at the end would make one statement look like several: a CREATE followed by
        // "\r\n" is cut to one text and takes the direct way.
        while (!texts.empty() && trim_blanks(replace_all(texts.back(), "\r\n", "")).empty())
            texts.pop_back();
        if (texts.size() == 1) {
            d->run_one(gen.stmts);
            return;
        }
        // The run owns its statements; a window closed meanwhile is not called.
        d->run_several(
            texts, [this, stmts = std::move(gen.stmts)](const std::vector<std::string>& results) {
                if (!d->closed) process_results(stmts, results);
            });
    } catch (const std::exception& e) {
        report_error("comrun_Click", e.what());
    }
}

// Runs a single statement and shows its outcome in this window. process_results is called after a
// failure too, with the error text in place of "OK".
void admin_object_window::impl::run_one(const std::vector<genned_sql>& stmts) {
    const sql_call c = run_statement(adm_run_texts(stmts).front());
    // The window may have been closed while the statement ran. Its controls must not be touched
    // then.
    if (closed) return;
    // The server can accept a routine and still report that it does not compile. The call is then
    // ok but must be treated as failed, which the message text shows.
    const bool compiled_with_errors = c.ok && c.msg.find("compilation error") != std::string::npos;
    if (c.ok && !compiled_with_errors) {
        statmsg->set_text(c.msg);
        w->process_results(stmts, {"OK"});
        return;
    }
    std::string error = c.msg.empty() ? std::string("Failed") : c.msg;
    if (compiled_with_errors && !adm->Msg_Query.empty()) {
        // The errors are read from the catalog and matched to this window. The number of parameter
        // rows and of text lines go along, so that an error's place can be turned into a grid row
        // or an editor line.
        const adm_compile_report rep = adm_compile_errors(
            c.msg,
            adm_read_compile_errors(user_catalog_rules(), dbnum, dbgroup, adm.get(), statmsg.get()),
            passed_mode, sg[1] ? sg[1]->model().row_count() : 0, sv ? sv->line_count() : 0);
        error = rep.text;
        if (sv && rep.first_line >= 0) sv->set_caret(rep.first_pos, rep.first_line);
        if (rep.param_row > 0 && ss && sg[1]) {
            // Tab 1 and sg[1] belong to the same section, so the row selected next is on view.
            ss->setCurrentIndex(1);
            sg[1]->model().set_current(rep.param_row, 1);
        }
    }
    if (is_exists_error(dbnum, c.msg)) error = adm_exists_hint(c.msg);
    statmsg->set_text(error);
    msgbox(error);
    w->process_results(stmts, {error});
}

// Both ways of running meet here. The parameters that took effect lose their changed colour, and
// the stored preview is cleared because it belongs to the state before the run.
void admin_object_window::process_results(const std::vector<genned_sql>& stmts,
                                          const std::vector<std::string>& results) {
    if (!d->adm || d->closed) return;
    try {
        const adm_acceptance a = adm_accept_results(user_naming_rules(), d->dbnum, d->passed_mode,
                                                    d->adm.get(), stmts, results);
        for (int p : a.parms) d->set_colour(p, adm_colour::normal);
        if (a.hide_delete_button) d->comdelcol->hide();
        d->previewed.clear();
        d->after_run(results);
    } catch (const std::exception& e) {
        admin_object_window_err_msg("proc_resu", e);
    }
}

// Reads the object again and replaces what is on the window, edits included. settingup keeps the
// loaded values from counting as typed.
void admin_object_window::refresh() {
    if (!d->adm) return;
    d->settingup = true;
    d->populate_window_data(false, false);
    d->settingup = false;
}

// ---- What tests and the menus reach ----

admobj* admin_object_window::object() const {
    return d->adm.get();
}
const std::string& admin_object_window::mode() const {
    return d->passed_mode;
}
bool admin_object_window::dialog_use() const {
    return d->lmode;
}
int admin_object_window::form_dbnum() const {
    return d->dbnum;
}
void admin_object_window::connection_closed(int dbnum) {
    // Its statements name objects of that database alone.
    let_go_of_connection(d->dbnum, dbnum, this);
}
// Null for a parameter without a control, position 0 among them. check_data and generate rely on
// that when they move the focus.
QWidget* admin_object_window::control(int parmno) const {
    auto it = d->controls.find(parmno);
    return it == d->controls.end() ? nullptr : it->second;
}
platform::grid_widget* admin_object_window::grid(int i) const {
    return i >= 0 && i < 3 ? d->sg[i] : nullptr;
}
platform::grid_widget* admin_object_window::key_grid() const {
    return d->sgindcol;
}
platform::grid_widget* admin_object_window::available_grid() const {
    return d->sgcols;
}
platform::grid_widget* admin_object_window::ref_grid() const {
    return d->sgindfk;
}
sql_editor* admin_object_window::editor() const {
    return d->sv;
}
sm_toolbar* admin_object_window::toolbar() const {
    return d->smedit;
}
QTabWidget* admin_object_window::tabs() const {
    return d->ss;
}
QCheckBox* admin_object_window::replace_box() const {
    return d->chkdrop;
}
// Asks whether the button would be visible within this window, so it also finds buttons before the
// window itself is shown.
QPushButton* admin_object_window::button(const std::string& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (from_q(b->text()) == caption && b->isVisibleTo(const_cast<admin_object_window*>(this)))
            return b;
    return nullptr;
}
QAction* admin_object_window::edit_action(const std::string& key) const {
    auto it = d->edit_actions.find(key);
    return it == d->edit_actions.end() ? nullptr : it->second;
}
std::string admin_object_window::status() const {
    return d->statmsg->text();
}
// 511 is the topic for plans that name none. The help menu asks when it is used, so the menu could
// be added at any time.
std::int32_t admin_object_window::help_topic() const {
    return d->plan.help_id > 0 ? d->plan.help_id : 511;
}
void admin_object_window::set_value(int parmno, const std::string& value) {
    if (d->adm) d->set_grid_value(parmno, value);
}

// A refused close brings the window to the front, so the user sees which one is holding things up.
// The place is saved before form_unloaded, while the window is still registered.
void admin_object_window::closeEvent(QCloseEvent* event) {
    if (!d->close_allowed()) {
        event->ignore();
        raise();
        return;
    }
    // A window whose height follows its fields keeps its place and width.
    win_savepos(this, 3, admin_object_window_slot, d->plan.fixed_height);
    form_unloaded(this);
    event->accept();
}

void admin_object_window::changeEvent(QEvent* event) {
    // Qt sends this event for losing activation as well, so the window asks whether it is now the
    // active one. Before setvars there is no object to activate.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && d->adm) d->activated();
    QMainWindow::changeEvent(event);
}

void admin_object_window::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window is shown again after being minimised or hidden. Focus and size are set the first
    // time, so that later shows keep what the user has arranged.
    if (d->shown_once || !d->adm) return;
    d->shown_once = true;
    if (d->sv && d->sv->isVisibleTo(this)) d->sv->setFocus();
    d->fit_small_window();
    // After the window is up, as its first activation.
    QTimer::singleShot(0, this, [this] {
        d->fit_small_window();
        d->activated();
    });
}

// Registers one opener for four window kinds. The differences between them come from the window
// type in the request, which setvars passes on to the layout.
void register_admin_object_window() {
    for (const char* kind : {"sing", "index", "pk", "fk"})
        adm_register_window(kind, [](const adm_open_request& r) {
            if (r.lookup) {
                // The table window's dialog: modal over it, ended by OK,
                // Cancel or Close.
                auto* w = new admin_object_window(QApplication::activeWindow());
                w->setWindowFlag(Qt::Dialog);
                // Deletion on close is what ends the event loop below, as the loop waits for the
                // window to be destroyed.
                w->setAttribute(Qt::WA_DeleteOnClose);
                w->setWindowModality(Qt::ApplicationModal);
                // A request without a hand-over object gets an empty one, because setvars takes a
                // null pointer to mean that this is no dialog.
                if (!w->setvars(r.dbgroup, r.dbnum, r.action, r.pass, r.mode, r.objtype,
                                r.window_type,
                                r.relobj ? r.relobj : std::make_shared<adm_relobj_handover>())) {
                    delete w;
                    return;
                }
                // Holds the caller here until the window is gone. When the opener returns, the
                // entry in the shared hand-over object is final.
                QEventLoop loop;
                QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
                w->show();
                loop.exec();
                return;
            }
            auto* w = new admin_object_window;
            // The workspace takes the window before setvars runs, since placing it works on the
            // frame around it. Without a main window it stands alone and has to delete itself.
            if (main_window* m = main_mdi())
                m->add_child(w);
            else
                w->setAttribute(Qt::WA_DeleteOnClose);
            if (!w->setvars(r.dbgroup, r.dbnum, r.action, r.pass, r.mode, r.objtype, r.window_type,
                            nullptr)) {
                w->close();
                return;
            }
            // The workspace shows a window maximised while the active one
            // is: not one sized by its fields.
            auto* sub = qobject_cast<QMdiSubWindow*>(form_frame(w));
            QMdiArea* area = sub && w->sized_by_fields() ? sub->mdiArea() : nullptr;
            const bool was = area && area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
            if (area) area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
            w->show();
            // In the workspace the new window becomes the active one, as
            // the table window does: its title and menus then the main
            // window's.
            if (main_window* m = main_mdi()) m->set_form_focus(form_handle(w));
            w->activateWindow();
            // Put back after the window has been activated, since activation is what would
            // maximise it. The option belongs to the whole workspace, so its former value is
            // restored and not simply switched off.
            if (area) area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, was);
        });
}

}  // namespace vyx

#include "moc_admin_object_window.cpp"
