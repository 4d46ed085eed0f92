#include "catalog/colinfo.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <array>
#include <limits>

#include "catalog/catalog_state.h"
#include "catalog/columns_odbc.h"
#include "catalog/ddl_text.h"
#include "catalog/grid_fill.h"
#include "catalog/name_schema.h"
#include "catalog/sysq_run.h"
#include "connect/placeholders.h"
#include "connect/profile_tables.h"
#include "core/arrays.h"
#include "core/conn_session.h"
#include "core/conn_table.h"
#include "core/display_formats.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/host.h"
#include "core/names.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "odbc/result_buffers.h"
#include "sqltext/column_refs.h"
#include "sqltext/ident_quote.h"
#include "sqltext/type_list.h"

namespace vyx {
namespace {

// What one get_colinfo call works with.
struct lookup {
    int dbnum = 0;
    table_columns out;  // what the caller is handed
    std::string tname, creator, tab, catalog;
    std::string creator_id, tname_id;
    sysq_ui ui;
    bool subquery = false;
    bool described = false;  // the columns came from a SELECT description
    std::string select;      // the SELECT described, without parentheses
    bool has_lob = false;
    bool every_column = false;  // no cut at cache_size
    bool raw_parts = false;     // creator and tab as the database holds them, no typed name
};

bool contains_lob(const std::string& type) {
    return to_lower(type).find("lob") != std::string::npos;
}

// A record from the current row of a profile column query (cursor's).
col_info profile_record(const lookup& l, const sysq_cursor& cursor, const prof_query& q) {
    const int cols = cursor.cols;
    auto value = [&](int c) {
        std::string v = c <= cols ? cursor.value(c) : std::string();
        const std::string& format = c <= max_query_cols ? q.cols[c].format : std::string();
        return format.empty() ? v : format_col_value(l.dbnum, v, format);
    };
    const std::string dbms = conns[l.dbnum].dbms_type;
    col_info col;
    col.col_name = value(1);
    col.col_type = trim(null_to_empty(value(2)));
    if (dbms == "H") col.col_type = move_sign_word(col.col_type);
    const std::string len_text = value(3);
    col.no_length = trim(len_text).empty() || is_null_text(len_text);
    const double len = numeric_value(len_text);
    col.col_len = len > std::numeric_limits<std::int32_t>::max()
                      ? std::numeric_limits<std::int32_t>::max()
                      : static_cast<std::int32_t>(std::max(len, 0.0));
    col.col_scale = static_cast<std::int16_t>(numeric_value(value(4)));
    col.col_nulls = value(5);
    col.col_remarks = cols >= 6 ? null_to_empty(value(6)) : "";
    col.col_default = cols >= 8 ? null_to_empty(value(8)) : "";
    const std::string autoinc = cols >= 9 ? value(9) : "";
    col.col_auto = autoinc == "128" || autoinc == "Y" || autoinc == "1";
    col.col_extra = cols >= 10 && !is_null_text(value(10)) ? value(10) : "";
    if (dbms == "M" && col.col_type.empty()) col.col_type = col.col_remarks;
    return col;
}

// Runs the profile's column query once; the number of columns taken, or -1
// when it failed (l.out.error set).
int run_profile_query(lookup& l, const prof_query& q, const std::string& mode) {
    const conn_info& c = conns[l.dbnum];
    std::string sql = q.sql;
    if (!l.catalog.empty()) sql = qualify_system_query(l.dbnum, sql, l.catalog);
    std::string v1, v2;
    const std::string m = trim(mode);
    if (m == "1") {
        v1 = l.tname_id.empty() ? l.creator_id : l.tname_id;
    } else if (m == "2") {
        v1 = l.creator_id;
        v2 = l.tname_id;
    } else {
        const table_name_parts held = resolve_table_name(
            l.dbnum, trim(replace_all(l.creator, "\"", "")), trim(replace_all(l.tab, "\"", "")));
        v1 = held.schema;
        v2 = held.name;
    }
    if (c.schema_term.empty() && l.creator.empty()) {
        v1 = v2;
        v2.clear();
    }
    std::vector<std::string> markers{v1, v2};
    if (!(rules_of(l.ui).bind_markers && valid_group(c.profile_group) &&
          prof_hdr[c.profile_group].use_parms)) {
        int replaced = 0;
        sql = subst_markers(l.dbnum, sql, markers, false, replaced);
        markers.clear();
    }
    sysq_cursor cursor;
    std::string err = sysq_open(l.dbnum, sql, markers, sysq_row_limit, l.ui, cursor);
    bool failed = !err.empty() || cursor.cols <= 0;
    auto& cols = l.out.cols;
    cols.assign(1, col_info{});
    int n = 0;
    std::string previous;
    while (!failed && (l.every_column || n < std::max(cache_size, 1))) {
        int rc = sysq_fetch(l.dbnum, cursor, err);
        if (rc != fetch_row) {
            failed = rc != fetch_end;
            break;
        }
        const std::string name = cursor.value(1);
        if (n > 0 && name == previous) continue;
        previous = name;
        if (contains_lob(cursor.value(2))) l.has_lob = true;
        cols.push_back(profile_record(l, cursor, q));
        ++n;
    }
    if (failed) {
        l.out.error = "Get Columns failed with: " + err;
        sysq_close(l.dbnum, cursor, "get_colinfo_sqlerr");
        cols.assign(1, col_info{});
        return -1;
    }
    sysq_close(l.dbnum, cursor, "get_colinfo");
    return n;
}

// The profile road (and the catalog road it may hand over to). False when
// the profile query failed: no fallback is tried then.
bool read_from_profile(lookup& l) {
    const conn_info& c = conns[l.dbnum];
    const int group = c.profile_group;
    int variant = (!l.creator_id.empty() || !l.tname_id.empty()) ? 1 : 2;
    if (c.dbms_type == "O" && l.creator == "PUBLIC") variant = 3;
    for (;;) {
        const int qno = valid_group(group) ? prof_hdr[group].col_queries[variant] : 0;
        if (qno < 1 || qno > max_prof_queries || prof_queries[group][qno].sql.empty()) {
            l.out.cols.resize(1);
            return true;
        }
        const prof_query& q = prof_queries[group][qno];
        std::string text = q.sql;
        if (c.dbms_type == "H") text = replace_schema_tags(l.dbnum, text);
        if (c.dbms_type == "4" && rules_of(l.ui).names.iseries_sys_naming)
            text = fix_qsys_names(text);
        if (text.rfind("O", 0) == 0 || c.use_odbc_catalog) {
            getODBCColumns(l.dbnum, l.out.cols, l.out.error, l.creator, l.tab, l.catalog, l.has_lob,
                           l.every_column);
            return true;
        }
        prof_query adjusted = q;
        adjusted.sql = text;
        int n = run_profile_query(l, adjusted, prof_hdr[group].col_query_marks[variant]);
        if (n < 0) return false;
        if (n == 0 && variant < 4) {
            variant = variant < 3 ? 3 : 4;
            continue;
        }
        return true;
    }
}

// The size psqlODBC describes a varchar of no declared length with: its
// MaxVarcharSize (255 unless the connection sets it, in full or by its
// short name B0).
std::int32_t pg_unknown_varchar_size(int dbnum) {
    std::string size = get_conn_option(dbnum, "MaxVarcharSize");
    if (size.empty()) size = get_conn_option(dbnum, ";B0");
    return size.empty() || !is_numeric_text(size) ? 255 : static_cast<std::int32_t>(val_int(size));
}

// Describes the SELECT in l.select into l.out.
void describe_select(lookup& l) {
    std::string saved = l.ui.stat ? l.ui.stat->text() : "";
    std::vector<result_col> described;
    std::string err = sysq_describe(l.dbnum, l.select, described, l.every_column);
    const int described_count = described.empty() ? 0 : static_cast<int>(described.size()) - 1;
    auto& cols = l.out.cols;
    cols.assign(1, col_info{});
    const int group = conns[l.dbnum].profile_group;
    const std::int32_t unknown_varchar =
        conns[l.dbnum].dbms_type == "P" ? pg_unknown_varchar_size(l.dbnum) : 0;
    for (int i = 1; err.empty() && i <= described_count; ++i) {
        const result_col& rc = described[static_cast<size_t>(i)];
        col_info col;
        col.col_name = rc.name;
        bool has_prefix = false;
        col.col_type = col_type_name(group, rc.sql_type, has_prefix);
        if (contains_lob(col.col_type)) l.has_lob = true;
        col.col_len = rc.col_size;
        col.col_scale = rc.digits;
        col.col_nulls = bool_to_yn(rc.nullable);
        // psqlODBC describes a result's varchar of no declared length with
        // the size it answers for unknown sizes, as it describes a
        // varchar(255): a text of that size may be of any length, and DDL
        // made from it writes none (the target's type then holds any text).
        if (unknown_varchar > 0 && rc.col_size == unknown_varchar &&
            (rc.sql_type == SQL_VARCHAR || rc.sql_type == SQL_WVARCHAR))
            col.no_length = true;
        cols.push_back(col);
    }
    if (!err.empty()) cols.resize(1);
    l.described = true;
    if (err.empty()) {
        if (l.ui.stat) l.ui.stat->set_text(saved);
        return;
    }
    // A lookup with a status line names the table it could not read there;
    // without one, its error is the query's own.
    if (!l.ui.stat) {
        l.out.error = err;
        return;
    }
    l.out.error = "Unable to find columns for " + l.tname + " in database " +
                  conns[l.dbnum].conn_name + "\r\n" + err;
    l.ui.stat->set_text(l.out.error);
}

void set_subquery_select(lookup& l, const std::string& text) {
    l.subquery = true;
    l.select = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
}

// The SELECT of a table's contents, made by the lookup's rules: a caller
// that reads each column (a compare) takes the values the table holds, not
// what a grid shows of them.
std::string contents_select(const lookup& l, const table_columns& columns) {
    return gen_tabsql(*l.ui.rules, l.dbnum, columns.cols, columns.qualname, l.has_lob, "T",
                      !l.every_column);
}

// Writes the names and texts that go with the columns; returns them.
table_columns finish(lookup& l) {
    table_columns& out = l.out;
    out.tname = l.tname;
    out.conn = conns[l.dbnum].conn_name;
    out.creator = l.creator;
    out.tab = l.tab;
    out.catalog = l.catalog;
    if (l.described) {
        out.qualname = l.tname;
        out.selsql = l.select;
    } else {
        out.qualname =
            l.raw_parts
                ? sql_object_name(rules_of(l.ui).names, l.dbnum, {l.catalog, l.creator, l.tab})
                : qualify_name(rules_of(l.ui).names, l.dbnum, l.creator, l.tab, true, l.catalog);
        out.selsql = contents_select(l, out);
    }
    if (debug_on)
        write_debug("get_colinfo_end", std::to_string(l.dbnum), l.tname, l.creator, l.tab,
                    std::to_string(out.count()));
    current_host().restore_cursor();
    return out;
}

// The columns of the last few tables read, by connection session, table as
// asked for and catalog: a sign-off, a reconnect or a new sign-on under the
// same name reads them again. A lookup is handed a copy; a read that found
// no columns is not kept (and forgets the table's columns read before). The
// SELECT of a table's contents is not the table's but the lookup's: each
// lookup makes it again by its own rules (a query's stays the query).
struct column_cache {
    struct entry {
        conn_session session;
        table_columns columns;
        bool described = false;  // the columns of a SELECT's description
    };
    static constexpr std::size_t tables = 3;
    std::array<entry, tables> entries;
    std::size_t last = tables - 1;  // the entry found or filled last

    entry* find(const conn_session& session, const std::string& tname, const std::string& catalog) {
        for (std::size_t i = 0; i < tables; ++i) {
            const table_columns& e = entries[i].columns;
            if (!e.empty() && entries[i].session == session && e.tname == tname &&
                e.catalog == catalog) {
                last = i;
                return &entries[i];
            }
        }
        return nullptr;
    }
    void keep(const lookup& l) {
        const table_columns& columns = l.out;
        const conn_session session = session_of(l.dbnum);
        entry* held = find(session, columns.tname, columns.catalog);
        // A fresh read that found nothing forgets what was read before.
        if (columns.empty()) {
            if (held) *held = entry{};
            return;
        }
        if (!held) {
            last = (last + 1) % tables;
            held = &entries[last];
        }
        *held = entry{session, columns, l.described};
        held->columns.error.clear();
    }
    void clear() { *this = column_cache{}; }
};
column_cache columns_read;

// Reads the columns into l.out (emptied first).
void read_columns(lookup& l, bool built_name) {
    const conn_info& c = conns[l.dbnum];
    l.out.cols.assign(1, col_info{});
    if (l.subquery) return describe_select(l);
    if (c.schema_term.empty() || !l.creator.empty() || rules_of(l.ui).qualify_names) {
        if (!read_from_profile(l)) return;
    }
    if (!l.out.empty()) return;
    // The name as the caller gave it is a name, never SQL text: each of its
    // parts is quoted where it needs it. One longer than the DBMS takes
    // would be cut to another table's name.
    if (!built_name && !typed_name_fits(l.dbnum, l.tname)) {
        l.out.error = "Unable to find columns for " + l.tname + " in database " + c.conn_name +
                      "\r\nThe name is longer than the database allows";
        return;
    }
    std::string name = quote_typed_table(rules_of(l.ui).names, l.dbnum, l.tname);
    if (c.dbms_type == "O" && l.creator == "PUBLIC")
        name = quote_name(rules_of(l.ui).names, l.dbnum, l.tab);
    else if (built_name)
        name = sql_object_name(rules_of(l.ui).names, l.dbnum, {l.catalog, l.creator, l.tab});
    set_subquery_select(l, "(select * from " + name + ")");
    describe_select(l);
    if (c.dbms_type == "P" && !l.out.empty())
        read_postgres_comments(l.dbnum, l.creator, l.tab, l.out.cols);
}

}  // namespace

table_columns get_colinfo(int dbnum, const std::string& tname, const std::string& creator,
                          const std::string& tab, std::string& catalog,
                          const std::string& creator_id, const std::string& tname_id,
                          const sysq_ui& ui, bool always_get, bool keep_abort, bool sortcols,
                          const std::string& note, bool every_column) {
    (void)keep_abort;
    if (debug_on)
        write_debug("get_colinfo", "---------->", std::to_string(dbnum), tname, catalog, creator,
                    tab, bool_to_yn(always_get), note);
    if (!conn_in_use(dbnum)) return {};
    lookup l;
    l.dbnum = dbnum;
    l.tname = tname;
    l.creator = creator;
    l.tab = tab;
    l.catalog = catalog;
    l.creator_id = creator_id;
    l.tname_id = tname_id;
    l.ui = ui;
    // Every query of the lookup follows one set of options.
    l.ui.rules = rules_of(ui);
    l.every_column = every_column;
    if (every_column) always_get = true;
    bool reading = false;
    try {
        if (conns[dbnum].schema_term.empty() && !l.creator.empty()) {
            if (l.tab.empty()) l.tab = l.creator;
            l.creator.clear();
        }
        const bool is_query = !l.tname.empty() && l.tname[0] == '(';
        const bool built_name = l.tname.empty();
        l.raw_parts = built_name;
        if (built_name)
            l.tname =
                qualify_name(rules_of(l.ui).names, dbnum, l.creator, l.tab, false, l.catalog, true);
        if (l.tname.empty()) {
            table_columns none;
            none.conn = conns[dbnum].conn_name;
            none.creator = l.creator;
            none.catalog = l.catalog;
            none.error = "no table name";
            return none;
        }
        if (l.creator.empty() && l.tab.empty() && !is_query)
            split_qualified_name(rules_of(l.ui).names, dbnum, l.tname, l.creator, l.tab, false,
                                 l.catalog);
        catalog = l.catalog;
        const column_cache::entry* held = columns_read.find(session_of(dbnum), l.tname, l.catalog);
        if (held && !always_get) {
            table_columns out = held->columns;
            if (!held->described) out.selsql = contents_select(l, out);
            if (debug_on) write_debug("get_colinfo_exit1", std::to_string(out.count()));
            if (sortcols) sort_colinfo(out.cols);
            return out;
        }
        reading = true;
        if (is_query) set_subquery_select(l, l.tname);
        read_columns(l, built_name);
        table_columns out = finish(l);
        columns_read.keep(l);
        if (sortcols) sort_colinfo(out.cols);
        return out;
    } catch (const std::exception& e) {
        report_error("get_colinfo_error", e);
        l.out.error = e.what();
        return reading ? finish(l) : std::move(l.out);
    }
}

void sort_colinfo(std::vector<col_info>& cols) {
    if (cols.size() <= 1) return;
    const std::size_t n = cols.size() - 1;
    std::vector<std::string> names(n + 1);
    std::vector<size_t> index(n + 1);
    for (size_t i = 1; i <= n; ++i) {
        names[i] = cols[i].col_name;
        index[i] = i;
    }
    sort_index(n, names, index, false);
    std::vector<col_info> sorted(1);
    for (size_t i = 1; i <= n; ++i) sorted.push_back(cols[index[i]]);
    cols = std::move(sorted);
}

void reset_colinfo() {
    columns_read.clear();
}

bool colinfo_table_missing(const std::string& error) {
    return error.find("42S02") != std::string::npos || error.find("42P01") != std::string::npos ||
           error.find("no such table") != std::string::npos;
}

}  // namespace vyx
