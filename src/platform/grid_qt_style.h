#pragma once
// Conversions between the grid model's display values and Qt's: colours,
// fonts, alignment and twips. Used by the grid's view classes only.
#include <QColor>
#include <QFont>
#include <QPalette>

#include "platform/grid_model.h"

class QWidget;

namespace vyx::platform {

// Pixels for twips on the widget's screen, and back.
int twips_to_px(const QWidget* w, twips t);
twips px_to_twips(const QWidget* w, int px);

// The colour, or an invalid QColor when it is unset.
QColor to_qcolor(const grid_colour& c, const QPalette& palette);
// The font with the style's settings over base.
QFont to_qfont(const grid_font& f, const QFont& base);
// Qt alignment for an alignment code (left by default; caption codes too).
Qt::Alignment to_qalign(int code, Qt::Alignment fallback = Qt::AlignLeft | Qt::AlignVCenter);

// Measures with the fonts of a widget, for fitting widths and heights.
class qt_measurer : public grid_measurer {
  public:
    explicit qt_measurer(const QWidget* widget) : widget_(widget) {}
    twips text_width(std::string_view text, const grid_style& style) const override;
    twips line_height(const grid_style& style) const override;
    twips picture_width() const override;

  private:
    const QWidget* widget_;
};

}  // namespace vyx::platform
