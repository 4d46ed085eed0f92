#pragma once
// The value viewers' windows as other windows open them. Each opener calls
// one function here; register_viewer_windows installs the message and value
// viewer behind show_msgbox and hooks().show_text and the "dbafind" form
// factory.
//
// UI thread only.
#include <optional>
#include <string>

class QWidget;

namespace vyx {

// Installs the viewer, the text hook and the Find window's factory.
void register_viewer_windows();

// The text popup ("Detail"): shows text, modally over owner; OK puts the
// edited text into text and returns true; Cancel leaves text as it was and
// returns false.
bool open_text_detail(QWidget* owner, std::string& text, const std::string& caption = "",
                      bool read_only = false);

// Select Date: the literal the user picked for a date ("d"), time ("t") or
// timestamp ("s") on the connection's formats, starting at indate; nothing
// after Exit or the close box.
std::optional<std::string> select_date(QWidget* owner, int dbnum, const std::string& datatype,
                                       int colprecision, const std::string& indate);

// "Customize View As", modally over the main window; true when OK saved
// the list (openers rebuild their View As menus then).
bool customize_view_as(QWidget* owner);

// "View as" entry 1..10 of view_as_list on a value: the value file's bytes
// (value_file not empty) or the text go to a new file of the entry's type,
// which the entry's program, or the desktop's default program, opens.
// False, with the reason shown, when it could not.
bool view_as_open(int entry, const std::string& value_file, const std::string& text);

// The Unicode keyboard and the Base64 / EBCDIC / hex converter, modeless,
// one of each (shown again when open).
QWidget* open_unicode_keyboard();
QWidget* open_converter();

}  // namespace vyx
