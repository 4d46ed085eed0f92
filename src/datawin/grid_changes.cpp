/*
 * Turns a grid row into the text of an UPDATE, DELETE or INSERT. find_key_columns runs first and
 * ties each key column to a grid column; gen_where then builds the row's condition, which the
 * caller hands to gen_update or gen_delete. Both also produce a count query on the same condition.
 * Cell text, NULL mark and cell type become literals in edit_literal, so SET items, conditions and
 * inserted values follow the same rules. An empty string means no statement can be built, so no
 * UPDATE or DELETE comes out without a WHERE. The SQLite functions only choose the storage class
 * of a typed text.
 */
#include "datawin/grid_changes.h"

#include <sqlext.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "core/conn_table.h"
#include "core/exact_numbers.h"
#include "core/options.h"
#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "exec/sqlite_column_classes.h"
#include "odbc/exact_values.h"
#include "odbc/value_text.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_literals.h"

namespace vyx {
namespace {

// ODBC 2 and ODBC 3 number the timestamp type differently, so edit_literal tests for both.
constexpr int sql_timestamp_odbc2 = 11, sql_type_timestamp = 93;
const std::string auto_marker = "(auto)";

// Gives 0 for an empty key, which gen_where takes as a key column the grid does not show.
std::int32_t grid_col_of_key(const platform::grid_model& grid, const std::string& key) {
    return key.empty() ? 0 : grid.find_column(key);
}

}  // namespace

// The grid column's key is the result column's number as text: key "3" gives &cols[3], wherever
// the column stands in the grid. The pointer goes into cols and holds only while that vector is
// not changed.
const result_col* result_col_of(const platform::grid_model& grid,
                                const std::vector<result_col>& cols, std::int32_t grid_col) {
    if (grid_col < 1 || grid_col > grid.col_count()) return nullptr;
    const std::string& key = grid.column(grid_col).key;
    // At most six digits and nothing else, so std::stoi can neither throw nor overflow.
    if (key.empty() || key.find_first_not_of("0123456789") != std::string::npos || key.size() > 6)
        return nullptr;
    const auto n = static_cast<std::size_t>(std::stoi(key));
    // Entry 0 of cols describes no column, so key "0" gives nullptr like a number past the end.
    return n >= 1 && n < cols.size() ? &cols[n] : nullptr;
}

const result_col* edit_result_col(const edit_source& src, std::int32_t grid_col) {
    return result_col_of(src.grid, src.cols, grid_col);
}

std::string held_value(const platform::grid_model& grid, std::int32_t row, std::int32_t col) {
    const std::string_view whole = grid.cell_whole_value(row, col);
    return std::string(whole.empty() ? grid.cell(row, col) : whole);
}

bool typed_null(const std::string& text) {
    // With an empty null display text the comparison is skipped; otherwise each empty value would
    // count as NULL.
    return is_null_text(text) || (!null_text.empty() && text == null_text);
}

std::string fetched_word_literal(int dbnum, const std::string& text, int sql_type) {
    // The empty result tells the caller to build the literal by the ordinary rules.
    if (!typed_null(text) && text != "(blank)") return "";
    return fetched_literal(dbnum, text, sql_type, "", false);
}

bool keeps_given_class(int dbnum, const std::string& declared) {
    return dbms_of(dbnum) == "?" && sqlite_affinity_of(declared) != sqlite_affinity::text;
}

namespace {

// An integer as SQLite writes one: 64 bits, no sign but a minus, no
// leading zero.
bool sqlite_integer_text(const std::string& text) {
    // from_chars refuses a plus sign, blanks and values past 64 bits. Writing the number back then
    // refuses what it does accept but SQLite would not write: "007" comes back as "7" and "-0" as
    // "0".
    long long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc{} && end == text.data() + text.size() && std::to_string(n) == text;
}

// The double a decimal number's text writes (no blanks, no hexadecimal,
// no words); false for any other text.
bool decimal_double(const std::string& text, double& d) {
    // The trim test is needed besides the numeric test, because a text with blanks around it must
    // not count as SQLite's own text of a number.
    if (text.empty() || trim_blanks(text) != text || !is_numeric_text(text)) return false;
    d = std::strtod(text.c_str(), nullptr);
    // A number too large for a double, such as "1e999", becomes infinity in strtod and is refused
    // here.
    return std::isfinite(d);
}

// A number written without what SQLite's text of a number never has: a
// plus sign, a leading zero before another digit ("007", "+1.5").
bool plain_number_text(const std::string& text) {
    // Skips a minus so that "-007" is judged like "007". "0" and "0.5" pass, since no digit
    // follows the zero.
    const std::size_t first = text.rfind('-', 0) == 0 ? 1 : 0;
    if (text.compare(first, 1, "+") == 0) return false;
    return !(text.compare(first, 1, "0") == 0 && text.size() > first + 1 &&
             std::isdigit(static_cast<unsigned char>(text[first + 1])));
}

typed_class real_class(double d) {
    typed_class c{SQL_DOUBLE, {}};
    real_literal_text(c.literal_text, d);
    return c;
}

}  // namespace

// A held cell first tries to keep its class; when the text does not fit, control falls through to
// the rules for a new value. Held integer 42 changed to "43" stays SQL_BIGINT, changed to "1.5"
// becomes SQL_DOUBLE, and changed to "abc" gets type 0.
typed_class sqlite_typed_class(const std::string& text, bool held, std::int16_t held_type) {
    double d = 0;
    if (held) {
        // These classes can hold any text, so the text is not looked at: "42" typed over a held
        // text stays a text.
        if (held_type == 0 || held_type == SQL_LONGVARBINARY || held_type == SQL_VARCHAR)
            return {held_type, {}};
        if (held_type == SQL_BIGINT && sqlite_integer_text(text)) return {SQL_BIGINT, {}};
        if (held_type == SQL_DOUBLE && decimal_double(text, d) && plain_number_text(text) &&
            double_keeps_text(d, text))
            return real_class(d);
    }
    // Must come before the REAL test, so that a whole number is an integer unless the cell held a
    // REAL.
    if (sqlite_integer_text(text)) return {SQL_BIGINT, {}};
    // Without a point or exponent the text is no REAL here. 9223372036854775808 is one past the
    // 64-bit range, fails the integer test and so stays the column's own rather than losing digits
    // as a double.
    if (text.find_first_of(".eE") == std::string::npos || !decimal_double(text, d)) return {};
    std::string shown;
    sqlite_real_driver_text(shown, d);
    typed_class c = real_class(d);
    // Either spelling is enough: the driver's text of the double or its full literal text. If
    // neither gives back what was typed, storing a REAL would change what the user sees.
    if (shown != text && c.literal_text != text) return {};
    return c;
}

bool sqlite_written_class(int dbnum, const std::string& declared, const std::string& text,
                          bool held, std::int16_t held_type, typed_class& c) {
    if (dbms_of(dbnum) != "?") return false;
    // TEXT affinity turns numbers into text anyway, so there only a held blob needs its class
    // kept.
    if (keeps_given_class(dbnum, declared))
        c = sqlite_typed_class(text, held, held_type);
    else
        c = {held && held_type == SQL_LONGVARBINARY ? held_type : std::int16_t{0}, {}};
    return true;
}

// The order of the tests matters: the NULL mark wins over the text, then texts that look like a
// null, then bit strings, then timestamps, and last the general literal rules. A value_type other
// than 0 replaces the column's type and also switches off the bit string case.
std::string edit_literal(const edit_source& src, std::int32_t grid_col, const std::string& text,
                         bool null, int value_type) {
    if (null) return "Null";
    const int dbnum = src.key.dbnum;
    const result_col* rc = edit_result_col(src, grid_col);
    const int type = value_type != 0 ? value_type : rc ? rc->sql_type : 0;
    const int len = rc ? rc->col_size : 0;
    // A value that only looks like a null text is a value.
    if (typed_null(text)) return fetched_word_literal(dbnum, text, type);
    // A bit string shows its digits, which a quoted text is not.
    if (rc && rc->read == exact_read::bits && value_type == 0)
        return bit_string_literal(dbnum, text);
    if (dbms_of(dbnum) == "O" && (type == sql_timestamp_odbc2 || type == sql_type_timestamp)) {
        if (iequals(text.substr(0, 3), "sys")) return text;
        return gen_to_date(dbnum, text, true);
    }
    // The display form is converted back first, because get_sql_literal gets the value and not its
    // formatted text.
    return get_sql_literal(dbnum, convert_disp_value(text, type, len, dbnum), type, 0, false,
                           false);
}

// The casts by read form come first, since they hold whatever sql_type says. Only then are
// floating types looked at.
key_sides key_condition_sides(int dbnum, const std::string& name, const std::string& literal,
                              int sql_type, exact_read read) {
    const std::string& dbms = dbms_of(dbnum);
    if (dbms == "P" && read == exact_read::money) return {"CAST(" + name + " AS numeric)", literal};
    if (read == exact_read::server_text) return {"CAST(" + name + " AS text)", literal};
    const bool floating = sql_type == SQL_FLOAT || sql_type == SQL_REAL || sql_type == SQL_DOUBLE;
    // A literal that is not a plain number, such as a quoted word, is compared as it is.
    if (!floating || !is_numeric_text(literal)) return {name, literal};
    if (sql_type != SQL_REAL) return {name, literal};
    // For 0.1 the condition becomes name = CAST(0.1 AS real), so both sides are rounded to the
    // same single. Compared as a double, the stored single would differ from 0.1 and the row would
    // not be found.
    if (dbms == "P") return {name, "CAST(" + literal + " AS real)"};
    if (dbms == "Y") return {name, "CAST(" + literal + " AS FLOAT)"};
    return {name, literal};
}

std::string gen_where(const edit_source& src, std::int32_t row) {
    std::string where;
    for (int i = 1; i <= src.key.key_count; ++i) {
        const std::int32_t col =
            grid_col_of_key(src.grid, src.key.key_cols[static_cast<std::size_t>(i)]);
        // Gives up the whole condition, even if earlier key columns were found: part of a key
        // could match other rows too.
        if (col == 0) return "";
        const std::string text = held_value(src.grid, row, col);
        const bool null = src.grid.cell_null(row, col);
        if (!where.empty()) where += " AND ";
        const std::string name = quote_raw_name(user_naming_rules(), src.key.dbnum,
                                                src.key.key_col_names[static_cast<std::size_t>(i)]);
        // "= Null" is never true in SQL, so a NULL key value needs its own form.
        if (null) {
            where += name + " is null ";
            continue;
        }
        const result_col* rc = edit_result_col(src, col);
        const int own = src.grid.cell_value_type(row, col);
        const int type = own != 0 ? own : rc ? rc->sql_type : 0;
        // Tried before edit_literal, which does not treat "(blank)" specially; a key cell fetched
        // with that text needs the literal of a fetched value.
        const std::string word = fetched_word_literal(src.key.dbnum, text, type);
        const key_sides sides = key_condition_sides(
            src.key.dbnum, name, word.empty() ? edit_literal(src, col, text, false, own) : word,
            type, rc ? rc->read : exact_read::as_type);
        where += sides.column + " = " + sides.value;
    }
    return where;
}

// The grid caption is used as the column name, so a caption in an editable grid must be the
// table's column name.
std::string gen_upd(const edit_source& src, std::int32_t grid_col, const std::string& text,
                    bool null, int value_type) {
    return quote_raw_name(user_naming_rules(), src.key.dbnum, src.grid.column(grid_col).caption) +
           "=" + edit_literal(src, grid_col, text, null, value_type);
}

// With cells 5 and NULL under captions a and b, the items are a=5 and b=Null, before any quoting
// of the names. The values are the row's current cells, while where is passed in, so the caller
// can build it from the key values as they were before the edit. count_sql is left as it was when
// the result is empty.
std::string gen_update(const edit_source& src, std::int32_t row,
                       const std::vector<std::int32_t>& grid_cols, const std::string& where,
                       std::string& count_sql) {
    if (where.empty() || grid_cols.empty()) return "";
    std::string items;
    for (std::int32_t col : grid_cols)
        items =
            append_sep(items,
                       gen_upd(src, col, held_value(src.grid, row, col),
                               src.grid.cell_null(row, col), src.grid.cell_value_type(row, col)),
                       ", ");
    const naming_rules names = user_naming_rules();
    const std::string table = sql_object_name(names, src.key.dbnum, src.key.upd_table);
    // Shares table and condition with the UPDATE, so the count is of the rows the UPDATE would
    // match.
    count_sql = "select count(*) from " + table + " WHERE " + where;
    return "UPDATE " + table + " SET " + items + " WHERE " + where;
}

std::string gen_delete(const edit_source& src, const std::string& where, std::string& count_sql) {
    if (where.empty()) return "";
    const naming_rules names = user_naming_rules();
    const std::string table = sql_object_name(names, src.key.dbnum, src.key.upd_table);
    count_sql = "select count(*) from " + table + " WHERE " + where;
    return "DELETE FROM " + table + " WHERE " + where;
}

std::string gen_insert(const edit_source& src, std::int32_t row) {
    std::string names, values;
    for (std::int32_t col = 1; col <= src.grid.col_count(); ++col) {
        const std::string text = held_value(src.grid, row, col);
        const bool null = src.grid.cell_null(row, col);
        // A left-out column gets its default or generated value from the database. The NULL mark
        // is tested first, so a marked cell is sent even if its text is empty.
        if (!null && (text.empty() || text == auto_marker)) continue;
        names = append_sep(
            names, quote_raw_name(user_naming_rules(), src.key.dbnum, src.grid.column(col).caption),
            ", ");
        // Names and values grow in the same pass, which keeps them paired. Cells 5, empty and NULL
        // under a, b and c give (a, c) and (5, Null), before any quoting.
        values = append_sep(
            values, edit_literal(src, col, text, null, src.grid.cell_value_type(row, col)), ", ");
    }
    if (names.empty()) return "";
    return "INSERT INTO " + sql_object_name(user_naming_rules(), src.key.dbnum, src.key.upd_table) +
           "(" + names + ") VALUES (" + values + ")";
}

// Fills key_cols, which gen_where depends on, so it has to run again when the grid's columns
// change. It stops at the first missing column, and the entries after that keep their earlier
// values.
bool find_key_columns(edit_key& key, const platform::grid_model& grid, std::string& missing) {
    for (int i = 1; i <= key.key_count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Cleared first so that a key from an earlier grid cannot pass as found.
        key.key_cols[k].clear();
        for (std::int32_t col = 1; col <= grid.col_count(); ++col)
            if (iequals(grid.column(col).caption, key.key_col_names[k])) {
                key.key_cols[k] = grid.column(col).key;
                // With two columns of the same caption the leftmost is taken.
                break;
            }
        if (key.key_cols[k].empty()) {
            missing = key.key_col_names[k];
            return false;
        }
    }
    return true;
}

}  // namespace vyx
