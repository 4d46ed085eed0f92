#pragma once
// Helpers the query builder shares with its clause dialogs: the text of one
// condition and of one column reference, and the drop-down lists of tables,
// column functions, constants and operators. The lists are filled into a
// list_sink, which each window adapts to its combo box or grid drop-down.
//
// UI thread only (reads the connection table and the DBMS profiles).
#include <string>
#include <vector>

#include "sqltext/view_as.h"

namespace vyx {

struct where_rec;

// A display-free list: what the helpers need of a combo box or list.
class list_sink {
  public:
    virtual ~list_sink() = default;
    virtual void clear() = 0;
    virtual void append(const std::string& text, int data) = 0;
    virtual int count() const = 0;
    // Selects the item at 0-based position pos.
    virtual void select(int pos) = 0;
    virtual void set_text(const std::string& text) = 0;
};

// One condition's text: the value alone for a free-text condition;
// otherwise the column reference (template applied), the operator in
// case_mode (change_case) and the value, CONTAINS and STARTS WITH written
// as LIKE patterns, a null value as IS (IS NOT), NOT folded into the
// operator, IN's value in parentheses and BETWEEN's second value after
// " and ". Errors are reported as "gen_where_clause" (the result is "").
std::string gen_where_clause(int dbnum, const where_rec& w, const std::string& col_ref,
                             int case_mode);

// A column reference: the column quoted where needed in case_mode,
// qualified by the correlation name (or, with two tables or more and no
// correlation name, by the table; an Oracle database link moved behind the
// column), the template applied last.
std::string gen_col_ref(int dbnum, const std::string& col_name, const std::string& correl,
                        const std::string& func, const std::string& table, int table_count,
                        int case_mode);

// Fills a table list: "table corr" with the table number as data, skipping
// empty entries and the excluded table; selects the selected table. The
// result: its 1-based position, or 0 when none is selected.
int build_combo(list_sink& list, const std::vector<dialog_table>& tables, int count, int selected,
                int excluded);

// Whether a profile entry's type pattern fits a column type: the pattern
// is contained in the upper-cased type name, or (exact) equals it ignoring
// case.
bool type_pattern_fits(const std::string& pattern, bool exact, const std::string& type_name);
// The function templates (":" stands for the column) of the connection's
// profile that fit the column type.
std::vector<std::string> column_function_list(int dbnum, const std::string& type_name);
// "NULL", then the constants of the connection's profile that fit the type.
std::vector<std::string> column_constant_list(int dbnum, const std::string& type_name);

// Column functions: with aggregate the summary functions (sum and avg only
// for numeric columns) and "count(*)"; otherwise the profile's functions
// that fit, then current (when not empty) as the list's text.
void load_func_list(int dbnum, list_sink& list, const std::string& type_name, bool aggregate,
                    const std::string& current);
// Constants: "count(*)" alone with count_only, else column_constant_list.
void load_const_list(int dbnum, list_sink& list, const std::string& type_name, bool count_only);
// "=", with extended "LIKE", "BETWEEN", "IN", then ">", "<", ">=", "<=",
// "<>", "!=".
void load_operator_list(list_sink& list, bool extended);

}  // namespace vyx
