/*
 * Each helper works straight on the widget or dialog it is given. The connection list is read from
 * the shared conns table, and browse_folder leaves its start folder in the shared
 * browse_start_dir.
 */
#include "core/window_helpers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QThread>
#include <QTreeWidget>

#include "core/conn_table.h"
#include "core/list_sort.h"
#include "core/state.h"
#include "platform/qt_text.h"

namespace vyx {

// The header's sort indicator is the only record of the current order: it is read into state, the
// other overload works out the new column and direction, and the result goes back to the list.
void lv_sort_column(QTreeWidget* list, int clicked) {
    QHeaderView* header = list->header();
    list_sort_state state;
    state.sorted = header->isSortIndicatorShown();
    state.column = header->sortIndicatorSection();
    state.descending = header->sortIndicatorOrder() == Qt::DescendingOrder;
    lv_sort_column(state, clicked);
    // The next click reads state.sorted from this flag; left hidden, the list would count as
    // unsorted.
    header->setSortIndicatorShown(true);
    list->sortByColumn(state.column, state.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void select_all_on_focus(QLineEdit* box) {
    if (box && !box->text().isEmpty()) box->setSelection(0, static_cast<int>(box->text().size()));
}

// Unlike select_all_on_focus, this needs a box that is not null.
void select_all_text(QLineEdit* box) {
    if (!box->text().isEmpty()) box->setSelection(0, static_cast<int>(box->text().size()));
}

void load_dbs_combo(QComboBox* combo, int dbnum) {
    combo->clear();
    for (int slot = 1; slot <= max_connections; ++slot)
        if (conn_in_use(slot))
            combo->addItem(to_q(conns[static_cast<std::size_t>(slot)].conn_name));
    if (conn_in_use(dbnum)) {
        QString name = to_q(conns[static_cast<std::size_t>(dbnum)].conn_name);
        // setEditText works only on an editable combo box; a fixed one has to select the entry
        // that bears the name.
        if (combo->isEditable())
            combo->setEditText(name);
        else
            combo->setCurrentIndex(combo->findText(name));
    } else {
        combo->setCurrentIndex(-1);
    }
}

std::string browse_folder(const std::string& title, QWidget* owner,
                          const std::string& start_folder) {
    browse_start_dir = start_folder;
    QString dir = QFileDialog::getExistingDirectory(owner, to_q(title), to_q(browse_start_dir),
                                                    QFileDialog::ShowDirsOnly);
    return from_q(dir);
}

void flash_done(QAbstractButton* button) {
    QString caption = button->text();
    button->setText(QStringLiteral("Done!"));
    // The sleep below blocks the event loop, so the new caption has to be painted at once.
    button->repaint();
    QThread::msleep(500);
    button->setText(caption);
}

}  // namespace vyx
