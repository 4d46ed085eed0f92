/*
 * Builds a modal form whose column, condition and values are turned into a WHERE text, and hands
 * the result back as a vals_request. A column change runs set_col, which settles the type class
 * and the allowed conditions through set_where before gen_where rebuilds the text; a condition
 * goes through set_option, and edits of the values call gen_where directly. These methods share
 * column_, type_name_, type_class_ and opt_. comok copies the form into request_, which the hook
 * set by install_vals_dialog returns to its caller.
 */
#include "viewers/extended_values_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <optional>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/pick_values.h"
#include "core/startup.h"
#include "exec/exec_hooks.h"
#include "exec/get_vals.h"
#include "platform/qt_text.h"
#include "sqltext/sql_types.h"
#include "sqltext/type_list.h"
#include "window_kit/form_kinds.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"

namespace vyx {
namespace {

const std::string enter_value = "Enter a value here";

// gen_where writes the prompt into an empty box, so the prompt has to count as empty or it would
// be taken for a value.
bool needs_value(const QLineEdit* box) {
    const std::string t = from_q(box->text());
    return t.empty() || t == enter_value;
}

}  // namespace

extended_values_dialog::extended_values_dialog(const vals_request& start, QWidget* parent)
    : QDialog(parent), dbnum_(start.dbnum) {
    form_init(this, "dbavals");
    setWindowTitle(tr("Extended Get Values"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    txtdbs_ = new QLineEdit(this);
    txtdbs_->setReadOnly(true);
    txttab_ = new QLineEdit(this);
    auto* comtab = new QPushButton(tr("..."), this);
    cmbcol_ = new QComboBox(this);
    top->addWidget(new QLabel(tr("in Database"), this), 0, 0);
    top->addWidget(txtdbs_, 0, 1, 1, 2);
    top->addWidget(new QLabel(tr("in Table"), this), 1, 0);
    top->addWidget(txttab_, 1, 1);
    top->addWidget(comtab, 1, 2);
    top->addWidget(new QLabel(tr("Column"), this), 2, 0);
    top->addWidget(cmbcol_, 2, 1, 1, 2);
    layout->addLayout(top);
    frame1_ = new QGroupBox(this);
    auto* conds = new QGridLayout(frame1_);
    // The position in this array is the condition number held in opt_, used as the index into
    // opts_ and passed to get_vals_where.
    const char* captions[] = {"All Values", "starts with", "contains", "is between",
                              "is greater than"};
    for (int i = 0; i < 5; ++i) {
        opts_[i] = new QRadioButton(tr(captions[i]), frame1_);
        conds->addWidget(opts_[i], i, 0);
        connect(opts_[i], &QRadioButton::clicked, this, [this, i] { set_option(i); });
    }
    txtval1_ = new QLineEdit(frame1_);
    txtval2_ = new QLineEdit(frame1_);
    lbland_ = new QLabel(tr("and"), frame1_);
    conds->addWidget(txtval1_, 1, 1, 1, 3);
    conds->addWidget(lbland_, 3, 2);
    conds->addWidget(txtval2_, 3, 3);
    chktdate_ = new QCheckBox(tr("Add TO_DATE"), frame1_);
    conds->addWidget(chktdate_, 4, 3);
    layout->addWidget(frame1_);
    txtwhere_ = new QPlainTextEdit(this);
    txtwhere_->setMaximumHeight(80);
    layout->addWidget(txtwhere_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(tr("Maximum Values to get"), this));
    txtvals_ = new QLineEdit(this);
    bottom->addWidget(txtvals_);
    comok_ = new QPushButton(tr("OK"), this);
    auto* comcan = new QPushButton(tr("Cancel"), this);
    bottom->addWidget(comok_);
    bottom->addWidget(comcan);
    layout->addLayout(bottom);
    statmsg_ = new QLabel(this);
    layout->addWidget(statmsg_);

    // The dialog opens where it was left in this run, else over the main window.
    adjustSize();
    window_setpos(this, 1, 15, "", false, false);
    // finished comes on OK and on Cancel, so the position is saved either way.
    connect(this, &QDialog::finished, this, [this] { win_savepos(this, 1, 15, false); });

    connect(comok_, &QPushButton::clicked, this, &extended_values_dialog::comok);
    connect(comcan, &QPushButton::clicked, this, &QDialog::reject);
    connect(comtab, &QPushButton::clicked, this, &extended_values_dialog::comtab);
    // textEdited and activated report user actions, not setText or setCurrentIndex, so the loading
    // below does not start gen_where through them.
    connect(txtval1_, &QLineEdit::textEdited, this, &extended_values_dialog::gen_where);
    connect(txtval2_, &QLineEdit::textEdited, this, &extended_values_dialog::gen_where);
    connect(chktdate_, &QCheckBox::toggled, this, &extended_values_dialog::gen_where);
    connect(cmbcol_, &QComboBox::activated, this, [this](int index) { set_col(index + 1); });

    txttab_->setText(to_q(start.table));
    if (valid_dbnum(dbnum_))
        txtdbs_->setText(to_q(conns[static_cast<std::size_t>(dbnum_)].conn_name));
    txtvals_->setText(QString::number(vals_limit > 0 ? vals_limit : 500));
    const int n = load_collist(start.column);
    cmbcol_->setCurrentText(to_q(start.column));
    set_col(n);
    chktdate_->setVisible(valid_dbnum(dbnum_) &&
                          conns[static_cast<std::size_t>(dbnum_)].dbms_type == "O");
    // A condition number outside 0 to 4 falls back to 0, since it indexes opts_.
    const int opt = start.opt >= 0 && start.opt <= 4 ? start.opt : 0;
    if (opt > 0) {
        txtval1_->setText(to_q(start.value1));
        txtval2_->setText(to_q(start.value2));
    }
    // set_col may have disabled the requested condition: 2 for a column of class 'N' starts as 0
    // instead.
    if (opts_[opt]->isEnabled()) {
        opts_[opt]->setChecked(true);
        set_option(opt);
    } else {
        opts_[0]->setChecked(true);
        set_option(0);
    }
}

int extended_values_dialog::load_collist(const std::string& cname) {
    cmbcol_->clear();
    cols_.clear();
    std::string catalog;
    const table_columns columns = get_colinfo(dbnum_, from_q(txttab_->text()), "", "", catalog, "",
                                              "", {}, false, false, false, "");
    int found = 0;
    for (int i = 1; i <= columns.count(); ++i) {
        // columns.cols is counted from 1 while cols_ and cmbcol_ start at 0, so position 1 is
        // index 0 in both.
        const col_info& c = columns.cols[static_cast<std::size_t>(i)];
        cols_.emplace_back(c.col_name, c.col_type);
        cmbcol_->addItem(to_q(c.col_name));
        if (c.col_name == cname) found = i;
    }
    if (cname.empty()) return cols_.empty() ? 0 : 1;
    return found;
}

void extended_values_dialog::set_col(int cnum) {
    try {
        if (cnum < 1 || cnum > static_cast<int>(cols_.size())) return;
        column_ = cols_[static_cast<std::size_t>(cnum - 1)].first;
        type_name_ = cols_[static_cast<std::size_t>(cnum - 1)].second;
        cmbcol_->setCurrentIndex(cnum - 1);
        frame1_->setTitle(to_q("Get Values where " + column_));
        const int group =
            valid_dbnum(dbnum_) ? conns[static_cast<std::size_t>(dbnum_)].profile_group : 0;
        type_class_ = get_type_class(col_type_rev(group, type_name_, false));
        statmsg_->setText(to_q(type_name_));
        // The order matters: set_where reads type_class_ and may reset opt_, and gen_where builds
        // the text from both.
        set_where();
        gen_where();
    } catch (const std::exception& e) {
        report_error("dbavals_setcols", e);
    }
}

void extended_values_dialog::set_where() {
    opts_[0]->setText(tr("All Values"));
    const bool text = type_class_ == 'C';
    const bool dated = type_class_ == 'D' || type_class_ == 'T' || type_class_ == 'S';
    if (!text && type_class_ != 'N' && !dated) return;
    opts_[1]->setEnabled(text);
    opts_[2]->setEnabled(text);
    opts_[4]->setText(dated ? tr("is more recent than") : tr("is greater than"));
    // Conditions 1 and 2 need text, so they give way to 0. opt_ can be set directly because the
    // second value box is already hidden for them and set_col calls gen_where next.
    if (!text && (opt_ == 1 || opt_ == 2)) {
        opts_[0]->setChecked(true);
        opt_ = 0;
    }
}

// opt must be 0 to 4. The second box and its "and" belong to condition 3 alone. setChecked does
// not emit clicked, so this does not call itself.
void extended_values_dialog::set_option(int opt) {
    opt_ = opt;
    opts_[opt]->setChecked(true);
    lbland_->setVisible(opt == 3);
    txtval2_->setVisible(opt == 3);
    gen_where();
}

void extended_values_dialog::gen_where() {
    // A call made while one is running returns at once. The flag is cleared after the catch, so a
    // reported exception does not leave it set.
    if (building_) return;
    building_ = true;
    try {
        bool ok = true;
        // One box is prompted at a time: with condition 3 and both boxes empty, the first gets the
        // prompt, and the second is looked at once the first has a value.
        if (opt_ != 0 && needs_value(txtval1_)) {
            txtval1_->setText(to_q(enter_value));
            ok = false;
        } else if (opt_ == 3 && needs_value(txtval2_)) {
            txtval2_->setText(to_q(enter_value));
            ok = false;
        }
        // While a value is missing the WHERE box keeps its old text, so OK is disabled to keep
        // that text from being sent.
        comok_->setEnabled(ok);
        if (ok) {
            const bool to_date =
                type_class_ == 'S' && chktdate_->isVisible() && chktdate_->isChecked();
            // This overwrites anything typed into the WHERE box, so a hand edit lasts until the
            // next change of column, condition or value.
            txtwhere_->setPlainText(
                to_q(get_vals_where(dbnum_, column_, type_name_, opt_, from_q(txtval1_->text()),
                                    from_q(txtval2_->text()), to_date)));
        }
    } catch (const std::exception& e) {
        report_error("gen_where", e);
    }
    building_ = false;
}

void extended_values_dialog::comtab() {
    pick_request r;
    r.dbnum = dbnum_;
    r.caller = "C";
    r.title = "Select Table";
    r.table_list = from_q(txttab_->text());
    r.showdblist = true;
    const std::optional<pick_answer> picked = run_object_picker(r);
    if (!picked || picked->list.empty()) return;
    txttab_->setText(to_q(picked->list.front().name2));
    if (picked->dbnum > 0 && picked->dbnum != dbnum_ && conn_in_use(picked->dbnum)) {
        dbnum_ = picked->dbnum;
        txtdbs_->setText(to_q(conns[static_cast<std::size_t>(dbnum_)].conn_name));
    }
    // load_collist reads the table box and dbnum_, so both are set first; the empty name selects
    // the first column.
    set_col(load_collist(""));
    chktdate_->setVisible(valid_dbnum(dbnum_) &&
                          conns[static_cast<std::size_t>(dbnum_)].dbms_type == "O");
}

void extended_values_dialog::comok() {
    request_.dbnum = dbnum_;
    request_.table = from_q(txttab_->text());
    request_.column = column_;
    // The text is taken from the box and not built again, which keeps a hand edit.
    request_.where = from_q(txtwhere_->toPlainText());
    request_.value1 = from_q(txtval1_->text());
    request_.value2 = from_q(txtval2_->text());
    request_.opt = opt_;
    // The maximum outlives the dialog. Text that is not a number gives 0, which the next dialog
    // shows as 500.
    vals_limit = std::atoi(from_q(txtvals_->text()).c_str());
    accept();
}

void install_vals_dialog() {
    exec_hooks().vals_dialog = [](const vals_request& start,
                                  const std::string&) -> std::optional<vals_request> {
        extended_values_dialog d(start, main_form());
        // The request is copied out before d is destroyed; Cancel gives no value.
        if (d.exec() != QDialog::Accepted || d.request().dbnum <= 0) return std::nullopt;
        return d.request();
    };
}

}  // namespace vyx

#include "moc_extended_values_dialog.cpp"
