/*
 * Edits one select-list entry of a query_model through a private copy. load_info copies the entry
 * into work_ and fills the widgets; the signal handlers keep the expression text and the OK button
 * in step with the choices; save_changes reads the widgets back into work_ and stores it in the
 * model. Two flags steer this: loading_ silences the handlers while code rather than the user sets
 * widgets, and changed_ tells save_changes whether there is anything to write. comok's enabled
 * state, set by checkok, doubles as the test that the entry is complete.
 */
#include "qbuilder/query_column_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/host.h"
#include "core/text_basics.h"
#include "platform/qt_text.h"
#include "qbuilder/qb_combo_sink.h"
#include "qbuilder/qb_lists.h"
#include "qbuilder/qb_model.h"
#include "viewers/viewers_ui.h"
#include "window_kit/form_setup.h"
#include "window_kit/window_helpers.h"

namespace vyx {

query_column_dialog::query_column_dialog(query_model& m, int colid, bool groupquery,
                                         QWidget* parent)
    : QDialog(parent), m_(m), colid_(colid), groupquery_(groupquery) {
    setWindowTitle("Query Column");
    cmbtabs = new QComboBox(this);
    cmbcols = new QComboBox(this);
    cmbfuncs = new QComboBox(this);
    cmbfuncs->setEditable(true);
    txtexpr = new QLineEdit(this);
    txtcolas = new QLineEdit(this);
    auto* based = new QGroupBox("Column Based?", this);
    optcolumn = new QRadioButton("Yes (normal)", based);
    optexpr = new QRadioButton("No", based);
    optcolumn->setChecked(true);
    auto* bl = new QHBoxLayout(based);
    bl->addWidget(optcolumn);
    bl->addWidget(optexpr);
    lblfunc = new QLabel("Column Function", this);
    txtoby = new QSpinBox(this);
    txtoby->setRange(0, 999);
    // A spin box shows its special text at the minimum, so 0, which means no place in the order,
    // looks blank.
    txtoby->setSpecialValueText(" ");
    txtgby = new QSpinBox(this);
    txtgby->setRange(0, 999);
    txtgby->setSpecialValueText(" ");
    txtgby->setEnabled(groupquery);
    // Radio buttons exclude each other among siblings, so Asc and Desc get a parent of their own,
    // apart from the Yes/No pair.
    auto* dir = new QWidget(this);
    optasc = new QRadioButton("Asc", dir);
    optdesc = new QRadioButton("Desc", dir);
    optasc->setChecked(true);
    auto* dl = new QHBoxLayout(dir);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(optasc);
    dl->addWidget(optdesc);
    chkorddisp = new QCheckBox("Show Col?", this);
    chkorddisp->setChecked(true);
    auto* cominc = new QPushButton("Explain this", this);

    auto* form = new QFormLayout;
    auto* tc = new QHBoxLayout;
    tc->addWidget(cmbtabs, 1);
    tc->addWidget(cmbcols, 1);
    form->addRow("Table/Column", tc);
    comdetail = new QPushButton(">>>", this);
    comdetail->setToolTip("Edit the text in a larger window");
    auto* fl = new QHBoxLayout;
    fl->addWidget(cmbfuncs, 1);
    fl->addWidget(comdetail);
    form->addRow(lblfunc, fl);
    form->addRow(
        new QLabel("Note: the column name will be substituted wherever there is a colon "
                   "in the column function",
                   this));
    form->addRow("Column Expression", txtexpr);
    form->addRow(based);
    auto* other = new QGroupBox("Other Options", this);
    auto* of = new QFormLayout(other);
    of->addRow("Display Name", txtcolas);
    auto* ob = new QHBoxLayout;
    ob->addWidget(txtoby);
    ob->addWidget(dir);
    ob->addWidget(chkorddisp);
    ob->addWidget(cominc);
    of->addRow("Order-by Seq", ob);
    of->addRow("Group-by Seq", txtgby);

    comprev = new QPushButton("&Prev Column", this);
    comnext = new QPushButton("&Next Column", this);
    auto* comrefresh = new QPushButton("Refresh", this);
    auto* comcancel = new QPushButton("Cancel", this);
    comok = new QPushButton("OK", this);
    comok->setDefault(true);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(other);
    l->addLayout(button_row(this, {comprev, comnext, comrefresh, row_stretch, comcancel, comok}));
    resize(560, 380);
    // The dialog opens where it was left in this run, else over the main window.
    window_setpos(this, 1, 2, "", false, false);
    connect(this, &QDialog::finished, this, [this] { win_savepos(this, 1, 2, false); });

    auto edited = [this] {
        if (!loading_) changed_ = true;
    };
    // load_cols leaves no column chosen, so after a change of table OK stays disabled until the
    // user picks one.
    connect(cmbtabs, &QComboBox::currentIndexChanged, this, [this] {
        if (loading_) return;
        changed_ = true;
        load_cols();
        checkok();
    });
    connect(cmbcols, &QComboBox::currentIndexChanged, this, [this] {
        if (loading_ || cmbcols->currentIndex() < 0) return;
        changed_ = true;
        const qb_col_cell& cell = qb_cell(m_.cols, cur_table(), cmbcols->currentIndex() + 1);
        // The function list depends on the column's type, so it is loaded anew for each column
        // picked and the function text entered before is dropped.
        list_sink_combo f(cmbfuncs);
        load_func_list(m_.dbnum, f, cell.col_type, groupquery_, "");
        cmbfuncs->setEditText("");
        // Clearing the function text sends no signal when it was empty already, so the expression
        // is rebuilt here as well.
        build_expr();
        checkok();
    });
    connect(cmbfuncs, &QComboBox::currentTextChanged, this, [this] {
        if (loading_) return;
        changed_ = true;
        build_expr();
        checkok();
    });
    connect(txtexpr, &QLineEdit::textChanged, this, [this] {
        if (loading_) return;
        // In column mode this text is derived from the column and function, so only in expression
        // mode does it count as an edit.
        if (optexpr->isChecked()) changed_ = true;
        checkok();
    });
    // Only one button of the pair is connected: a switch between the two toggles both, and two
    // connections would run mode_switch twice.
    connect(optexpr, &QRadioButton::toggled, this, [this] {
        if (!loading_) mode_switch();
    });
    connect(txtcolas, &QLineEdit::textChanged, this, edited);
    connect(optasc, &QRadioButton::toggled, this, edited);
    connect(chkorddisp, &QCheckBox::toggled, this, edited);
    connect(txtgby, &QSpinBox::valueChanged, this, edited);
    connect(txtoby, &QSpinBox::valueChanged, this, [this](int v) {
        if (loading_) return;
        changed_ = true;
        optasc->setEnabled(v > 0);
        optdesc->setEnabled(v > 0);
        chkorddisp->setEnabled(v > 0);
        // An entry without an ORDER BY place is always shown, which is also what save_changes
        // stores for it.
        if (v == 0) chkorddisp->setChecked(true);
    });
    connect(cominc, &QPushButton::clicked, this, [] {
        msgbox(
            "For some databases it is possible to ORDER BY a column but not have it in the "
            "SELECT list. This box specifies whether or not the column is to be in the SELECT "
            "list.");
    });
    connect(comdetail, &QPushButton::clicked, this, &query_column_dialog::edit_detail);
    connect(comok, &QPushButton::clicked, this, &query_column_dialog::ok_clicked);
    connect(comcancel, &QPushButton::clicked, this, &QDialog::reject);
    // Reloading reads the entry from the model again, so edits not yet saved are dropped.
    connect(comrefresh, &QPushButton::clicked, this, &query_column_dialog::load_info);
    connect(comprev, &QPushButton::clicked, this, [this] { step(-1); });
    connect(comnext, &QPushButton::clicked, this, [this] { step(1); });
    load_info();
}

// The table number travels as item data because tables not in use are skipped: with tables 1 and 3
// in use, index 1 stands for table 3. An empty list gives 0, which checkok takes as no table.
int query_column_dialog::cur_table() const {
    return cmbtabs->currentData().toInt();
}

void query_column_dialog::load_info() {
    loading_ = true;
    if (colid_ >= 1 && colid_ <= m_.collist_count) {
        work_ = m_.collist[at(colid_)];
    } else {
        work_ = col_expr_rec{};
        work_.tab_no = 1;
        work_.col_no = 1;
        work_.show = true;
        work_.ascending = false;
    }
    const bool adding = colid_ == 0;
    // Remembers which cell the entry came from, so that save_changes can clear its in_select mark
    // even after work_ has moved to another column.
    loaded_t_ = work_.tab_no;
    loaded_c_ = work_.col_no;
    cmbtabs->clear();
    for (int t = 1; t <= m_.tabs_count; ++t)
        if (m_.in_use(t)) cmbtabs->addItem(to_q(m_.format_tabname(t)), t);
    const int pos = cmbtabs->findData(static_cast<int>(work_.tab_no));
    // An expression entry has table 0, which the list does not hold; the first table is then
    // selected.
    cmbtabs->setCurrentIndex(pos >= 0 ? pos : 0);
    load_cols();
    if (work_.col_no >= 1 && work_.col_no <= cmbcols->count())
        cmbcols->setCurrentIndex(work_.col_no - 1);
    txtcolas->setText(to_q(work_.aux_text));
    txtgby->setValue(groupquery_ ? work_.group_seq : 0);
    txtoby->setValue(std::max<int>(0, work_.order_seq));
    (work_.order_seq > 0 && !work_.ascending ? optdesc : optasc)->setChecked(true);
    chkorddisp->setChecked(work_.order_seq <= 0 || work_.show);
    // Table number 0 marks a free expression; save_changes writes the same mark.
    const bool column = work_.tab_no > 0;
    optcolumn->setChecked(column);
    optexpr->setChecked(!column);
    loading_ = false;
    // The toggled handler was held back by loading_, so the switch is made by hand. It empties the
    // function list and both texts, hence the texts are filled in only afterwards.
    mode_switch();
    loading_ = true;
    if (column) {
        cmbfuncs->setEditText(to_q(rtrim_blanks(work_.ref_text)));
        build_expr();
    } else {
        txtexpr->setText(to_q(rtrim_blanks(work_.ref_text.empty() ? work_.expr : work_.ref_text)));
        // loading_ must still be set here: otherwise the cmbfuncs handler could copy the empty
        // text over the expression just loaded.
        cmbfuncs->setEditText("");
    }
    // Has to follow mode_switch, which enables both lists by mode alone. An existing entry keeps
    // its table, column and kind; only a new one may choose them.
    cmbtabs->setEnabled(adding && column);
    cmbcols->setEnabled(adding && column);
    optcolumn->setEnabled(adding);
    optexpr->setEnabled(adding);
    comprev->setEnabled(!adding && colid_ != 1);
    comnext->setEnabled(!adding && colid_ != m_.collist_count);
    loading_ = false;
    checkok();
    // Comes last because mode_switch, called above with loading_ off, has set the flag.
    changed_ = false;
}

void query_column_dialog::load_cols() {
    // The flag is restored rather than cleared, so a call from within load_info does not let the
    // handlers loose halfway through the load.
    const bool was = loading_;
    loading_ = true;
    cmbcols->clear();
    const int t = cur_table();
    if (m_.in_use(t))
        for (int c = 1; c <= m_.tabs[at(t)].col_count; ++c)
            cmbcols->addItem(to_q(m_.colname(t, c)));
    // Adding the first item to an empty combo box selects it; this undoes that, so the column is a
    // deliberate choice.
    cmbcols->setCurrentIndex(-1);
    loading_ = was;
}

void query_column_dialog::mode_switch() {
    const bool expr = optexpr->isChecked();
    const bool was = loading_;
    loading_ = true;
    list_sink_combo f(cmbfuncs);
    if (expr) {
        load_const_list(m_.dbnum, f, "all", groupquery_);
        cmbfuncs->setEditText("");
    } else {
        f.clear();
    }
    lblfunc->setText(expr ? "Expression" : "Column Function");
    cmbtabs->setEnabled(!expr);
    cmbcols->setEnabled(!expr);
    txtexpr->setReadOnly(!expr);
    txtexpr->clear();
    loading_ = was;
    checkok();
    // Tests the restored flag, so that only a switch made outside a load counts as an edit.
    if (!loading_) changed_ = true;
}

// In expression mode the picked or typed text is taken over whole, replacing what txtexpr held. In
// column mode gen_col_ref makes the text from the column and the function template; with no column
// chosen the old text stays.
void query_column_dialog::build_expr() {
    const bool was = loading_;
    loading_ = true;
    if (optexpr->isChecked()) {
        txtexpr->setText(cmbfuncs->currentText());
    } else if (cmbcols->currentIndex() >= 0) {
        const int t = cur_table();
        txtexpr->setText(to_q(gen_col_ref(m_.dbnum, m_.colname(t, cmbcols->currentIndex() + 1),
                                          m_.correl(t), from_q(cmbfuncs->currentText()),
                                          m_.tabs[at(t)].table_name, m_.tabs_count_actual, 0)));
    }
    loading_ = was;
}

void query_column_dialog::checkok() {
    comok->setEnabled(optexpr->isChecked() ? !txtexpr->text().isEmpty()
                                           : cur_table() > 0 && cmbcols->currentIndex() >= 0);
}

// Without edits it succeeds and leaves the model alone.
bool query_column_dialog::save_changes() {
    if (!changed_) return true;
    if (!comok->isEnabled()) return false;
    changed_ = false;
    // The old mark is cleared before the new one is set: when both are the same cell, the reverse
    // order would leave it unmarked.
    if (colid_ > 0 && loaded_t_ >= 1 && loaded_c_ >= 1)
        qb_cell(m_.cols, loaded_t_, loaded_c_).in_select = false;
    if (optcolumn->isChecked()) {
        work_.tab_no = static_cast<std::int16_t>(cur_table());
        work_.col_no = static_cast<std::int16_t>(cmbcols->currentIndex() + 1);
        qb_cell(m_.cols, work_.tab_no, work_.col_no).in_select = true;
        // The function template itself is stored, not the generated expression, so load_info can
        // put it back into cmbfuncs.
        work_.ref_text = from_q(cmbfuncs->currentText());
    } else {
        work_.tab_no = work_.col_no = 0;
        work_.ref_text = from_q(txtexpr->text());
    }
    if (work_.tab_no == 0 || work_.expr.empty()) work_.expr = from_q(txtexpr->text());
    work_.aux_text = from_q(txtcolas->text());
    // Outside a group query the box shows 0 whatever the entry holds, so the stored place is kept
    // instead of being overwritten.
    if (groupquery_) work_.group_seq = static_cast<std::int16_t>(txtgby->value());
    if (txtoby->value() > 0) {
        work_.order_seq = static_cast<std::int16_t>(txtoby->value());
        work_.ascending = optasc->isChecked();
        work_.show = chkorddisp->isChecked();
    } else {
        work_.order_seq = 0;
        work_.ascending = true;
        work_.show = true;
    }
    if (colid_ == 0) {
        if (m_.collist_count >= m_.max_columns()) return false;
        ++m_.collist_count;
        m_.collist.resize(at(m_.collist_count) + 1);
        m_.collist[at(m_.collist_count)] = work_;
    } else {
        m_.collist[at(colid_)] = work_;
    }
    return true;
}

void query_column_dialog::ok_clicked() {
    if (save_changes()) accept();
}

void query_column_dialog::step(int by) {
    const int next = colid_ + by;
    if (colid_ == 0 || next < 1 || next > m_.collist_count) return;
    // An incomplete entry is not saved on the way; its edits are lost when load_info replaces
    // work_.
    if (comok->isEnabled()) save_changes();
    colid_ = next;
    load_info();
}

void query_column_dialog::edit_detail() {
    std::string text = from_q(cmbfuncs->currentText());
    // Setting the text runs the cmbfuncs handler, which marks the change and rebuilds txtexpr.
    if (open_text_detail(this, text, "")) cmbfuncs->setEditText(to_q(text));
}

}  // namespace vyx

#include "moc_query_column_dialog.cpp"
