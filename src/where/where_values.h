#pragma once
// The value side of the Where Clause dialog: how a typed or picked value
// becomes the SQL text of a condition's value, which operators a column's
// type class offers, and how stored values are turned back into editable
// text when a condition is loaded.
//
// Values never reach SQL unchecked: with "Quotes" on they take the column
// type's literal (quotes doubled); with it off a number stays bare and
// anything else is still quoted; only the profile's constants pass as they
// stand.
//
// UI thread only (reads the connection table and the DBMS profiles).
#include <string>
#include <vector>

namespace vyx {

// What decides how a value becomes SQL.
struct where_value_rules {
    int dbnum = 0;
    std::string type_name;   // the column's type, or its function's result type
    bool quotes = true;      // "Quotes" checked
    bool to_date = false;    // "TO_DATE" shown and checked
    bool constants = false;  // the value list holds the profile's constants
};

// The first value of a condition with operator op: IN, CONTAINS and
// STARTS WITH keep the text as typed (an IN list of literals; the LIKE
// pattern is made later); otherwise a TO_DATE expression, the type's
// literal, or a bare number.
std::string where_value_sql(const where_value_rules& rules, const std::string& op,
                            const std::string& text);
// The second value (BETWEEN's upper bound), whatever the operator.
std::string where_second_value_sql(const where_value_rules& rules, const std::string& text);
// An IN list of picked items: each item's literal, joined by ",".
std::string where_in_list(const where_value_rules& rules, const std::vector<std::string>& items);

// "Quotes" for an empty value: on when the type's literals are quoted or
// prefixed (off for numeric types).
bool quotes_for_type(int dbnum, const std::string& type_name);
// "Quotes" for a stored value: a value in '...' (or in #...# on MS Access)
// loses the pair and its doubled quotes, and the result is true; any other
// value stays and the result is false.
bool strip_value_quotes(int dbnum, std::string& value);
// "TO_DATE" is offered: an Oracle connection and a type name beginning DATE.
bool to_date_offered(int dbnum, const std::string& type_name);

// A stored condition's values made editable again.
struct where_values_loaded {
    std::string value, value2;
    bool quotes = false;
    bool to_date_shown = false, to_date = false;
};
where_values_loaded load_where_values(int dbnum, const std::string& type_name,
                                      const std::string& op, const std::string& value,
                                      const std::string& value2);

// The column type a column function gives: the result type of the first
// profile function of that name (upper case) that has one, with the note
// "Note: function F changes the column type to T"; else col_type and no note.
std::string function_column_type(int dbnum, const std::string& func, const std::string& col_type,
                                 std::string& note);

// The dialog's operators for a type class: "=", "BETWEEN", "IN", for
// character columns ('C') "LIKE", "CONTAINS", "STARTS WITH", then ">", "<",
// ">=", "<=", "<>", "!=".
std::vector<std::string> where_clause_operators(char type_class);
// NOT applies to "=", "BETWEEN", "IN" and "LIKE".
bool where_not_allowed(const std::string& op);
// The hint shown under the value list for an operator ("" for none).
std::string where_operator_hint(const std::string& op);

}  // namespace vyx
