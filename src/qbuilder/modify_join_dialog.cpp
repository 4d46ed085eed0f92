/*
 * Edits one join between two tables as a list of column pairs. The grid sgcols holds the pairs
 * while the dialog is open: clicks in the column lists reach it through set_pair, and the
 * expression boxes write to hidden columns of its current row. On OK or Remember Join,
 * set_join_details reads the grid back into rec, and accept_join then sets ok for the caller. Mode
 * "m" changes an existing join with both tables fixed, "n" leaves both tables open, and "a" fixes
 * only the second. edit_relationship_join runs the same dialog over a small model holding just its
 * two tables.
 */
#include "qbuilder/modify_join_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/conn_table.h"
#include "core/host.h"
#include "core/text_helpers.h"
#include "datawin/user_relationships_window.h"
#include "platform/qt_text.h"
#include "qbuilder/join_types_dialog.h"
#include "qbuilder/qb_combo_sink.h"
#include "qbuilder/qb_edit.h"
#include "qbuilder/qb_joins.h"
#include "qbuilder/qb_lists.h"
#include "qbuilder/qb_model.h"
#include "window_kit/form_setup.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

// A cell that was not set yet has no item, so one is created here, even when the caller only
// reads. Callers can then use the result without a null test, provided the row exists.
QTableWidgetItem* item_of(QTableWidget* g, int row, int col) {
    QTableWidgetItem* it = g->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        g->setItem(row, col, it);
    }
    return it;
}

// The row's five cells empty, with no column numbers behind them.
void clear_row(QTableWidget* g, int row) {
    for (int c = 0; c < 5; ++c) {
        item_of(g, row, c)->setText("");
        item_of(g, row, c)->setData(Qt::UserRole, 0);
    }
}

}  // namespace

// The dialog works on rec, its own copy of r, so the caller's record stays as it was and the
// result is taken from rec.
modify_join_dialog::modify_join_dialog(query_model& m, const std::string& mode, const qbjoin_rec& r,
                                       QWidget* parent)
    : QDialog(parent), rec(r), m_(m), mode_(mode) {
    loading_ = true;
    setWindowTitle(mode == "m" ? "Modify Join"
                   : mode == "n"
                       ? "Add New Join"
                       : to_q("Specify join condition to table " + m.format_tabname(r.tnum2)));
    auto* top = new QGridLayout;
    cmbfromtab = new QComboBox(this);
    cmbtotab = new QComboBox(this);
    lsttabfrom = new QListWidget(this);
    lsttabto = new QListWidget(this);
    top->addWidget(new QLabel("From Table", this), 0, 0);
    top->addWidget(new QLabel("To Table", this), 0, 1);
    top->addWidget(cmbfromtab, 1, 0);
    top->addWidget(cmbtotab, 1, 1);
    top->addWidget(lsttabfrom, 2, 0);
    top->addWidget(lsttabto, 2, 1);
    // The "Show cols" filters under the lists.
    const auto show_frame = [this](QWidget*& frame, QRadioButton*& same) {
        auto* box = new QGroupBox("Show cols", this);
        auto* bl = new QHBoxLayout(box);
        auto* all = new QRadioButton("All", box);
        same = new QRadioButton("Same type", box);
        all->setChecked(true);
        bl->addWidget(all);
        bl->addWidget(same);
        bl->addStretch();
        frame = box;
    };
    show_frame(frame3, optshowfrom_same);
    show_frame(frame1, optshow_same);
    top->addWidget(frame3, 3, 0);
    top->addWidget(frame1, 3, 1);

    // Columns 0 and 1 hold the column names, with the column numbers as user data behind them; 2
    // is the operator, 3 and 4 the functions of the two sides. The grid keeps at least one row at
    // all times.
    sgcols = new QTableWidget(1, 5, this);
    sgcols->setHorizontalHeaderLabels({"Column", "Joins to", "Op", "LFunc", "Rfunc"});
    sgcols->setColumnWidth(0, 160);
    sgcols->setColumnWidth(1, 160);
    // The operator and the two functions are edited under "Join Expression".
    for (int c = 2; c < 5; ++c) sgcols->setColumnHidden(c, true);
    sgcols->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgcols->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no typing in the cells, a name and the number behind it change together.
    sgcols->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgcols->setCurrentCell(0, 0);

    // The pair in hand: from column's function, operator, to column's function.
    auto* frame4 = new QGroupBox("Join Expression", this);
    auto* funcs = new QGridLayout(frame4);
    cmblfunc = new QComboBox(frame4);
    cmblfunc->setEditable(true);
    cmbop = new QComboBox(frame4);
    list_sink_combo ops(cmbop);
    load_operator_list(ops, false);
    cmbrfunc = new QComboBox(frame4);
    cmbrfunc->setEditable(true);
    funcs->addWidget(new QLabel("Column Function", frame4), 0, 0);
    funcs->addWidget(new QLabel("Join Operator", frame4), 0, 1);
    funcs->addWidget(new QLabel("Column Function", frame4), 0, 2);
    funcs->addWidget(cmblfunc, 1, 0);
    funcs->addWidget(cmbop, 1, 1);
    funcs->addWidget(cmbrfunc, 1, 2);
    funcs->setColumnStretch(0, 1);
    funcs->setColumnStretch(2, 1);
    // Each function list is filled for its side's column when it gets the focus.
    cmblfunc->installEventFilter(this);
    cmbrfunc->installEventFilter(this);

    auto* types = new QGroupBox("Join Type", this);
    auto* tl = new QHBoxLayout(types);
    const char* captions[] = {"Inner", "Left Outer", "Right Outer", "Full Outer"};
    for (int i = 0; i < 4; ++i) {
        optjtype[i] = new QRadioButton(captions[i], types);
        tl->addWidget(optjtype[i]);
    }
    optjtype[0]->setChecked(true);
    // The connection number is tested before it indexes conns. The disabled button cannot be
    // clicked, but code can still check it, so a join that already has this type is shown as it
    // is.
    if (valid_dbnum(m.dbnum) && conns[at(m.dbnum)].dbms_type == "I") optjtype[3]->setEnabled(false);
    auto* explain = new QPushButton("Please explain these!", types);
    tl->addStretch();
    tl->addWidget(explain);

    auto* comauto = new QPushButton("Auto Join", this);
    comremember = new QPushButton("Remember Join", this);
    auto* comdel = new QPushButton("Delete entry", this);
    auto* comanother = new QPushButton("Another entry", this);
    auto* comcancel = new QPushButton("Cancel", this);
    comok = new QPushButton("OK", this);
    comok->setDefault(true);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (QLabel*& panel : statcol) {
        panel = new QLabel(status);
        status->addWidget(panel, 1);
    }

    auto* l = new QVBoxLayout(this);
    l->addLayout(top, 2);
    l->addWidget(sgcols, 1);
    l->addWidget(frame4);
    l->addWidget(types);
    l->addLayout(button_row(
        this, {comauto, comremember, comdel, comanother, row_stretch, comcancel, comok}));
    l->addWidget(status);
    resize(640, 560);

    // The table combos: the query's tables, the slot as the item's data. A
    // join to a new table starts from any other table.
    for (int t = 1; t <= m.tabs_count; ++t)
        if (m.in_use(t) && (mode != "a" || t != rec.tnum2))
            cmbfromtab->addItem(to_q(m.format_tabname(t)), t);
    if (mode == "n") {
        cmbfromtab->setCurrentIndex(0);
        fill_to_tables();
    } else {
        for (int t = 1; t <= m.tabs_count; ++t)
            if (m.in_use(t)) cmbtotab->addItem(to_q(m.format_tabname(t)), t);
        // The cast looks for the same int type that the items were stored with.
        cmbtotab->setCurrentIndex(cmbtotab->findData(static_cast<int>(rec.tnum2)));
        cmbtotab->setEnabled(false);
        if (mode == "m") {
            cmbfromtab->setCurrentIndex(cmbfromtab->findData(static_cast<int>(rec.tnum1)));
            cmbfromtab->setEnabled(false);
        } else {
            cmbfromtab->setCurrentIndex(0);
            // With its filter hidden, the second list keeps showing all columns in this mode.
            frame1->hide();
        }
        build_cols(false);
    }
    build_cols(true);
    if (mode == "m") {
        // Pairs count from 1 and grid rows from 0, so pair p goes to row p - 1. A join without
        // pairs still gets one row to fill.
        sgcols->setRowCount(std::max<int>(1, rec.npairs));
        for (int p = 1; p <= rec.npairs; ++p) {
            item_of(sgcols, p - 1, 0)->setText(to_q(rec.cols1[at(p)]));
            item_of(sgcols, p - 1, 0)->setData(Qt::UserRole, rec.cnums1[at(p)]);
            item_of(sgcols, p - 1, 1)->setText(to_q(rec.cols2[at(p)]));
            item_of(sgcols, p - 1, 1)->setData(Qt::UserRole, rec.cnums2[at(p)]);
            item_of(sgcols, p - 1, 2)->setText(to_q(rec.ops[at(p)]));
            item_of(sgcols, p - 1, 3)->setText(to_q(rec.lfuncs[at(p)]));
            item_of(sgcols, p - 1, 4)->setText(to_q(rec.rfuncs[at(p)]));
        }
        optjtype[join_type_no(rec.jtype)]->setChecked(true);
        // Takes the column types from the first pair, so that the "Same type" filters and the
        // function lists have something to work with at once.
        set_types(0, true);
    } else {
        rec.jsource = "def";
    }
    sgcols->setCurrentCell(0, 0);
    loading_ = false;
    check_joinok();
    // The dialog keeps its place between openings.
    window_setpos(this, 1, 3, "dbajoin", false, false);
    connect(this, &QDialog::finished, this, [this] { win_savepos(this, 1, 3, false); });

    // The handlers are connected after the controls are filled, so the filling above does not run
    // them.
    connect(cmbfromtab, &QComboBox::currentIndexChanged, this, [this] { table_chosen(true); });
    connect(cmbtotab, &QComboBox::currentIndexChanged, this, [this] { table_chosen(false); });
    // A click sets the from side of the current row, or of row 0 when none is current; -1 leaves
    // the other side alone. from_type_ must be stored before build_cols, because the other list
    // filters by it.
    connect(lsttabfrom, &QListWidget::itemClicked, this, [this] {
        const int r = std::max(0, sgcols->currentRow());
        const int c = column_of(lsttabfrom, lsttabfrom->currentRow());
        if (c < 1) return;
        from_type_ = qb_cell(m_.cols, from_t(), c).col_type;
        set_pair(r, c, -1);
        show_col_status(true, c);
        if (optshow_same->isChecked()) build_cols(false);
    });
    // The mirror of the handler above: it sets the to side and rebuilds the from list if that one
    // filters by type.
    connect(lsttabto, &QListWidget::itemClicked, this, [this] {
        const int r = std::max(0, sgcols->currentRow());
        const int c = column_of(lsttabto, lsttabto->currentRow());
        if (c < 1) return;
        to_type_ = qb_cell(m_.cols, to_t(), c).col_type;
        set_pair(r, -1, c);
        show_col_status(false, c);
        if (optshowfrom_same->isChecked()) build_cols(true);
    });
    connect(optshowfrom_same, &QRadioButton::toggled, this, [this] { build_cols(true); });
    connect(optshow_same, &QRadioButton::toggled, this, [this] { build_cols(false); });
    // Brings the types, the second list and the expression boxes into line with the newly chosen
    // row. No row, which Qt reports as -1, is ignored.
    connect(sgcols, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row < 0) return;
        set_types(row, false);
        build_cols(false);
        // While loading_ is set, the boxes' change signals are not written back to the grid.
        loading_ = true;
        cmbop->setCurrentText(item_of(sgcols, row, 2)->text());
        cmblfunc->setCurrentText(item_of(sgcols, row, 3)->text());
        cmbrfunc->setCurrentText(item_of(sgcols, row, 4)->text());
        loading_ = false;
    });
    // Connects an expression box to one hidden column: each change of its text, typed or picked,
    // goes to the current row at once. col is captured by value since the handler outlives this
    // scope.
    auto cell_from = [this](QComboBox* c, int col) {
        connect(c, &QComboBox::currentTextChanged, this, [this, col](const QString& text) {
            if (loading_ || sgcols->currentRow() < 0) return;
            item_of(sgcols, sgcols->currentRow(), col)->setText(text);
        });
    };
    cell_from(cmbop, 2);
    cell_from(cmblfunc, 3);
    cell_from(cmbrfunc, 4);
    connect(comauto, &QPushButton::clicked, this, &modify_join_dialog::auto_join);
    connect(comremember, &QPushButton::clicked, this, &modify_join_dialog::remember_join);
    connect(comdel, &QPushButton::clicked, this, &modify_join_dialog::delete_entry);
    connect(comanother, &QPushButton::clicked, this, &modify_join_dialog::another_entry);
    connect(comok, &QPushButton::clicked, this, &modify_join_dialog::accept_join);
    connect(comcancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(explain, &QPushButton::clicked, this, [this] { show_join_types(this); });
}

// An empty box has no data, so the slot comes out as 0.
int modify_join_dialog::from_t() const {
    return cmbfromtab->currentData().toInt();
}

int modify_join_dialog::to_t() const {
    return cmbtotab->currentData().toInt();
}

// In mode "n" a new from table also changes which tables may stand on the other side, so that box
// is refilled first.
void modify_join_dialog::table_chosen(bool from) {
    if (loading_) return;
    if (from && mode_ == "n") fill_to_tables();
    build_cols(from);
}

void modify_join_dialog::fill_to_tables() {
    {
        // Clearing and refilling the box would raise currentIndexChanged several times and rebuild
        // the list for each. The signals are held back in this block, and build_cols runs once
        // after it.
        const QSignalBlocker quiet(cmbtotab);
        cmbtotab->clear();
        for (int t = 1; t <= m_.tabs_count; ++t)
            if (m_.in_use(t) && t != from_t()) cmbtotab->addItem(to_q(m_.format_tabname(t)), t);
        if (cmbtotab->count() > 0) cmbtotab->setCurrentIndex(0);
    }
    build_cols(false);
}

// Returns the column number stored in the item, not the row, because the type filter leaves gaps:
// if only columns 2 and 5 are listed, row 1 gives 5. 0 means no item, as column numbers start at
// 1.
int modify_join_dialog::column_of(const QListWidget* list, int row) {
    const QListWidgetItem* it = row >= 0 ? list->item(row) : nullptr;
    return it ? it->data(Qt::UserRole).toInt() : 0;
}

// Updates from_type_ and to_type_ from the numbers stored in the row; a side without a number
// keeps its earlier type. Both sides share the status labels, so with show_to the to column is
// written last and is the one that stays visible.
void modify_join_dialog::set_types(int row, bool show_to) {
    const int c1 = item_of(sgcols, row, 0)->data(Qt::UserRole).toInt();
    const int c2 = item_of(sgcols, row, 1)->data(Qt::UserRole).toInt();
    if (c1 > 0 && m_.in_use(from_t())) {
        from_type_ = qb_cell(m_.cols, from_t(), c1).col_type;
        show_col_status(true, c1);
    }
    if (c2 > 0 && m_.in_use(to_t())) {
        to_type_ = qb_cell(m_.cols, to_t(), c2).col_type;
        if (show_to) show_col_status(false, c2);
    }
}

void modify_join_dialog::show_col_status(bool from, int col) {
    const int t = from ? from_t() : to_t();
    // Besides an empty choice, this keeps a column number beyond the table's last column from
    // being looked up.
    if (col < 1 || !m_.in_use(t) || col > m_.tabs[at(t)].col_count) return;
    const qb_col_cell& c = qb_cell(m_.cols, t, col);
    statcol[0]->setText(to_q(c.col_name));
    statcol[1]->setText(to_q(c.col_type));
    statcol[2]->setText(to_q(c.remarks));
}

bool modify_join_dialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == cmblfunc) load_funcs(cmblfunc, from_type_);
        if (watched == cmbrfunc) load_funcs(cmbrfunc, to_type_);
    }
    // The event is only observed; passing it on lets the box take the focus as usual.
    return QDialog::eventFilter(watched, event);
}

void modify_join_dialog::build_cols(bool from) {
    QListWidget* list = from ? lsttabfrom : lsttabto;
    // Cleared before the slot is tested, so a side without a table shows an empty list.
    list->clear();
    const int t = from ? from_t() : to_t();
    if (!m_.in_use(t)) return;
    // "Same type": only the columns whose type is the other side's.
    const bool same = (from ? optshowfrom_same : optshow_same)->isChecked();
    // The sides are crossed: the from list filters by the to column's type and the other way
    // round. With the filter on and no type known yet, nothing is listed.
    const std::string& other = from ? to_type_ : from_type_;
    for (int c = 1; c <= m_.tabs[at(t)].col_count; ++c) {
        if (same && (other.empty() || qb_cell(m_.cols, t, c).col_type != other)) continue;
        auto* it = new QListWidgetItem(to_q(m_.colname(t, c)), list);
        it->setData(Qt::UserRole, c);
    }
}

void modify_join_dialog::load_funcs(QComboBox* box, const std::string& type) {
    // Filling the list is no choice of the user's: no row's function
    // changes, and the box goes on showing the text it showed.
    const QString shown = box->currentText();
    const QSignalBlocker quiet(box);
    list_sink_combo funcs(box);
    load_func_list(m_.dbnum, funcs, type, false, "");
    // Runs while quiet still blocks the box's signals, so putting the text back does not write to
    // the grid.
    box->setEditText(shown);
}

// Stores a column on one or both sides of a row; a number of 0 or less leaves that side as it is.
// A row past the end makes the grid grow to reach it.
void modify_join_dialog::set_pair(int row, int from_col, int to_col) {
    if (row < 0) return;
    if (row >= sgcols->rowCount()) sgcols->setRowCount(row + 1);
    if (from_col > 0) {
        item_of(sgcols, row, 0)->setText(to_q(m_.colname(from_t(), from_col)));
        item_of(sgcols, row, 0)->setData(Qt::UserRole, from_col);
    }
    if (to_col > 0) {
        item_of(sgcols, row, 1)->setText(to_q(m_.colname(to_t(), to_col)));
        item_of(sgcols, row, 1)->setData(Qt::UserRole, to_col);
        load_funcs(cmbrfunc, qb_cell(m_.cols, to_t(), to_col).col_type);
    }
    check_joinok();
}

// One row with both names filled is enough, and half-filled rows do not count. Remember Join also
// needs builder_, which without_builder turns off.
void modify_join_dialog::check_joinok() {
    bool any = false;
    for (int r = 0; r < sgcols->rowCount() && !any; ++r)
        any = !item_of(sgcols, r, 0)->text().isEmpty() && !item_of(sgcols, r, 1)->text().isEmpty();
    comok->setEnabled(any);
    comremember->setEnabled(any && builder_);
}

void modify_join_dialog::without_builder() {
    builder_ = false;
    // The constructor has already set the buttons, so they must be worked out again.
    check_joinok();
}

// Replaces all pairs in the grid with the ones auto_join_pairs finds among the two tables' column
// names. The numbers it returns are used as column numbers counting from 1.
void modify_join_dialog::auto_join() {
    const int f = from_t(), t = to_t();
    if (!m_.in_use(f) || !m_.in_use(t)) return;
    std::vector<std::string> from, to;
    for (int c = 1; c <= m_.tabs[at(f)].col_count; ++c) from.push_back(m_.colname(f, c));
    for (int c = 1; c <= m_.tabs[at(t)].col_count; ++c) to.push_back(m_.colname(t, c));
    const auto pairs = auto_join_pairs(from, to);
    sgcols->setRowCount(std::max<int>(1, static_cast<int>(pairs.size())));
    // If nothing matches, the one remaining row must not keep an old pair.
    clear_row(sgcols, 0);
    int row = 0;
    for (const auto& [a, b] : pairs) {
        // Rows are reused, so the operator and functions of an earlier pair are emptied. With
        // three old pairs and two found, rows 0 and 1 are rewritten and the third is already gone.
        for (int c = 2; c < 5; ++c) item_of(sgcols, row, c)->setText("");
        set_pair(row++, a, b);
    }
    if (row > 0) set_types(row - 1, true);
    check_joinok();
}

// The new row becomes the current one, so the next clicks in the lists fill it. Left incomplete,
// it does not disable OK as long as another row is complete.
void modify_join_dialog::another_entry() {
    sgcols->setRowCount(sgcols->rowCount() + 1);
    sgcols->setCurrentCell(sgcols->rowCount() - 1, 0);
    item_of(sgcols, sgcols->rowCount() - 1, 2)->setText("");
}

void modify_join_dialog::delete_entry() {
    const int r = sgcols->currentRow();
    if (r < 0) return;
    // The last row is emptied rather than removed, so there is still a row to fill.
    if (sgcols->rowCount() < 2) {
        clear_row(sgcols, 0);
    } else {
        sgcols->removeRow(r);
    }
    check_joinok();
}

// Collects the grid into a copy of rec and replaces rec only when set_join_pairs accepts the rows.
// A refusal is shown and leaves rec unchanged, and the callers stop there.
bool modify_join_dialog::set_join_details() {
    std::vector<join_pair_row> rows;
    for (int r = 0; r < sgcols->rowCount(); ++r) {
        join_pair_row p;
        p.col1 = from_q(item_of(sgcols, r, 0)->text());
        p.col2 = from_q(item_of(sgcols, r, 1)->text());
        p.cnum1 = item_of(sgcols, r, 0)->data(Qt::UserRole).toInt();
        p.cnum2 = item_of(sgcols, r, 1)->data(Qt::UserRole).toInt();
        p.op = from_q(item_of(sgcols, r, 2)->text());
        p.lfunc = from_q(item_of(sgcols, r, 3)->text());
        p.rfunc = from_q(item_of(sgcols, r, 4)->text());
        rows.push_back(p);
    }
    qbjoin_rec j = rec;
    j.tnum1 = static_cast<std::int16_t>(from_t());
    j.tnum2 = static_cast<std::int16_t>(to_t());
    for (int i = 0; i < 4; ++i)
        if (optjtype[i]->isChecked()) j.jtype = get_join_type_name(i);
    const std::string refused = set_join_pairs(j, rows);
    if (!refused.empty()) {
        msgbox(refused, msg_icon::warning);
        return false;
    }
    // A modified join keeps the jsource it came with, through the copy of rec.
    if (mode_ != "m") j.jsource = "def";
    rec = j;
    return true;
}

// Saves at once and leaves the dialog open, so a later Cancel does not undo it.
void modify_join_dialog::remember_join() {
    if (set_join_details()) sql_save_join(m_, rec);
}

void modify_join_dialog::accept_join() {
    if (!set_join_details()) return;
    // Callers must look at ok rather than at rec, which Remember Join can change even when the
    // dialog is cancelled afterwards.
    ok = true;
    accept();
}

// Returns false when a table cannot be added or the dialog is not accepted, and edit is then
// untouched.
bool edit_relationship_join(int dbnum, udr_join_edit& edit, QWidget* owner) {
    query_model m(dbnum);
    if (!m.sql_addtable(edit.from_table)) return false;
    // Read at once, because adding the second table sets new_tabnum anew.
    const int t1 = m.new_tabnum;
    if (!m.sql_addtable(edit.to_table)) return false;
    const int t2 = m.new_tabnum;
    qbjoin_rec r;
    r.tnum1 = static_cast<std::int16_t>(t1);
    r.tnum2 = static_cast<std::int16_t>(t2);
    r.jtype = edit.join_type.empty() ? "Inner" : edit.join_type;
    // The clamp keeps the loop below inside the arrays: -1 becomes 0, and a count above
    // max_join_cols becomes max_join_cols.
    r.npairs = static_cast<std::int16_t>(std::clamp(edit.num_cols, 0, max_join_cols));
    for (int p = 1; p <= r.npairs; ++p) {
        r.cols1[at(p)] = edit.from_cols[at(p)];
        r.cols2[at(p)] = edit.to_cols[at(p)];
        r.cnums1[at(p)] = static_cast<std::int16_t>(m.sql_get_colnum(t1, r.cols1[at(p)]));
        r.cnums2[at(p)] = static_cast<std::int16_t>(m.sql_get_colnum(t2, r.cols2[at(p)]));
        r.ops[at(p)] = "=";
    }
    // With a complete first pair the existing join is modified. Otherwise mode "a" starts with an
    // empty grid, and the from box offers just the first table, as the model holds no others.
    const bool modify = !edit.from_cols[1].empty() && !edit.to_cols[1].empty();
    modify_join_dialog d(m, modify ? "m" : "a", r, owner);
    // The editor is the relationship file's keeper: nothing is remembered
    // behind its back.
    d.without_builder();
    d.exec();
    if (!d.ok) return false;
    edit.num_cols = d.rec.npairs;
    // Goes through all places, not just the used ones, so that old names do not linger: when three
    // pairs become two, the third is emptied.
    for (int p = 1; p <= max_join_cols; ++p) {
        edit.from_cols[at(p)] = p <= d.rec.npairs ? d.rec.cols1[at(p)] : "";
        edit.to_cols[at(p)] = p <= d.rec.npairs ? d.rec.cols2[at(p)] : "";
    }
    edit.join_type = d.rec.jtype;
    return true;
}

}  // namespace vyx

#include "moc_modify_join_dialog.cpp"
