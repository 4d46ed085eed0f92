/*
 * Turns one edited row into an Insert, Update or Delete statement, runs it, and converts values
 * between their shown and SQL forms. load_row_items makes an item per column that keeps the
 * fetched value beside the edited one. The edited value goes into SET or VALUES and the fetched
 * one into the condition, so a changed key column still finds its old row. The tick flag picks the
 * Where columns, or the columns of an insert; upd picks the SET columns. The build functions fill
 * a row_statement, and run_row_statement executes it and undoes an update or delete that reaches
 * several rows where it can.
 */
#include "datawin/row_stmts.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/history_entry.h"
#include "core/host.h"
#include "core/names.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/plural_text.h"
#include "core/splitters.h"
#include "core/sql_lines.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "datawin/apply_changes.h"
#include "datawin/grid_changes.h"
#include "exec/do_sql.h"
#include "exec/parm_lists.h"
#include "exec/query_runners.h"
#include "odbc/exact_values.h"
#include "odbc/parameters.h"
#include "odbc/strict_session.h"
#include "odbc/value_text.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_literals.h"
#include "sqltext/sql_types.h"

namespace vyx {
namespace {

// ODBC type codes. Dates and times are compared here by their ODBC 2 codes, 9 to 11, and not by
// the 91 to 93 of ODBC 3.
constexpr int sql_date = 9, sql_time = 10, sql_timestamp = 11, sql_bit = -7, sql_varbinary = -3;

std::string column_name(const row_context& ctx, const row_item& item) {
    return quote_raw_name(user_naming_rules(), ctx.dbnum, item.col.table_col);
}

// The SQL type of the value an item was loaded with.
int fetched_type_of(const row_item& item) {
    // Zero means that the value had no type of its own: load_row_items fills fetched_type only
    // when the cell's type differs from the column's.
    return item.fetched_type != 0 ? item.fetched_type : item.col.sql_type;
}

// The literal of the text an item was loaded with: a fetched text is never
// a NULL, whatever it reads.
std::string fetched_text_literal(const row_context& ctx, const row_item& item) {
    const int type = fetched_type_of(item);
    // A bit string shows its digits, which a quoted text is not.
    if (item.col.read == exact_read::bits && item.fetched_type == 0)
        return bit_string_literal(ctx.dbnum, item.fetched);
    // A text that reads as the words for NULL or the empty string (the JSON
    // null, a name "Null") is that text.
    if (std::string word = fetched_word_literal(ctx.dbnum, item.fetched, type); !word.empty())
        return word;
    const std::string v = convert_disp_value(item.fetched, type, item.col.length, ctx.dbnum);
    if (v == "?") return v;
    std::string lit = get_sql_literal(ctx.dbnum, v, type, 0, false, false);
    // get_sql_literal can read certain texts as NULL or as the empty string. Here the text is
    // known to be real data, so it is quoted as it stands: "(blank)" becomes a literal with those
    // seven characters.
    if (lit == "Null" || (v == "(blank)" && lit == "''")) lit = quote_literal(ctx.dbnum, v);
    return lit;
}

// The value expression of an item in SET or VALUES; raises parmno for "?"
// and for a file value, whose line is added to out.
std::string value_expr(const row_context& ctx, const row_item& item, int& parmno,
                       row_statement& out) {
    // A file comes before all other cases, since item.value then holds only the marker and the
    // path. The number is raised before use, so the first parameter is 1.
    if (!item.file.empty()) {
        ++parmno;
        const std::string line = gen_parms_line(parmno, file_value_marker + item.file,
                                                dbms_of(ctx.dbnum), item.col.type_text);
        // The path is kept twice: in files, from which run_row_statement presets the parameter,
        // and as a line of text in parms_lines.
        out.files.push_back({parmno, item.file, line});
        out.parms_lines += line + crlf;
        return "?";
    }
    // With quotes shown, the value is already SQL text, so it goes in unchanged; a function call
    // typed by the user stays a call.
    if (ctx.show_quotes) return item.value;
    if (item.value == "?") {
        ++parmno;
        return "?";
    }
    if (ctx.to_date && item.col.sql_type == sql_timestamp)
        return gen_to_date(ctx.dbnum, item.value, true);
    // A value left as the row was loaded (a copied row) is that value: a
    // text that reads "NULL" or "(blank)" stays that text.
    if (!item.fetched_null && item.file.empty() && item.value == item.fetched)
        return fetched_text_literal(ctx, item);
    // A typed NULL must pass on to typed_row_literal, which writes it as Null; as a bit string it
    // would become a value.
    if (item.col.read == exact_read::bits && !typed_null(item.value))
        return bit_string_literal(ctx.dbnum, item.value);
    return typed_row_literal(ctx.dbnum, item, item.value);
}

// The condition value of an item from the row as loaded.
std::string where_literal(const row_context& ctx, const row_item& item) {
    // The spelling matters: build_row_where compares the result with exactly "Null" to choose "is"
    // over "=".
    if (item.fetched_null) return "Null";
    if (ctx.to_date && item.col.sql_type == sql_timestamp)
        return gen_to_date(ctx.dbnum, item.fetched, true);
    return fetched_text_literal(ctx, item);
}

// Gives the current local time in the connection's format. Any type other than date or time gets a
// full timestamp.
std::string today_text(int dbnum, int type) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    SQL_TIMESTAMP_STRUCT ts{};
    // The C library counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    ts.year = static_cast<SQLSMALLINT>(tm.tm_year + 1900);
    ts.month = static_cast<SQLUSMALLINT>(tm.tm_mon + 1);
    ts.day = static_cast<SQLUSMALLINT>(tm.tm_mday);
    ts.hour = static_cast<SQLUSMALLINT>(tm.tm_hour);
    ts.minute = static_cast<SQLUSMALLINT>(tm.tm_min);
    ts.second = static_cast<SQLUSMALLINT>(tm.tm_sec);
    if (type == sql_date) {
        SQL_DATE_STRUCT d{ts.year, ts.month, ts.day};
        return format_date_rec(d, true, dbnum);
    }
    if (type == sql_time) {
        SQL_TIME_STRUCT tt{ts.hour, ts.minute, ts.second};
        return format_time_rec(tt, true, dbnum);
    }
    return format_timestamp_rec(ts, true, 0, 0, dbnum, true);
}

// A catalog default as the value it gives: a quoted literal without its
// quotes (PostgreSQL adds a cast, 'abc'::character varying, which goes
// too); any other default (a number, an expression) as it stands.
std::string default_text(const std::string& def) {
    // Only a text that begins with a quote can be a quoted literal; a number, an expression or a
    // single character goes back whole.
    if (def.size() < 2 || def.front() != '\'') return def;
    std::string out;
    for (std::size_t i = 1; i < def.size(); ++i) {
        if (def[i] != '\'') {
            out += def[i];
            continue;
        }
        // A doubled quote inside the literal stands for one quote and does not end it.
        // 'it''s'::text therefore gives it's, and '' gives an empty text.
        if (i + 1 < def.size() && def[i + 1] == '\'') {
            out += '\'';
            ++i;
            continue;
        }
        const std::string rest = def.substr(i + 1);
        // After the closing quote only the end or a cast may follow. Anything else, as in 'a' ||
        // 'b', makes the default an expression, which is returned whole.
        return rest.empty() || rest.rfind("::", 0) == 0 ? out : def;
    }
    return strip_enclosing(def, '\'');
}

// The unchanged-row check of UPDATE and DELETE: a warning for none, an
// undo for more than one.
row_run_result check_rows(const sql_call& c, row_mode mode, std::int32_t count, undo_scope* undo) {
    row_run_result r;
    r.rows = count;
    r.msg = c.msg;
    const bool upd = mode == row_mode::update;
    // The warnings leave before ok is set, and run_row_statement keeps the change only when ok is
    // true.
    if (count == 0) {
        r.msg = std::string("Warning - row could not be ") + (upd ? "updated" : "deleted") +
                " as could not be found. No row was " + (upd ? "changed." : "deleted.");
        return r;
    }
    if (count > 1) {
        const std::string n = std::to_string(count);
        // The wording depends on whether the change can still be taken back: with an active undo
        // it is aborted, otherwise the message says that the rows have been changed.
        if (undo && undo->active()) {
            const std::string err = undo->finish(false);
            r.msg =
                "Error: this will change " + n + " rows. Your key is not unique. Change aborted.";
            // A failure of the undo itself is added below the message, so the user learns that the
            // abort had trouble.
            if (!err.empty()) r.msg += crlf + err;
        } else {
            r.msg = "Error. " + n + " rows were " + (upd ? "updated" : "deleted") +
                    ". Your key is not unique.";
        }
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace

// Makes the literal for a value as typed: the words for NULL give Null, anything else a literal of
// the given SQL type.
std::string row_literal(int dbnum, const std::string& value, int sql_type) {
    if (typed_null(value)) return "Null";
    return get_sql_literal(dbnum, value, sql_type, 0, false, false);
}

// An SQLite column can hold values of other types than it declares, so the literal follows the
// class the value would be written with when sqlite_written_class finds one. For a NULL, or when
// no class is found, the column's own type decides. A literal_text, when given, replaces the typed
// value.
std::string typed_row_literal(int dbnum, const row_item& item, const std::string& value) {
    typed_class c;
    if (!typed_null(value) &&
        sqlite_written_class(dbnum, item.col.catalog_type, value, !item.fresh && !item.fetched_null,
                             static_cast<std::int16_t>(item.fetched_type), c) &&
        c.type != 0)
        return row_literal(dbnum, c.literal_text.empty() ? value : c.literal_text, c.type);
    return row_literal(dbnum, value, item.col.sql_type);
}

// Joins the ticked columns with AND, using the values as fetched and not as edited. With id 5 and
// an empty name ticked as NULL it gives " where id=5 AND name is Null". Without a ticked column it
// returns an empty text and sets err; callers must stop then, because a statement without a
// condition would reach the whole table.
std::string build_row_where(const row_context& ctx, const std::vector<row_item>& items,
                            std::string& err) {
    std::string conds;
    for (const row_item& item : items) {
        if (!item.tick) continue;
        const std::string lit = where_literal(ctx, item);
        if (!conds.empty()) conds += " AND ";
        // In SQL a comparison "= Null" is not true for any row, so such a column needs "is".
        if (lit == "Null") {
            conds += column_name(ctx, item) + " is " + lit;
            continue;
        }
        // Both sides come from one call, because some types need the column as well as the value
        // rewritten before they can be compared. The type is that of the fetched value, not just
        // the column's.
        const key_sides sides = key_condition_sides(ctx.dbnum, column_name(ctx, item), lit,
                                                    fetched_type_of(item), item.col.read);
        conds += sides.column + "=" + sides.value;
    }
    if (conds.empty()) {
        err = "You must specify at least one Where column";
        return "";
    }
    return " where " + conds;
}

// Names and values are built in the same pass, so they stay paired and the parameters are numbered
// in the order of the columns. A column without a tick is missing from the statement, which lets
// the database apply its default.
bool build_row_insert(const row_context& ctx, const std::vector<row_item>& items,
                      row_statement& out, std::string& err) {
    out = row_statement{};
    std::string names, values;
    int parmno = 0;
    for (const row_item& item : items) {
        if (!item.tick) continue;
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += column_name(ctx, item);
        values += value_expr(ctx, item, parmno, out);
    }
    if (names.empty()) {
        err = "You must specify at least one column to insert";
        out = row_statement{};
        return false;
    }
    out.sql = "Insert into " + sql_object_name(user_naming_rules(), ctx.dbnum, ctx.table) + " (" +
              names + ") VALUES(" + values + ")";
    return true;
}

// Takes SET from the upd items and the condition from the ticked ones. A column may be in both:
// changing id from 5 to 6 gives "Set id=6 where id=5".
bool build_row_update(const row_context& ctx, const std::vector<row_item>& items,
                      row_statement& out, std::string& err) {
    out = row_statement{};
    std::string sets;
    int parmno = 0;
    for (const row_item& item : items) {
        if (!item.upd) continue;
        if (!sets.empty()) sets += ", ";
        sets += column_name(ctx, item) + "=" + value_expr(ctx, item, parmno, out);
    }
    if (sets.empty()) {
        err = "You must specify at least one row to update";
        out = row_statement{};
        return false;
    }
    const std::string where = build_row_where(ctx, items, err);
    if (where.empty()) {
        // By now value_expr may have recorded files, so out is emptied; a failed build does not
        // hand back half a statement.
        out = row_statement{};
        return false;
    }
    const std::string table = sql_object_name(user_naming_rules(), ctx.dbnum, ctx.table);
    out.sql = "Update " + table + " Set " + sets + where;
    // Counts with the same condition as the update; run_row_statement passes it to rows_reached
    // together with the driver's own row count.
    out.count_sql = "Select count(*) from " + table + where;
    return true;
}

// Needs only the condition, so edited values and files play no part. On failure out is left empty
// and err says why.
bool build_row_delete(const row_context& ctx, const std::vector<row_item>& items,
                      row_statement& out, std::string& err) {
    out = row_statement{};
    const std::string where = build_row_where(ctx, items, err);
    if (where.empty()) return false;
    out.sql = "Delete from " + sql_object_name(user_naming_rules(), ctx.dbnum, ctx.table) + where;
    return true;
}

// Chooses the starting value of a column in a new row. The order decides: an automatic column
// comes first, then the catalog's default, then a value by type, and the placeholder for long
// types only if nothing else gave a value.
std::string new_row_value(int dbnum, const row_column& col, const row_context& ctx) {
    if (col.is_auto) return auto_value_text;
    // A catalog that reports the absence of a default as the text NULL
    // (SQLite) gives no default.
    if (!col.default_value.empty() && !is_null_text(col.default_value))
        return default_text(col.default_value);
    std::string v;
    const int t = col.sql_type;
    // In ODBC the codes 2 to 8 run from SQL_NUMERIC to SQL_DOUBLE, all of them numbers.
    if (t >= 2 && t <= 8) {
        v = "0";
    } else if (t == sql_date || t == sql_time) {
        v = today_text(dbnum, t);
    } else if (t == sql_timestamp) {
        v = today_text(dbnum, t);
        if (ctx.to_date && ctx.show_quotes) v = gen_to_date(dbnum, v, true);
    } else if (col.read == exact_read::bits) {
        // A bit string (MariaDB's BIT) shows and is written as its digits.
        v = "0";
    } else if (t == sql_bit || to_lower(col.catalog_type).rfind("bool", 0) == 0) {
        // PostgreSQL's driver reports booleans as text: the catalog tells.
        v = "FALSE";
    }
    if (v.empty() && is_lob_type(dbnum, col.type_name)) v = lob_placeholder;
    return v;
}

// Builds one item per column, in the order of columns. A row outside 1 to row_count, or a group
// row, has no data to read, so the fetched fields keep their defaults; a new row can thus be
// loaded without a grid row behind it.
row_snapshot load_row_items(int dbnum, const platform::grid_model& grid, std::int32_t row,
                            const std::vector<row_column>& columns, row_mode mode,
                            const row_context& ctx) {
    row_snapshot snap;
    const bool fresh = mode == row_mode::insert_new;
    const bool has_row = row >= 1 && row <= grid.row_count() && !grid.is_group_row(row);
    if (has_row) snap.row_uid = grid.row_uid(row);
    for (const row_column& col : columns) {
        row_item item;
        item.col = col;
        if (has_row) {
            // A binary value the grid shows cut is taken whole, so that no
            // statement of this window writes or compares the cut text.
            item.fetched = held_value(grid, row, col.grid_col);
            item.fetched_null = grid.cell_null(row, col.grid_col);
            if (const int own = grid.cell_value_type(row, col.grid_col); own != col.sql_type)
                item.fetched_type = own;
        }
        if (fresh) {
            item.value = new_row_value(dbnum, col, ctx);
        } else {
            // The edited value starts equal to the fetched one. value_expr relies on this to
            // recognise a value the user has not touched.
            item.value = item.fetched;
            // A long value the fetch kept in a file goes back as that file.
            if (!item.fetched_null) item.file = lob_value_path(item.fetched);
            // In a duplicated row an automatic column must not repeat the old number, so it gets
            // the automatic text and loses any file.
            if (mode == row_mode::insert_dup && col.is_auto) {
                item.value = auto_value_text;
                item.file.clear();
            }
        }
        // Must be set before the quoting below, because typed_row_literal reads it to judge
        // whether the fetched type counts.
        item.fresh = fresh;
        // Quoting comes last, when the value is settled. The automatic text and file markers are
        // no data values and stay unquoted.
        if (ctx.show_quotes && item.value != auto_value_text && item.file.empty())
            item.value = typed_row_literal(dbnum, item, item.value);
        snap.items.push_back(std::move(item));
    }
    return snap;
}

// In update and delete modes the Where ticks survive unless clear_where is set, while the upd
// flags are always cleared. For an insert each column is ticked except those with an automatic
// value, a value that is_vyxfile accepts, or a row id. Display mode changes nothing.
void set_default_ticks(std::vector<row_item>& items, row_mode mode, bool clear_where) {
    for (row_item& item : items) {
        if (mode == row_mode::update || mode == row_mode::del) {
            item.upd = false;
            if (clear_where) item.tick = false;
        } else if (is_insert_mode(mode)) {
            item.tick =
                !(item.value == auto_value_text || is_vyxfile(item.value) || item.col.is_rowid);
        }
    }
}

// The counterpart of to_display_form. File values and the automatic text are markers and must come
// through unchanged.
std::string to_sql_form(int dbnum, const row_item& item, const std::string& value) {
    if (!item.file.empty() || value == auto_value_text) return value;
    return convert_disp_value(value, item.col.sql_type, item.col.length, dbnum);
}

// Rewrites a value in the connection's date and time formats. Text that does not convert as a date
// or time comes back as it was, so nothing the user typed is lost. Without a connection a
// timestamp is left alone.
std::string to_display_form(int dbnum, const row_item& item, const std::string& value) {
    if (is_null_text(value)) return null_text;
    const conn_info* c = conn_of(dbnum);
    bool failed = false;
    switch (item.col.sql_type) {
        case sql_date: {
            SQL_DATE_STRUCT rec{};
            const std::string v =
                conv_date_text(value, c ? c->date_fmt : "", false, failed, rec, dbnum);
            return failed ? value : v;
        }
        case sql_time: {
            SQL_TIME_STRUCT rec{};
            const std::string v =
                conv_time_text(value, c ? c->time_fmt : "", false, failed, rec, dbnum);
            return failed ? value : v;
        }
        case sql_timestamp:
            return c ? conv_timestamp_text(value, c->date_fmt, c->time_fmt, false, item.col.length,
                                           true, dbnum)
                     : value;
        case sql_bit:
            // For this DBMS code the text stays untouched. Elsewhere only the words TRUE and FALSE
            // change their case; 1 and 0 stay as they are.
            if (dbms_of(dbnum) == "Z") return value;
            if (iequals(value, "FALSE")) return "False";
            if (iequals(value, "TRUE")) return "True";
            return value;
        default:
            return value;
    }
}

// Gives a shown value its SQL form for the quotes display; unquote_value is the way back. A lone
// "?" stays bare, since in quotes it would be a text and no longer a parameter.
std::string quote_value(const row_context& ctx, const row_item& item, const std::string& value) {
    if (!item.file.empty() || value == auto_value_text) return value;
    if (ctx.to_date && item.col.sql_type == sql_timestamp)
        return gen_to_date(ctx.dbnum, value, true);
    if (value == "?") return value;
    return typed_row_literal(ctx.dbnum, item, value);
}

// Strips the SQL form off a value according to the column's type. NULL in any case becomes the
// window's own null text, and a value without the expected wrapping is returned as it is.
std::string unquote_value(const row_context& ctx, const row_item& item, const std::string& value) {
    if (!item.file.empty() || value == auto_value_text) return value;
    if (to_upper(value) == "NULL") return null_text;
    const int t = item.col.sql_type;
    std::string v = value;
    if (t == sql_date || t == sql_time || t == sql_timestamp) {
        // A to_date call is reduced to its first argument before the delimiters are looked at.
        if (to_lower(v).rfind("to_date", 0) == 0) v = get_first_arg(v);
        const conn_info* c = conn_of(ctx.dbnum);
        const std::string delim = c && !c->date_delim.empty() ? c->date_delim : "'";
        if (v.size() >= 2 && v.compare(0, delim.size(), delim) == 0) v = v.substr(1, v.size() - 2);
        return v;
    }
    if (t == sql_bit) {
        if (v == "1") return "TRUE";
        if (v == "0") return "FALSE";
        return v;
    }
    // The opening HEXTORAW(' takes 10 characters and the closing ') takes 2. For HEXTORAW('30AB'),
    // 16 characters long, the 4 from position 10 remain and give 0x30AB. The size test keeps the
    // length from going below zero.
    if (t == sql_varbinary && to_upper(v).rfind("HEXTORAW('", 0) == 0 && v.size() >= 12)
        return "0x" + v.substr(10, v.size() - 12);
    // Requiring two characters keeps a lone quote from counting as both the opening and the
    // closing one.
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'')
        return replace_all(v.substr(1, v.size() - 2), "''", "'");
    return v;
}

// Only warns; the result is a text for the status line and does not stop the value from being
// used. Empty text, NULL, "?" and the automatic text are exempt, as they have no length or number
// to check.
std::string value_warning(const row_item& item, const std::string& text, bool show_quotes) {
    if (text.empty() || is_null_text(text) || text == "?" || text == auto_value_text) return "";
    if (item.col.type_class == 'C') {
        // The length is counted in characters and not in bytes, so an accented letter counts once.
        // In quotes mode the enclosing pair is taken off: 'abcde' has 7 characters and counts as
        // 5. A column length of 0 or less means no limit.
        std::int64_t n = static_cast<std::int64_t>(char_count(text));
        if (show_quotes && text.size() >= 2 && text.front() == '\'' && text.back() == '\'') n -= 2;
        if (item.col.length > 0 && n > item.col.length) return ". Warning: value is too long.";
        return "";
    }
    if (item.col.type_class == 'N' && !is_numeric_text(text))
        return ". Warning: value is not numeric";
    return "";
}

// Runs a built statement and judges the result. An insert succeeds when the statement does; an
// update or delete must also pass check_rows.
row_run_result run_row_statement(int dbnum, const row_statement& stmt, row_mode mode,
                                 status_text* status, const abort_button& abort) {
    const bool keyed = mode == row_mode::update || mode == row_mode::del;
    std::unique_ptr<undo_scope> undo;
    // The undo has to be opened before the statement runs, or there would be nothing to take back
    // once too many rows are counted. An insert has no key that could match several rows and gets
    // none.
    if (keyed && valid_dbnum(dbnum)) undo = std::make_unique<undo_scope>(dbnum);
    if (debug_on) write_debug("row_update", "---------->", stmt.sql);
    statement_parm_values values;
    // Ties each file to the parameter number that value_expr gave it, so the "?" in the statement
    // finds its value.
    for (const auto& f : stmt.files) values.preset_file(f.parmno, f.path);
    sql_call c = new_sql_call(dbnum, stmt.sql, "N", max_rows, fetch_rows);
    c.history.run_from = "Row Update";
    c.status = status;
    c.abort = abort;
    c.write_history = hist_from_row_update;
    // The call keeps only a pointer, so values has to live until do_sql has returned.
    c.parm_values = &values;
    {
        // A value the column cannot take is refused with the server's error,
        // not stored clipped (MariaDB); a delete stores none.
        std::optional<strict_session> strict;
        // The enclosing block ends the strict session straight after the statement, before any
        // rows are counted.
        if (mode != row_mode::del) strict.emplace(dbnum);
        do_sql(c);
    }
    if (!c.ok) {
        row_run_result r;
        r.msg = c.msg;
        return r;
    }
    row_run_result r;
    if (keyed) {
        r = check_rows(c, mode,
                       rows_reached(dbnum, mode == row_mode::update, c.rows_affected,
                                    stmt.count_sql, status, abort),
                       undo.get());
    } else {
        r.ok = true;
        r.msg = c.msg;
        r.rows = c.rows_affected;
    }
    // The change is kept only by finish(true). If that fails, the result turns into an error
    // although the statement itself ran.
    if (r.ok && undo) {
        const std::string err = undo->finish(true);
        if (!err.empty()) {
            r.ok = false;
            r.msg = err;
        }
    }
    return r;
}

// Tells in words how many rows the ticked conditions reach, without changing anything. Problems
// come back through the same text, so the caller can show the result in every case.
std::string row_count_check(const row_context& ctx, const std::vector<row_item>& items,
                            status_text* status, const abort_button& abort) {
    if (ctx.table.name.empty())
        return "Sorry, unable to determine the name of the table you are changing.";
    std::string err;
    const std::string where = build_row_where(ctx, items, err);
    if (where.empty()) return err;
    const query_answer count =
        disp_colinfo_array(ctx.dbnum,
                           "Select count(*) from " +
                               sql_object_name(user_naming_rules(), ctx.dbnum, ctx.table) + where,
                           status, abort, true);
    if (!count.has_first()) return "Error processing query";
    // Only exactly 1 takes the singular: "1 row", but "0 rows".
    const std::int64_t n = std::atoll(count.cell(1, 1).c_str());
    return std::to_string(n) + (n == 1 ? " row" : " rows") + " will be affected by this statement";
}

// Delete returns early, without the lines on F2 and F3, because no values are entered there. Any
// mode other than update and delete gets the text for inserts.
std::string row_hint_text(row_mode mode) {
    std::string s;
    if (mode == row_mode::update) {
        s = "To update some rows you must: " + crlf +
            "a) indicate what ROWS you want updated by clicking the WHERE check box" + crlf +
            "b) indicate what COLUMNS you want updated by clicking the UPD check box";
    } else if (mode == row_mode::del) {
        return "You must indicate which rows you want deleted by clicking the WHERE check box.";
    } else {
        s = "By default, your INSERT statement will include all columns in the table." + crlf +
            "If you want to exclude a column from the INSERT (so it picks up the default) "
            "un-select the INCLUDE check box.";
    }
    return s + crlf + crlf + "Hitting F2 will take you into Extended Edit for the column." + crlf +
           "Hitting F3 will show you the values for the column.";
}

// Works out which entry aids suit a column. Loading a file needs a mode that writes values, and
// either a file already there or a long type; both the type text and the type name are tried.
row_entry_rules row_entry(int dbnum, const row_item& item, row_mode mode) {
    row_entry_rules r;
    const std::string& type = item.col.type_text;
    const bool changing =
        mode == row_mode::update || mode == row_mode::insert_dup || mode == row_mode::insert_new;
    r.load_file = changing && (is_vyxfile(item.value) || !item.file.empty() ||
                               is_lob_type(dbnum, type) || is_lob_type(dbnum, item.col.type_name));
    const std::string lower = to_lower(type);
    // A search for part of the name also catches types such as datetime or timestamptz. The short
    // caption, however, needs exactly "timestamp".
    r.select_date =
        lower.find("date") != std::string::npos || lower.find("time") != std::string::npos;
    r.date_caption = lower == "timestamp" ? "Sel Timestamp" : "Select " + change_case(type, 3);
    if (dbms_of(dbnum) == "O" && type.find("RAW") != std::string::npos && mode != row_mode::display)
        r.hint = "Enter a string value or binary value in form 0x303132";
    return r;
}

// Cuts pasted text into values, at line breaks or, when there is just one line, at tabs. "a\tb\n"
// is one line and gives a and b; with several lines, the tabs stay inside the values.
std::vector<std::string> split_paste_values(const std::string& text) {
    auto cut = [](const std::string& t, const std::string& sep) {
        std::vector<std::string> out;
        std::size_t start = 0;
        // Stops at 1000 pieces; the rest of the text is dropped.
        while (out.size() < 1000) {
            const std::size_t at = t.find(sep, start);
            if (at == std::string::npos) {
                // Empty text still gives one empty piece, so pasting it clears a single value.
                if (start < t.size() || out.empty()) out.push_back(t.substr(start));
                break;
            }
            out.push_back(t.substr(start, at - start));
            start = at + sep.size();
            // A separator at the very end adds no piece, while one in the middle does: "a\n\nb\n"
            // gives a, an empty value and b.
            if (start >= t.size()) break;
        }
        return out;
    };
    // Windows line ends are reduced first, or each value would keep a carriage return at its end.
    std::string t = replace_all(text, crlf, "\n");
    std::vector<std::string> lines = cut(t, "\n");
    if (lines.size() == 1) return cut(lines[0], "\t");
    return lines;
}

// Returns an empty text when the file can be used, otherwise the message to show. The error code
// overload keeps a bad path from throwing.
std::string value_file_problem(const std::string& path) {
    std::error_code ec;
    const auto st = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(st)) return "File " + path + " does not exist";
    if (!std::filesystem::is_regular_file(st)) return "File " + path + " is not a regular file";
    // Opening the file shows what its status does not: whether it can be read. The stream closes
    // again on return.
    std::ifstream in(path, std::ios::binary);
    if (!in) return "Cannot read file " + path + ": " + std::strerror(errno);
    return "";
}

// Reads a row number typed by the user; 0 means that there is no such row. Fractions are rounded:
// of 10 rows, 10.4 gives 10 and 0.5 gives 1, while 10.6 is refused.
std::int32_t parse_row_number(const std::string& answer, std::int32_t rows) {
    const std::string t = trim_blanks(answer);
    if (t.empty() || !is_numeric_text(t)) return 0;
    const double d = std::strtod(t.c_str(), nullptr);
    // The range is tested before the conversion, so an infinite or huge number does not reach the
    // cast.
    if (!std::isfinite(d) || d < 0.5 || d > static_cast<double>(rows) + 0.49) return 0;
    return static_cast<std::int32_t>(std::lround(d));
}

// Looks for the next visible data row from "from" onwards, which itself may be the answer, passing
// over group rows and skip. A step of 1 goes down and -1 goes up; it must not be 0, or the loop
// could stay on one row. With row 3 hidden, starting there with step 1 gives 4. Leaving the grid
// gives 0.
std::int32_t next_counting_row(const platform::grid_model& grid, std::int32_t from, int step,
                               std::int32_t skip) {
    for (std::int32_t r = from; r >= 1 && r <= grid.row_count(); r += step)
        if (r != skip && grid.row_visible(r) && !grid.is_group_row(r)) return r;
    return 0;
}

}  // namespace vyx
