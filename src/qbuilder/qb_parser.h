#pragma once
// The SQL parser: reads one SELECT (or a statement around one, such as
// CREATE VIEW ... AS SELECT) into a query model: its tables with their
// correlation names and columns (from the catalog), the select list with
// functions and aliases, GROUP BY and ORDER BY by name, number or alias,
// the WHERE and HAVING conditions with AND/OR, brackets and NOT, and the
// joins met in JOIN ... ON and in the WHERE clause. It never runs the
// statement.
//
// What the model cannot hold is kept or said, never dropped in silence: a
// condition without a column stays as free text; an ON condition that is
// not a column pair moves to WHERE for an inner join and is named in a
// note for an outer one; a statement that is not a SELECT, or has an
// unbalanced quote or parenthesis, is kept whole as text. The notes are in
// the model's parse_notes.
//
// UI thread only (reads the catalog, talks through the host).
#include <string>

namespace vyx {

class query_model;

// Parses sql (one statement) into the model, which it clears first.
void splitsql(query_model& m, const std::string& sql);

// Loads the text of a query file or of another window: a leading queryinfo
// line gives the table positions (defaults without one), the text is cut at
// its first ";" outside quotes (a note names what followed), then parsed.
void load_query(query_model& m, const std::string& text);

}  // namespace vyx
