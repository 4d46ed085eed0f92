#include "exec/server_dates.h"

#include <sqlext.h>

#include <algorithm>
#include <string_view>

#include "core/text_basics.h"
#include "odbc/columns.h"
#include "odbc/prepare.h"
#include "odbc/result_buffers.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

// A PostgreSQL identifier in double quotes: the label comes back exactly as
// the driver described it.
std::string double_quoted(const std::string& name) {
    return "\"" + replace_all(name, "\"", "\"\"") + "\"";
}

// The query without the terminator and blanks that end it.
std::string bare_query(std::string sql) {
    while (!sql.empty() && (sql.back() == ';' || sql.back() == ' ' || sql.back() == '\t' ||
                            sql.back() == '\r' || sql.back() == '\n'))
        sql.pop_back();
    return sql;
}

// The positional names "c1", "c2" ... of the n columns of a wrapped query
// (aliases), and the select list that reads column i as expr(i, its name)
// under the column's label as described is the query's result (select).
struct wrapped_columns {
    std::string aliases, select;
};

template <typename Expr>
wrapped_columns wrap_columns(const result_buffers& described, std::size_t n, Expr expr) {
    wrapped_columns out;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::string alias = double_quoted("c" + std::to_string(i));
        if (i > 1) {
            out.aliases += ", ";
            out.select += ", ";
        }
        out.aliases += alias;
        out.select += expr(i, alias) + " as " + double_quoted(described.name(static_cast<int>(i)));
    }
    return out;
}

// The query over sql (whose result is described) that reads the columns
// marked in as_text as text and keeps every column's label. A line comment
// at the end of sql ends with its line.
std::string text_query(const std::string& sql, const result_buffers& described,
                       const std::vector<bool>& as_text) {
    const wrapped_columns w =
        wrap_columns(described, as_text.size() - 1, [&](std::size_t i, const std::string& alias) {
            return "q." + alias + (as_text[i] ? "::text" : "");
        });
    return "select " + w.select + " from (\n" + bare_query(sql) + "\n) as q(" + w.aliases + ")";
}

// The columns whose values may be REALs: those the driver describes as a
// number or a bit (SQLite's INTEGER, NUMERIC and BLOB affinities keep a
// REAL as it is) and as VARCHAR, as it describes a column of no declared
// type and one that no table column stands behind (a text passes the
// rewritten column as it is). A column described as a long text has TEXT
// affinity, which turns a REAL into text, and one described as a date or
// as bytes is read as text or bytes whatever it holds.
bool may_hold_reals(int sql_type) {
    switch (sql_type) {
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_REAL:
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_BIGINT:
        case SQL_TINYINT:
        case SQL_BIT:
        case SQL_VARCHAR:
            return true;
        default:
            return false;
    }
}

// SQLite's literal of a text of column c (quote()), as script_literal
// writes it: one holding a CR, which the clients drop, a NUL, which ends
// the statement's text, or a backslash that ends it or comes before a
// quote, which MariaDB reads as an escaped quote, as its bytes cast to
// text, in a form the other DBMSs refuse; one holding another backslash,
// which MariaDB reads as an escape, cast to text, which MariaDB refuses.
std::string sqlite_text_literal_of(const std::string& c) {
    return "case when instr(" + c + ", char(13)) or instr(" + c + ", char(0)) or instr(" + c +
           ", '\\''') or substr(" + c + ", -1) = '\\' then 'CAST(X''' || hex(" + c +
           ") || ''' AS TEXT) COLLATE BINARY' when instr(" + c + ", '\\') then 'CAST(' || quote(" +
           c + ") || ' AS TEXT)' else quote(" + c + ") end";
}

// How the values of a column read as text come marked for the fetch
// (sqlite_marked_value): not at all, every kind (every_kind), or only its
// texts, for a column whose blobs and integers the driver reads as they
// are.
enum class value_marks : std::uint8_t { none, every_kind, texts };

// A text of column c read as text, marked (sqlite_marked_value) where the
// driver would not give it as it is: one holding a NUL (which SQLite's
// driver reads only up to that NUL) as the byte 1, "t" and the hexadecimal
// digits of its bytes, one that begins with that byte (its first
// character's code is 1: unicode() reads it without making a text of it,
// as substr() would) with one more before it.
std::string sqlite_text_marks_of(const std::string& c) {
    return "case when instr(" + c + ", char(0)) then char(1) || 't' || hex(" + c +
           ") when unicode(" + c + ") = 1 then char(1) || " + c + " else " + c + " end";
}

// The storage class most of a column's values have, by the type the driver
// describes it with: its branch comes first in whole_value_of's CASE over
// typeof(), which compares the class with each branch's in turn.
std::string_view likely_class(int sql_type) {
    switch (sql_type) {
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_BIGINT:
        case SQL_TINYINT:
        case SQL_BIT:
            return "integer";
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_REAL:
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            return "real";
        default:
            return "text";
    }
}

// The class whose values of a column read with every kind marked pass
// with no mark (statement::unmarked_classes): the one the column's
// described type suggests (first), an integer or a REAL read whole; text
// otherwise. Such a column marks each of its texts with its bytes'
// hexadecimal digits.
sqlite_marked unmarked_class_of(bool whole, value_marks marks, std::string_view first) {
    if (marks != value_marks::every_kind) return sqlite_marked::text;
    if (first == "integer") return sqlite_marked::integer;
    if (first == "real" && whole) return sqlite_marked::real;
    return sqlite_marked::text;
}

// Column c read so that its REALs come whole (whole: printf('%!.20e'),
// a -0.0 with its sign, which SQLite's printf drops: only atan2() tells it
// from 0.0, and it is asked of zeros alone), any other value as SQLite's
// literal of it (literal; NULL stays NULL) or with its marks: a blob as the
// byte 1 and its hexadecimal digits, an integer as the byte 1, "i" and its
// digits (marks every_kind), a text as sqlite_text_marks_of says. The
// branch of the class first names (likely_class) is tried first, and the
// values of that class pass unmarked as unmarked_class_of says.
std::string whole_value_of(const std::string& c, bool whole, bool literal, value_marks marks,
                           std::string_view first) {
    const bool blobs = marks != value_marks::none;
    const sqlite_marked unmarked = unmarked_class_of(whole, marks, first);
    if (!whole && !literal && !blobs) return c;
    struct branch {
        std::string_view type;
        std::string value;
    };
    std::vector<branch> branches;
    // Among marked values a REAL is marked too: a text spelled as its exact
    // text is a text. The sign of a zero is joined to the zero alone: a text
    // joined to every REAL costs SQLite a copy of each (about a third more
    // for a column of them). As a literal an infinity is a number SQLite
    // reads as one (its printf gives the word "Inf").
    const std::string digits = "printf('%!.20e', " + c + ")";
    const auto exact = [&](const std::string& mark) {
        return "case when " + c + " = 0 and atan2(0, " + c + ") > 0 then " + mark + "'-' || " +
               digits + " else " + mark + digits + " end";
    };
    if (whole)
        branches.push_back(
            {"real",
             !literal ? exact(blobs && unmarked != sqlite_marked::real ? "char(1) || 'r' || " : "")
                      : "case when abs(" + c + ") = 9e999 then case when " + c +
                            " > 0 then '9e999' else '-9e999' end else " + exact("") + " end"});
    if (literal) {
        branches.push_back({"null", "null"});
        branches.push_back({"text", sqlite_text_literal_of(c)});
    } else if (blobs) {
        if (marks == value_marks::every_kind) {
            branches.push_back({"blob", "char(1) || hex(" + c + ")"});
            branches.push_back(
                {"integer", unmarked == sqlite_marked::integer ? c : "char(1) || 'i' || " + c});
        }
        branches.push_back({"text", unmarked == sqlite_marked::text
                                        ? sqlite_text_marks_of(c)
                                        : "char(1) || 't' || hex(" + c + ")"});
    }
    std::stable_partition(branches.begin(), branches.end(),
                          [first](const branch& b) { return b.type == first; });
    std::string out = "case typeof(" + c + ")";
    for (const branch& b : branches) out += " when '" + std::string(b.type) + "' then " + b.value;
    return out + " else " + (literal ? "quote(" + c + ")" : c) + " end";
}

// The query over sql (whose result is described) that reads the columns as
// whole_value_of says (the
// flags of column i at i), every column under its label. The columns are
// named by a list of the common table expression, which keeps the declared
// type and table of the columns read as they are. A line comment at the
// end of sql ends with its line.
std::string whole_reals_query(const std::string& sql, const result_buffers& described,
                              const std::vector<bool>& whole, const std::vector<bool>& literal,
                              const std::vector<value_marks>& blobs) {
    const wrapped_columns w =
        wrap_columns(described, whole.size() - 1, [&](std::size_t i, const std::string& c) {
            return whole_value_of(c, whole[i], literal[i], blobs[i],
                                  likely_class(described.cols[i].sql_type));
        });
    return "with \"vyx_reals\"(" + w.aliases + ") as (\n" + bare_query(sql) + "\n) select " +
           w.select + " from \"vyx_reals\"";
}

// The query that reads the table's columns as whole_value_of says, in the
// query itself; "" when a label it would give a column read so is the name
// of a column of the table. Such a column is labelled "vyx_" and its
// number: under a name of the table's, the WHERE and ORDER BY that follow
// would read the rewritten value (SQLite's ORDER BY takes a label first).
// The result columns take their labels back (restore_described_columns).
std::string whole_table_query(int dbnum, const sqlite_table_read& table,
                              const result_buffers& described, const std::vector<bool>& whole,
                              const std::vector<value_marks>& blobs) {
    std::string select;
    for (std::size_t i = 1; i < whole.size(); ++i) {
        const std::string c = quote_raw_name(user_naming_rules(), dbnum, table.columns[i - 1]);
        std::string item = c;
        if (whole[i] || blobs[i] != value_marks::none) {
            const std::string label = "vyx_" + std::to_string(i);
            for (const sqlite_column_classes& col : table.catalog)
                if (iequals(col.name, label)) return "";
            item = whole_value_of(c, whole[i], false, blobs[i],
                                  likely_class(described.cols[i].sql_type)) +
                   " as " + double_quoted(label);
        }
        select += (i > 1 ? ", " : "") + item;
    }
    return "select " + select + " from " + table.table_sql + table.rest;
}

// Whether the classes are one alone (NULL aside).
bool single_class(std::uint8_t classes) {
    const unsigned others = classes & ~unsigned{sqlite_class_null};
    return (others & (others - 1)) == 0;
}

// What the result column named name may hold, by the table's catalog.
std::uint8_t catalog_classes(const sqlite_table_read& table, const std::string& name) {
    for (const sqlite_column_classes& col : table.catalog)
        if (iequals(col.name, name)) return col.classes;
    return sqlite_class_any;
}

// Prepares stmt from wrapped, the query over sql, when it describes count
// columns as sql does: true. Else sql is not a query that stands inside
// another (a data-modifying WITH, SELECT INTO, a PRAGMA) and stmt is
// prepared from sql again, to run as it was written: false, and err says
// why when that fails (answer then holds the failed statement's
// diagnostics).
bool prepare_wrapped(int dbnum, int group, stmt_ptr& stmt, const std::string& sql,
                     std::string wrapped, int count, std::int32_t row_limit, const wait_ui* ui,
                     std::string& err, diag_answer& answer) {
    int wrapped_count = 0;
    if (prepare_sql(dbnum, group, stmt, wrapped, row_limit, false, ui, false, false, false, false)
            .empty() &&
        stmt && describe_result(dbnum, *stmt, wrapped_count).empty() && wrapped_count == count)
        return true;
    std::string again = sql;
    err = prepare_sql(dbnum, group, stmt, again, row_limit, false, ui, false, false, false, false,
                      nullptr, nullptr, &answer);
    return false;
}

}  // namespace

std::vector<described_column> read_dates_as_server_text(int dbnum, int group, stmt_ptr& stmt,
                                                        const std::string& sql,
                                                        std::int32_t row_limit, const wait_ui* ui,
                                                        std::string& err, diag_answer& answer) {
    err.clear();
    std::vector<described_column> kept;
    if (!stmt) return kept;
    int count = 0;
    if (!describe_result(dbnum, *stmt, count).empty() || count <= 0) return kept;
    std::vector<bool> as_text(static_cast<std::size_t>(count) + 1, false);
    for (int i = 1; i <= count; ++i) {
        const result_col& rc = stmt->result.cols[static_cast<std::size_t>(i)];
        if (rc.sql_type != SQL_DATE && rc.sql_type != SQL_TIMESTAMP) continue;
        as_text[static_cast<std::size_t>(i)] = true;
        kept.push_back({i, rc.name, rc.sql_type, rc.col_size, rc.digits});
    }
    if (kept.empty()) return kept;
    if (!prepare_wrapped(dbnum, group, stmt, sql, text_query(sql, stmt->result, as_text), count,
                         row_limit, ui, err, answer))
        kept.clear();
    return kept;
}

std::vector<described_column> read_sqlite_reals_whole(int dbnum, int group, stmt_ptr& stmt,
                                                      const std::string& sql,
                                                      std::int32_t row_limit, const wait_ui* ui,
                                                      std::string& err, diag_answer& answer,
                                                      bool literals, const sqlite_table_read* table,
                                                      bool shown) {
    err.clear();
    std::vector<described_column> kept;
    if (!stmt) return kept;
    int count = 0;
    if (!describe_result(dbnum, *stmt, count).empty() || count <= 0) return kept;
    // A table read as its caller built it, whose result has the table's
    // columns.
    if (literals || (table && (table->catalog.empty() ||
                               table->columns.size() != static_cast<std::size_t>(count))))
        table = nullptr;
    for (int i = 1; table && i <= count; ++i)
        if (!iequals(stmt->result.name(i), table->columns[static_cast<std::size_t>(i) - 1]))
            table = nullptr;
    std::vector<bool> whole(static_cast<std::size_t>(count) + 1, false);
    std::vector<bool> literal(whole.size(), false);
    std::vector<value_marks> blobs(whole.size(), value_marks::none);
    std::vector<bool> expressions(whole.size(), false);
    for (int i = 1; i <= count; ++i) {
        const result_col& rc = stmt->result.cols[static_cast<std::size_t>(i)];
        expressions[static_cast<std::size_t>(i)] =
            rc.sql_type == SQL_VARCHAR && sqlite_expression(stmt->handle(), i);
        // A column described as a text (of any length) may hold a text with
        // a NUL, which the driver reads only up to it: such a text comes as
        // its literal or marked (sqlite_text_marks_of).
        const bool text_column =
            rc.sql_type == SQL_VARCHAR || rc.sql_type == SQL_LONGVARCHAR || rc.sql_type == SQL_CHAR;
        const bool reals = may_hold_reals(rc.sql_type);
        const std::uint8_t classes = table ? catalog_classes(*table, rc.name) : sqlite_class_any;
        // A column the driver reads as a number, a truth value, a date or
        // bytes reads a value of another class in that kind's form (a text
        // as a number or no date, an integer's digits as bytes): where it
        // may hold more than one class (SQLite keeps a value of any class
        // in a column of BLOB, NUMERIC or INTEGER affinity), every value
        // comes marked with its class, or as its literal.
        const bool mixed = !text_column && !single_class(classes);
        if (!reals && !text_column && !mixed) continue;
        const bool is_whole = ((reals || mixed) && (classes & sqlite_class_real) != 0) ||
                              (literals && (text_column || mixed));
        // Blobs and integers come marked in every column described as a
        // text: SQLite keeps a blob as it is given in a column of TEXT
        // affinity (declared TEXT, CHAR ...), whose driver's text of it,
        // X'..', could not be told from a text spelled so.
        const bool kinds_marked =
            mixed || (text_column && (classes & (sqlite_class_blob | sqlite_class_integer)) != 0);
        const bool is_marked =
            !literals &&
            (mixed || (text_column && (kinds_marked || (classes & sqlite_class_text) != 0)));
        if (!is_whole && !is_marked) continue;
        whole[static_cast<std::size_t>(i)] = is_whole;
        literal[static_cast<std::size_t>(i)] = literals && (text_column || mixed);
        blobs[static_cast<std::size_t>(i)] = !is_marked     ? value_marks::none
                                             : kinds_marked ? value_marks::every_kind
                                                            : value_marks::texts;
        kept.push_back({i, rc.name, rc.sql_type, rc.col_size, rc.digits});
    }
    if (kept.empty()) return kept;
    // The classes that pass unmarked, by the types the query as written
    // describes (the rewritten one describes its columns anew).
    std::vector<sqlite_marked> unmarked(whole.size(), sqlite_marked::text);
    for (std::size_t i = 1; i < whole.size(); ++i)
        unmarked[i] =
            unmarked_class_of(whole[i], blobs[i], likely_class(stmt->result.cols[i].sql_type));
    std::vector<std::int16_t> scales;
    for (int i = 1; shown && i <= count; ++i) {
        if (scales.empty()) scales.assign(static_cast<std::size_t>(count) + 1, -1);
        scales[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(sqlite_declared_exact_scale(dbnum, stmt->handle(), i));
    }
    std::string query =
        table ? whole_table_query(dbnum, *table, stmt->result, whole, blobs) : std::string();
    if (query.empty()) query = whole_reals_query(sql, stmt->result, whole, literal, blobs);
    if (!prepare_wrapped(dbnum, group, stmt, sql, query, count, row_limit, ui, err, answer)) {
        kept.clear();
        return kept;
    }
    stmt->reals_in_full = std::move(whole);
    stmt->sqlite_literals = std::move(literal);
    stmt->blobs_marked.assign(blobs.size(), false);
    stmt->texts_marked.assign(blobs.size(), false);
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        stmt->blobs_marked[i] = blobs[i] == value_marks::every_kind;
        stmt->texts_marked[i] = blobs[i] == value_marks::texts;
    }
    stmt->unmarked_classes = std::move(unmarked);
    stmt->expressions = std::move(expressions);
    stmt->declared_scales = std::move(scales);
    return kept;
}

void restore_described_columns(result_buffers& result,
                               const std::vector<described_column>& columns) {
    for (const described_column& d : columns) {
        if (static_cast<std::size_t>(d.column) >= result.cols.size()) continue;
        result_col& rc = result.cols[static_cast<std::size_t>(d.column)];
        rc.name = d.name;
        rc.sql_type = d.sql_type;
        rc.col_size = d.col_size;
        rc.digits = d.digits;
        rc.display_scale = d.digits;
    }
}

}  // namespace vyx
