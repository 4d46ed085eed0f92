/*
 * Lists the open work windows and, on OK, tiles or closes the picked ones. load() fills the list
 * widget and listed_windows in the same pass, so row i of one is window i of the other, and the
 * selection buttons and comok depend on that pairing. The stored pointers are guarded, so a window
 * destroyed while the dialog is open reads as null instead of dangling. Mode picks the branch in
 * load and again in comok, so it must keep its value between the two.
 */
#include "shell/selective_tile_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/host.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"

namespace vyx {

selective_tile_dialog::selective_tile_dialog(QWidget* parent)
    : QDialog(parent),
      lstwin(new QListWidget(this)),
      Label1(new QLabel(this)),
      FramePlus1(new QGroupBox(tr("Arrangement"), this)),
      opttile(new QButtonGroup(this)) {
    form_init(this, "dbawin");
    setWindowTitle(tr("Select Windows"));
    Label1->setWordWrap(true);
    // In this mode a click toggles one row and leaves the others as they are.
    lstwin->setSelectionMode(QAbstractItemView::MultiSelection);

    auto* frame_layout = new QHBoxLayout(FramePlus1);
    const QString options[] = {tr("Cascade"), tr("Horizontal"), tr("Vertical")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(options[i], FramePlus1);
        // The button's id is the value that ends up in tile_arrangement and is handed to arrange:
        // 0, 1 or 2 in the order of the captions.
        opttile->addButton(b, i);
        frame_layout->addWidget(b);
    }
    connect(opttile, &QButtonGroup::idClicked, this, [this](int id) { tile_arrangement = id; });

    auto* side = new QVBoxLayout;
    const QString all[] = {tr("Select All"), tr("Select None")};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(all[i], this);
        connect(b, &QPushButton::clicked, this, [this, i] { comall(i); });
        side->addWidget(b);
    }
    side->addSpacing(8);
    // The order has to match the form names in comalld, which receives the same index.
    const QString kinds[] = {tr("Select All Dbs"), tr("Select All SQL"), tr("Select All Data")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(kinds[i], this);
        connect(b, &QPushButton::clicked, this, [this, i] { comalld(i); });
        side->addWidget(b);
    }
    side->addStretch(1);

    auto* list_row = new QHBoxLayout;
    list_row->addWidget(lstwin, 1);
    list_row->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(list_row, 1);
    layout->addWidget(FramePlus1);
    layout->addLayout(
        button_row(this, {row_stretch, row_button{tr("OK"), [this] { comok(); }, true},
                          row_button{tr("Cancel"), [this] { reject(); }}}));
    resize(460, 360);
}

void selective_tile_dialog::load() {
    try {
        if (Mode == "tile") {
            setWindowTitle(tr("Tile Selected Windows"));
            Label1->setText(
                tr("This window allows you to Tile particular windows. The others "
                   "will be minimised."));
            FramePlus1->show();
        } else if (Mode == "close") {
            setWindowTitle(tr("Close Selected Windows"));
            Label1->setText(tr("Select the Windows you wish to close"));
            FramePlus1->hide();
        }
        // Both are emptied together, so load can run again without the rows and the pointers
        // drifting apart.
        lstwin->clear();
        listed_windows.clear();
        for (QWidget* w : loaded_forms()) {
            if (!is_work_window(form_name(w))) continue;
            auto* item = new QListWidgetItem(w->windowIcon(), w->windowTitle(), lstwin);
            listed_windows.emplace_back(w);
            // f is only compared with the listed windows and never followed. If it is not a work
            // window, nothing is preselected.
            if (f && w == f) item->setSelected(true);
        }
        // Checking a button from code does not send idClicked, so the member is set by hand on the
        // next line.
        opttile->button(1)->setChecked(true);
        tile_arrangement = 1;
    } catch (const std::exception& e) {
        msgbox(std::string("Error loading info: ") + e.what());
    }
}

void selective_tile_dialog::comall(int index) {
    for (int i = 0; i < lstwin->count(); ++i) lstwin->item(i)->setSelected(index == 0);
}

void selective_tile_dialog::comalld(int index) {
    try {
        const char* kinds[] = {"dbatab", "dbasql", "dbadata"};
        for (int i = 0; i < lstwin->count(); ++i) {
            QWidget* w = static_cast<size_t>(i) < listed_windows.size()
                             ? listed_windows[static_cast<size_t>(i)].data()
                             : nullptr;
            // This sets every row, so the new kind replaces the earlier selection instead of
            // adding to it.
            lstwin->item(i)->setSelected(w && form_name(w) == kinds[index]);
        }
    } catch (const std::exception& e) {
        report_error("comalld", e);
    }
}

void selective_tile_dialog::comok() {
    try {
        for (int i = 0; i < lstwin->count(); ++i) {
            QWidget* w = static_cast<size_t>(i) < listed_windows.size()
                             ? listed_windows[static_cast<size_t>(i)].data()
                             : nullptr;
            // Unloading one window may take another listed one with it; its pointer is then null
            // and the row is passed over.
            if (!w) continue;
            const bool selected = lstwin->item(i)->isSelected();
            if (Mode == "tile") {
                if (selected)
                    form_frame(w)->showNormal();
                else
                    form_frame(w)->showMinimized();
            } else if (selected) {
                unload_form(w);
            } else if (form_name(w) == "dbasql") {
                // In close mode an SQL window that was not picked is minimised, while other kinds
                // that were not picked stay as they are.
                form_frame(w)->showMinimized();
            }
        }
        if (Mode == "tile") {
            // A picked window comes forward: the window left in front must
            // not be one of those just minimised.
            QWidget* first_picked = nullptr;
            // A picked window that is gone gives null, so the search goes on to the next picked
            // row.
            for (int i = 0; i < lstwin->count() && !first_picked; ++i)
                if (static_cast<size_t>(i) < listed_windows.size() && lstwin->item(i)->isSelected())
                    first_picked = listed_windows[static_cast<size_t>(i)].data();
            // Runs after each window has been restored or minimised, so the arrangement starts
            // from the final states.
            if (main_window* m = main_mdi()) m->arrange(tile_arrangement);
            QWidget* front = first_picked ? form_frame(first_picked) : nullptr;
            if (auto* sub = qobject_cast<QMdiSubWindow*>(front))
                if (QMdiArea* area = sub->mdiArea()) {
                    QMdiSubWindow* active = area->activeSubWindow();
                    // An active window that is not minimised keeps its place; the first picked one
                    // comes forward only when there is none. A frame that is no MDI subwindow
                    // skips this step.
                    if (!active || active->isMinimized()) area->setActiveSubWindow(sub);
                }
        }
        // Skipped when something above throws, so the dialog stays open after the error message.
        accept();
    } catch (const std::exception& e) {
        msgbox(std::string("Error at comok_click: ") + e.what());
    }
}

}  // namespace vyx

#include "moc_selective_tile_dialog.cpp"
