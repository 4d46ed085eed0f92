/*
 * Builds one SQL condition in a modal dialog, either from a column, function, operator and values
 * or from text typed whole, and stores it in a query model or appends it to an editor's text. The
 * two opener functions at the end set the dialog's fields, then call set_table_list, Form_Load and
 * exec, in that order. load_where copies the stored clause into rec_ and the controls while
 * loading_ keeps the signal handlers from writing back. After that each edit goes through a
 * handler into rec_, and set_clause turns rec_ into the displayed SQL and decides whether OK is
 * enabled. save_changes is the one place where the result leaves the dialog.
 */
#include "where/where_clause_dialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/type_text.h"
#include "exec/exec_hooks.h"
#include "exec/get_vals.h"
#include "platform/qt_text.h"
#include "qbuilder/qb_lists.h"
#include "sqltext/naming_rules.h"
#include "sqltext/sql_types.h"
#include "sqltext/type_list.h"
#include "sqltext/view_as.h"
#include "sqlwin/col_insert.h"
#include "viewers/viewers_ui.h"
#include "where/search_sql.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

// Doubles as a marker: set_clause compares the status line with this exact text to know whether
// the message there is its own and may be cleared. For that reason it is shown untranslated.
const std::string incomplete_msg =
    "Where Clause not complete. Specify a Table/Column, Operator and Value";

// A combo box as the list helpers see it.
class combo_sink : public list_sink {
  public:
    // The box is borrowed, not owned, so a sink must not outlive it; the callers here make one on
    // the stack for a single fill.
    explicit combo_sink(QComboBox* box) : box_(box) {}
    void clear() override { box_->clear(); }
    // The number travels as the item's user data. For the table list it is the table number, which
    // table_clicked reads back with currentData().
    void append(const std::string& text, int data) override { box_->addItem(to_q(text), data); }
    int count() const override { return box_->count(); }
    void select(int pos) override { box_->setCurrentIndex(pos); }
    void set_text(const std::string& text) override { box_->setCurrentText(to_q(text)); }

  private:
    QComboBox* box_;
};

// A list as the list helpers see it.
class list_widget_sink : public list_sink {
  public:
    explicit list_widget_sink(QListWidget* list) : list_(list) {}
    void clear() override { list_->clear(); }
    // The number is dropped, because list_clicked needs nothing but the text of the values.
    void append(const std::string& text, int) override { list_->addItem(to_q(text)); }
    int count() const override { return list_->count(); }
    void select(int pos) override { list_->setCurrentRow(pos); }
    // A plain list has no edit field that could take a text, so this does nothing.
    void set_text(const std::string&) override {}

  private:
    QListWidget* list_;
};

// Puts a row of controls in a frame so that the whole row can be shown or hidden by one call.
// Installing the layout makes the frame the parent of the widgets in it, although they were
// created as children of the dialog.
QFrame* framed(QWidget* parent, QLayout* layout) {
    auto* f = new QFrame(parent);
    f->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    return f;
}

}  // namespace

// Loads no data: the opener still has to set the connection, the tables and the clause before it
// calls Form_Load.
where_clause_dialog::where_clause_dialog(QWidget* parent) : QDialog(parent) {
    setObjectName("dbawhere");
    build_controls();
}

where_clause_dialog::~where_clause_dialog() = default;

// Creates all the controls first and connects the signals last, so that the initial setChecked
// calls run no handler on a half-built dialog.
void where_clause_dialog::build_controls() {
    auto* bar = new QMenuBar(this);
    bar->addAction(tr("&Close"), this, [this] {
        // Close keeps the edits of an existing clause even though it ends the dialog as rejected.
        // A new clause has number 0 and is dropped.
        if (where_clause_dialog_num > 0) save_changes();
        done(QDialog::Rejected);
    });
    menprev_ = bar->addAction(tr("&Prev Clause"), this, [this] { prev_clause(); });
    mennext_ = bar->addAction(tr("&Next Clause"), this, [this] { next_clause(); });
    add_help_menu(bar, this, 220);

    cmbtabs_ = new QComboBox(this);
    lstcols_ = new QListWidget(this);
    optinc_all_ = new QRadioButton(tr("All Cols"), this);
    optinc_query_ = new QRadioButton(tr("Query Cols"), this);
    optinc_all_->setChecked(true);
    cmbfunc_ = new QComboBox(this);
    cmbfunc_->setEditable(true);
    auto* comdetailf = new QPushButton(">>>", this);
    cmbop_ = new QComboBox(this);
    chknot_ = new QCheckBox(tr("NOT"), this);
    txtvalue_ = new QLineEdit(this);
    auto* comdetailv = new QPushButton(">>>", this);
    txtvalue2_ = new QLineEdit(this);
    auto* command1 = new QPushButton(">>>", this);
    auto* between = new QHBoxLayout;
    between->addWidget(new QLabel(tr("and"), this));
    between->addWidget(txtvalue2_);
    between->addWidget(command1);
    fpbetween_ = framed(this, between);
    auto* optb_first = new QRadioButton(tr("First value"), this);
    optb_second_ = new QRadioButton(tr("Second value"), this);
    optb_first->setChecked(true);
    auto* valueis = new QHBoxLayout;
    valueis->addWidget(new QLabel(tr("Value is"), this));
    valueis->addWidget(optb_first);
    valueis->addWidget(optb_second_);
    fpb_ = framed(this, valueis);
    cmbvalue_ = new QListWidget(this);
    // The order matters: the index is handed to fill_values as the kind of list to read, and
    // qtype_changed enables the same buttons by index.
    const char* vals[] = {"Get Values", "Ext Values", "Get Consts"};
    for (int i = 0; i < 3; ++i) {
        comvals_[i] = new QPushButton(tr(vals[i]), this);
        comvals_[i]->setAutoDefault(false);
        connect(comvals_[i], &QPushButton::clicked, this, [this, i] { fill_values(i); });
    }
    chkquotes_ = new QCheckBox(tr("Quotes"), this);
    chktdate_ = new QCheckBox(tr("TO_DATE"), this);
    opthaving_yes_ = new QRadioButton(tr("Yes"), this);
    opthaving_no_ = new QRadioButton(tr("No"), this);
    opthaving_no_->setChecked(true);
    auto* having = new QHBoxLayout;
    having->addWidget(new QLabel(tr("HAVING Clause?"), this));
    having->addWidget(opthaving_yes_);
    having->addWidget(opthaving_no_);
    frame3_ = framed(this, having);
    optqtype_yes_ = new QRadioButton(tr("Yes"), this);
    optqtype_no_ = new QRadioButton(tr("No"), this);
    optqtype_yes_->setChecked(true);
    auto* qtype = new QHBoxLayout;
    qtype->addWidget(new QLabel(tr("Clause is Col Based?"), this));
    qtype->addWidget(optqtype_yes_);
    qtype->addWidget(optqtype_no_);
    txtclause_ = new QPlainTextEdit(this);
    txtclause_->setMaximumHeight(70);
    lblmsg_ = new QLabel(this);
    lblmsg_->setWordWrap(true);
    lblvalue_ = new QLabel(tr("Column Value"), this);
    comok_ = new QPushButton(tr("OK"), this);
    comanother_ = new QPushButton(tr("OK and Add Another"), this);
    auto* comcancel = new QPushButton(tr("Cancel"), this);
    comref_ = new QPushButton(tr("Refresh"), this);
    comabort_ = new QPushButton(tr("Abort"), this);
    // Push buttons in a QDialog are auto-default, so Enter in a value box would click one of them.
    // Turning that off lets Enter be pressed there without closing the dialog.
    for (QPushButton* b :
         {comok_, comanother_, comcancel, comref_, comabort_, comdetailf, comdetailv, command1})
        b->setAutoDefault(false);
    statmsg_ = new QLabel(this);
    statmsg_->setWordWrap(true);

    // Each option pair is a group of its own.
    for (auto [a, b] : {std::pair<QRadioButton*, QRadioButton*>{optinc_all_, optinc_query_},
                        {optb_first, optb_second_},
                        {opthaving_yes_, opthaving_no_},
                        {optqtype_yes_, optqtype_no_}}) {
        // Radio buttons with the same parent exclude each other. The Show pair and the Col Based
        // pair both sit directly in the dialog, so without groups a choice in one would undo the
        // choice in the other.
        auto* group = new QButtonGroup(this);
        group->addButton(a);
        group->addButton(b);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Table/Column"), this), 0, 0);
    grid->addWidget(cmbtabs_, 0, 1, 1, 2);
    auto* show = new QHBoxLayout;
    show->addWidget(new QLabel(tr("Show"), this));
    show->addWidget(optinc_all_);
    show->addWidget(optinc_query_);
    grid->addLayout(show, 1, 1, 1, 2);
    grid->addWidget(lstcols_, 2, 0, 6, 1);
    grid->addWidget(new QLabel(tr("Column Function"), this), 2, 1);
    auto* func = new QHBoxLayout;
    func->addWidget(cmbfunc_, 1);
    func->addWidget(comdetailf);
    grid->addLayout(func, 2, 2);
    grid->addWidget(new QLabel(tr("Operator"), this), 3, 1);
    auto* op = new QHBoxLayout;
    op->addWidget(cmbop_, 1);
    op->addWidget(chknot_);
    grid->addLayout(op, 3, 2);
    grid->addWidget(lblvalue_, 4, 1);
    auto* value = new QHBoxLayout;
    value->addWidget(txtvalue_, 1);
    value->addWidget(comdetailv);
    grid->addLayout(value, 4, 2);
    grid->addWidget(fpbetween_, 5, 2);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkquotes_);
    checks->addWidget(chktdate_);
    for (QPushButton* b : comvals_) checks->addWidget(b);
    grid->addLayout(checks, 6, 1, 1, 2);
    grid->addWidget(fpb_, 7, 1, 1, 2);
    grid->addWidget(cmbvalue_, 8, 0, 1, 3);
    grid->addWidget(lblmsg_, 9, 0, 1, 3);
    grid->addWidget(frame3_, 10, 0, 1, 3);
    grid->addLayout(qtype, 11, 0, 1, 3);
    grid->addWidget(new QLabel(tr("Where Clause"), this), 12, 0);
    grid->addWidget(txtclause_, 13, 0, 1, 3);
    auto* panels = new QHBoxLayout;
    // Taken by reference so that the new labels land in the member array; set_col_info later fills
    // them with the column's name, type and remarks.
    for (QLabel*& p : stattab_) {
        p = new QLabel(this);
        panels->addWidget(p, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addLayout(grid);
    layout->addLayout(button_row(this, {comok_, comanother_, comcancel, comref_, comabort_}));
    layout->addWidget(statmsg_);
    layout->addLayout(panels);

    // activated fires for a user's choice only, so load_where can select a table by code without
    // running table_clicked.
    connect(cmbtabs_, &QComboBox::activated, this, [this] { table_clicked(); });
    // One button of the pair is enough: the two are exclusive, so this one toggles whichever of
    // them is clicked.
    connect(optinc_all_, &QRadioButton::toggled, this, [this] { table_clicked(); });
    connect(lstcols_, &QListWidget::itemClicked, this, [this] { column_clicked(); });
    // Unlike the clicked signals, this one also fires when code changes the text, which is why
    // op_changed checks loading_ and build_ops blocks the signal.
    connect(cmbop_, &QComboBox::currentTextChanged, this, [this] { op_changed(); });
    connect(cmbfunc_, &QComboBox::currentTextChanged, this, [this] { func_changed(); });
    connect(chknot_, &QCheckBox::clicked, this, [this] {
        rec_.opnot = chknot_->isChecked();
        set_clause();
        set_modified();
    });
    connect(txtvalue_, &QLineEdit::textChanged, this, [this] { value_changed(false); });
    connect(txtvalue2_, &QLineEdit::textChanged, this, [this] { value_changed(true); });
    // The quotes setting is part of value_rules(), so both bounds of a BETWEEN have to be made
    // again from their boxes.
    connect(chkquotes_, &QCheckBox::clicked, this, [this] {
        value_changed(false);
        value_changed(true);
    });
    connect(chktdate_, &QCheckBox::clicked, this, [this] { value_changed(false); });
    connect(cmbvalue_, &QListWidget::itemSelectionChanged, this, [this] { list_clicked(); });
    // Runs during load_where too, as it does not test loading_. Filling the function list again
    // can replace the text in the function box, so load_where writes that text once more
    // afterwards.
    connect(opthaving_yes_, &QRadioButton::toggled, this, [this] {
        rec_.having = opthaving_yes_->isChecked();
        combo_sink sink(cmbfunc_);
        load_func_list(dbnum, sink, col_type_, rec_.having, "");
        set_modified();
    });
    connect(optqtype_yes_, &QRadioButton::toggled, this, [this] { qtype_changed(); });
    // Fires for set_clause's own output as well. In column mode that output is no edit by the
    // user, so only typed text marks the clause as modified; set_clause then sets the OK button by
    // its stricter test.
    connect(txtclause_, &QPlainTextEdit::textChanged, this, [this] {
        comok_->setEnabled(!txtclause_->toPlainText().isEmpty());
        if (!column_based()) set_modified();
    });
    // Shared by the three ">>>" buttons: get reads the field, the detail window edits a copy, and
    // put writes it back only when that window was confirmed. Writing it back fires the field's
    // change signal, so the clause follows.
    auto detail = [this](auto get, auto put) {
        std::string text = get();
        if (open_text_detail(this, text)) put(text);
    };
    connect(comdetailf, &QPushButton::clicked, this, [this, detail] {
        detail([this] { return from_q(cmbfunc_->currentText()); },
               [this](const std::string& t) { cmbfunc_->setCurrentText(to_q(t)); });
    });
    connect(comdetailv, &QPushButton::clicked, this, [this, detail] {
        detail([this] { return from_q(txtvalue_->text()); },
               [this](const std::string& t) { txtvalue_->setText(to_q(t)); });
    });
    connect(command1, &QPushButton::clicked, this, [this, detail] {
        detail([this] { return from_q(txtvalue2_->text()); },
               [this](const std::string& t) { txtvalue2_->setText(to_q(t)); });
    });
    connect(comok_, &QPushButton::clicked, this, [this] { ok_clicked(); });
    connect(comanother_, &QPushButton::clicked, this, [this] { another_clicked(); });
    connect(comcancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // Refresh starts again from saved_clause and so drops the edits made since the last save.
    connect(comref_, &QPushButton::clicked, this, [this] { load_where(); });
    connect(comabort_, &QPushButton::clicked, this, [this] { request_abort(this); });
    // Abort is offered while the values are read; Esc and the close box then
    // click it and the dialog stays, and otherwise are Cancel.
    comabort_->setEnabled(false);
    close_stops_run(this, comabort_);
}

// Reads the status line back as state: set_clause decides by this text whether a clause without a
// value may count as complete.
std::string where_clause_dialog::message() const {
    return from_q(statmsg_->text());
}

// Must run before Form_Load, which builds the table list from the result. A limit of zero or less
// falls back to 30 tables. The blank entry put in front moves the first table to index 1.
void where_clause_dialog::set_table_list(const std::string& text) {
    const int capacity = max_query_tables > 0 ? max_query_tables : 30;
    tab_count_ = unflatten_tablist(text, tables_, capacity);
    tables_.insert(tables_.begin(), dialog_table{});  // build_combo counts from 1
}

// Searches by the stored table number, not by position, and passes over unnamed entries such as
// the filler at index 0. The pointer goes into tables_, so it is good only until set_table_list
// runs again; nullptr means there is no such table.
const dialog_table* where_clause_dialog::table_of(int table_number) const {
    for (const dialog_table& t : tables_)
        if (t.table_no == table_number && !t.table_name.empty()) return &t;
    return nullptr;
}

// Columns count from 1, matching the numbers stored in the list rows. A number outside 1 to
// count() gives "" instead of reading past the end.
std::string where_clause_dialog::column_name() const {
    if (col_num_ < 1 || col_num_ > table_cols_.count()) return "";
    return table_cols_.cols[static_cast<std::size_t>(col_num_)].col_name;
}

bool where_clause_dialog::column_based() const {
    return optqtype_yes_->isChecked();
}

// Collects what the value helpers need from the current controls, so it has to be called anew for
// each conversion. The type is col_type_, which func_changed may have set to the type a function
// yields.
where_value_rules where_clause_dialog::value_rules() const {
    where_value_rules r;
    r.dbnum = dbnum;
    r.type_name = col_type_;
    r.quotes = chkquotes_->isChecked();
    // isHidden() and not isVisible(): the clause is loaded before the dialog is on screen, when
    // isVisible() is still false for every control. A hidden box counts as off even if it is
    // checked.
    r.to_date = !chktdate_->isHidden() && chktdate_->isChecked();
    r.constants = value_class_ == "C";
    return r;
}

// Called once by the opener after all fields and the table list are set, and before exec().
void where_clause_dialog::Form_Load() {
    try {
        form_init(this, "dbawhere");
        // Laid out first, at the least size its controls take: the dialog
        // is centred, and kept on the screen, by the size it shows with
        // (placed by its size before its layout, it grew down past the
        // bottom of the screen).
        if (QLayout* l = layout()) l->activate();
        resize(minimumSizeHint());
        window_setpos(this, 3, 1, "", false, false);
        // Covers every way out, as OK, Cancel and Close all end through done(), which emits
        // finished.
        connect(this, &QDialog::finished, this, [this] { win_savepos(this, 1, 1, false); });
        combo_sink ops(cmbop_);
        load_operator_list(ops, true);
        combo_sink tabs(cmbtabs_);
        build_combo(tabs, tables_, tab_count_, 0, 0);
        if (modify) {
            setWindowTitle(tr("Modify Where Clause"));
            comanother_->setEnabled(false);
        } else {
            setWindowTitle(tr("New Where Clause"));
            menprev_->setEnabled(false);
            mennext_->setEnabled(false);
            comref_->setEnabled(false);
        }
        load_where();
        // Query Cols is worked out from the builder's model in load_cols. When an editor opened
        // the dialog there is no model, so the choice is switched off.
        if (!fgui) {
            optinc_all_->setChecked(true);
            optinc_all_->setEnabled(false);
            optinc_query_->setEnabled(false);
        }
    } catch (const std::exception& e) {
        report_error("dbawhere_load", e);
    }
}

// Fills the controls from saved_clause, or from defaults for a new clause. The order is table,
// column, operator, then values, because each choice rebuilds the lists that the next one is
// picked from. Also used by Refresh and by the step to another clause.
void where_clause_dialog::load_where() {
    try {
        // Setting the controls fires their change signals; with this flag up the handlers leave
        // rec_ alone, so the stored clause is not overwritten halfway through.
        loading_ = true;
        txtclause_->clear();
        if (modify) {
            rec_ = saved_clause;
        } else {
            rec_ = where_rec{};
            rec_.op = "=";
            rec_.having = groupquery && having_default;
            chknot_->setEnabled(false);
        }
        tab_num_ = rec_.tnum;
        combo_sink tabs(cmbtabs_);
        // tab_index_ is the 1-based place in the box and tab_num_ the table's own number, and the
        // two can differ. When a new clause matches no entry, the first one is taken: tab_index_
        // 1, box index 0.
        tab_index_ = build_combo(tabs, tables_, tab_count_, tab_num_, 0);
        if (!modify && tab_index_ == 0 && cmbtabs_->count() > 0) {
            tab_index_ = 1;
            cmbtabs_->setCurrentIndex(0);
            tab_num_ = cmbtabs_->itemData(0).toInt();
        }
        load_cols(tab_index_, tab_num_);
        col_num_ = rec_.cnum;
        int row = -1;
        // The row is found by the column number stored in it, since rows and numbers part ways
        // when Query Cols leaves columns out. If the column is not listed, the first row is taken
        // instead.
        for (int i = 0; i < lstcols_->count(); ++i)
            if (col_num_ > 0 && lstcols_->item(i)->data(Qt::UserRole).toInt() == col_num_) row = i;
        if (row < 0) {
            row = lstcols_->count() > 0 ? 0 : -1;
            col_num_ = row == 0 ? lstcols_->item(0)->data(Qt::UserRole).toInt() : 1;
        }
        if (row >= 0) lstcols_->setCurrentRow(row);
        set_col_info();
        // A stored IS is shown as "=", while rec_.op keeps IS for load_where_values below. The
        // lookup ignores case, and an operator that is not in the list leaves the selection as it
        // was.
        std::string op = iequals(rec_.op, "IS") ? "=" : rec_.op;
        const int at = cmbop_->findText(to_q(op), Qt::MatchFixedString);
        if (at >= 0) cmbop_->setCurrentIndex(at);
        // Both numbers above zero mark a clause made from a column. A clause typed whole is stored
        // with both zero and its text in colval, as set_clause and save_changes write it.
        const bool col_clause = rec_.tnum > 0 && rec_.cnum > 0;
        if (col_clause || !modify) {
            if (tab_count_ > 0) optqtype_yes_->setChecked(true);
        }
        if (col_clause) {
            // Runs after set_col_info on purpose: that call set the date and quotes boxes by the
            // column's type, and here they are set by how the stored value is actually written.
            const where_values_loaded v =
                load_where_values(dbnum, col_type_, rec_.op, rec_.colval, rec_.colval2);
            chktdate_->setVisible(v.to_date_shown);
            chktdate_->setChecked(v.to_date);
            chkquotes_->setChecked(v.quotes);
            txtvalue_->setText(to_q(v.value));
            cmbfunc_->setCurrentText(to_q(rec_.cfunc));
            txtvalue2_->setText(to_q(v.value2));
        } else if (modify || tab_count_ == 0) {
            optqtype_no_->setChecked(true);
            txtclause_->setPlainText(to_q(rec_.colval));
            col_type_.clear();
            txtvalue_->clear();
            txtvalue2_->clear();
            cmbfunc_->setCurrentText("");
        } else {
            txtvalue_->clear();
            txtvalue2_->clear();
        }
        // Choosing the HAVING button below can reload the function list and lose the text in the
        // box, so the function is set again after it.
        const std::string func = rec_.cfunc;
        chknot_->setChecked(rec_.opnot);
        (rec_.having ? opthaving_yes_ : opthaving_no_)->setChecked(true);
        cmbfunc_->setCurrentText(to_q(func));
        loading_ = false;
        // qtype_changed clears the value in rec_ in column mode, and op_changed then makes the
        // first value again from its box. In the other order the loaded value would be gone. Both
        // need loading_ to be off already.
        qtype_changed();
        op_changed();
        frame3_->setVisible(groupquery);
        set_clause();
        set_prev_next();
        // The calls above marked the clause as modified. Resetting this last means that OK on an
        // untouched clause saves nothing.
        modified_ = false;
    } catch (const std::exception& e) {
        // Without this a failed load would leave the handlers switched off for good.
        loading_ = false;
        msgbox("Error in dbawhere.load_where: " + std::string(e.what()));
    }
}

// Fills the column list and table_cols_ for one table. When the index or number is 0, or the table
// is unknown, the list stays empty and table_cols_ keeps its former columns. It chooses no column;
// the callers do that.
void where_clause_dialog::load_cols(int table_index, int table_number) {
    lstcols_->clear();
    if (table_index == 0 || table_number == 0) return;
    const dialog_table* t = table_of(table_number);
    if (!t) return;
    label_status status(statmsg_);
    sysq_ui ui{&status, nullptr};
    std::string catalog;
    table_cols_ = get_colinfo(dbnum, t->table_name, "", "", catalog, "", "", ui, false, false,
                              optsql_sortcols, "");
    const int n = table_cols_.count();
    for (int i = 1; i <= n; ++i) {
        if (optinc_query_->isChecked() && fgui) {
            const auto& cells = fgui->cols;
            // The model's grid is indexed by table and column number and may be smaller than
            // either, so both are checked first. A column beyond the grid counts as not in the
            // query.
            const bool in_query =
                static_cast<std::size_t>(table_number) < cells.size() &&
                static_cast<std::size_t>(i) <
                    cells[static_cast<std::size_t>(table_number)].size() &&
                cells[static_cast<std::size_t>(table_number)][static_cast<std::size_t>(i)]
                    .in_select;
            if (!in_query) continue;
        }
        auto* item =
            new QListWidgetItem(to_q(table_cols_.cols[static_cast<std::size_t>(i)].col_name));
        // Each row carries its index in table_cols_. If only columns 2 and 5 are in the query,
        // rows 0 and 1 hold 2 and 5, so a row number must not be used as a column number.
        item->setData(Qt::UserRole, i);
        lstcols_->addItem(item);
    }
}

// Makes the panels, quotes, date box, functions and operators fit the column in col_num_. The
// function is emptied, so col_type_ is the column's own type again. A number out of range changes
// nothing.
void where_clause_dialog::set_col_info() {
    if (col_num_ < 1 || col_num_ > table_cols_.count()) return;
    const col_info& c = table_cols_.cols[static_cast<std::size_t>(col_num_)];
    stattab_[0]->setText(to_q(c.col_name));
    stattab_[1]->setText(to_q(get_type_text(c.col_type, c.col_len, c.col_scale)));
    stattab_[2]->setText(to_q(c.col_remarks));
    col_type_ = c.col_type;
    chktdate_->setVisible(to_date_offered(dbnum, col_type_));
    chkquotes_->setChecked(quotes_for_type(dbnum, col_type_));
    {
        // Stops func_changed from running for each step of the refill, where it would mark the
        // clause as modified and empty the value list.
        const QSignalBlocker block(cmbfunc_);
        combo_sink sink(cmbfunc_);
        load_func_list(dbnum, sink, col_type_, rec_.having, "");
        cmbfunc_->setCurrentText("");
    }
    // The check guards the index into conns; an invalid connection number uses group 0.
    const int group = valid_dbnum(dbnum) ? conns[dbnum].profile_group : 0;
    build_ops(get_type_class(search_type_code(group, col_type_)));
}

// Offers the operators that suit the type class. Signals are blocked, so op_changed does not run
// here and the caller has to call it once the operator is settled.
void where_clause_dialog::build_ops(char type_class) {
    const QSignalBlocker block(cmbop_);
    cmbop_->clear();
    for (const std::string& op : where_clause_operators(type_class)) cmbop_->addItem(to_q(op));
}

// Brings rec_, the clause text and the OK buttons into step; the handlers call it after each
// change. In column mode without a column or table it returns early and leaves the text and
// buttons as they are.
void where_clause_dialog::set_clause() {
    try {
        if (loading_) return;
        bool complete = false;
        if (column_based()) {
            if (col_num_ == 0 || tab_index_ == 0) return;
            const dialog_table* t = table_of(tab_num_);
            rec_.tnum = static_cast<std::int16_t>(tab_num_);
            rec_.cnum = static_cast<std::int16_t>(col_num_);
            rec_.cfunc = from_q(cmbfunc_->currentText());
            rec_.op = from_q(cmbop_->currentText());
            // The column is written with the table's correlation name, its name and the number of
            // tables at hand, and that reference goes into the condition with the function,
            // operator and values from rec_.
            const std::string ref = gen_col_ref(dbnum, column_name(), t ? t->corr_name : "", "",
                                                t ? t->table_name : "", tab_count_, 0);
            const std::string text = gen_where_clause(dbnum, rec_, ref, 0);
            txtclause_->setPlainText(to_q(text));
            complete = !text.empty() && !rec_.colval.empty() && col_num_ != 0;
            // A status text that begins with "Note:", which func_changed may have put there, is
            // never replaced by the incomplete message, and it lets the clause pass without a
            // value. The incomplete message is cleared once the clause is complete; other messages
            // stay.
            const std::string msg = message();
            if (!complete && msg.rfind("Note:", 0) != 0) statmsg_->setText(to_q(incomplete_msg));
            if (msg.rfind("Note:", 0) == 0) complete = true;
            if (complete && msg == incomplete_msg) statmsg_->clear();
        } else {
            // Zero table and column numbers are what tells load_where later that this clause is
            // plain text.
            rec_.tnum = rec_.cnum = 0;
            rec_.cfunc.clear();
            rec_.colval2.clear();
            rec_.op.clear();
            rec_.colval = from_q(txtclause_->toPlainText());
            complete = !rec_.colval.empty();
        }
        comok_->setEnabled(complete);
        // Adding another makes sense only for new clauses; when an existing one is edited the
        // button stays off.
        comanother_->setEnabled(complete && !modify);
    } catch (const std::exception& e) {
        report_error("set_clause", e);
    }
}

// Writes the clause to its destination. Empty text or an unmodified clause is skipped, so pressing
// a button twice does not add the same clause twice.
void where_clause_dialog::save_changes() {
    try {
        const std::string clause = from_q(txtclause_->toPlainText());
        if (clause.empty() || !modified_) return;
        modified_ = false;
        rec_.indentlevel = 0;
        // Typing in the clause box does not update rec_, so the text is taken from the box here,
        // and what is left of a column clause is removed.
        if (!column_based()) {
            rec_.tnum = rec_.cnum = 0;
            rec_.cfunc.clear();
            rec_.colval2.clear();
            rec_.op.clear();
            rec_.colval = clause;
            rec_.opnot = false;
        }
        if (!modify) {
            ++sql_where_count;
            rec_.andor = "AND";
            saved_clause = rec_;
            if (fgui) {
                // The opener is told only when the model accepted the clause and a callback was
                // given.
                if (fgui->add_where(rec_) && changed) changed();
            } else if (fsql) {
                // The editor gets text, not a record: a clause A = 1 is passed on as "AND A = 1".
                addcolname_new(*fsql, "AND " + clause);
            }
        } else if (fgui && where_clause_dialog_num >= 1 &&
                   where_clause_dialog_num <= fgui->wherelist_count) {
            // The list is indexed by the clause number itself, from 1 to wherelist_count; a number
            // outside that range is not written.
            saved_clause = rec_;
            fgui->wherelist[static_cast<std::size_t>(where_clause_dialog_num)] = rec_;
            if (changed) changed();
        }
    } catch (const std::exception& e) {
        msgbox("Error in dbawhere.save_changes: " + std::string(e.what()));
    }
}

// Fetches the clause of the current number from the model. Without a model, or with a number out
// of range, the clause held so far stays.
void where_clause_dialog::get_where() {
    if (!fgui || where_clause_dialog_num < 1 || where_clause_dialog_num > fgui->wherelist_count)
        return;
    saved_clause = fgui->wherelist[static_cast<std::size_t>(where_clause_dialog_num)];
    rec_ = saved_clause;
}

// For clause 1 of 3, Prev is off and Next is on; for clause 3 it is the other way round. A new
// clause has number 0, which turns both off.
void where_clause_dialog::set_prev_next() {
    menprev_->setEnabled(where_clause_dialog_num > 1);
    mennext_->setEnabled(where_clause_dialog_num != 0 &&
                         where_clause_dialog_num != sql_where_count);
}

void where_clause_dialog::ok_clicked() {
    save_changes();
    done(QDialog::Accepted);
}

// The dialog stays open with its fields filled. The clause is unmodified after the save, so a
// second press adds nothing until something is changed.
void where_clause_dialog::another_clicked() {
    save_changes();
    statmsg_->setText(tr("Where Clause added. Specify another or hit Cancel."));
}

void where_clause_dialog::next_clause() {
    if (where_clause_dialog_num < sql_where_count) step_clause(1);
}

void where_clause_dialog::prev_clause() {
    if (where_clause_dialog_num >= 2) step_clause(-1);
}

// Saves first, but only when the clause is complete enough for OK; an incomplete edit is dropped.
// get_where must come before load_where, which loads from the saved_clause it sets.
void where_clause_dialog::step_clause(int delta) {
    if (comok_->isEnabled()) save_changes();
    where_clause_dialog_num += delta;
    get_where();
    load_where();
}

void where_clause_dialog::table_clicked() {
    try {
        if (loading_ || cmbtabs_->currentIndex() < 0) return;
        // Box positions count from 0 and tab_index_ from 1, where 0 stands for no table.
        tab_index_ = cmbtabs_->currentIndex() + 1;
        tab_num_ = cmbtabs_->currentData().toInt();
        load_cols(tab_index_, tab_num_);
    } catch (const std::exception& e) {
        report_error("cmbtabs_Click", e);
    }
}

// A new column starts over: operator "=", no function, no values, since the old ones belonged to
// another type.
void where_clause_dialog::column_clicked() {
    try {
        if (loading_ || lstcols_->currentRow() < 0) return;
        cmbop_->setCurrentText("=");
        if (tab_index_ > 0) {
            col_num_ = lstcols_->currentItem()->data(Qt::UserRole).toInt();
            set_col_info();
            // Set again because set_col_info rebuilt the operator list. If "=" is already current
            // no signal fires, hence the direct call to op_changed.
            cmbop_->setCurrentText("=");
            op_changed();
        }
        rec_.colval.clear();
        rec_.colval2.clear();
        cmbfunc_->setCurrentText("");
        cmbvalue_->clear();
        txtvalue_->clear();
        txtvalue2_->clear();
        set_clause();
    } catch (const std::exception& e) {
        report_error("lstcols_Click", e);
    }
}

// The first half fits the controls to the operator and runs during loading as well. The second
// half changes rec_, so it waits until loading is over.
void where_clause_dialog::op_changed() {
    try {
        const std::string op = to_upper(from_q(cmbop_->currentText()));
        fpbetween_->setVisible(op == "BETWEEN");
        if (op != "BETWEEN") rec_.colval2.clear();
        chknot_->setEnabled(where_not_allowed(op));
        if (!where_not_allowed(op)) chknot_->setChecked(false);
        fpb_->setVisible(op == "BETWEEN" && cmbvalue_->count() > 0);
        // IN takes several values, so several rows may be selected; other operators take one row
        // at a time.
        cmbvalue_->setSelectionMode(op == "IN" ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::SingleSelection);
        lblvalue_->setText(op == "BETWEEN" ? tr("Column Between") : tr("Column Value"));
        const std::string hint = where_operator_hint(op);
        lblmsg_->setText(to_q(hint));
        lblmsg_->setVisible(!hint.empty());
        cmbvalue_->setToolTip(to_q(hint));
        if (loading_) return;
        set_modified();
        // Must be set before value_changed, because the value's SQL form is made with rec_.op. The
        // text in the box stays the same, but its form can depend on the operator.
        rec_.op = from_q(cmbop_->currentText());
        rec_.opnot = chknot_->isChecked();
        value_changed(false);
        set_clause();
    } catch (const std::exception& e) {
        report_error("cmbop_Click", e);
    }
}

// The box keeps the text as typed, while rec_ holds its SQL form; second selects the upper bound
// of a BETWEEN.
void where_clause_dialog::value_changed(bool second) {
    try {
        if (loading_) return;
        set_modified();
        const std::string text = from_q((second ? txtvalue2_ : txtvalue_)->text());
        // An empty box is no value yet; "(blank)" stands for the empty string.
        std::string& value = second ? rec_.colval2 : rec_.colval;
        if (text.empty())
            value.clear();
        else
            value = second ? where_second_value_sql(value_rules(), text)
                           : where_value_sql(value_rules(), rec_.op, text);
        set_clause();
    } catch (const std::exception& e) {
        report_error(second ? "txtvalue2_Change" : "txtvalue_Change", e);
    }
}

void where_clause_dialog::list_clicked() {
    try {
        if (loading_) return;
        const std::string op = to_upper(rec_.op);
        // One picked value goes into a box, and the box's change signal makes the SQL from it.
        // Deselecting the row empties the box. For BETWEEN, the First/Second choice says which of
        // the two boxes is meant.
        if (op != "IN") {
            QListWidgetItem* it = cmbvalue_->currentItem();
            const QString text = it && it->isSelected() ? it->text() : QString();
            (op == "BETWEEN" && optb_second_->isChecked() ? txtvalue2_ : txtvalue_)->setText(text);
            return;
        }
        std::vector<std::string> items;
        // Gathers the values in list order, not in the order they were clicked, and writes them to
        // the first box as one IN list.
        for (int i = 0; i < cmbvalue_->count(); ++i)
            if (cmbvalue_->item(i)->isSelected())
                items.push_back(from_q(cmbvalue_->item(i)->text()));
        txtvalue_->setText(to_q(where_in_list(value_rules(), items)));
    } catch (const std::exception& e) {
        report_error("cmbvalue_Click", e);
    }
}

// Fills the value list: 0 reads the column's values, 1 uses the extended read, and 2 loads
// constants without a read through get_vals. It needs a table and a selected column.
void where_clause_dialog::fill_values(int which) {
    const dialog_table* t = table_of(tab_num_);
    if (cmbtabs_->currentText().isEmpty() || !lstcols_->currentItem() || !t) {
        msgbox("Select a column first");
        return;
    }
    label_status status(statmsg_);
    list_target list{[this] { cmbvalue_->clear(); },
                     [this](const std::string& v) { cmbvalue_->addItem(to_q(v)); }};
    const abort_button abort = [this](bool on) { comabort_->setEnabled(on); };
    // Clearing and filling the list must not reach list_clicked, which would replace the value the
    // user already has.
    const QSignalBlocker block(cmbvalue_);
    // The list holds the table's name as the builder or the statement has
    // it; the query needs it as SQL.
    const std::string table = table_list_sql(user_naming_rules(), dbnum, t->table_name);
    if (which == 0) {
        value_class_ = "V";
        get_vals(dbnum, column_name(), list, &status, abort, table, "", 500, col_type_);
    } else if (which == 1) {
        value_class_ = "V";
        get_vals_ext(dbnum, column_name(), list, &status, abort, table, nullptr, col_type_);
    } else {
        // "C" makes value_rules() report constants, so a value picked from this list is converted
        // under that rule until one of the other two lists is read.
        value_class_ = "C";
        list_widget_sink sink(cmbvalue_);
        load_const_list(dbnum, sink, col_type_, groupquery);
        chkquotes_->setChecked(false);
    }
    // op_changed hides the First/Second choice while the list is empty, so it has to be shown once
    // the list has been read.
    if (iequals(rec_.op, "BETWEEN")) fpb_->setVisible(true);
}

// A function can change the type that is compared, so the type, the quotes and the value list are
// set anew. The listed values belonged to the former type and are removed.
void where_clause_dialog::func_changed() {
    if (loading_ || tab_num_ == 0 || col_num_ == 0) return;
    set_modified();
    statmsg_->clear();
    std::string note;
    std::string own;
    // Starts from the column's own type and not from col_type_, which may still be the type given
    // by the function chosen before.
    if (col_num_ >= 1 && col_num_ <= table_cols_.count())
        own = table_cols_.cols[static_cast<std::size_t>(col_num_)].col_type;
    col_type_ = function_column_type(dbnum, from_q(cmbfunc_->currentText()), own, note);
    // Has to be set before set_clause, which reads the status line and treats a text beginning
    // with "Note:" specially.
    statmsg_->setText(to_q(note));
    chkquotes_->setChecked(quotes_for_type(dbnum, col_type_));
    cmbvalue_->clear();
    set_clause();
}

// Switches between a clause made from a column, where the clause box is read-only output, and one
// typed whole, where the column controls are off.
void where_clause_dialog::qtype_changed() {
    const bool yes = column_based();
    txtclause_->setReadOnly(yes);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbtabs_, cmbop_, cmbfunc_, lstcols_,
                                                      cmbvalue_, comvals_[0], comvals_[2]})
        w->setEnabled(yes);
    // The extended list also needs its dialog hook to be installed; without it the button stays
    // off in either mode.
    comvals_[1]->setEnabled(yes && static_cast<bool>(exec_hooks().vals_dialog));
    if (!yes && !loading_) {
        statmsg_->setText(
            tr("Type your Where Clause directly into the Where Clause box.\nThis "
               "must be an expression which returns TRUE or FALSE."));
    } else if (!loading_) {
        statmsg_->clear();
    }
    // colval may hold a whole typed condition such as A = 1. Left there, it would be taken as the
    // value to compare the column with.
    if (yes && !loading_) {
        rec_.colval.clear();
        rec_.colval2.clear();
    }
    set_clause();
    set_modified();
}

// Opens the dialog for the query builder: clause number 0 adds a clause, a higher one edits that
// clause. True means it was ended with OK; edits kept by Close or by stepping to another clause
// reach the builder through the changed callback.
bool where_dialog_for_builder(const where_dialog_request& request) {
    if (!request.model) return false;
    where_clause_dialog d(main_form());
    d.modify = request.clause_num > 0;
    // A number beyond the model's list is not used as an index; saved_clause then keeps its
    // initial content.
    if (d.modify && request.clause_num <= request.model->wherelist_count)
        d.saved_clause = request.model->wherelist[static_cast<std::size_t>(request.clause_num)];
    d.dbnum = request.dbnum;
    d.fgui = request.model;
    d.where_clause_dialog_num = request.clause_num;
    d.sql_where_count = request.clause_num > 0 ? request.model->wherelist_count : 0;
    d.groupquery = request.groupquery;
    d.optsql_sortcols = request.sort_columns;
    d.changed = request.changed;
    d.set_table_list(request.model->flatten_tablist());
    d.Form_Load();
    return d.exec() == QDialog::Accepted;
}

// Opens the dialog for a statement in an editor. Nothing is returned, since save_changes appends
// each new clause to the editor while the dialog is open.
void where_dialog_for_editor(int dbnum, const std::string& table_list, text_editor& editor) {
    where_clause_dialog d(main_form());
    d.dbnum = dbnum;
    d.fsql = &editor;
    d.set_table_list(table_list);
    d.Form_Load();
    d.exec();
}

// Has to run before the builder can open this dialog, as it reaches it through the hook.
void install_where_dialog() {
    qb_hooks().where_dialog = where_dialog_for_builder;
}

}  // namespace vyx

#include "moc_where_clause_dialog.cpp"
