/*
 * Offers the loaded Data Display windows, minus the asking one, and hands the chosen one back
 * through comp_window. The constructor does all the work: it fills lstform and result_windows_ in
 * step, then connects the buttons. A caller reads comp_window once the dialog has closed; it is
 * set just before accept() and stays null after Cancel.
 */
#include "compare/select_result_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "datawin/data_display_window.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/window_fit.h"

namespace vyx {

select_result_dialog::select_result_dialog(data_display_window* asking, QWidget* owner)
    : QDialog(owner) {
    form_init(this, "dbacompform");
    setWindowTitle(QStringLiteral("Select Result "));
    auto* top = new QVBoxLayout(this);
    lstform = new QListWidget(this);
    top->addWidget(lstform, 1);
    auto* buttons = new QHBoxLayout;
    comok = new QPushButton(tr("OK"), this);
    comcan = new QPushButton(tr("Cancel"), this);
    comok->setEnabled(false);
    buttons->addStretch(1);
    buttons->addWidget(comok);
    buttons->addWidget(comcan);
    buttons->addStretch(1);
    top->addLayout(buttons);
    for (QWidget* w : loaded_forms()) {
        auto* d = qobject_cast<data_display_window*>(w);
        if (!d || d == asking || form_name(d) != "dbadata") continue;
        lstform->addItem(d->windowTitle());
        // Filled in the same pass as the list, so a list row is also an index here; sorting the
        // list alone would hand back the wrong window.
        result_windows_.emplace_back(d);
    }
    connect(lstform, &QListWidget::itemSelectionChanged, this,
            [this] { comok->setEnabled(!lstform->selectedItems().isEmpty()); });
    connect(comok, &QPushButton::clicked, this, [this] {
        const QList<QListWidgetItem*> picked = lstform->selectedItems();
        if (picked.isEmpty()) return;
        const int row = lstform->row(picked.front());
        if (row < 0 || static_cast<std::size_t>(row) >= result_windows_.size()) return;
        // A QPointer, so it turns null if the window is destroyed, even after OK.
        comp_window = result_windows_[static_cast<std::size_t>(row)];
        accept();
    });
    connect(comcan, &QPushButton::clicked, this, &QDialog::reject);
    fit_to_contents(this, QSize(371, 283));
}

}  // namespace vyx

#include "moc_select_result_dialog.cpp"
