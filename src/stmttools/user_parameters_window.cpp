/*
 * Fills a two-column grid from user_parm_rows, lets the user edit it, and on OK hands the rows to
 * save_user_parm_rows. Until then the grid's cells are the working copy, and user_parms is only
 * read. The last row is kept empty as the place for a new parameter: add_empty_row makes it,
 * delete_row leaves it alone and rows() skips it while it is blank. loading_ marks cell changes
 * made by the code itself, so that cell_changed reacts to the user's typing alone.
 */
#include "stmttools/user_parameters_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/host.h"
#include "core/startup.h"
#include "exec/user_parms.h"
#include "platform/qt_text.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

constexpr int name_col = 0, value_col = 1;
// Item data: the entry of user_parms a row came from, and its password mark.
constexpr int source_role = Qt::UserRole + 1;
// source_role sits on the name item and pwd_role on the value item. A row typed by the user has no
// pwd_role, which reads as false, so its value is shown unmasked.
constexpr int pwd_role = Qt::UserRole + 2;

// Shows a password value as asterisks and edits it masked.
class value_delegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the drawn text is replaced: abc is painted as ***, while the item keeps the real
        // value that rows() reads.
        if (index.data(pwd_role).toBool()) option->text = QString(option->text.size(), u'*');
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        // The base class chooses the editor, so the cast checks that it is a line edit before the
        // echo mode is set.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && index.data(pwd_role).toBool())
            e->setEchoMode(QLineEdit::Password);
        return w;
    }
};

}  // namespace

user_parameters_window::user_parameters_window(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("User-Defined Parameters"));
    form_init(this, "dbaparameters");
    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    chkparms = new QCheckBox(tr("Enable Parameters"), this);
    chkparms->setChecked(parms_on);
    head->addWidget(chkparms);
    head->addStretch(1);
    head->addWidget(new QLabel(tr("Indicate parameters with"), this));
    cmbind = new QComboBox(this);
    cmbind->setEditable(true);
    cmbind->addItems({"$", ":"});
    cmbind->setCurrentText(to_q(parm_char));
    head->addWidget(cmbind);
    top->addLayout(head);
    sg = new QTableWidget(0, 2, this);
    sg->setHorizontalHeaderLabels({tr("Parameter"), tr("Value")});
    sg->horizontalHeader()->setStretchLastSection(true);
    sg->setItemDelegateForColumn(value_col, new value_delegate(sg));
    top->addWidget(sg, 1);
    statmsg = new QLabel(this);
    statmsg->setWordWrap(true);
    top->addWidget(statmsg);
    comok = new QPushButton(tr("OK"), this);
    comhelp = new QPushButton(tr("Help"), this);
    comcan = new QPushButton(tr("Cancel"), this);
    top->addLayout(button_row(this, {comok, row_stretch, comhelp, row_stretch, comcan}));
    comhelp->setDefault(true);
    connect(comok, &QPushButton::clicked, this, &user_parameters_window::ok_clicked);
    connect(comcan, &QPushButton::clicked, this, &QDialog::reject);
    connect(comhelp, &QPushButton::clicked, this, [] {
        std::int32_t hwnd = 0;
        show_help(59, hwnd);
    });
    // Connected before load_parms runs, so filling the grid fires this signal too; loading_ makes
    // cell_changed ignore it.
    connect(sg, &QTableWidget::cellChanged, this, [this](int row, int) { cell_changed(row); });
    auto* del = new QShortcut(QKeySequence::Delete, sg);
    connect(del, &QShortcut::activated, this, &user_parameters_window::delete_row);
    load_parms();
    resize(500, 400);
}

// Without loading_, each named row would be the last one when its items are set, and cell_changed
// would put an empty row after it.
void user_parameters_window::load_parms() {
    loading_ = true;
    const std::vector<user_parm_row> list = user_parm_rows();
    sg->setRowCount(0);
    for (const user_parm_row& r : list) {
        const int row = sg->rowCount();
        sg->insertRow(row);
        auto* name = new QTableWidgetItem(to_q(r.name));
        auto* value = new QTableWidgetItem(to_q(r.value));
        // A user_parm_row does not carry the password mark, so it is fetched through source, which
        // user_parm_rows keeps inside the bounds of user_parms.
        const bool pwd = user_parms[static_cast<std::size_t>(r.source)].pwd;
        name->setData(source_role, r.source);
        value->setData(pwd_role, pwd);
        sg->setItem(row, name_col, name);
        sg->setItem(row, value_col, value);
    }
    add_empty_row();
    loading_ = false;
}

// The old value of loading_ is put back rather than false, because load_parms calls this while its
// own loading is still under way.
void user_parameters_window::add_empty_row() {
    const bool was = loading_;
    loading_ = true;
    const int row = sg->rowCount();
    sg->insertRow(row);
    auto* name = new QTableWidgetItem;
    // Source 0 means that no existing entry belongs to the row, so saving copies no description,
    // password mark or picker into it.
    name->setData(source_role, 0);
    sg->setItem(row, name_col, name);
    sg->setItem(row, value_col, new QTableWidgetItem);
    loading_ = was;
}

// With three parameters the empty row is row 3; a name typed there adds row 4. A value typed there
// without a name adds nothing yet.
void user_parameters_window::cell_changed(int row) {
    if (loading_) return;
    // A name typed into the empty last row makes a new parameter.
    if (row == sg->rowCount() - 1 && sg->item(row, name_col) &&
        !sg->item(row, name_col)->text().isEmpty())
        add_empty_row();
}

// Takes the row out of the grid only; user_parms loses the entry when OK rebuilds the list. The
// other rows still find their entries, since the source index is stored in the name item and not
// derived from the row number.
void user_parameters_window::delete_row() {
    const int row = sg->currentRow();
    if (row >= 0 && row < sg->rowCount() - 1) sg->removeRow(row);
}

// Asks the delegate for the text, so a password comes back as asterisks just as it is painted. The
// cast relies on the constructor having put a value_delegate on this column.
QString user_parameters_window::shown_value(int row) const {
    auto* d = static_cast<value_delegate*>(sg->itemDelegateForColumn(value_col));
    QStyleOptionViewItem opt;
    d->initStyleOption(&opt, sg->model()->index(row, value_col));
    return opt.text;
}

std::vector<user_parm_row> user_parameters_window::rows() const {
    std::vector<user_parm_row> out;
    for (int r = 0; r < sg->rowCount(); ++r) {
        const QTableWidgetItem* name = sg->item(r, name_col);
        const QTableWidgetItem* value = sg->item(r, value_col);
        user_parm_row row;
        row.name = name ? from_q(name->text()) : "";
        row.value = value ? from_q(value->text()) : "";
        row.source = name ? name->data(source_role).toInt() : 0;
        // The last row is dropped only when both cells are empty. A value without a name there, or
        // a blank row higher up, is passed on, and the save then refuses it for its missing name.
        if (r == sg->rowCount() - 1 && row.name.empty() && row.value.empty()) continue;
        out.push_back(row);
    }
    return out;
}

// A refusal is shown in statmsg, and its row number fits the grid because rows() can leave out
// only the last row. An exception is reported instead; in both cases accept() is not reached and
// the window stays open.
void user_parameters_window::ok_clicked() {
    try {
        const std::string why =
            save_user_parm_rows(rows(), chkparms->isChecked(), from_q(cmbind->currentText()));
        if (!why.empty()) {
            statmsg->setText(to_q(why));
            return;
        }
        accept();
    } catch (const std::exception& e) {
        report_error("comok", e);
    }
}

}  // namespace vyx

#include "moc_user_parameters_window.cpp"
