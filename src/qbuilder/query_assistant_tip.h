#pragma once
// The Query Assistant tip ("dbattip"): one small tool window for the
// program, light yellow, that tells the user of a Build Query window what
// can be done where the mouse is, in place of the grids' own tool tips.
//
// UI thread only.
#include <string>

class QWidget;

namespace vyx {

// The assistant is on (off at start-up and whenever a builder loads a
// query); the owner word of the tip last shown ("gui" for the diagram).
inline bool query_assistant_on = false;
inline std::string tip_owner;

// Shows text in the tip window (made when first needed), width in 100s of
// twips and room for lines lines, placed beside the builder the first
// time; a blank text hides it. Nothing while the assistant is off.
void show_query_tip(const std::string& text, QWidget* builder, int width, int lines,
                    const std::string& owner);
// Hides the tip window when there is one.
void hide_query_tip();
// The tip window, null until first shown (for the tests).
QWidget* query_tip_window();

}  // namespace vyx
