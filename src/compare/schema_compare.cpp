/*
 * Compares the object lists of two schemas by name and, in the full method, the columns of each
 * pair, with the result going to a grid or a report file. do_tablist_comp runs a tablist_run,
 * which checks the request, resolves and reads both lists, reads the columns if asked, merges the
 * lists and finishes with a summary. The merge works only on lists sorted without regard to case,
 * which read_list sees to. The shared abort_flag is cleared at the start, polled while reading and
 * merging, and cleared again in finish.
 */
#include "compare/schema_compare.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <vector>

#include <sqlext.h>
#include <sqlucode.h>
#include <unistd.h>

#include "catalog/catalog_call.h"
#include "catalog/catalog_state.h"
#include "catalog/columns_odbc.h"
#include "catalog/tables_odbc.h"
#include "compare/column_compare.h"
#include "connect/placeholders.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/names.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/wait.h"
#include "platform/system.h"

namespace vyx {
namespace {

const std::string report_rule(60, '-');
// The object types a catalog-read list holds.
const std::string catalog_types = "TABLE,VIEW,ALIAS,SYNONYM";

struct list_item {
    std::string name;
    std::string count;  // the list query's column count; "" when it gives none
};

// A side as the run sees it.
struct schema_side {
    tablist_side* side = nullptr;
    int number = 1;  // 1 or 2
    std::string query, query_kind;
    // get_list_query sets this only when it finds the object type, so a value still at none
    // afterwards means that the profile does not list it.
    int entry_kind = list_entry::none;
    bool from_catalog = false;
    std::string catalog;  // the database to read (side 2's dbname2)
    std::vector<list_item> items;
    // merge_name_lists works on plain names and hands back indexes, which are then used on items;
    // the two lists must therefore stay in step.
    std::vector<std::string> names;  // the names of items, in the same order
    // Full method: the columns of each table of the list (1-based lists).
    std::map<std::string, std::vector<col_info>> columns;
};

// The connection number is used as an index unchecked here; run() has tested it with conn_in_use
// before the first call.
const conn_info& conn_of(const schema_side& s) {
    return conns[s.side->dbnum];
}

// Without a schema term the catalog reads get an empty schema and the messages leave the schema
// out.
bool has_schemas(const schema_side& s) {
    return !conn_of(s).schema_term.empty();
}

// Turns a menu caption such as "&Tables" into the plain name "Tables".
std::string strip_ampersands(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

std::string side_error(const schema_side& s, const std::string& text) {
    return "Error getting table-list for schema " + s.side->schema + " for database " +
           conn_of(s).conn_name + ": " + text;
}

// Looks up the side's list query and decides where its list comes from.
std::string resolve_list(schema_side& s, const std::string& dbname2, const catalog_rules& rules) {
    const conn_info& c = conn_of(s);
    // get_list_query changes the name it is given to the profile's spelling, or to the first
    // usable entry's name if it is empty. The request takes over that name once the entry is known
    // to exist.
    std::string object = s.side->object;
    s.query = get_list_query(c.profile_group, object, s.entry_kind, s.query_kind);
    if (s.entry_kind == list_entry::none)
        return "Object type " + s.side->object + " is not listed in the profile of database " +
               c.conn_name;
    s.side->object = object;
    if (s.number == 2 && !dbname2.empty())
        s.query = qualify_system_query(s.side->dbnum, s.query, dbname2);
    // An entry that exists but has no query text is also read from the catalog.
    s.from_catalog = s.query_kind == "O" || c.use_odbc_catalog || s.query.empty();
    if (c.dbms_type == "H") s.query = replace_schema_tags(s.side->dbnum, s.query);
    if (c.dbms_type == "4" && rules.names.iseries_sys_naming) s.query = fix_qsys_names(s.query);
    return "";
}

// One function does all the steps, told apart by the letter: "O" first, "N" for each name, "C"
// last. All calls share the statement and the ok flag, so their order matters. An empty name with
// ok still true is the normal end of the list.
std::string read_catalog_list(schema_side& s) {
    const int dbnum = s.side->dbnum;
    stmt_ptr st;
    bool ok = true;
    const std::string schema = has_schemas(s) ? s.side->schema : std::string();
    diag_answer answer;
    GetODBCTablesnew(dbnum, st, ok, "O", schema, catalog_types, &answer);
    while (ok && !abort_flag) {
        std::string name = GetODBCTablesnew(dbnum, st, ok, "N", schema, catalog_types, &answer);
        if (!ok || name.empty()) break;
        s.items.push_back({std::move(name), ""});
    }
    // Reached after a failure or an abort as well. It is given no answer, so the error text of the
    // earlier calls is kept for the return.
    GetODBCTablesnew(dbnum, st, ok, "C", schema, catalog_types);
    return ok ? std::string() : answer.error;
}

std::string read_query_list(schema_side& s, const sysq_ui& ui) {
    const int dbnum = s.side->dbnum;
    const conn_info& c = conn_of(s);
    std::string sql = s.query;
    std::vector<std::string> markers{s.side->schema};
    // The schema goes to the query as a bound marker only if the rules and the profile both allow
    // it. Otherwise it is written into the SQL text, and the marker list is emptied so that it is
    // not passed a second time.
    if (!(rules_of(ui).bind_markers && valid_group(c.profile_group) &&
          prof_hdr[c.profile_group].use_parms)) {
        int replaced = 0;
        sql = subst_markers(dbnum, sql, markers, false, replaced);
        markers.clear();
    }
    sysq_cursor cursor;
    std::string err = sysq_open(dbnum, sql, markers, sysq_row_limit, ui, cursor);
    // Abort pressed while the list query runs cancels it: the compare was
    // aborted, not failed (the cancel has taken the flag back).
    if (err == execution_cancelled) {
        abort_flag = true;
        return "";
    }
    if (!err.empty()) return err;
    while (!abort_flag) {
        const int rc = sysq_fetch(dbnum, cursor, err);
        // As with the open, an abort during a fetch is put back into abort_flag and is not an
        // error; finish then reports the run as aborted.
        if (rc == fetch_aborted) {
            abort_flag = true;
            err.clear();
        }
        // The end of the rows clears err, while any other failure leaves its text there to be
        // returned after the close.
        if (rc != fetch_row) {
            if (rc == fetch_end) err.clear();
            break;
        }
        list_item item{trim(cursor.value(1)), ""};
        // Only the query of a tablist entry is taken to give a column count in its second column;
        // a menu query may hold something else there.
        if (s.entry_kind == list_entry::tablist && cursor.cols >= 2)
            item.count = trim(cursor.value(2));
        s.items.push_back(std::move(item));
    }
    sysq_close(dbnum, cursor, s.number == 1 ? "do_tablist_comp1" : "do_tablist_comp2");
    return err;
}

std::string read_list(schema_side& s, const sysq_ui& ui) {
    std::string err = s.from_catalog ? read_catalog_list(s) : read_query_list(s, ui);
    if (!err.empty()) return side_error(s, err);
    // An empty list may mean an empty schema or a wrong schema name, so the schema is looked up
    // only in this case. An aborted read can be empty too and is left out.
    if (s.items.empty() && has_schemas(s) && !abort_flag &&
        !schema_exists(s.side->dbnum, s.side->schema))
        return "Schema " + s.side->schema + " not found in database " + conn_of(s).conn_name;
    // Catalog lists come ordered by type first: the merge needs name order.
    std::stable_sort(s.items.begin(), s.items.end(), [](const list_item& a, const list_item& b) {
        return icompare_text(a.name, b.name) < 0;
    });
    // Built after the sort, so that the indexes of names and items agree.
    s.names.clear();
    for (const list_item& i : s.items) s.names.push_back(i.name);
    return "";
}

// Full method: the columns of the whole schema, kept for the list's names
// only (psqlODBC also returns the columns of indexes).
std::string read_columns(schema_side& s) {
    std::map<std::string, std::vector<col_info>> all;
    std::string err =
        getODBCSchemaColumns(s.side->dbnum, has_schemas(s) ? s.side->schema : std::string(),
                             s.catalog, [&all](const std::string& table, col_info&& col) {
                                 std::vector<col_info>& cols = all[table];
                                 // Element 0 is an empty filler that makes the column lists start
                                 // at 1; column_count takes it off again.
                                 if (cols.empty()) cols.emplace_back();
                                 cols.push_back(std::move(col));
                             });
    if (!err.empty()) return side_error(s, err);
    for (const list_item& item : s.items) {
        // The table name must match the list's name exactly, case included. A table without a
        // match gets no entry, and columns_of then gives null.
        auto it = all.find(item.name);
        if (it != all.end()) s.columns[item.name] = std::move(it->second);
    }
    return "";
}

// The result of one merge pass.
struct merged_row {
    const list_item* item1 = nullptr;
    const list_item* item2 = nullptr;
    std::string count1, count2;
    std::string text;
    bool differs = false;
    // 0 and 1 stand for side 1's name and count, 2 and 3 for side 2's, 4 for the text; a value of
    // 0 sets no colour.
    int colours[5] = {0, 0, 0, 0, 0};
};

const std::vector<col_info>* columns_of(const schema_side& s, const std::string& name) {
    auto it = s.columns.find(name);
    return it == s.columns.end() ? nullptr : &it->second;
}

// Both items must be set: compare() handles names found on one side before it gets here.
void compare_pair(const tablist_request& q, const schema_side& s1, const schema_side& s2,
                  merged_row& r) {
    if (!q.full_compare) {
        // The counts are compared as text. If neither list query gives one, "" equals "" and the
        // pair passes on its name alone; "7" against "" is a difference.
        if (r.count1 != r.count2) {
            r.text = "Different number of columns";
            r.differs = true;
            r.colours[1] = r.colours[3] = cell_colour::diff;
        } else {
            r.text = "OK (*)";
            r.colours[4] = cell_colour::match;
        }
        return;
    }
    const std::vector<col_info>* c1 = columns_of(s1, r.item1->name);
    const std::vector<col_info>* c2 = columns_of(s2, r.item2->name);
    if (!c1)
        r.text = "Table " + r.item1->name + " does not exist in schema " + s1.side->schema;
    else if (!c2)
        r.text = "Table " + r.item2->name + " does not exist in schema " + s2.side->schema;
    else
        r.text = compare_column_lists(*c1, *c2, q.by_colno, nullptr);
    // Only the exact text "OK" from compare_column_lists means equal columns; any other text
    // describes a difference.
    r.differs = r.text != "OK";
    r.colours[4] = r.differs ? cell_colour::diff : cell_colour::match;
    // Unequal counts make the row a difference whatever the text says.
    if (r.count1 != r.count2) {
        r.differs = true;
        r.colours[1] = r.colours[3] = cell_colour::diff;
    }
}

// Collects the report in memory; nothing reaches the disk until save(), which finish() calls once
// at the end.
class report_writer {
  public:
    explicit report_writer(const tablist_request& q) : q_(q) {}
    void line(const std::string& text) { text_ += text + crlf; }
    const std::string& text() const { return text_; }
    void heading(const schema_side& s1, const schema_side& s2) {
        line(report_rule);
        line("Comparing: " + s1.side->object + " in " + schema_part(s1) + "database " +
             conn_of(s1).conn_name);
        line("To: " + s2.side->object + " in " + schema_part(s2) + "database " +
             conn_of(s2).conn_name);
        line(std::string("Compare columns details: ") + (q_.full_compare ? "Yes" : "No"));
        if (q_.full_compare)
            line(std::string("Compare columns by: ") +
                 (q_.by_colno ? "Column number" : "Column name"));
        line("Run at " + format_date_time(now()));
        line(report_rule);
        line("Table\tCols1\tCols2\tDifference");
        line(report_rule);
    }
    // Writes the report beside the file and renames it over it; appending
    // keeps the old text in front.
    std::string save() const {
        std::string text = text_;
        if (!q_.replace_file && std::filesystem::exists(q_.report_file)) {
            read_outcome old = read_file(q_.report_file, 0, false);
            // If the old text cannot be read, nothing is written, so the existing report is not
            // replaced by the new part alone.
            if (!old.ok()) return old.error;
            text = old.text + text;
        }
        return write_file(q_.report_file, text, new_file_for::user);
    }

  private:
    static std::string schema_part(const schema_side& s) {
        return has_schemas(s) ? "Schema " + s.side->schema + " in " : std::string();
    }
    const tablist_request& q_;
    std::string text_;
};

// Refuses a report file that cannot be written before anything is read.
std::string check_report_file(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int err = 0;
    // A bare file name has no parent path and stands for the current directory. The calls that
    // take ec return false on an error instead of throwing.
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) parent = ".";
    if (fs::is_directory(path, ec))
        err = EISDIR;
    else if (!fs::is_directory(parent, ec))
        err = ENOENT;
    else if (access(parent.c_str(), W_OK) != 0 ||
             (fs::exists(path, ec) && access(path.c_str(), W_OK) != 0))
        err = EACCES;
    if (err == 0) return "";
    return "Unable to create file " + path + crlf + platform::errno_text(err);
}

// Holds the state of one compare. It keeps a reference to the request, which must outlive it, and
// writes the trimmed schemas and the resolved object names back into it.
class tablist_run {
  public:
    explicit tablist_run(tablist_request& q) : q_(q), report_(q) {
        s1_.side = &q.side1;
        s2_.side = &q.side2;
        s2_.number = 2;
        s2_.catalog = q.dbname2;
    }

    // Anything wrong up to the resolving of the lists ends in fail(), without a report. Once
    // reading has begun, errors go through finish(), so the report is still saved with the error
    // in it.
    tablist_outcome run() {
        for (schema_side* s : {&s1_, &s2_}) {
            if (!conn_in_use(s->side->dbnum))
                return fail("Connection " + std::to_string(s->side->dbnum) + " is not open");
            s->side->schema = trim(s->side->schema);
        }
        if (q_.to_file) {
            if (q_.report_file.empty()) return fail("Batch file not specified");
            if (std::string e = check_report_file(q_.report_file); !e.empty()) return fail(e);
        }
        for (schema_side* s : {&s1_, &s2_})
            if (std::string e = resolve_list(*s, q_.dbname2, rules_of(q_.ui)); !e.empty())
                return fail(e);
        // The heading names the object types as the profile spells them, so it has to wait for
        // resolve_list.
        if (q_.to_file) report_.heading(s1_, s2_);
        std::string err = read_sides();
        // An abort while reading also leaves err empty. The merge then ends at its first visit,
        // and finish() recognises the abort by the flag.
        if (err.empty()) merge();
        return finish(err);
    }

  private:
    tablist_outcome fail(const std::string& error) {
        out_.error = error;
        return out_;
    }

    // Both lists are read before any columns, so a wrong schema on either side shows up before the
    // longer read. An abort returns "" here.
    std::string read_sides() {
        for (schema_side* s : {&s1_, &s2_})
            if (std::string e = read_list(*s, q_.ui); !e.empty() || abort_flag) return e;
        if (!q_.full_compare) return "";
        for (schema_side* s : {&s1_, &s2_})
            if (std::string e = read_columns(*s); !e.empty() || abort_flag) return e;
        return "";
    }

    void merge() {
        merge_name_lists(s1_.names, s2_.names, q_.name_filter, [this](int i1, int i2) {
            if (abort_flag) return false;
            write_row(compare(i1 < 0 ? nullptr : &s1_.items[static_cast<std::size_t>(i1)],
                              i2 < 0 ? nullptr : &s2_.items[static_cast<std::size_t>(i2)]));
            return true;
        });
    }

    // The full method counts the columns read; the fast method has the
    // list's count, if any.
    std::string column_count(const schema_side& s, const list_item& item) const {
        if (!q_.full_compare) return item.count;
        const std::vector<col_info>* cols = columns_of(s, item.name);
        // The filler at element 0 is not counted: a list of size 8 holds 7 columns. A table
        // without columns read falls back to the list's own count.
        return cols ? std::to_string(cols->size() - 1) : item.count;
    }

    // One of the two items may be null, but not both, as merge_name_lists does not visit such a
    // pair.
    merged_row compare(const list_item* a, const list_item* b) {
        merged_row r;
        r.item1 = a;
        r.item2 = b;
        if (a) r.count1 = column_count(s1_, *a);
        if (b) r.count2 = column_count(s2_, *b);
        // Counts every visited name, including those on one side only and those write_row leaves
        // out; names removed by the filter are not visited.
        ++out_.compared;
        if (!b) {
            r.text = "Table not in Schema2";
            r.differs = true;
            r.colours[0] = cell_colour::diff;
        } else if (!a) {
            r.text = "Table not in Schema1";
            r.differs = true;
            r.colours[2] = cell_colour::diff;
        } else {
            compare_pair(q_, s1_, s2_, r);
        }
        if (r.differs) ++out_.differences;
        return r;
    }

    void write_row(const merged_row& r) {
        if (!q_.report_all && !r.differs) return;
        const std::string name = r.item1 ? r.item1->name : r.item2->name;
        if (q_.to_file) {
            report_.line(name + "\t" + r.count1 + "\t" + r.count2 + "\t" + r.text);
            // File rows pump events once in 100 rows, grid rows after each one.
            if (++rows_ % 100 == 0) current_host().pump_events();
            return;
        }
        if (!q_.grid) return;
        platform::grid_model& g = *q_.grid;
        const std::int32_t m = ++rows_;
        // The grid only grows here; finish() cuts it to the rows written, which removes any left
        // over from before.
        if (m > g.data_row_count()) g.set_row_count(m);
        if (r.item1) {
            g.set_cell(m, 1, r.item1->name);
            g.set_cell(m, 2, r.count1);
        }
        if (r.item2) {
            g.set_cell(m, 3, r.item2->name);
            g.set_cell(m, 4, r.count2);
        }
        g.set_cell(m, 5, r.text);
        for (int c = 0; c < 5; ++c)
            if (r.colours[c] > 0) set_cell_colour(g, m, c, r.colours[c]);
        current_host().pump_events();
    }

    tablist_outcome finish(const std::string& err) {
        // A real error takes precedence: the run counts as aborted only if nothing failed.
        out_.aborted = err.empty() && abort_flag;
        out_.summary = std::to_string(out_.compared) + " tables compared. " +
                       std::to_string(out_.differences) + " differences found.";
        out_.error = err;
        if (out_.aborted) out_.error = "The schema compare was aborted";
        if (q_.to_file) {
            report_.line(report_rule);
            if (!out_.error.empty()) report_.line(out_.error);
            report_.line(out_.summary);
            if (!q_.full_compare) report_.line(fast_compare_note);
            report_.line(report_rule);
            // The report is saved after a failed or aborted compare too; a save error is passed on
            // only if there is no earlier error to hide.
            if (std::string e = report_.save(); !e.empty() && out_.error.empty()) out_.error = e;
        } else if (q_.grid) {
            q_.grid->set_row_count(rows_);
            q_.grid->set_current(0, q_.grid->current_col());
        }
        if (q_.ui.stat)
            q_.ui.stat->set_text(out_.aborted         ? "Compare aborted. " + out_.summary
                                 : out_.error.empty() ? out_.summary
                                                      : out_.error);
        // The abort has been dealt with, so the flag must not stop whatever runs next.
        abort_flag = false;
        return out_;
    }

    tablist_request& q_;
    schema_side s1_, s2_;
    report_writer report_;
    tablist_outcome out_;
    std::int32_t rows_ = 0;
};

}  // namespace

// Searches the tablist entries first, then the first-level menu, ignoring case; an empty name
// takes the first usable entry. Without a match the result is "" and entry_kind is untouched, so
// the caller must set it beforehand.
std::string get_list_query(int profile_group, std::string& object_name, int& entry_kind,
                           std::string& query_kind) {
    query_kind = "M";
    if (!valid_group(profile_group)) return "";
    // The count comes from the profile, so it is limited to the size of the table.
    const int tablists = std::min<int>(prof_hdr[profile_group].tablist_count, max_tablist_entries);
    for (int i = 1; i <= tablists; ++i) {
        const prof_tablist_entry& e = prof_tablist[profile_group][i];
        if (object_name.empty() || iequals_text(object_name, e.name1)) {
            object_name = e.name1;
            entry_kind = list_entry::tablist;
            return e.name2;
        }
    }
    for (int i = 1; i <= max_menu1_entries; ++i) {
        const prof_menu1_entry& e = prof_query_list[profile_group][i];
        if (e.query <= 0 || e.query > max_prof_queries) continue;
        const std::string caption = strip_ampersands(e.caption);
        if (!object_name.empty() && !iequals_text(object_name, caption)) continue;
        object_name = caption;
        // The entry's own query may list the schemas (a tree level above the
        // objects); the objects themselves come from its object list, the
        // first entry of its menu2 set.
        int queryno = e.query;
        if (e.menu_set >= 1 && e.menu_set <= max_menu2_blocks) {
            const prof_menu2_block& list = prof_menu2[profile_group][e.menu_set];
            // Without a title or a valid first query in the set, the entry's own query is used.
            if (!list.title.empty() && list.queries[1] >= 1 && list.queries[1] <= max_prof_queries)
                queryno = list.queries[1];
        }
        const prof_query& sq = prof_queries[profile_group][queryno];
        query_kind = sq.kind;
        entry_kind = list_entry::menu;
        return sq.sql;
    }
    return "";
}

bool schema_exists(int dbnum, const std::string& schema) {
    catalog_stmt st(dbnum, "do_tablist_comp");
    // If the list of schemas cannot be read the answer is true, so that a failed check does not
    // make read_list report the schema as missing.
    if (!st.ok()) return true;
    // Empty (not null) catalog and table names with "%" as schema: the
    // list of schemas.
    SQLWCHAR all[] = {u'%', 0};
    SQLWCHAR none[] = {0};
    if (!SQL_SUCCEEDED(SQLTablesW(st.handle(), none, 0, all, 1, none, 0, nullptr, 0))) return true;
    while (st.fetch() == fetch_outcome::row)
        if (iequals_text(col_text(st.handle(), 2), schema)) return true;
    return false;
}

bool match_name_filter(const std::string& name, const std::string& filter) {
    if (filter.empty()) return true;
    // A leading dot asks for a prefix: ".cust" takes "Customer" but not "old_cust", while "cust"
    // takes both. A dot alone takes every name.
    if (filter[0] == '.') {
        const std::string prefix = filter.substr(1);
        return iequals_text(name.substr(0, std::min(name.size(), prefix.size())), prefix);
    }
    return ifind(name, filter) != std::string::npos;
}

// Gives the order merge_name_lists needs; names that differ only in case keep their given order.
void sort_names_nocase(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return icompare_text(a, b) < 0;
    });
}

// Both lists must be sorted by icompare_text, or equal names miss each other. Each step passes the
// index of the smaller name and -1 for the other side, or both indexes when the names are equal.
// {A, C} and {B, C} give (0, -1), (-1, 0), (1, 1). A name doubled in one list pairs once, and its
// second copy is visited alone.
bool merge_name_lists(const std::vector<std::string>& l1, const std::vector<std::string>& l2,
                      const std::string& filter, const std::function<bool(int i1, int i2)>& visit) {
    std::size_t i1 = 0, i2 = 0;
    while (i1 < l1.size() || i2 < l2.size()) {
        bool take1 = i1 < l1.size(), take2 = i2 < l2.size();
        if (take1 && take2) {
            const int c = icompare_text(l1[i1], l2[i2]);
            take1 = c <= 0;
            take2 = c >= 0;
        }
        int a = take1 ? static_cast<int>(i1++) : -1;
        int b = take2 ? static_cast<int>(i2++) : -1;
        // The filter is applied after the index has moved on, so a rejected name is used up and
        // the loop still advances.
        if (a >= 0 && !match_name_filter(l1[static_cast<std::size_t>(a)], filter)) a = -1;
        if (b >= 0 && !match_name_filter(l2[static_cast<std::size_t>(b)], filter)) b = -1;
        if (a < 0 && b < 0) continue;
        if (!visit(a, b)) return false;
    }
    return true;
}

tablist_outcome do_tablist_comp(tablist_request& request) {
    // An abort left over from earlier work would otherwise end this run at once.
    abort_flag = false;
    try {
        tablist_run run(request);
        return run.run();
    } catch (const std::exception& e) {
        report_error("do_tablist_comp", e);
        // An exception skips finish(), so no report is saved and only the error text is returned.
        tablist_outcome out;
        out.error = e.what();
        return out;
    }
}

}  // namespace vyx
