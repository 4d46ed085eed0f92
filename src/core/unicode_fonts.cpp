/*
 * Sets widget fonts from the global Unicode options, which are read at each call, so a change of
 * options reaches a widget only when its function is called again.
 */
#include "core/unicode_fonts.h"

#include <QFont>
#include <QWidget>

#include "core/options.h"
#include "platform/qt_text.h"

namespace vyx {
namespace {

void set_font(QWidget* w, const QString& family, int size, bool fixed) {
    // Starting from the widget's own font keeps its other attributes, such as weight and slant.
    QFont f = w->font();
    f.setFamily(family);
    // A size of zero or less keeps the present one.
    if (size > 0) f.setPointSize(size);
    if (fixed) {
        // Where the named font is missing, a monospaced one stands in.
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
    }
    w->setFont(f);
}

void set_courier(QWidget* w) {
    set_font(w, QStringLiteral("Courier New"), 8, true);
}

void set_unicode_font(QWidget* w) {
    set_font(w, to_q(uni_font_name), uni_font_size, false);
}

}  // namespace

void set_unitext_font(QWidget* text_box, bool fixed_pitch) {
    if (unicode_on) {
        set_unicode_font(text_box);
        // Replaces both family and size just set.
        if (fixed_pitch && uni_font_name == "MS Sans Serif") set_courier(text_box);
        return;
    }
    if (fixed_pitch) set_courier(text_box);
}

void set_unilist_font(QWidget* list) {
    if (unicode_on) set_unicode_font(list);
}

void set_unicombo_font(QWidget* combo) {
    if (unicode_on) set_unicode_font(combo);
}

}  // namespace vyx
