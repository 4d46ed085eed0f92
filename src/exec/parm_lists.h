#pragma once
// The values of a statement's "?" markers, held by whoever runs the
// statement and handed to do_sql in its call (sql_call::parm_values): a
// value, a NULL mark and a file mark per marker, and the PARMS presets a
// script holds for its next statement (direction, data type, given). What
// the Enter Query Parameters dialog shows and answers travels in its
// request and reply (exec/parms_request.h).
//
// A holder belongs to one caller: a script run, a window, one of the
// program's own statements. Nothing here is shared between them.
#include <cstddef>
#include <string>
#include <vector>

#include "odbc/statement.h"

namespace vyx {

// One marker's entry.
struct marker_value {
    std::string value;
    // A value the user typed (a PARMS directive, the Enter Query Parameters
    // dialog) is NULL when it is a NULL word (typed_parm_is_null); a value
    // the program itself gives (a compared row, an admin query) is NULL only
    // by its own mark.
    bool is_null = false;
    // value is the path of a file whose content is sent (a value loaded
    // from a file). Only a caller that chose the file sets it
    // (preset_file), never a text; every binding of a statement clears it.
    bool from_file = false;
    // PARMS presets: the direction (unknown when not given), the data type
    // text, and whether a value or a direction was given.
    parm_dir dir = parm_dir::unknown;
    std::string type;
    bool given = false;
};

// The words a user types for a NULL parameter: "NULL" and "(null)" in any
// letter case. Any other text ("nul", "NULLS", "" ) is sent as it stands.
bool typed_parm_is_null(const std::string& value);

// The markers' entries, numbered from 1 as the markers are; an entry not
// held reads as an empty, non-NULL value with nothing preset.
class statement_parm_values {
  public:
    statement_parm_values() = default;
    // The program's own values for markers 1, 2, ... (none NULL).
    explicit statement_parm_values(const std::vector<std::string>& values);

    // Marker n (from 1), held from now on.
    marker_value& at(int n);
    // Marker n, or an empty entry when it is not held.
    const marker_value& operator[](int n) const;
    // The highest marker held.
    int size() const { return static_cast<int>(markers_.size()); }

    // Marker n takes the program's own value (NULL only when is_null).
    void set(int n, std::string value, bool is_null = false);
    // Marker n takes the value the user typed: NULL for a NULL word, else
    // the text.
    void set_typed(int n, const std::string& value);
    // The values as texts, 1-based (element 0 unused), up to marker count.
    std::vector<std::string> texts(int count) const;
    // Markers 1.. take the texts (1-based, element 0 unused) as values.
    void set_texts(const std::vector<std::string>& texts);

    // PARMS presets are in place for the next statement.
    bool preset() const { return preset_; }
    // The first preset of a statement: every marker held loses what was
    // preset before (given off, direction "in", no type; with file_marks,
    // no file mark) and the presets are in place. A later preset of the
    // same statement changes nothing here.
    void begin_preset(bool file_marks);
    // Presets marker n (from 1) to the content of the file at path; the
    // other markers keep their presets (none: the first preset of a
    // statement clears them all, as a PARMS directive does).
    void preset_file(int n, const std::string& path);
    // The presets are taken (by a binding) or given up: none in place.
    void end_preset() { preset_ = false; }
    // Drops every file mark (after a statement that may not have bound
    // them).
    void clear_file_marks();

  private:
    std::vector<marker_value> markers_;  // marker n at n - 1
    bool preset_ = false;
};

}  // namespace vyx
