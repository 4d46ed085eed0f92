/*
 * Writes the screen places of the workspace, the window bar and the buttons and lists of the
 * visible windows to a text file on Ctrl+Shift+F12. install_window_dump puts a dump_key on the
 * application as an event filter, so the key works whichever of its widgets has the focus. The
 * filter hands its window and path to write_dump, which has dump_text walk the live widgets and
 * passes the text to write_file. Between presses only the window pointer and the path are kept.
 */
#include "shell/window_dump.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <iostream>

#include "core/files.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "window_kit/sm_toolbar.h"

namespace vyx {
namespace {

std::string rect_text(const QRect& r) {
    return std::to_string(r.x()) + ' ' + std::to_string(r.y()) + ' ' + std::to_string(r.width()) +
           ' ' + std::to_string(r.height());
}

// An empty rectangle stays QRect(), which prints as 0 0 0 0; mapped, a fully covered part would
// show a real position with no size.
QRect on_screen(const QWidget* w, const QRect& r) {
    return r.isEmpty() ? QRect() : QRect(w->mapToGlobal(r.topLeft()), r.size());
}

// A part's place and the part of it its windows leave shown.
std::string place_of(const QWidget* w) {
    return rect_text(on_screen(w, w->rect())) + '\t' +
           rect_text(on_screen(w, w->visibleRegion().boundingRect()));
}

// "&" marks a shortcut letter in Qt texts and is not shown; tabs and line breaks would split the
// dump's fields and lines.
std::string one_line(QString text) {
    text.remove('&');
    text.replace('\t', ' ').replace('\n', ' ');
    return from_q(text);
}

std::string dump_text(main_window* m) {
    std::string text;
    QWidget* area = m->mdi_area()->viewport();
    text += "workspace\t" + rect_text(on_screen(area, area->rect())) + '\n';
    text += "windowbar\t" + rect_text(on_screen(m->tb(), m->tb()->rect())) + '\n';
    for (QMdiSubWindow* sub : m->mdi_area()->subWindowList()) {
        if (!sub->isVisible() || !sub->widget()) continue;
        const std::string title = one_line(sub->widget()->windowTitle());
        for (QAbstractButton* b : sub->widget()->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty())
                text += "button\t" + title + '\t' + one_line(b->text()) + '\t' + place_of(b) + '\n';
        // The viewport is measured, not the view, so headers and scroll bars are left out of the
        // place.
        for (QAbstractItemView* v : sub->widget()->findChildren<QAbstractItemView*>())
            if (v->isVisible() && v->model())
                text += "list\t" + title + '\t' + std::to_string(v->model()->rowCount()) + '\t' +
                        place_of(v->viewport()) + '\n';
    }
    return text;
}

// The whole dump replaces the last one, or the last one stays as it was;
// the cases that read it are told on standard error why it was not written.
void write_dump(main_window* m, const std::string& path) {
    const std::string error = write_file(path, dump_text(m), new_file_for::user);
    if (!error.empty()) std::cerr << "Window dump " << path << ": " << error << std::endl;
}

class dump_key : public QObject {
  public:
    dump_key(main_window* m, std::string path) : QObject(m), main_(m), path_(std::move(path)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && main_) {
            const auto* k = static_cast<QKeyEvent*>(event);
            // The modifiers must be exactly these two. Auto-repeat is passed over, so holding the
            // key down writes one dump.
            if (k->key() == Qt::Key_F12 &&
                k->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) && !k->isAutoRepeat()) {
                write_dump(main_, path_);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<main_window> main_;
    std::string path_;
};

}  // namespace

void install_window_dump(main_window* m, const std::string& path) {
    if (!m || path.empty()) return;
    // The filter is a child of the window and is deleted with it; Qt then drops it from the
    // application.
    qApp->installEventFilter(new dump_key(m, path));
}

}  // namespace vyx
