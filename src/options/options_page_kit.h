/*
 * Small builders that create Qt widgets under a given parent and hand them back for the pages to
 * arrange. Colours travel as packed 32-bit numbers, kept in a property of the box that displays
 * them, so show_colour has to run before shown can return a meaningful value. Radio buttons get
 * ids and object names from the same counter, which ties a choice's number to its control.
 */
#pragma once
// What the options window's pages are built from: frames, radio groups,
// notes, labelled boxes, number boxes, colour boxes and the font dialog.
// Private to options_window_pages*.cpp.
#include <QBoxLayout>
#include <QButtonGroup>
#include <QColor>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/qt_text.h"

namespace vyx {

namespace {

// Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB notation:
// 0x0000FF is pure red and 0xFF0000 pure blue. The top byte is ignored.
inline QColor to_qcolor(std::uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

inline std::uint32_t from_qcolor(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

inline void show_colour(QLineEdit* box, std::uint32_t colour) {
    // The number itself is stored because the style sheet only paints it; shown reads this
    // property back.
    box->setProperty("colour", QVariant::fromValue(colour));
    const QColor c = to_qcolor(colour);
    box->setStyleSheet(QString("background-color: %1").arg(c.name()));
}

inline std::uint32_t shown(QLineEdit* box) {
    return box->property("colour").value<std::uint32_t>();
}

inline QButtonGroup* radios(QWidget* parent, QBoxLayout* layout,
                            std::initializer_list<const char*> captions, const char* name) {
    auto* group = new QButtonGroup(parent);
    int id = 0;
    for (const char* c : captions) {
        auto* b = new QRadioButton(QObject::tr(c), parent);
        // With the name "mode" the buttons become mode0, mode1 and so on, matching their group
        // ids. Reordering the captions therefore changes which number each choice stands for.
        b->setObjectName(QString("%1%2").arg(name).arg(id));
        group->addButton(b, id++);
        layout->addWidget(b);
    }
    return group;
}

inline QGroupBox* frame(QWidget* parent, const char* caption, QBoxLayout*& layout,
                        bool vertical = true) {
    auto* box = new QGroupBox(QObject::tr(caption), parent);
    if (vertical)
        layout = new QVBoxLayout(box);
    else
        layout = new QHBoxLayout(box);
    return box;
}

inline QLabel* note(QWidget* parent, const std::string& text) {
    auto* l = new QLabel(to_q(text), parent);
    l->setWordWrap(true);
    return l;
}

// "label [box] label" on one row.
inline QHBoxLayout* labelled(QWidget* parent, const char* before, QWidget* box,
                             const char* after = nullptr) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QObject::tr(before), parent));
    row->addWidget(box);
    if (after) row->addWidget(new QLabel(QObject::tr(after), parent));
    row->addStretch(1);
    return row;
}

inline void number_box(QLineEdit* box, int width = 70) {
    box->setMaximumWidth(width);
}

// The font dialog over a name and a size box; true when a font was chosen.
inline bool pick_font(QWidget* owner, QLineEdit* name, QLineEdit* size, bool* bold = nullptr) {
    bool ok = false;
    QFont start(name->text());
    const double pt = size->text().toDouble(&ok);
    // A size that is not a positive number returns false before any dialog opens.
    if (!ok || pt <= 0) return false;
    start.setPointSizeF(pt);
    if (bold) start.setBold(*bold);
    QFont f = QFontDialog::getFont(&ok, start, owner);
    // Cancelling leaves both boxes and the bold flag as they were.
    if (!ok) return false;
    name->setText(f.family());
    // The size is rounded to a whole number, halves upward: 10.5 + 0.5 gives 11, and 10.4 gives
    // 10.
    size->setText(QString::number(static_cast<int>(f.pointSizeF() + 0.5)));
    if (bold) *bold = f.bold();
    return true;
}

}  // namespace

}  // namespace vyx
