#pragma once
// Script variables: references in the VALUE of QUERYPARM, SETPARM and
// PARMS that are replaced before the value is stored.
//
// UI thread only (a parenthesised select runs on the connection).
#include <string>

#include "exec/statement_answers.h"

namespace vyx {

// The text with, in this order, the first of each kind of reference
// replaced in place:
//   "$result(n)"  column n of the last row of the last result of the
//                 caller's statements (answers.last_row: the program's own
//                 queries and other windows' statements leave it); "" when
//                 n is outside 1 to the result buffers' size or that row's
//                 columns, or the result had no row;
//   "$parm(n)"    the returned value of parameter n of the last call of the
//                 caller's that returned parameters, right-trimmed
//                 (answers.returned_parms; "" outside 1 to its parameter
//                 count);
//   "$env(name)"  the environment variable (at most 254 characters);
//   "<NAME>"      the first "<" and the next ">": DATE, TIME, TIMESTAMP
//                 (the connection's literal formats, or the options'
//                 without a connection), SCRIPTNAME (the script's file name
//                 without its extension), SCRIPTPATH (its folder, else the
//                 current folder), or "date(" format ")" written in lower
//                 case; any other name is left alone.
// The prefixes match in any case. A reference without its closing ")"
// takes the rest of the text and becomes "". Then a text wholly in
// parentheses whose inside starts with "select" (any case) is run on dbnum
// and becomes the first column of the first row, when there is one. The
// result is right-trimmed. replaced is set when the text held "$result(",
// "$parm(", "$env(" or a "<", or became a query's value.
std::string subst_script_vars(int dbnum, const statement_answers& answers, const std::string& text,
                              bool& replaced);

}  // namespace vyx
