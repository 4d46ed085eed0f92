#pragma once
// The Find dialog ("dbafind") as the editors that open it see it, and the
// find state it shares with them for the life of the process.
//
// An opener sets find_replace_mode, makes or reuses the dialog through the
// "dbafind" form factory, sets f, shows it modeless and attaches it with
// setvars. Only the dialog's Find button writes the last-search record;
// "Find next" in an editor window repeats that search without the dialog.
//
// UI thread only.
#include <string>

class QWidget;

namespace vyx {

class text_editor;

// The last search started with the dialog's Find button ("" when none).
inline std::string last_find_text;
inline bool last_find_case = false, last_find_down = true, last_find_whole = false;
// The dialog opens with its replace controls.
inline bool find_replace_mode = false;

class find_form_state {
  public:
    virtual ~find_form_state() = default;
    // Attaches the dialog to an editor with st as the text to find.
    virtual void setvars(text_editor& sview, const std::string& st) = 0;
    // The SQL window that opened the dialog; null for another editor.
    QWidget* f = nullptr;
};

// The Find dialog, shown and raised: the open one, else a new one from the
// "dbafind" form factory; null when no dialog is installed.
find_form_state* open_find_dialog();

}  // namespace vyx
