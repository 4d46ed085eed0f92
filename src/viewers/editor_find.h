#pragma once
// Find and Replace on an editor (the SQL editor or the in-memory one): the
// search that the Find window hands its text and options to, and the
// recent search and replacement lists.
//
// A search text stays on one line. A search runs from the end of the
// selection down (from its start up) and wraps round the text once. A
// whole word is one not joined to a letter, a digit or "_" on either side.
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

class text_editor;

struct find_options {
    bool match_case = false, down = true, whole_word = false;
};

// Selects the next occurrence; false (the selection unchanged) when there
// is none.
bool editor_find(text_editor& ed, const std::string& what, const find_options& o);

// Replaces the selection when it is an occurrence, then finds the next one.
// True when a replacement was made.
bool editor_replace(text_editor& ed, const std::string& what, const std::string& with,
                    const find_options& o);

// Replaces every occurrence in the text; returns how many.
int editor_replace_all(text_editor& ed, const std::string& what, const std::string& with,
                       const find_options& o);

// Puts text first in a recent list of at most ten: an empty text, or one
// already first, changes nothing; one further down moves up without a
// duplicate.
void recent_list_add(std::vector<std::string>& list, const std::string& text);

}  // namespace vyx
