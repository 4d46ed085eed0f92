#pragma once
// Fonts of the text boxes, lists and combo boxes that show Unicode text:
// with the Unicode option on they take the font chosen for Unicode display
// (Settings: UniFontName, UniFontSize).
//
// UI thread only.
class QWidget;

namespace vyx {

// With unicode_on: the Unicode font, or Courier New 8 for a fixed-pitch box
// when the Unicode font is "MS Sans Serif". Without: Courier New 8 for a
// fixed-pitch box, else the box keeps its font.
void set_unitext_font(QWidget* text_box, bool fixed_pitch);
// With unicode_on: the Unicode font; otherwise nothing.
void set_unilist_font(QWidget* list);
void set_unicombo_font(QWidget* combo);

}  // namespace vyx
