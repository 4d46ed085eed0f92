#pragma once
// Inserting a column name (or a column list, or a function text built
// around a column) at the caret of a SQL editor so that the statement stays
// well formed: the separators the context asks for, and the paste step.
//
// UI thread only.
#include <string>

#include "window_kit/text_editor.h"

namespace vyx {

struct insert_parts {
    std::string prefix, suffix;
};

// What goes before and after a name inserted at the selection (the caret
// when nothing is selected): nothing when the selection is exactly "*";
// after ".", "=", "(" and "," what those call for; else by the clause the
// caret stands in (a SELECT, ORDER BY, GROUP BY or SET list: ", " before
// the name unless it is the list's first item, a blank after it).
insert_parts column_insert_parts(const text_editor& ed);

// What goes in front of a text inserted at column col (0-based) of a line:
// blanks up to col when the line is shorter, then one separating blank when
// the character before col is not a blank (a column 0 counts as after a
// blank) and, unless always_blank, not "'", "%", ".", "(" or "="; never
// before a text that begins with "," or is ")".
std::string paste_lead(const std::string& line, int col, const std::string& text,
                       bool always_blank);

// The paste step: deletes the selection and inserts paste_lead + text at
// its start (the caret when nothing is selected). The caret ends after the
// text.
void do_paste(text_editor& ed, const std::string& text, bool always_blank);

// column_insert_parts, then do_paste of prefix + name + suffix.
void addcolname_new(text_editor& ed, const std::string& cname);

}  // namespace vyx
