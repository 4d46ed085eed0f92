#pragma once
// The rules of the Enter Query Parameters window: the value pickers of
// its rows, drop-down lists from a fixed list, the typing hints, the
// checks of file values, and the values refused before a statement runs.
// The window shows the rows of its request and answers how it closed and
// the rows as the user left them (exec/parms_request.h).
//
// UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "exec/parms_request.h"

namespace vyx {

// Rows the window shows; parameters after them keep their values.
constexpr int parm_rows_max = 20;

enum class picker_kind { none, date, time, timestamp, list, query };

// The kind of a row's picker text ("DATE", "TIME", "TIMESTAMP" in any
// case, a SELECT, else a comma-separated list; either may be in
// parentheses). A pipeline question has no pickers.
picker_kind picker_of(const std::string& picker);
// The picker's SELECT or list without its parentheses, trimmed.
std::string picker_body(const std::string& picker);
// The items of a list: cut at commas outside '...' and "...", one pair of
// enclosing double quotes taken off each, not trimmed.
std::vector<std::string> list_items(const std::string& body);
// A stored drop-down value "<n>" picks item n (from 1); out of range or
// not a number gives ""; any other value stays as it is.
std::string dropdown_value(const std::string& value, const std::vector<std::string>& items);

// The status hint when a value box gets the focus, by the marker's type.
std::string value_hint(const std::string& type_text, int dbnum);

// "" when every row's value fits its marker (asked from_pipeline: a marker
// that marker_types, element 0 for row 1, gives a numeric type needs a
// number; a "<vyxfile>" value is not checked here); else the message that
// keeps the window open.
std::string refuse_values(const parm_rows& rows, const std::vector<std::int16_t>& marker_types,
                          bool from_pipeline);

// The file of a "<vyxfile>" value may be bound to the parameter of size
// parm_size (checklen asks for the size check): the messages and the
// question of the check are shown through the host.
bool check_file(const std::string& path, std::int32_t parm_size, bool checklen);

}  // namespace vyx
