#pragma once
// State the value viewers share with the windows that open them, for the
// life of the process.
//
// UI thread only.
#include <string>

namespace vyx {

// The message and value viewer: its last size while the program runs
// (twips, 0: none yet) and the file last chosen in its Save dialog (shared
// with the SQL editor's save-text command).
inline int msgbox_width = 0, msgbox_height = 0;
inline std::string last_text_save_file;

// Find and Replace: the option boxes as the user last left them.
inline bool find_case_opt = false, find_whole_opt = false;

}  // namespace vyx
