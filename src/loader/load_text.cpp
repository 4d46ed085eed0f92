/*
 * Turns the options and values of a load into the texts the load works with: a complaint about
 * unusable options, INSERT and UPDATE statements, literals, column types and the closing message.
 * Scanning a file pairs classify_value, which gives a class, width and scale for one value, with
 * file_col_type, which makes a type text of them. For numbers, number_uptake_of judges the target
 * column, takes_number tests a value against that result, and number_for gives the form to bind.
 * The statement builders share load_param_marker, so both treat a column's marker alike. Nothing
 * is kept between calls; connection settings come from the conns table.
 */
#include "loader/load_text.h"

#include <sql.h>
#include <sqlext.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/exact_numbers.h"
#include "core/external_editor.h"
#include "core/files.h"
#include "core/host.h"
#include "core/names.h"
#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "exec/sqlite_column_classes.h"
#include "loader/load_options.h"
#include "odbc/parameters.h"
#include "odbc/value_text.h"
#include "output/spec_text.h"
#include "sqltext/sql_literals.h"
#include "sqltext/sqlite_reals.h"
#include "sqltext/type_list.h"

namespace vyx {

namespace {

// Source and target name the same table: the same connection, and the same
// owner and name as the target DBMS resolves them (letter case does not
// count unless a part is quoted).
bool same_table(const naming_rules& names, const load_options& o) {
    // A connection number of 0, or two different numbers, leaves only the texts as typed to
    // compare: connection names without regard to letter case, table names exactly.
    const int target = find_dbs(o.dbs), source = find_dbs(o.fromdbs);
    if (target == 0 || target != source) return iequals(o.dbs, o.fromdbs) && o.tab == o.fromtab;
    std::string owner1, name1, cat1, owner2, name2, cat2;
    split_qualified_name(names, target, o.tab, owner1, name1, false, cat1);
    split_qualified_name(names, target, o.fromtab, owner2, name2, false, cat2);
    auto same = [](const std::string& a, const std::string& b) {
        const bool quoted = a.find('"') != std::string::npos || b.find('"') != std::string::npos;
        return quoted ? a == b : iequals(a, b);
    };
    // An owner missing on either side matches whatever the other side has, so T and abc.T on one
    // connection count as the same table and the load is refused.
    return same(name1, name2) && (owner1.empty() || owner2.empty() || same(owner1, owner2));
}

// An empty text is not a number here, which makes is_date_form refuse a date with a missing part
// such as 2024--05.
bool all_digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // The cast above matters: isdigit is undefined for a negative char, which a non-ASCII byte can
    // be.
    return true;
}

// A date in one of the forms yyyy-mm-dd, yyyy/mm/dd, dd-mm-yyyy,
// dd/mm/yyyy, dd.mm.yyyy (month and day either way round in the last ones).
bool is_date_form(const std::string& text) {
    std::string parts[3];
    int n = 0;
    char sep = 0;
    // The first separator found fixes the one to expect, so 2024-05/01 is refused. The count is
    // tested before the next part is written, which keeps the index within the three parts.
    for (char c : text) {
        if (c == '-' || c == '/' || c == '.') {
            if (sep != 0 && c != sep) return false;
            sep = c;
            if (++n > 2) return false;
        } else {
            parts[n] += c;
        }
    }
    if (n != 2) return false;
    // At most four digits a part also keeps std::stoi below from overflowing and throwing.
    for (const std::string& p : parts)
        if (!all_digits(p) || p.size() > 4) return false;
    int y = 0, a = 0, b = 0;
    // The part with four digits is the year. From here a is the month and b the day, whichever
    // order they were written in.
    if (parts[0].size() == 4) {
        y = std::stoi(parts[0]);
        a = std::stoi(parts[1]);
        b = std::stoi(parts[2]);
    } else if (parts[2].size() == 4) {
        y = std::stoi(parts[2]);
        a = std::stoi(parts[1]);
        b = std::stoi(parts[0]);
        // Day first is the default reading: 03/04/2024 gives month 4, day 3. Only an impossible
        // month turns it round: 12/25/2024 gives a=25, b=12, swapped to month 12, day 25.
        if (a > 12) std::swap(a, b);
    } else {
        return false;
    }
    // This tests the form, not the calendar: the day is held against 31 whatever the month, so
    // 2024-02-31 passes.
    return y > 0 && a >= 1 && a <= 12 && b >= 1 && b <= 31;
}

// The ODBC codes of date, time and timestamp, in both numberings: 9 to 11 of ODBC 2 and 91 to 93
// of ODBC 3.
bool is_date_code(int code) {
    return code == 9 || code == 10 || code == 11 || code == 91 || code == 92 || code == 93;
}

}  // namespace

std::string load_file_missing(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw on a path that cannot be examined; it returns false,
    // and the existence test below decides.
    if (std::filesystem::is_directory(path, ec)) return "File " + path + " is a folder, not a file";
    if (!fileexists(path)) return "File " + path + " does not exist";
    return "";
}

namespace {

// True when the file begins as a zip archive does, as every .xlsx workbook
// does: its bytes read as text would load rows of binary noise.
bool is_workbook_file(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened is merely reported as no workbook, so this check raises no
    // complaint of its own.
    if (!f) return false;
    char head[4] = {};
    // A file shorter than four bytes fails the count before its bytes are compared. The length is
    // given to the string because head has no terminating zero.
    const bool zip = std::fread(head, 1, 4, f) == 4 && std::string(head, 4) == "PK\x03\x04";
    std::fclose(f);
    return zip;
}

}  // namespace

// The order of the tests is the order of the messages, and later tests lean on earlier ones: the
// file is known to exist before its first bytes are read, and the source table has a name before
// it is compared with the target.
std::string check_load_options(const naming_rules& names, const load_options& o) {
    const bool file = o.source == "F" || o.source == "X";
    if (o.tab.empty()) return "No table specified";
    if (file && o.filename.empty()) return "No filename was specified";
    if (file) {
        if (std::string why = load_file_missing(o.filename); !why.empty()) return why;
    }
    // Only a text load looks for the zip signature; for source X a workbook is what is expected.
    if (o.source == "F" && is_workbook_file(o.filename))
        return "File " + o.filename +
               " is a workbook, not a text file: load it with source=excel and the sheet to "
               "read (sheet=)";
    if (o.source == "X" && o.sheet.empty()) return "No Worksheet specified";
    if (o.source == "F" && o.delim.empty()) return "No delimiter specified";
    if (o.source == "T" && o.fromtab.empty()) return "No source table name was specified";
    if (o.source == "T" && same_table(names, o)) return "Source and target tables are the same";
    if (o.source == "Q" && o.querytext.empty()) return "No query text was specified";
    return "";
}

std::string load_counts_text(bool insert_phase, bool update_phase, std::int32_t loaded,
                             std::int32_t updated, std::int32_t dups, std::int32_t errors,
                             std::int32_t not_found, std::int32_t blanks) {
    // Dups and rows not found are each shown only when their phase runs alone. An insert with 10
    // loaded, 2 dups and no errors gives "Loaded OK=10. Dups rejected=2. Other error=0"; with both
    // phases on, neither count appears.
    std::string t;
    if (insert_phase) t = "Loaded OK=" + std::to_string(loaded);
    if (update_phase)
        t += (t.empty() ? "" : ". ") + std::string("Updated OK=") + std::to_string(updated);
    if (insert_phase && !update_phase) t += ". Dups rejected=" + std::to_string(dups);
    if (update_phase && !insert_phase) t += ". Rows not found=" + std::to_string(not_found);
    t += ". Other error=" + std::to_string(errors);
    if (blanks > 0) t += ". Blank lines ignored=" + std::to_string(blanks);
    return t;
}

std::string load_param_marker(int dbnum, const std::string& type_text, bool todate) {
    const std::string dbms = dbms_of(dbnum);
    if (dbms == "O" && todate && iequals(type_text, "DATE")) {
        std::string fmt = conns[dbnum].date_fmt + " " + conns[dbnum].time_fmt;
        // Rewrites the connection's format in Oracle's elements, where minutes are mi and a
        // 24-hour clock is hh24: "dd-mmm-yyyy hh:nn:ss" becomes "dd-mon-yyyy hh24:mi:ss".
        fmt = replace_all(replace_all(replace_all(fmt, "mmm", "mon"), "nn", "mi"), "hh", "hh24");
        return "TO_DATE(?,'" + fmt + "')";
    }
    if (dbms == "E") {
        // The type list is searched by the name without its length, while the convert keeps the
        // full type: decimal(10,2) is looked up as decimal and can give
        // "convert(decimal(10,2),?)". A type not found in the list gets the plain marker.
        const std::string base = type_text.substr(0, type_text.find('('));
        const int group = conns[dbnum].profile_group;
        if (find_type_index(group, base) > 0 && type_needs_no_quotes(group, base))
            return "convert(" + type_text + ",?)";
    }
    return "?";
}

std::string load_gen_insert_sql(int dbnum, const std::string& table_sql, const std::string& columns,
                                int col_count, const std::vector<std::string>& types, int rows,
                                bool todate) {
    std::string group = "(";
    for (int i = 1; i <= col_count; ++i) {
        if (i > 1) group += ",";
        // Element 0 of types is unused. A column past the end of the list gets a plain "?", so a
        // short list still yields one marker per column.
        group += static_cast<size_t>(i) < types.size() ? load_param_marker(dbnum, types[i], todate)
                                                       : "?";
    }
    group += ")";
    std::string sql = "insert into " + table_sql + " (" + columns + ") values";
    if (rows == 0) return sql + "(";
    // Reserves room for all groups and their commas at once, since a statement of many rows would
    // otherwise be reallocated repeatedly while it grows.
    sql.reserve(sql.size() + (group.size() + 1) * static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) sql += (r ? "," : "") + group;
    return sql;
}

std::string load_gen_upd_sql(int dbnum, const std::string& table_sql,
                             const std::vector<std::string>& names, const std::vector<int>& keys,
                             const std::vector<std::string>& types, std::vector<int>& order,
                             bool todate) {
    // Cleared before the first return, so a caller that gets "" finds no positions left from an
    // earlier statement.
    order.clear();
    if (keys.empty()) return "";
    std::string set_list, where_list;
    std::vector<int> key_order;
    // Columns are numbered from 1, and the entries of keys are such numbers. With columns A, B, C
    // and key 2, A and C go to the set list and B to the where list.
    for (size_t i = 1; i < names.size(); ++i) {
        const std::string marker =
            i < types.size() ? load_param_marker(dbnum, types[i], todate) : "?";
        const std::string item = names[i] + "=" + marker;
        bool is_key = false;
        for (int k : keys) is_key = is_key || static_cast<size_t>(k) == i;
        if (is_key) {
            where_list += (where_list.empty() ? "" : " and ") + item;
            key_order.push_back(static_cast<int>(i));
        } else {
            set_list += (set_list.empty() ? "" : ", ") + item;
            order.push_back(static_cast<int>(i));
        }
    }
    // Every column is a key, which leaves nothing to set.
    if (set_list.empty()) {
        order.clear();
        return "";
    }
    // Key positions go last because the where markers follow the set markers. In the A, B, C case
    // order becomes 1, 3, 2; values bound in any other order would land in the wrong columns.
    order.insert(order.end(), key_order.begin(), key_order.end());
    return "update " + table_sql + " set " + set_list + " where " + where_list;
}

// Both texts go in unchanged, so the table must already be written as SQL.
std::string load_identity_sql(const std::string& table, const std::string& word) {
    return "set identity_insert " + table + " " + word;
}

bool takes_numbers(const std::string& dbms, const std::string& declared) {
    return dbms == "?" && sqlite_affinity_of(declared) != sqlite_affinity::text;
}

namespace {

// The type's name in lower case without its length, precision or
// attributes: "int(11) unsigned" is "int".
std::string bare_type_name(const std::string& type_name) {
    // Cutting at the parenthesis also drops whatever follows it; the loop below serves names
    // without a length, such as "int unsigned". "double precision" keeps both its words.
    std::string t = to_lower(trim_blanks(type_name.substr(0, type_name.find('('))));
    for (const char* attribute : {" unsigned", " signed", " zerofill"})
        if (const auto at = t.find(attribute); at != std::string::npos) t.erase(at);
    return t;
}

bool is_one_of(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

}  // namespace

number_uptake number_uptake_of(const std::string& dbms, const std::string& type_name, int sql_type,
                               bool is_unsigned, bool plain, const std::string* declared) {
    if (dbms == "?")
        return declared && takes_numbers(dbms, *declared) ? number_uptake::all
                                                          : number_uptake::none;
    // Unsigned is looked for in the driver's flag and in the type name, and either one is enough
    // to fall back to texts.
    if ((dbms != "P" && dbms != "Y") || is_unsigned || !plain ||
        to_lower(type_name).find("unsigned") != std::string::npos)
        return number_uptake::none;
    const std::string name = bare_type_name(type_name);
    const bool pg = dbms == "P";
    // The name and the ODBC type must agree before a number is bound as one. A type the driver
    // describes as an integer but whose name is not listed, such as year, therefore takes texts.
    const bool integer_name =
        pg ? is_one_of(name,
                       {"smallint", "integer", "bigint", "int", "int2", "int4", "int8",
                        "smallserial", "serial", "bigserial", "serial2", "serial4", "serial8"})
           : is_one_of(name,
                       {"tinyint", "smallint", "mediumint", "int", "integer", "bigint", "int1",
                        "int2", "int3", "int4", "int8", "middleint", "bool", "boolean"});
    const bool float_name =
        pg ? is_one_of(name, {"real", "float4", "float8", "double precision", "float"})
           : is_one_of(name, {"float", "double", "double precision", "real", "float4", "float8"});
    // The names only say that a column is floating-point; the ODBC type tells its size. SQL_FLOAT
    // stands with SQL_DOUBLE because in ODBC it is a double-precision type, and SQL_REAL is the
    // single one.
    switch (sql_type) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
            return integer_name ? number_uptake::integers : number_uptake::none;
        case SQL_REAL:
            return float_name ? number_uptake::singles : number_uptake::none;
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return float_name ? number_uptake::reals : number_uptake::none;
        default:
            return number_uptake::none;
    }
}

bool takes_number(number_uptake uptake, const native_value& number) {
    using k = native_value::kind;
    if (number.what == k::none || uptake == number_uptake::none) return false;
    if (uptake == number_uptake::all) return true;
    // An integer for a floating-point column is refused here and so goes as its text.
    if (number.what == k::integer) return uptake == number_uptake::integers;
    // Reached only by floats and doubles, and after the uptake "all" has returned, so an SQLite
    // column still takes an infinity as a number.
    if (!std::isfinite(number.real)) return false;
    // A double into a float column would be rounded twice, from its text
    // to a double and from that to a float, where its text is rounded once.
    return uptake == number_uptake::reals ||
           (uptake == number_uptake::singles && number.what == k::single);
}

native_value number_for(number_uptake uptake, const native_value& number) {
    if (uptake != number_uptake::singles || number.what != native_value::kind::single)
        return number;
    // Widening a float to a double is exact, so only the kind changes. The float nearest 0.1 goes
    // as about 0.100000001490116, which rounds back to that same float.
    return {native_value::kind::real, 0, number.real};
}

std::string load_number_literal(int dbnum, const native_value& number, const std::string& text) {
    if (number.what == native_value::kind::none) return "";
    if (number.what == native_value::kind::integer) return std::to_string(number.integer);
    const double d = native_double(number, text);
    if (std::isnan(d)) return "";
    // 9e999 lies past the largest double, about 1.8e308, so SQLite reads it as an infinity.
    if (std::isinf(d)) return d < 0 ? "-9e999" : "9e999";
    std::string out;
    real_literal_text(out, d);
    if (literal_syntax_of(dbnum) != literal_syntax::sqlite) return out;
    std::string exact = sqlite_exact_literal(out);
    // An empty result means there is no special form to use, and the shortest text goes as it is.
    return exact.empty() ? out : exact;
}

std::string load_literal(int dbnum, const std::string& value, bool is_null, int type_code,
                         bool todate) {
    // The null flag is tested first and alone yields the bare Null; a value that merely spells
    // null is quoted below.
    if (is_null) return "Null";
    // A text that the literal builder reads as a word of its own ("(blank)",
    // "NULL") is data here.
    if (value == "(blank)" || iequals(value, "null") || value == "(null)")
        return quote_literal(dbnum, value);
    if (is_date_code(type_code)) {
        // Only a value that starts with a digit and holds no quote reaches the literal builder as
        // a date. A word such as today in a date column is quoted as data, and the server judges
        // it.
        const bool date_form = !value.empty() &&
                               std::isdigit(static_cast<unsigned char>(value[0])) &&
                               value.find('\'') == std::string::npos;
        return date_form ? get_sql_literal(dbnum, value, type_code, 0, todate, false)
                         : quote_literal(dbnum, value);
    }
    return get_sql_literal(dbnum, value, type_code, 0, todate, false);
}

void classify_value(std::string& value, std::string& cls, int& width, int& scale) {
    // The caller's own string is shortened, so the value it goes on using has lost its trailing
    // blanks too. Leading blanks stay and count in the width of a text.
    value = rtrim_blanks(value);
    cls.clear();
    width = 0;
    scale = 0;
    if (trim_blanks(value).empty() || iequals(value, "null") || value == "(null)") return;
    // Numbers are tested before dates, so a text that passes as a number is never classed as a
    // date.
    if (is_numeric_text(value)) {
        const std::string v = trim_blanks(value);
        // A number written with an exponent is a floating-point one: its
        // characters say nothing of the digits a decimal would need, its
        // width is the number of its significant digits.
        exact_number n;
        if (v.find_first_of("eE") != std::string::npos && parse_exact(v, n)) {
            cls = "F";
            width = static_cast<int>(n.digits.size());
            return;
        }
        cls = "N";
        // Width counts the characters before the point and scale those after it: 12.50 gives 2 and
        // 2. A sign is counted as well, so -12.5 gives 3 and 1.
        const size_t dot = v.find('.');
        if (dot == std::string::npos) {
            width = static_cast<int>(v.size());
        } else {
            width = static_cast<int>(dot);
            scale = static_cast<int>(v.size() - dot - 1);
        }
        return;
    }
    cls = "C";
    width = static_cast<int>(value.size());
    // Ten characters is the longest date form. "2024-05-01 10:30" is S because its first ten
    // characters are a date; "1-2-2024 10:30" stays C, as its first ten run into the time.
    if (value.size() <= 10 && is_date_form(value))
        cls = "D";
    else if (value.size() > 10 && is_date_form(value.substr(0, 10)))
        cls = "S";
}

std::string file_col_type(const std::string& dbms_type, const std::string& cls, int width,
                          int scale) {
    const std::string& d = dbms_type;
    // Numbers with an exponent take the target's double, unless some
    // number of the column has more digits than a double keeps (15): the
    // target's decimal of any precision then (SQLite's text of the digits),
    // which holds what it can; a number it would round is refused.
    if (cls == "F" && width + scale > 15) {
        if (d == "P") return "NUMERIC";
        if (d == "?") return "TEXT";
        if (d == "Y") return "DECIMAL(65,30)";
        // Goes one level deep only, since class N passes both F branches.
        return file_col_type(d, "N", width, scale);
    }
    if (cls == "F") {
        if (d == "P") return "DOUBLE PRECISION";
        if (d == "?") return "REAL";
        return d == "O" || d == "S" || d == "M" ? "FLOAT" : "DOUBLE";
    }
    // Whole numbers become BIGINT or a decimal, which keep every digit (a
    // DOUBLE keeps 15 of them); PostgreSQL knows neither DOUBLE nor
    // DATETIME: dates become DATE and TIMESTAMP there.
    if ((d == "P" || d == "Y") && cls == "N" && scale == 0 && width >= 5)
        return width <= 18 ? "BIGINT" : "DECIMAL(" + std::to_string(width) + ",0)";
    if (d == "P" && (cls == "D" || cls == "S")) return cls == "D" ? "DATE" : "TIMESTAMP";
    // SQLite keeps a value by the affinity of its column's type: under
    // DECIMAL (numeric affinity) a whole real such as 8.0 is stored as the
    // integer 8, under DOUBLE (real affinity) a whole number becomes a real.
    // A number of more digits than a 64-bit integer or a REAL keeps is kept
    // as its text.
    if (d == "?" && cls == "N")
        return !sqlite_keeps_exact(width + scale, scale) ? "TEXT" : scale > 0 ? "REAL" : "INTEGER";
    // PostgreSQL and MariaDB come this far only with widths under 5, and SQLite not at all, since
    // the returns above have taken their other whole numbers.
    if (cls == "N" && scale == 0) return width < 5 ? "INTEGER" : d == "M" ? "DECIMAL" : "DOUBLE";
    if (cls == "N") {
        if (d == "A") return "NUMBER";
        if (d == "M") return "DECIMAL";
        // Precision is the digits on both sides of the point together: width 2 and scale 2, from
        // 12.50, give DECIMAL(4,2).
        return "DECIMAL(" + std::to_string(width + scale) + "," + std::to_string(scale) + ")";
    }
    if (cls == "C") return (d == "O" ? "VARCHAR2(" : "VARCHAR(") + std::to_string(width) + ")";
    const bool db2 = d == "D" || d == "3" || d == "4";
    if (cls == "D") return db2 || d == "O" ? "DATE" : "DATETIME";
    // Oracle's TIMESTAMP takes a date with a time; its DATETIME does not exist.
    if (cls == "S") return db2 || d == "O" ? "TIMESTAMP" : "DATETIME";
    // The blank class ends here: a column in which no value showed a class has no type to offer,
    // and the caller gets "".
    return "";
}

std::vector<std::string> split_load_list(const std::string& text, char sep) {
    return spec_text::name_items(text, sep);
}

void load_end_msg(const std::string& text, msg_icon icon, const std::string& report) {
    // The comparison is with this exact wording, so a cancelled load whose text differs would
    // bring up a message.
    if (text.empty() || text == "Load cancelled") return;
    // Any other icon becomes a warning, which leaves the test below only information to tell apart
    // from the rest.
    if (icon != msg_icon::error && icon != msg_icon::information) icon = msg_icon::warning;
    // The file's length is asked for only when a report is named, and an empty report brings no
    // question.
    if (icon != msg_icon::information && !report.empty() && file_len(report) > 0) {
        if (ask(text + "\r\nDo you want to view the error report (see the Error Handling tab for "
                       "the error reports)?",
                msg_buttons::yes_no, msg_answer::no, icon) == msg_answer::yes)
            edit_file(report);
        // The question already showed the text, so returning here keeps it from appearing a second
        // time.
        return;
    }
    msgbox(text, icon);
}

}  // namespace vyx
