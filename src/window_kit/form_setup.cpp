#include "window_kit/form_setup.h"

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include "core/errors.h"
#include "core/startup.h"
#include "platform/grid_qt_style.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/win_positions.h"
#include "window_kit/window_fit.h"

namespace vyx {
namespace {

using platform::px_to_twips;
using platform::twips_to_px;

QRect screen_area(const QWidget* w) {
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A window kind without a slot of its own in the position table opens
// centred over the main window (or the screen) and remembers nothing. That
// is the window's fault, not the user's: it is traced, never shown.
bool slot_known(int slot, const char* proc) {
    if (slot >= 1 && slot <= win_slot_count) return true;
    trace_error(proc, "window slot " + std::to_string(slot) + " out of range");
    return false;
}

void centre_over_main(QWidget* f) {
    QWidget* m = main_form();
    const QRect over = m && m != f && m->isVisible() ? m->frameGeometry() : screen_area(f);
    f->move(over.center() - QPoint(f->width() / 2, f->height() / 2));
}

}  // namespace

void window_setpos(QWidget* form, int mode, int slot, const std::string& key, bool no_max,
                   bool check_screen) {
    try {
        QWidget* f = form_frame(form);
        if (!slot_known(slot, "window_setpos")) {
            centre_over_main(f);
            return;
        }
        setpos_request r;
        r.mode = mode;
        r.slot = slot;
        r.key = key;
        r.no_max = no_max;
        r.check_screen = check_screen;
        r.form_width = px_to_twips(f, f->width());
        r.form_height = px_to_twips(f, f->height());
        const QRect screen = screen_area(f);
        r.screen_width = px_to_twips(f, screen.width());
        r.screen_height = px_to_twips(f, screen.height());
        if (QWidget* m = main_form(); m && m != form) {
            r.main_left = px_to_twips(m, m->x());
            r.main_top = px_to_twips(m, m->y());
            r.main_width = px_to_twips(m, m->width());
            r.main_height = px_to_twips(m, m->height());
        }
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f);
            sub && sub->mdiArea() && sub->mdiArea()->isVisible() && mode == 2) {
            // A child window is placed inside the workspace, in its
            // coordinates, and kept whole inside it.
            const QSize area = sub->mdiArea()->viewport()->size();
            r.main_left = 0;
            r.main_top = 0;
            r.main_width = r.workspace_width = px_to_twips(f, area.width());
            r.main_height = r.workspace_height = px_to_twips(f, area.height());
        }
        if (mode == 2) {
            const std::string name = form_name(form);
            for (QWidget* other : loaded_forms())
                if (other != form && form_name(other) == name) r.other_of_same_kind = true;
        }
        const setpos_result p = window_setpos(r);
        QPoint at(twips_to_px(f, p.left), twips_to_px(f, p.top));
        if (mode == 3 && slot == mdi_slot) at += screen.topLeft();
        QSize size = f->size();
        if (p.set_size) {
            if (p.width > 0) size.setWidth(twips_to_px(f, p.width));
            if (p.height > 0) size.setHeight(twips_to_px(f, p.height));
        }
        if (f->isWindow()) {
            // A window's place is that of its inside, as it is saved: the
            // window manager's frame is known only once the window shows,
            // and a place taken with the frame and given back without it
            // moved the window up by its title bar at every opening.
            f->setGeometry(QRect(at, size));
        } else {
            f->move(at);
            if (p.set_size) f->resize(size);
        }
        if (p.maximize)
            f->setWindowState(f->windowState() | Qt::WindowMaximized);
        else if (qobject_cast<QMdiSubWindow*>(f))
            // A child window whose place was remembered in a larger main
            // window, or whose size the workspace cannot hold, shows whole
            // above the window bar.
            keep_in_workspace(f);
        else if (f->isWindow() && slot != mdi_slot)
            // A place saved on a larger screen, or a size the screen cannot
            // hold, never leaves a window partly off the screen (the main
            // window keeps the place its own rules give it).
            keep_on_screen(f);
    } catch (const std::exception& e) {
        report_error("window_setpos", e, std::to_string(slot));
    }
}

namespace {

form_state state_of(QWidget* f, int mode, int slot) {
    form_state s;
    s.maximized = f->isMaximized();
    s.minimized = f->isMinimized();
    // A window's inside, never its frame (see window_setpos).
    QPoint at = f->isWindow() ? f->geometry().topLeft() : f->pos();
    if (mode == 3 && slot == mdi_slot) at -= screen_area(f).topLeft();
    s.left = px_to_twips(f, at.x());
    s.top = px_to_twips(f, at.y());
    s.width = px_to_twips(f, f->width());
    s.height = px_to_twips(f, f->height());
    return s;
}

}  // namespace

void win_savepos(QWidget* form, int mode, int slot, bool width_only) {
    try {
        if (!slot_known(slot, "win_savepos")) return;
        win_savepos(mode, slot, state_of(form_frame(form), mode, slot), width_only);
    } catch (const std::exception& e) {
        report_error("win_savepos", e);
    }
}

void menu_flag_off(QObject*) {}

void menu_set_picture(QAction* item, const std::string& key) {
    if (!item || no_menu_pictures) return;
    item->setIcon(su().icon(key));
}

}  // namespace vyx
