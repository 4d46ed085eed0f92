#pragma once
// The layouts behind format_sql (not for other folders). Each works on the
// one-line form of a statement and throws format_refusal when a limit would
// lose text.
#include <string>
#include <vector>

#include "core/text_basics.h"
#include "sqltext/sql_scanner.h"

namespace vyx::sqltext {

struct format_refusal {
    std::string reason;  // completes "SQL not formatted, as "
};

inline const std::string indent9(9, ' ');

// Limits of the layout.
constexpr int max_union_parts = 100;
constexpr int max_layout_items = 1000;  // select items, conditions, GROUP BY and ORDER BY items
constexpr int max_from_pieces = 20;

// A SELECT with its UNION parts.
std::string format_select(int dbnum, const std::string& one_line, const sql_dialect& d);
// An INSERT with its column list and VALUES row or query.
std::string format_insert(int dbnum, const std::string& one_line, const sql_dialect& d);
// A CREATE VIEW with its column list, query and WITH ... OPTION trailer.
std::string format_view(int dbnum, const std::string& one_line, const sql_dialect& d);

// The items of a list (commas outside quotes and parentheses), trimmed;
// refused beyond max_items (0: no limit), naming what in the reason.
std::vector<std::string> layout_items(const std::string& list, const sql_dialect& d, int max_items,
                                      const std::string& what);

}  // namespace vyx::sqltext
