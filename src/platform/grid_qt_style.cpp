/*
 * Converts the grid's display values to Qt's, with each widget's own DPI, palette and fonts as the
 * context. Lengths pass through the two twips functions, which share one DPI lookup. The measurer
 * builds a font from the style over the widget's font, measures in pixels with Qt and converts the
 * result back to twips.
 */
#include "platform/grid_qt_style.h"

#include <QFontMetrics>
#include <QStyle>
#include <QWidget>
#include <cmath>

#include "platform/qt_text.h"

namespace vyx::platform {
namespace {

// A null widget or a DPI of zero or less counts as 96, so the division in px_to_twips never meets
// zero.
int dpi(const QWidget* w) {
    return w && w->logicalDpiX() > 0 ? w->logicalDpiX() : 96;
}

}  // namespace

// A twip is 1/1440 inch, so at 96 DPI a pixel is 15 twips. Rounding to whole pixels loses detail:
// 100 twips give 7 px, which convert back to 105 twips.
int twips_to_px(const QWidget* w, twips t) {
    return static_cast<int>(std::lround(static_cast<double>(t) * dpi(w) / 1440.0));
}

twips px_to_twips(const QWidget* w, int px) {
    return static_cast<twips>(std::lround(static_cast<double>(px) * 1440.0 / dpi(w)));
}

QColor to_qcolor(const grid_colour& c, const QPalette& p) {
    switch (c.k) {
        case grid_colour::kind::unset:
            return {};
        case grid_colour::kind::rgb:
            return QColor(c.red(), c.green(), c.blue());
        // Only a system colour goes on to the second switch, where the value is read as a palette
        // code instead of red, green and blue.
        case grid_colour::kind::system:
            break;
    }
    switch (static_cast<system_colour>(c.value)) {
        case system_colour::window:
            return p.color(QPalette::Base);
        case system_colour::window_text:
            return p.color(QPalette::Text);
        case system_colour::button_face:
            return p.color(QPalette::Button);
        case system_colour::button_text:
            return p.color(QPalette::ButtonText);
        case system_colour::highlight:
            return p.color(QPalette::Highlight);
        case system_colour::highlight_text:
            return p.color(QPalette::HighlightedText);
        case system_colour::app_workspace:
            return p.color(QPalette::Dark);
        case system_colour::active_border:
            return p.color(QPalette::Midlight);
    }
    return {};
}

// Unset settings keep what base has. The flags have three states: unset leaves base alone, while a
// set false turns off bold in a bold base.
QFont to_qfont(const grid_font& f, const QFont& base) {
    QFont q = base;
    if (!f.name.empty()) q.setFamily(to_q(f.name));
    if (f.size > 0) q.setPointSizeF(f.size);
    if (f.bold) q.setBold(*f.bold);
    if (f.italic) q.setItalic(*f.italic);
    if (f.strikethrough) q.setStrikeOut(*f.strikethrough);
    return q;
}

Qt::Alignment to_qalign(int code, Qt::Alignment fallback) {
    switch (code) {
        case align::left:
        case align::caption_left:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case align::centre:
        case align::caption_centre:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case align::right:
        case align::caption_right:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return fallback;
    }
}

twips qt_measurer::text_width(std::string_view text, const grid_style& style) const {
    QFontMetrics fm(to_qfont(style.font, widget_->font()));
    return px_to_twips(widget_, fm.horizontalAdvance(to_q(text)));
}

twips qt_measurer::line_height(const grid_style& style) const {
    QFontMetrics fm(to_qfont(style.font, widget_->font()));
    return px_to_twips(widget_, fm.lineSpacing());
}

twips qt_measurer::picture_width() const {
    // The item view draws a small icon with a focus margin and a blank on
    // each side of it before the text.
    const QStyle* style = widget_->style();
    // The margin counts twice, once on each side: a 16 px icon with a focus margin of 2 px takes
    // 16 + 2 * 3 = 22 px, or 330 twips at 96 DPI.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget_) + 1;
    return px_to_twips(widget_,
                       style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget_) + 2 * margin);
}

}  // namespace vyx::platform
