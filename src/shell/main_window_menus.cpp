// The main window's menus and the window bar's context menu.
#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <algorithm>

#include <cmath>
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "exec/exec_hooks.h"
#include "shell/about_window.h"
#include "shell/main_window.h"
#include "shell/qt_host.h"
#include "shell/selective_tile_dialog.h"
#include "shell/shell_state.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/rename_dialog.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// A button's key is one leading character followed by the form's handle, so "Q12" leads to the
// form with handle 12. A null button, a one-character key such as "x", or a key whose rest is not
// a number gives null, which the callers take as nothing to do.
QWidget* form_of_tool(const sm_tool* t) {
    if (!t || t->key().size() < 2 || !is_numeric_text(t->key().substr(1))) return nullptr;
    return form_by_handle(static_cast<int>(val_int(t->key().substr(1))));
}

// The names of the window items of the context menu, shown only when the
// click hit a button.
const char* const window_items[] = {"menrename", "menrt",  "menstate0",   "menstate1",
                                    "menstate2", "menxbc", "menbutclose", "mensbc"};

}  // namespace

// Builds the menu bar once and then the window bar's context menu. Each entry of the latter is
// also stored in bar_items_ under a name, by which bar_mouse later shows, greys or ticks it;
// renaming an entry here means changing bar_mouse or window_items too.
void main_window::build_menus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* menconnect = file->addAction(tr("&Open Database Connection"));
    menu_set_picture(menconnect, "conn");
    connect(menconnect, &QAction::triggered, this, [this] { database_connect(0); });
    QAction* mensql = file->addAction(tr("New &SQL Window"));
    mensql->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    menu_set_picture(mensql, "sql");
    connect(mensql, &QAction::triggered, this, [this] {
        // The hook and the connection number are both read at the click, so the item follows the
        // caption of the moment and does nothing while no hook is set.
        if (exec_hooks().open_sql_window) exec_hooks().open_sql_window(caption_dbnum_, "");
    });
    // Ctrl+F4 closes the window in front, whatever its kind and whichever
    // of its controls has the focus: an item of the main window itself.
    auto* close_child = new QAction(tr("Close Window"), this);
    close_child->setShortcut(close_window_key());
    // The action is in no menu, and a shortcut works only for an action that has been added to a
    // widget, so it is added to the main window.
    addAction(close_child);
    connect(close_child, &QAction::triggered, this, [this] {
        if (QMdiSubWindow* sub = mdi_->activeSubWindow()) sub->close();
    });
    file->addSeparator();
    QAction* menexitvyx = file->addAction(tr("E&xit VYX"));
    // Asks first while "Prompt before closing VYX" is ticked, as the close
    // box and Alt+F4 do; the close runs once the menu's click is handled.
    connect(menexitvyx, &QAction::triggered, this, [this] { unloadall(); });

    QMenu* options = menuBar()->addMenu(tr("&Options"));
    menopt_ = options->addAction(tr("&Options"));
    menu_set_picture(menopt_, "prop");
    connect(menopt_, &QAction::triggered, this, &main_window::menu_options);

    // The window list follows these items when the menu opens.
    menwindow_ = menuBar()->addMenu(tr("&Window"));
    const QString window_arrangements[] = {tr("&Cascade"), tr("Tile &Horizontal"),
                                           tr("Tile &Vertical")};
    // The index goes straight to arrange, so the order of the captions must stay 0 cascade, 1
    // rows, 2 columns. The context menu further down relies on the same numbers.
    for (int i = 0; i < 3; ++i)
        connect(menwindow_->addAction(window_arrangements[i]), &QAction::triggered, this,
                [this, i] { arrange(i); });
    connect(menwindow_->addAction(tr("Selective &Tile")), &QAction::triggered, this,
            [this] { selective_tile(); });

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* menhelp = help->addAction(tr("H&elp"));
    menhelp->setShortcut(QKeySequence(Qt::Key_F1));
    menu_set_picture(menhelp, "help");
    connect(menhelp, &QAction::triggered, this, [] {
        int hwnd = 0;
        show_help(1, hwnd);
    });
    help->addSeparator();
    QAction* menab = help->addAction(tr("About"));
    menu_set_picture(menab, "info");
    connect(menab, &QAction::triggered, this, &main_window::show_about);

    // The window bar's context menu.
    auto item = [this](const std::string& name, const QString& caption) {
        // Entries appear in the order in which these helpers are called, so the sequence of calls
        // below is the layout of the menu.
        QAction* a = menalignc_->addAction(caption);
        bar_items_.emplace_back(name, a);
        return a;
    };
    // Separators are named too, because those around the window items have to disappear along with
    // them when a click misses the buttons.
    auto separator = [this](const std::string& name) {
        bar_items_.emplace_back(name, menalignc_->addSeparator());
    };
    connect(item("menrename", tr("Rename")), &QAction::triggered, this, &main_window::menu_rename);
    separator("menrt");
    const QString states[] = {tr("Restore"), tr("Minimize"), tr("Maximize")};
    // The numbers 0, 1 and 2 are used three times over: in the item names, as the argument of
    // menu_state and as the window state compared in bar_mouse.
    for (int i = 0; i < 3; ++i)
        connect(item("menstate" + std::to_string(i), states[i]), &QAction::triggered, this,
                [this, i] { menu_state(i); });
    separator("menxbc");
    connect(item("menbutclose", tr("Close")), &QAction::triggered, this,
            &main_window::menu_close_window);
    separator("mensbc");
    const QString arrangements[] = {tr("Cascade"), tr("Tile Horizontal"), tr("Tile Vertical")};
    const char* pictures[] = {"cascade", "tileh", "tilev"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = item("menalignn" + std::to_string(i), arrangements[i]);
        menu_set_picture(a, pictures[i]);
        connect(a, &QAction::triggered, this, [this, i] { arrange(i); });
    }
    connect(item("mentiles", tr("Selective Tile")), &QAction::triggered, this,
            [this] { selective_tile(); });
    connect(item("menclose", tr("Selective Close")), &QAction::triggered, this,
            &main_window::menu_selective_close);
    separator("mensep1");
    const QString aligns[] = {tr("Top of Window"), tr("Bottom of Window")};
    for (int i = 0; i < 2; ++i) {
        QAction* a = item("menalign" + std::to_string(i), aligns[i]);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { menu_align(i); });
    }
    separator("mensep2");
    const QString sizes[] = {tr("Large Button"), tr("Small Button")};
    for (int i = 0; i < 2; ++i) {
        QAction* a = item("mentit" + std::to_string(i), sizes[i]);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { menu_button_size(i); });
    }
    separator("mensep3");
    QAction* menwin = item("menwin", tr("Show Window-List Button"));
    menwin->setCheckable(true);
    connect(menwin, &QAction::triggered, this, [this] {
        show_winlist_button = !show_winlist_button;
        set_windowlist_icon();
        save_main_window_options();
        check_toolbar_size();
    });
    menshrink_ = item("menshrink", tr("Shrink buttons to fit"));
    menshrink_->setCheckable(true);
    connect(menshrink_, &QAction::triggered, this, &main_window::menu_shrink);
    separator("mensep4");
    connect(item("menmoreopt", tr("More options...")), &QAction::triggered, this,
            &main_window::menu_options);
}

// Gives null for an unknown name. bar_mouse uses the result without a test, so its names must
// match those given in build_menus exactly.
QAction* main_window::bar_menu_item(const std::string& name) const {
    for (const auto& [n, a] : bar_items_)
        if (n == name) return a;
    return nullptr;
}

// Handles a click on the window bar: button 2 opens the context menu, and button 4 closes the
// window whose button was hit. The hit is kept in menu_button_ because popup returns at once and
// the chosen item runs later, when it needs to know which button was meant. Every click clears it
// first, so an item cannot act on the hit of an earlier click.
void main_window::bar_mouse(int button, int /*shift*/, int x, int y) {
    menu_button_ = nullptr;
    bool hit = false;
    if (button == 2 || button == 4) {
        for (int i = 1; i <= tb_->count(); ++i) {
            sm_tool* t = tb_->tool(i);
            if (!t->visible()) continue;
            // Both edges count as inside and the loop does not stop at a hit, so the later button
            // wins on a shared edge. With one button from 0 to 50 and the next starting at 50, x =
            // 50 selects the second.
            if (x >= t->left() && x <= t->left() + t->width() && y >= t->top() &&
                y <= t->top() + t->height()) {
                menu_button_ = t;
                hit = true;
            }
        }
        if (hit && button == 4) {
            menu_close_window();
            return;
        }
        if (hit) {
            // The state the window already has is greyed out, leaving the other two to choose
            // from.
            const int state = get_window_state(menu_button_->key());
            bar_menu_item("menstate0")->setEnabled(state != 0);
            bar_menu_item("menstate1")->setEnabled(state != 1);
            bar_menu_item("menstate2")->setEnabled(state != 2);
        }
    }
    // Done for every click that gets this far, so a menu opened beside the buttons shows only the
    // items for the whole bar.
    for (const char* name : window_items) bar_menu_item(name)->setVisible(hit);
    if (button != 2) return;
    bar_menu_item("menalign0")->setChecked(bar_align == 0);
    bar_menu_item("menalign1")->setChecked(bar_align != 0);
    bar_menu_item("mentit0")->setChecked(bar_button_size == 0);
    bar_menu_item("mentit1")->setChecked(bar_button_size != 0);
    menalignc_->popup(QCursor::pos());
}

void main_window::arrange(int arrangement) {
    // Every window that is not minimised, inside the workspace: nothing to
    // scroll to.
    std::vector<QMdiSubWindow*> subs;
    for (QMdiSubWindow* s : mdi_->subWindowList())
        if (!s->isMinimized() && s->isVisible()) subs.push_back(s);
    // Also guards the divisions by n in the tiling below.
    if (subs.empty()) return;
    const QRect area = mdi_->viewport()->rect();
    const int n = static_cast<int>(subs.size());
    if (arrangement == 0) {
        // Cascaded: each a title bar lower and to the right of the one
        // before, the last on top; the steps start again at the top left
        // when they would leave the workspace.
        const int step = std::max(24, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4);
        // Each window gives up one step for every window after the first, but keeps at least half
        // the workspace. With a width of 1000, a step of 30 and 3 windows it is 940 wide; with 30
        // windows the sum would leave 130, so it is 500.
        const int w = std::max(area.width() - step * (n - 1), area.width() / 2);
        const int h = std::max(area.height() - step * (n - 1), area.height() / 2);
        // Out of the maximised state first, all of them: a window made
        // active while another is maximised is maximised in its turn.
        for (QMdiSubWindow* s : subs) s->showNormal();
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow* s = subs[static_cast<size_t>(i)];
            // The remainder keeps the right edge inside the workspace. For 3 windows 940 wide in
            // 1000, the divisor is 61 and the offsets are 0, 30 and 60. For 30 windows 500 wide
            // the divisor is 501, so the window with index 17 starts at 510 - 501 = 9. Across and
            // down wrap separately, and the lower bound of 1 keeps the divisor from reaching zero.
            const int x = (i * step) % std::max(1, area.width() - w + 1);
            const int y = (i * step) % std::max(1, area.height() - h + 1);
            s->setGeometry(x, y, w, h);
            s->raise();
        }
        mdi_->setActiveSubWindow(subs.back());
        return;
    }
    // Tiled in rows (1) or columns (2).
    for (int i = 0; i < n; ++i) {
        // The window leaves the maximised state before it gets its place, so that the geometry is
        // applied to a normal window.
        subs[static_cast<size_t>(i)]->showNormal();
        if (arrangement == 1) {
            // Whole-number division can leave a thin strip free at the end: 3 windows in a height
            // of 1000 get 333 each, and one pixel row stays empty. The columns below behave alike.
            const int h = area.height() / n;
            subs[static_cast<size_t>(i)]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            subs[static_cast<size_t>(i)]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void main_window::menu_rename() {
    try {
        if (!menu_button_ || menu_button_->caption().empty()) return;
        const std::string old = menu_button_->caption();
        rename_dialog dlg(old, this);
        dlg.setWindowTitle(tr("Rename Tab"));
        dlg.set_labels("Old name", "New name");
        dlg.exec();
        // An unchanged or emptied name leaves the button as it was. The dialog's result code is
        // not looked at, only the name it holds.
        if (dlg.name() == old || dlg.name().empty()) return;
        menu_button_->set_caption(dlg.name());
        set_caption_length(menu_button_);
        // The width comes from the button's value, read after set_caption_length has run on the
        // new caption, and is rounded to the nearest whole number, so 80.5 gives 81. The size
        // check follows because the bar's total width may have changed.
        menu_button_->set_width(static_cast<int>(std::lround(menu_button_->value.toDouble())));
        check_toolbar_size();
    } catch (const std::exception& e) {
        trace_error("menrename", e.what());
    }
}

void main_window::menu_selective_close() {
    try {
        QMdiSubWindow* active = mdi_->activeSubWindow();
        // Noted before the dialog opens, since the active window may be among those closed there.
        const bool was_max = active && active->isMaximized();
        {
            // The inner block destroys the dialog before the focus is dealt with. Its fields are
            // set before load, which runs ahead of exec.
            selective_tile_dialog dlg(this);
            dlg.f = active ? active->widget() : nullptr;
            dlg.Mode = "close";
            dlg.load();
            dlg.exec();
        }
        // If no window is active afterwards, the first loaded work window gets the focus.
        if (!mdi_->activeSubWindow())
            for (QWidget* f : loaded_forms())
                if (is_work_window(form_name(f))) {
                    set_form_focus(form_handle(f));
                    break;
                }
        // The maximised state passes to whichever window is active now, which need not be the one
        // that had it.
        if (was_max && mdi_->activeSubWindow()) mdi_->activeSubWindow()->showMaximized();
    } catch (const std::exception& e) {
        trace_error("menclose", e.what());
    }
}

void main_window::menu_state(int state) {
    QWidget* f = form_of_tool(menu_button_);
    if (!f) return;
    // The state is changed on the frame around the form, not on the form inside it.
    QWidget* frame = form_frame(f);
    if (state == 0)
        frame->showNormal();
    else if (state == 1)
        frame->showMinimized();
    else
        frame->showMaximized();
}

// Reached from the context menu and directly from bar_mouse with button 4. Both rely on
// menu_button_ having been set by the click; without a form behind it nothing happens.
void main_window::menu_close_window() {
    QWidget* f = form_of_tool(menu_button_);
    if (!f) return;
    if (form_frame(f)->isMinimized()) form_frame(f)->showNormal();
    unload_form(f);
}

void main_window::menu_button_size(int index) {
    bar_button_size = index;
    save_main_window_options();
    tb_set_height();
    for (int i = 1; i <= tb_->count(); ++i) {
        sm_tool* t = tb_->tool(i);
        // Separators and the button with the key "x" keep their type; the others take the style
        // for the new size, which is why bar_button_size is set first.
        if (t->type() != tool_separator && t->key() != "x") t->set_type(tb_get_style());
    }
}

void main_window::menu_align(int index) {
    bar_align = index;
    // The bar is already in the window, and Qt moves a toolbar that is added again instead of
    // duplicating it.
    addToolBar(index == 0 ? Qt::TopToolBarArea : Qt::BottomToolBarArea, tb_);
    save_main_window_options();
    tb_set_height();
}

void main_window::menu_shrink() {
    // Qt has already flipped the tick when the signal arrives, so the new setting is read from the
    // item. Switching it off resets the size with change_toolbar_size(1) before the bar is fitted
    // again.
    bar_shrink = menshrink_->isChecked();
    if (bar_shrink) {
        check_toolbar_size();
    } else {
        change_toolbar_size(1);
        fit_window_bar(false);
    }
}

void main_window::menu_options() {
    current_host().show_window("dbaoptions");
}

void main_window::selective_tile() {
    selective_tile_dialog dlg(this);
    // The same dialog serves menu_selective_close with "close"; the mode has to be in place before
    // load.
    dlg.Mode = "tile";
    dlg.load();
    dlg.exec();
}

void main_window::show_about() {
    about_window dlg(this);
    dlg.exec();
}

}  // namespace vyx
