/*
 * Holds the menu, print and report file actions that a window with a results grid connects to its
 * own widgets. The handlers keep plain pointers to the grid, the status text and the file box, and
 * the owning window is the context of each connection, so they stop with that window. Those
 * objects therefore have to live as long as it does.
 */
#include "compare/compare_grid_menus.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>

#include "core/host.h"
#include "platform/qt_text.h"

#include "platform/grid_widget.h"
#include "window_kit/form_kinds.h"
#include "window_kit/form_setup.h"
#include "window_kit/window_utils.h"

namespace vyx {

void connect_report_file_buttons(QWidget* owner, QAbstractButton* choose, QAbstractButton* view,
                                 QLineEdit* box) {
    QObject::connect(choose, &QAbstractButton::clicked, owner, [box] {
        file_dialog_request r;
        r.save = true;
        r.filter = "All Files (*.*)|*.*|Text Files (*.txt)|*.txt";
        r.filter_index = 2;
        r.file_name = from_q(box->text());
        // A cancelled choice gives no answer and leaves the name in the box as it was.
        if (auto answer = current_host().choose_file(r)) box->setText(to_q(answer->path));
    });
    QObject::connect(view, &QAbstractButton::clicked, owner,
                     [owner, box] { show_file(from_q(box->text()), owner, true); });
}

// The form comes from a factory looked up by name, so this code needs no link to the print window
// itself. A widget of another type is deleted here; a fitting one gets its title and grid before
// exec, and deletes itself on closing. The grid is handed over by address and must outlive the
// dialog.
void print_grid(platform::grid_model& grid, const std::string& title) {
    const form_factory make = get_form_factory("dbasgprint");
    QWidget* w = make ? make() : nullptr;
    auto* p = dynamic_cast<grid_print_form_state*>(w);
    if (!p) {
        delete w;
        return;
    }
    p->print_title = title;
    p->sg = &grid;
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* d = qobject_cast<QDialog*>(w)) d->exec();
}

// The returned menus let the caller add entries of its own. print_title is kept and called at each
// print, so the title can follow what the window shows at that moment.
grid_menus add_grid_menus(QMenuBar* bar, QWidget* window, platform::grid_widget* grid,
                          status_text* status, const char* select_caption, const char* copy_caption,
                          std::function<std::string()> print_title) {
    grid_menus menus;
    menus.edit = bar->addMenu(QObject::tr("&Edit"));
    QAction* select_all = menus.edit->addAction(QObject::tr(select_caption));
    select_all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QObject::connect(select_all, &QAction::triggered, window, [grid] {
        platform::grid_model& g = grid->model();
        g.set_selection({{1, g.row_count(), 1, g.col_count()}});
    });
    QAction* copy = menus.edit->addAction(QObject::tr(copy_caption));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    menu_set_picture(copy, "copy");
    QObject::connect(copy, &QAction::triggered, window, [grid, status, window] {
        grid_copy_cells(grid->model(), status, window, false, false);
    });
    menus.print = bar->addMenu(QObject::tr("&Print"));
    QAction* print = menus.print->addAction(QObject::tr("Print &Data"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    menu_set_picture(print, "print");
    QObject::connect(print, &QAction::triggered, window,
                     [grid, print_title] { print_grid(grid->model(), print_title()); });
    for (QAction* a : {select_all, copy, print}) window->addAction(a);
    return menus;
}

}  // namespace vyx
