// The Build Query window's pages other than the diagram: the Tables /
// Joins grids, the Columns page, the Where page and the option pages; the
// grids filled from the model and their events turned into model edits.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "platform/grid_table_adapter.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "qbuilder/qb_diagram.h"
#include "qbuilder/qb_edit.h"
#include "qbuilder/qb_generator.h"
#include "qbuilder/qb_hooks.h"
#include "qbuilder/qb_lists.h"
#include "qbuilder/qb_model.h"
#include "qbuilder/query_assistant_tip.h"
#include "qbuilder/query_builder_window.h"
#include "qbuilder/query_column_dialog.h"
#include "viewers/viewers_ui.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

using platform::grid_widget;

// The order is fixed: build_joinlist picks a text by join_type_no, and sgjoins_changed pairs entry
// i with get_join_type_name(i). The same four texts fill the drop-down of the Join Type column.
const char* const join_type_texts[] = {"Inner", "Left Outer", "Right Outer", "Full Outer"};

QPushButton* button(const char* text, QWidget* parent, QBoxLayout* into) {
    auto* b = new QPushButton(text, parent);
    into->addWidget(b);
    return b;
}

// The grid cell under a point of the grid widget: data row and column.
std::pair<int, int> cell_at(grid_widget* g, int x, int y) {
    // Mouse events give points relative to the grid widget, while rowAt and columnAt expect them
    // relative to the table's viewport. Without the mapping a press would be taken for a cell
    // further down or to the right whenever headings take up space.
    const QPoint p = g->table()->viewport()->mapFrom(g, QPoint(x, y));
    const int vr = g->table()->rowAt(p.y()), vc = g->table()->columnAt(p.x());
    // Grid rows count from 1, so row 0 means that no cell was hit; the mouse handlers test for row
    // >= 1.
    if (vr < 0 || vc < 0) return {0, 0};
    // The view's positions are translated to the model's rows and columns, which is what the
    // handlers and the row keys work with.
    return {g->adapter()->model_row(vr), g->adapter()->model_col(vc)};
}

}  // namespace

int query_builder_window::grid_row_key(grid_widget* g, int row) const {
    // A row's key is the number of its table, join, column entry or condition in the model, stored
    // as text. A row outside the grid gives 0, and so does a key that is not a number; the model
    // counts from 1, so callers can treat 0 as "none".
    if (row < 1 || row > g->model().row_count()) return 0;
    return std::atoi(std::string(g->model().row_key(row)).c_str());
}

// ---- Pages ----

QWidget* query_builder_window::build_tables_page() {
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    sgtabs = new grid_widget(page);
    l->addWidget(new QLabel("Tables", page));
    l->addWidget(sgtabs, 1);
    l->addLayout(button_row(
        page,
        {row_button{"New Table",
                    [this] {
                        place_at_click_ = false;
                        add_table_command();
                    }},
         row_button{"Delete",
                    [this] { delete_table(grid_row_key(sgtabs, sgtabs->model().current_row())); }},
         row_button{"New Table Expression", [this] { new_table_expression(); }, false, nullptr,
                    &comexpnew},
         row_button{"Edit Table Expression", [this] { edit_table_expression(); }, false, nullptr,
                    &comexpr},
         row_stretch}));
    comexpr->setEnabled(false);
    connect(sgtabs, &grid_widget::row_col_change, this, [this](std::int32_t, std::int32_t) {
        // Also called while the grid is being rebuilt, when it may have
        // rows but no columns yet.
        const platform::grid_model& g = sgtabs->model();
        const std::int32_t r = g.current_row();
        // The order of the tests matters: the cell is read only once the row and column are known
        // to exist. A text that starts with "(" is a table expression, so "(select ..." enables
        // the button and a plain table name does not.
        comexpr->setEnabled(!loading_ && r >= 1 && r <= g.row_count() && g.col_count() >= 1 &&
                            std::string(g.cell(r, 1)).rfind("(", 0) == 0);
    });
    sgjoins = new grid_widget(page);
    l->addWidget(new QLabel("Joins", page));
    l->addWidget(sgjoins, 1);
    l->addLayout(button_row(
        page,
        {row_button{"New Join", [this] { new_join(); }},
         row_button{
             "Modify",
             [this] { join_details(grid_row_key(sgjoins, sgjoins->model().current_row())); }},
         row_button{"Delete",
                    [this] { delete_join(grid_row_key(sgjoins, sgjoins->model().current_row())); }},
         row_stretch}));
    return page;
}

QWidget* query_builder_window::build_columns_page() {
    auto* page = new QWidget(this);
    auto* split = new QSplitter(Qt::Horizontal, page);
    auto* left = new QWidget(split);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    cmbtabs = new QComboBox(left);
    lstcols = new QListWidget(left);
    ll->addWidget(cmbtabs);
    ll->addWidget(lstcols, 1);
    ll->addLayout(
        button_row(left, {row_button{"All",
                                     [this] {
                                         // The combo box carries the table's number in the model
                                         // as item data. Its position in the list would not do,
                                         // since tables no longer in use are left out of the list.
                                         colselall(*model_, cmbtabs->currentData().toInt());
                                         select_list_changed();
                                     }},
                          row_button{"None", [this] {
                                         sql_colselnone(*model_, cmbtabs->currentData().toInt());
                                         select_list_changed();
                                     }}}));
    auto* right = new QWidget(split);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    sgcols = new grid_widget(right);
    rl->addWidget(sgcols, 1);
    auto* rb = new QHBoxLayout;
    connect(button("New", right, rb), &QPushButton::clicked, this, [this] { column_dialog(0); });
    connect(button("Mod", right, rb), &QPushButton::clicked, this, [this] {
        // This is 0 until a row has been visited and again after a deletion. It has to be caught
        // here because column_dialog takes 0 as a request for a new entry.
        if (cur_colexp_ < 1) {
            msgbox("Select a Column first (click in the first column)");
            return;
        }
        column_dialog(cur_colexp_);
    });
    connect(button("Del", right, rb), &QPushButton::clicked, this,
            &query_builder_window::delete_columns);
    rb->addSpacing(20);
    optnormal = new QRadioButton("Normal", right);
    optsummary = new QRadioButton("Summary", right);
    // Set before the toggled handlers are connected, so building the page does not touch the model
    // or generate SQL.
    optnormal->setChecked(true);
    chkdistinct = new QCheckBox("Distinct", right);
    rb->addWidget(optnormal);
    rb->addWidget(optsummary);
    rb->addWidget(chkdistinct);
    rb->addStretch();
    rl->addLayout(rb);
    split->setStretchFactor(1, 3);
    auto* l = new QVBoxLayout(page);
    l->addWidget(split);
    connect(cmbtabs, &QComboBox::currentIndexChanged, this, [this] {
        if (loading_) return;
        const bool was = loading_;
        // Filling the list changes item flags and check marks, and Qt reports each such change
        // through itemChanged. The flag keeps that handler from taking them for clicks of the
        // user.
        loading_ = true;
        lstcols->clear();
        const int t = cmbtabs->currentData().toInt();
        if (model_->in_use(t))
            for (int c = 1; c <= model_->tabs[at(t)].col_count; ++c) {
                auto* it = new QListWidgetItem(to_q(model_->colname(t, c)), lstcols);
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                it->setCheckState(qb_cell(model_->cols, t, c).in_select ? Qt::Checked
                                                                        : Qt::Unchecked);
            }
        loading_ = was;
    });
    connect(lstcols, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        if (loading_) return;
        const int t = cmbtabs->currentData().toInt();
        const int c = lstcols->row(it) + 1;
        set_status(set_col_msg(*model_, t, c));
        column_toggled(t, c, it->checkState() == Qt::Checked);
    });
    // The two radio buttons share a parent and exclude each other, so choosing Normal arrives here
    // as Summary going off; one connection covers both. Both grids are rebuilt because the Group
    // By column and the HAVING conditions are shown only for a summary query.
    connect(optsummary, &QRadioButton::toggled, this, [this](bool on) {
        if (loading_) return;
        model_->summary = on;
        build_collist();
        build_wherelist();
        gensql();
        if (on) check_summary();
    });
    connect(chkdistinct, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_) return;
        model_->distinct = on;
        gensql();
    });
    return page;
}

QWidget* query_builder_window::build_where_page() {
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    sgwhere = new grid_widget(page);
    l->addWidget(sgwhere, 3);
    txtwhere = new QTextEdit(page);
    txtwhere->setReadOnly(true);
    l->addWidget(txtwhere, 1);
    auto* b = new QHBoxLayout;
    connect(button("New", page, b), &QPushButton::clicked, this, [this] { where_dialog(0); });
    connect(button("Mod", page, b), &QPushButton::clicked, this, [this] {
        // As on the Columns page, 0 would open the dialog for new conditions, so it is refused
        // here.
        if (cur_where_ < 1) {
            msgbox("Select a Where Clause to modify");
            return;
        }
        where_dialog(cur_where_);
    });
    connect(button("Del", page, b), &QPushButton::clicked, this,
            &query_builder_window::delete_where);
    chkwnum = new QCheckBox("Show Clauses as numbers", page);
    opthaving_where = new QRadioButton("Where", page);
    opthaving_having = new QRadioButton("Having", page);
    opthaving_where->setChecked(true);
    b->addSpacing(20);
    b->addWidget(chkwnum);
    b->addWidget(opthaving_where);
    b->addWidget(opthaving_having);
    b->addStretch();
    l->addLayout(b);
    // The text depends on both the numbers check box and the Where/Having choice, so either change
    // runs the same rebuild. It reads the Having button at the time of the change, not when the
    // page was built.
    auto rebuild = [this] { refresh_where_text(opthaving_having->isChecked()); };
    connect(chkwnum, &QCheckBox::toggled, this, rebuild);
    connect(opthaving_having, &QRadioButton::toggled, this, rebuild);
    return page;
}

// ---- Grids ----

void query_builder_window::build_headers() {
    // The headings stay from one query to the next: set up once, so that a
    // new query never meets grids that have rows but no columns.
    if (sgcols->model().col_count() > 0) return;
    auto setup = [](grid_widget* g, const char* headings, const char* widths) {
        platform::grid_model& m = g->model();
        grid_init_styles(m, true, true);
        grid_set_columns(m, headings, widths, false);
        // Clicking a heading must not sort the rows: in the columns and where grids the row order
        // stands for the order of the model's entries, and the rows_moved handlers write it back.
        m.edit_appearance().heading_sort = false;
    };
    setup(sgtabs, "Table Name,Table Id (click to amend)", "4000,2500");
    sgtabs->model().edit_appearance().editable = true;
    // Only the Table Id can be typed over, which is why the after_edit handler of this grid looks
    // at column 2 alone.
    sgtabs->model().edit_column(1).read_only = true;
    setup(sgjoins, "From Tab,From Cols,To Tab,To Cols,Join Type,Op",
          "2000,2200,2000,2200,1400,600");
    sgjoins->model().edit_appearance().editable = true;
    // Everything but Join Type (column 5) is shown for information; changing the columns of a join
    // goes through the join dialog.
    for (int c = 1; c <= 6; ++c) sgjoins->model().edit_column(c).read_only = c != 5;
    grid_col_dropdown(sgjoins->model(), 5, false, false);
    sgjoins->model().edit_column(5).dropdown.assign(std::begin(join_type_texts),
                                                    std::end(join_type_texts));
    setup(sgcols, "Table Id,Column,Function,Display Name,Order By,Asc/Desc,Group By,Show?",
          "1200,1800,1500,1500,900,900,900,700");
    platform::grid_model& cm = sgcols->model();
    cm.edit_appearance().editable = true;
    cm.edit_appearance().row_drag = true;
    // Order By, Asc/Desc and Group By are closed to typing because mouse presses change them, in
    // sgcols_press. Function, Display Name and Show? stay open and end in sgcols_after_edit.
    for (int c : {1, 2, 5, 6, 7}) cm.edit_column(c).read_only = true;
    grid_col_dropdown(cm, 3, true, false);
    cm.edit_column(8).kind = platform::cell_kind::check_box;
    setup(sgwhere, "Operator,(,Text,),Having", "900,500,6000,500,700");
    sgwhere->model().edit_appearance().row_drag = true;
    sgwhere->model().edit_column(5).kind = platform::cell_kind::check_box;
    for (grid_widget* g : {sgtabs, sgjoins, sgcols, sgwhere}) g->apply_appearance();
}

void query_builder_window::build_tablist() {
    platform::grid_model& g = sgtabs->model();
    g.set_row_count(0);
    for (int t = 1; t <= model_->tabs_count; ++t) {
        // Slots out of use are skipped, so a row number is not a table number: with slots 1 and 3
        // in use, row 2 carries key 3.
        if (!model_->in_use(t)) continue;
        const std::int32_t r = g.add_row();
        const qb_table_rec& rec = model_->tabs[at(t)];
        // A table expression is shown by its SQL, not by a name. The leading "(" that this puts in
        // the cell is what the Edit Table Expression button is enabled by.
        g.set_cell(r, 1, rec.table_sql.rfind("(", 0) == 0 ? rec.table_sql : rec.table_name);
        g.set_cell(r, 2, rec.corr_name);
        g.set_row_key(r, std::to_string(t));
    }
    comexpr->setEnabled(false);
    if (g.row_count() > 0) g.set_current(1, 2);
    // Worked out from row 1 because that is the row just made current; an empty grid leaves the
    // button disabled.
    comexpr->setEnabled(g.row_count() > 0 && std::string(g.cell(1, 1)).rfind("(", 0) == 0);
}

// ---- Table expressions ----

void query_builder_window::new_table_expression() {
    try {
        std::string text = table_expression_prompt;
        if (!open_text_detail(main_form(), text, "New Table Expression")) return;
        // Blank text and the untouched prompt both count as having typed no statement, so neither
        // reaches the model.
        if (trim(text).empty() || text == table_expression_prompt) return;
        add_expression(text);
    } catch (const std::exception& e) {
        report_error("comexpn", e);
    }
}

void query_builder_window::edit_table_expression() {
    try {
        const int t = grid_row_key(sgtabs, sgtabs->model().current_row());
        const std::string old = table_expression_text(*model_, t);
        // An empty text means the current row holds no table expression to edit, so the editor is
        // not opened.
        if (old.empty()) return;
        std::string text = old;
        if (!open_text_detail(main_form(), text, "Edit Table Expression") || text == old) return;
        change_expression(t, text);
    } catch (const std::exception& e) {
        report_error("comexpr", e);
    }
}

bool query_builder_window::add_expression(const std::string& text) {
    // The count is kept to tell two failures apart. A refusal comes with a message, which is
    // shown; if there is no message but the count has not moved, no table came in and the result
    // is false without one.
    const int before = model_->tabs_count_actual;
    const std::string refused = vyx::add_table_expression(*model_, text);
    if (!refused.empty()) {
        msgbox(refused);
        return false;
    }
    if (model_->tabs_count_actual == before) return false;
    place_at_click_ = false;
    after_tables_added({model_->new_tabnum});
    return true;
}

bool query_builder_window::change_expression(int t, const std::string& text) {
    const std::string refused = vyx::edit_table_expression(*model_, t, text);
    if (!refused.empty()) {
        msgbox(refused);
        return false;
    }
    // The box is taken out and added again so that it is made from the changed expression; a table
    // without a box gets none here.
    if (diagram->has_box(t)) {
        diagram->remove_box(t);
        diagram->add_box(t);
    }
    // The grids, the SQL and the lines as after an addition.
    after_tables_added({});
    return true;
}

void query_builder_window::build_joinlist() {
    platform::grid_model& g = sgjoins->model();
    // The old value is put back at the end instead of false, because this can run inside a wider
    // load. Clearing the flag would let grid and button handlers act on the rest of that load. The
    // other build functions do the same.
    const bool was = loading_;
    loading_ = true;
    g.set_row_count(0);
    for (int j = 1; j <= model_->joinlist_count; ++j) {
        const qbjoin_rec& jn = model_->joinlist[at(j)];
        // A join is listed only while both its tables are in use. Rows and join numbers can
        // therefore differ, and the key set below carries the real number j.
        if (!model_->in_use(jn.tnum1) || !model_->in_use(jn.tnum2)) continue;
        std::string c1, c2, ops;
        // The three lists line up by position. Pairs A = X and B > Y give "A,B", "X,Y" and "=,>";
        // an operator left empty is shown as "=".
        for (int p = 1; p <= jn.npairs; ++p) {
            c1 += (p > 1 ? "," : "") + jn.cols1[at(p)];
            c2 += (p > 1 ? "," : "") + jn.cols2[at(p)];
            ops += (p > 1 ? "," : "") + (jn.ops[at(p)].empty() ? std::string("=") : jn.ops[at(p)]);
        }
        const std::int32_t r = g.add_row();
        g.set_cell(r, 1, model_->format_tabname(jn.tnum1));
        g.set_cell(r, 2, c1);
        g.set_cell(r, 3, model_->format_tabname(jn.tnum2));
        g.set_cell(r, 4, c2);
        g.set_cell(r, 5, join_type_texts[join_type_no(jn.jtype)]);
        g.set_cell(r, 6, ops);
        g.set_row_key(r, std::to_string(j));
    }
    loading_ = was;
}

void query_builder_window::build_collist() {
    platform::grid_model& g = sgcols->model();
    const bool was = loading_;
    loading_ = true;
    // This comes after loading_ is set, so ticking the box does not run its handler and generate
    // the SQL again.
    if (model_->distinct) chkdistinct->setChecked(true);
    g.set_redraw(false);
    // Each entry gets a row here, unlike in the tables and joins grids, so right after a build row
    // n is entry n. Dragging rows breaks that until the next build, so handlers still go by the
    // keys.
    g.set_row_count(model_->collist_count);
    for (int n = 1; n <= model_->collist_count; ++n) {
        const col_expr_rec& x = model_->collist[at(n)];
        // True for a column of a table in use. Any other entry is shown as an expression: no table
        // id, no column name, and its text in the Function column.
        const bool col = x.tab_no > 0 && model_->in_use(x.tab_no);
        std::string tab_id;
        if (col) {
            tab_id = model_->correl(x.tab_no);
            // Without a correlation name the table's own name is shown, but only when there are
            // several tables to tell apart; with a single table the cell stays empty.
            if (tab_id.empty() && model_->tabs_count_actual > 1)
                tab_id = model_->tabs[at(x.tab_no)].table_name;
        }
        const std::string name = col ? to_lower(model_->colname(x.tab_no, x.col_no)) : "";
        g.set_cell(n, 1, tab_id);
        g.set_cell(n, 2, name);
        g.set_cell(n, 3, col ? x.ref_text : (x.ref_text.empty() ? x.expr : x.ref_text));
        // A display name that merely repeats the column name is hidden. For column "salary" the
        // name "Salary" leaves the cell empty, since case is ignored, but it is shown once the
        // entry has a function text. Entries that are not table columns show their name in any
        // case.
        const bool alias_shown =
            !x.aux_text.empty() && (!iequals(x.aux_text, name) || !x.ref_text.empty());
        g.set_cell(n, 4, alias_shown || !col ? x.aux_text : "");
        // Sequence 0 means the entry takes no part in the ordering, and then the direction is left
        // blank too, whatever x.ascending holds. Group By below follows the same rule.
        g.set_cell(n, 5, x.order_seq > 0 ? std::to_string(x.order_seq) : "");
        g.set_cell(n, 6, x.order_seq > 0 ? (x.ascending ? "Asc" : "Desc") : "");
        g.set_cell(n, 7, x.group_seq > 0 ? std::to_string(x.group_seq) : "");
        g.set_cell(n, 8, x.show ? "1" : "0");
        g.set_row_key(n, std::to_string(n));
    }
    g.edit_column(7).hidden = !model_->summary;
    g.set_redraw(true);
    g.edit_appearance().max_col_width = 3000;
    g.autosize_columns(1.4);
    sgcols->apply_appearance();
    loading_ = was;
}

void query_builder_window::build_wherelist() {
    platform::grid_model& g = sgwhere->model();
    const bool was = loading_;
    loading_ = true;
    g.set_row_count(0);
    // The first pass lists the WHERE conditions and the second the HAVING ones, which only a
    // summary query shows. If condition 2 of three is a HAVING one, the rows carry the keys 1, 3,
    // 2; that is why presses, edits and moves go by the key.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && !model_->summary) break;
        for (int w = 1; w <= model_->wherelist_count; ++w) {
            const where_rec& wr = model_->wherelist[at(w)];
            if (wr.having != (pass == 1)) continue;
            const std::int32_t r = g.add_row();
            // The first row has no condition before it to be joined to, so its operator is shown
            // blank even if the model holds one.
            g.set_cell(r, 1, r == 1 ? "" : wr.andor);
            // The count is held at 0 or above before the cast; a negative one would turn into an
            // enormous length for the string.
            g.set_cell(r, 2,
                       std::string(static_cast<std::size_t>(std::max<int>(0, wr.lbrackets)), '('));
            // A condition without a table number has no column to format, so gen_where_clause gets
            // an empty column name.
            const std::string col =
                wr.tnum > 0 ? model_->sql_format_colname(wr.tnum, wr.cnum, "") : "";
            g.set_cell(r, 3, gen_where_clause(model_->dbnum, wr, col, model_->opt.optsql_keycase));
            g.set_cell(r, 4,
                       std::string(static_cast<std::size_t>(std::max<int>(0, wr.rbrackets)), ')'));
            g.set_cell(r, 5, wr.having ? "1" : "0");
            g.set_row_key(r, std::to_string(w));
        }
    }
    g.edit_column(5).hidden = !model_->summary;
    g.edit_appearance().min_col_width = 500;
    g.edit_appearance().max_col_width = 8000;
    g.autosize_columns(1.4);
    sgwhere->apply_appearance();
    opthaving_having->setEnabled(model_->summary);
    // Outside a summary query there is no HAVING text to look at. The choice is moved to Where
    // before the next line reads it, or the text would stay on the side just disabled.
    if (!model_->summary) opthaving_where->setChecked(true);
    refresh_where_text(opthaving_having->isChecked());
    loading_ = was;
}

void query_builder_window::refresh_where_text(bool having) {
    txtwhere->setPlainText(to_q(build_wheretext_new(*model_, chkwnum->isChecked(), 0, "", having)));
}

void query_builder_window::build_tabcmb() {
    // The chosen table is remembered by its number, as its position may shift when tables come or
    // go. An empty combo box gives 0 here.
    const int keep = cmbtabs->currentData().toInt();
    const bool was = loading_;
    loading_ = true;
    cmbtabs->clear();
    for (int t = 1; t <= model_->tabs_count; ++t)
        if (model_->in_use(t)) cmbtabs->addItem(to_q(model_->format_tabname(t)), t);
    loading_ = was;
    if (model_->tabs_count_actual <= 0) {
        lstcols->clear();
        return;
    }
    const int pos = cmbtabs->findData(keep);
    // Qt selects the first item by itself when an empty combo box is filled, and that happened
    // while loading_ was on. Setting index 0 again would then signal no change and the column list
    // would stay as it was. Going through -1 makes the next call a real change, so the handler
    // fills the list.
    cmbtabs->setCurrentIndex(-1);
    cmbtabs->setCurrentIndex(pos >= 0 ? pos : 0);
}

void query_builder_window::set_tabcols_sel() {
    const int t = cmbtabs->currentData().toInt();
    if (!model_->in_use(t)) return;
    const bool was = loading_;
    // Setting a check mark raises itemChanged as a click does. The flag keeps marks copied from
    // the model from being sent back to it as the user's choice.
    loading_ = true;
    for (int i = 0; i < lstcols->count(); ++i)
        lstcols->item(i)->setCheckState(qb_cell(model_->cols, t, i + 1).in_select ? Qt::Checked
                                                                                  : Qt::Unchecked);
    loading_ = was;
}

void query_builder_window::connect_grids() {
    // Columns grid.
    connect(sgcols, &grid_widget::mouse_down, this, [this](int b, int, int x, int y) {
        auto [row, col] = cell_at(sgcols, x, y);
        if (row >= 1) sgcols_press(row, col, b == 1);
    });
    connect(sgcols, &grid_widget::key_down, this, [this](int key, int) {
        if (key == Qt::Key_Delete)
            sgcols_delete_key(sgcols->model().current_row(), sgcols->model().current_col());
    });
    connect(sgcols, &grid_widget::after_edit, this,
            [this](std::int32_t row, std::int32_t col) { sgcols_after_edit(row, col); });
    connect(sgcols, &grid_widget::row_col_change, this, [this] {
        const int r = sgcols->model().current_row();
        // While the grid is being rebuilt the current cell moves without the user, so neither the
        // remembered entry nor the hint follows it.
        if (r < 1 || loading_) return;
        cur_colexp_ = grid_row_key(sgcols, r);
        const std::string msg = sgcols_hint(r, sgcols->model().current_col());
        set_status(msg);
        show_query_tip(msg, this, static_cast<int>(std::min<std::size_t>(msg.size(), 70)), 2, "");
    });
    connect(sgcols, &grid_widget::double_click, this, [this] {
        // Only the first column opens the dialog; the others are edited in the cell or react to
        // single presses.
        if (cur_colexp_ > 0 && sgcols->model().current_col() == 1) column_dialog(cur_colexp_);
    });
    connect(sgcols, &grid_widget::rows_moved, this, [this] { sgcols_rows_moved(); });
    connect(sgcols, &grid_widget::before_edit, this,
            [this](std::int32_t row, std::int32_t col, bool&) {
                // The choices in the Function column depend on the row, so the drop-down is filled
                // again before each edit. A table column is offered functions for its data type,
                // any other entry the constants.
                if (col != 3) return;
                const int n = grid_row_key(sgcols, row);
                if (n < 1 || n > model_->collist_count) return;
                const col_expr_rec& x = model_->collist[at(n)];
                std::vector<std::string> items;
                if (x.tab_no > 0)
                    items = column_function_list(
                        model_->dbnum, qb_cell(model_->cols, x.tab_no, x.col_no).col_type);
                else
                    items = column_constant_list(model_->dbnum, "all");
                sgcols->model().edit_column(3).dropdown = items;
            });
    // Where grid.
    connect(sgwhere, &grid_widget::mouse_down, this, [this](int b, int, int x, int y) {
        auto [row, col] = cell_at(sgwhere, x, y);
        if (row >= 1) sgwhere_press(row, col, b == 1);
    });
    connect(sgwhere, &grid_widget::row_col_change, this, [this] {
        const int r = sgwhere->model().current_row();
        if (r >= 1) cur_where_ = grid_row_key(sgwhere, r);
        const std::string msg = get_where_msg(sgwhere->model().current_col(), r);
        set_status(msg);
        show_query_tip(msg, this, static_cast<int>(msg.size()), 1, "");
    });
    connect(sgwhere, &grid_widget::double_click, this, [this] {
        if (sgwhere->model().current_col() == 3 && cur_where_ > 0) where_dialog(cur_where_);
    });
    connect(sgwhere, &grid_widget::rows_moved, this, [this] { sgwhere_rows_moved(); });
    // Joins and tables grids.
    connect(sgjoins, &grid_widget::after_edit, this, [this](std::int32_t row, std::int32_t col) {
        if (col == 5) sgjoins_changed(row);
    });
    connect(sgtabs, &grid_widget::after_edit, this, [this](std::int32_t row, std::int32_t col) {
        if (col == 2) sgtabs_after_edit(row);
    });
}

std::string query_builder_window::sgcols_hint(int row, int col) const {
    const platform::grid_model& g = sgcols->model();
    if (row < 1 || row > g.row_count()) return "";
    // The direction cell has no meaning of its own without a sequence, so for columns 5 and 6
    // alike the Order By cell decides whether the row counts as ordered.
    const bool ordered = col == 5 || col == 6 ? !trim(std::string(g.cell(row, 5))).empty() : false;
    const bool grouped = col == 7 && !trim(std::string(g.cell(row, 7))).empty();
    return get_cols_msg(*model_, col, row, grid_row_key(sgcols, row), ordered, grouped);
}

void query_builder_window::sgcols_press(int row, int col, bool left) {
    try {
        const int n = grid_row_key(sgcols, row);
        if (n < 1) return;
        cur_colexp_ = n;
        bool changed = false;
        if (col == 5)
            changed = seq_click(*model_, n, seq_kind::order_by, left) || !left;
        else if (col == 7)
            changed = seq_click(*model_, n, seq_kind::group_by, left) || !left;
        else if (col == 6)
            changed = toggle_asc(*model_, n);
        else
            return;
        build_collist();
        // A press in Order By regenerates the SQL even when no change was reported. In Group By
        // and Asc/Desc an unchanged model redraws the grid only.
        if (changed || col == 5) gensql();
    } catch (const std::exception& e) {
        report_error("sgcols_MouseDown", e);
    }
}

void query_builder_window::sgcols_delete_key(int row, int col) {
    const int n = grid_row_key(sgcols, row);
    // Delete acts on the two sequence columns only, taking the entry out of the ordering or the
    // grouping; the entry itself stays in the select list.
    if (col != 5 && col != 7) return;
    if (!seq_delete(*model_, n, col == 5 ? seq_kind::order_by : seq_kind::group_by)) return;
    build_collist();
    gensql();
}

void query_builder_window::sgcols_after_edit(int row, int col) {
    const int n = grid_row_key(sgcols, row);
    // The key is checked against the present list before the entry is touched, and cell changes
    // made while the grid is being filled are not edits.
    if (n < 1 || n > model_->collist_count || loading_) return;
    col_expr_rec& x = model_->collist[at(n)];
    const std::string text(sgcols->model().cell(row, col));
    set_status("Col=" + std::to_string(n));
    switch (col) {
        case 3:
            if (x.tab_no > 0)
                x.ref_text = text;
            else {
                // An entry that is not a table column keeps its text in both fields: build_collist
                // shows ref_text first and falls back to expr when that is empty, so the two are
                // kept equal.
                x.ref_text = text;
                x.expr = text;
            }
            break;
        case 4:
            x.aux_text = rtrim_blanks(text);
            break;
        case 5: {
            int seq = 0;
            bool asc = x.ascending;
            parse_order_text(text, seq, asc);
            x.order_seq = static_cast<std::int16_t>(seq);
            x.ascending = asc;
            break;
        }
        case 8:
            // The grid is filled with "1" and "0", but "true" in any case is accepted as ticked as
            // well; all other texts mean hidden.
            x.show = text == "1" || iequals(text, "true");
            break;
        default:
            return;
    }
    gensql();
}

void query_builder_window::sgcols_rows_moved() {
    std::vector<int> order;
    // After a drag the rows still carry the keys they had before it. With three entries and the
    // last dragged to the top, the order read is 3, 1, 2. The model is rearranged by it, and the
    // rebuild then numbers the keys 1, 2, 3 again.
    for (int r = 1; r <= sgcols->model().row_count(); ++r) order.push_back(grid_row_key(sgcols, r));
    reorder_collist(*model_, order);
    build_collist();
    gensql();
}

void query_builder_window::sgwhere_press(int row, int col, bool left) {
    const int n = grid_row_key(sgwhere, row);
    if (n < 1) return;
    cur_where_ = n;
    if (col == 1) {
        toggle_andor(*model_, n);
    } else if (col == 2 || col == 4) {
        // When no bracket was changed, the grid and the SQL are left alone.
        if (!change_brackets(*model_, n, col == 2, left)) return;
        if (left) show_query_tip("", this, 60, 1, "");
    } else {
        return;
    }
    build_wherelist();
    refresh_where_text(false);
    gensql();
}

void query_builder_window::sgwhere_rows_moved() {
    // The grid shows WHERE conditions before HAVING ones, so its rows are
    // mapped to conditions by their keys, never by their positions.
    std::vector<int> order;
    for (int r = 1; r <= sgwhere->model().row_count(); ++r)
        order.push_back(grid_row_key(sgwhere, r));
    reorder_wherelist(*model_, order);
    // The rebuild is queued so that the grid's rows are not replaced while its own rows_moved
    // signal is still being handled. The text and the SQL can follow at once, as they are made
    // from the model. With the window as context, Qt drops the call if the window is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this] { build_wherelist(); }, Qt::QueuedConnection);
    refresh_where_text(opthaving_having->isChecked());
    gensql();
}

void query_builder_window::sgjoins_changed(int row) {
    const int j = grid_row_key(sgjoins, row);
    if (j < 1 || j > model_->joinlist_count || loading_) return;
    const std::string text(sgjoins->model().cell(row, 5));
    // The cell may hold the drop-down's text or the engine's own name for the type. Either way the
    // engine's name is what the join stores: "Left Outer" matches i = 1 and stores
    // get_join_type_name(1). A text that matches neither leaves the type as it was.
    for (int i = 0; i < 4; ++i)
        if (text == join_type_texts[i] || iequals(text, get_join_type_name(i)))
            model_->joinlist[at(j)].jtype = get_join_type_name(i);
    gensql();
    diagram->update_lines();
}

void query_builder_window::sgtabs_after_edit(int row) {
    const int t = grid_row_key(sgtabs, row);
    if (!model_->in_use(t)) return;
    model_->tabs[at(t)].corr_name = std::string(sgtabs->model().cell(row, 2));
    // The id appears in the columns grid and in the joins grid, so both are filled again, besides
    // the SQL and the boxes of the diagram.
    build_collist();
    build_joinlist();
    gensql();
    diagram->update();
}

// ---- Dialogs and deletions ----

void query_builder_window::where_dialog(int num) {
    // The program installs the dialog at start-up.
    if (!qb_hooks().where_dialog) return;
    where_dialog_request r;
    r.dbnum = dbnum;
    // The dialog works on this window's model through a plain pointer, and the window stays its
    // owner.
    r.model = model_.get();
    r.clause_num = num;
    r.groupquery = model_->summary;
    r.sort_columns = model_->opt.optsql_sortcols;
    // Lets the dialog have the grid and the SQL brought up to date through a call of its own,
    // apart from the refresh after it returns true.
    r.changed = [this] {
        build_wherelist();
        gensql();
    };
    if (qb_hooks().where_dialog(r)) {
        build_wherelist();
        gensql();
    }
}

void query_builder_window::column_dialog(int num) {
    query_column_dialog d(*model_, num, model_->summary, this);
    d.exec();
    // The dialog is given the model itself, so the window is refreshed however the dialog was
    // closed.
    select_list_changed();
}

void query_builder_window::delete_columns() {
    platform::grid_model& g = sgcols->model();
    int first = 0, last = 0;
    // The first selected block of rows wins over the current row, and further blocks are not
    // looked at. Without a selection the current row alone is deleted.
    if (!g.selection().empty()) {
        first = g.selection().front().first_row;
        last = g.selection().front().last_row;
    } else if (g.current_row() >= 1) {
        first = last = g.current_row();
    }
    if (first < 1) {
        msgbox("Select a Column to delete");
        return;
    }
    // If the last row lies above the first, std::max cuts the range to the first row alone: 4 to 2
    // deletes row 4.
    for (int r = first; r <= std::max(first, last); ++r)
        cols_remove(*model_, grid_row_key(sgcols, r));
    // The list is rebuilt once, after the loop, because the keys in the grid still refer to the
    // numbering from before the deletion.
    model_->sql_rebuild_collist();
    // Entry numbers can shift after a deletion, so the remembered one is dropped; otherwise Mod
    // could open a different entry from the one last picked.
    cur_colexp_ = 0;
    select_list_changed();
}

void query_builder_window::delete_where() {
    platform::grid_model& g = sgwhere->model();
    // The condition numbers are gathered from the row keys first. With rows keyed 1, 3, 2,
    // selecting the last two rows gives 3 and 2, not the row numbers 2 and 3.
    std::vector<int> gone;
    if (!g.selection().empty()) {
        const auto& s = g.selection().front();
        for (int r = s.first_row; r <= std::max(s.first_row, s.last_row); ++r)
            gone.push_back(grid_row_key(sgwhere, r));
    } else if (cur_where_ > 0) {
        gone.push_back(cur_where_);
    }
    if (gone.empty()) {
        msgbox("Select a Where clause to delete");
        return;
    }
    // Level -1 marks a condition for removal. Marking moves no entries, so all the gathered
    // numbers stay valid until sql_rebuild_wherelist runs. Numbers outside the list, such as the 0
    // of a row without a key, are passed over.
    for (int n : gone)
        if (n >= 1 && n <= model_->wherelist_count) model_->wherelist[at(n)].indentlevel = -1;
    model_->sql_rebuild_wherelist();
    // The remaining conditions may have new numbers, so Mod and Del ask for a fresh choice.
    cur_where_ = 0;
    build_wherelist();
    refresh_where_text(false);
    gensql();
}

}  // namespace vyx
