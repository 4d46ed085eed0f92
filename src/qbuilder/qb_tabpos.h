#pragma once
// The queryinfo line: the first line of a saved query that keeps where each
// table box stood. "--vyx queryinfo", then per table slot 1..tabs_count
// ",top:left:width:height" (twips; a removed slot keeps its place and its
// box's last geometry), then a line end. The builder writes it ending in
// LF like the rest of its text; the reader takes LF or CR LF. A script run
// passes the line over as a comment.
//
// UI thread only.
#include <string>

namespace vyx {

class query_model;

inline const std::string queryinfo_header = "--vyx queryinfo";

// The queryinfo line for the model's boxes, line end included; "" when
// optsql_savepos is off.
std::string get_tabpos(const query_model& m);

// Fills tabpos 1..max_tables with the default positions, then with the
// items of text (what follows the header on the line): top, left, width and
// height of each slot, given set; a piece that is not a number gives 0, a
// value outside -32768..32767 keeps the default; items beyond max_tables
// are ignored.
void set_tabpos(query_model& m, const std::string& text);

// Takes a leading queryinfo line off sql (blanks around the text trimmed
// first): returns what followed the header on that line and leaves the
// rest in sql; "" and sql unchanged when the text has no such line.
std::string take_queryinfo_line(std::string& sql);

}  // namespace vyx
