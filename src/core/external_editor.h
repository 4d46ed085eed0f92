#pragma once
// Editing a text or a file in the user's own editor program.
//
// The editor is the Options "Editor" setting (editor_path), else $VISUAL,
// else $EDITOR. A value naming an existing file is the program; otherwise
// it is split at blanks into the program and its first arguments (as
// "$EDITOR" is commonly set: "emacs -nw"). The program is started with an
// argument list, never through a shell.
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

// The editor's command (program first), or empty when none is set or the
// program cannot be found (as a path or on PATH).
std::vector<std::string> editor_command();

// The message when editor_command is empty: the Options program not found,
// or, with none set, what was tried ($VISUAL, $EDITOR).
std::string editor_missing_text();

// Writes text to a private, uniquely named work file, opens it in the
// editor and waits for the editor to end ("Waiting for editor to close."
// in the status text meanwhile), then reads the file back into text and
// deletes it. The work file is UTF-16LE when the Unicode option is on and
// the text holds a character of code 256 or more, else UTF-8. text is
// replaced only by a successful read-back: a failed write, a failed read,
// a missing editor or an editor that could not start keep it unchanged and
// show why.
void edit_text_external(std::string& text);

// Opens the file and returns at once: in the Options editor; with none set,
// in $VISUAL or $EDITOR when the program runs in a terminal, else in the
// desktop's default application (xdg-open). The message names what was
// tried when nothing is found.
void edit_file(const std::string& path);

}  // namespace vyx
