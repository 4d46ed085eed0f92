/*
 * Answers questions about a grid column by following its number to a result column and, where that
 * is not enough, by name to the table's catalog record. The first step needs only the grid and the
 * result columns. The second goes through get_col_number_in_table, which keeps one table's
 * description in table_cols_ and reads again when connection, table or session differs. set_table
 * has to run first, because the catalog lookups and type names depend on the connection, group and
 * table it stores.
 */
#include "datawin/edit_columns.h"

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/type_text.h"
#include "datawin/grid_changes.h"
#include "sqltext/type_list.h"

namespace vyx {

// SERIAL and COUNTER must be the whole type name, while IDENTITY may stand anywhere in it, so "int
// identity" counts and "BIGSERIAL" does not unless the catalog marks the column.
bool is_auto_filled(const col_info& col) {
    if (col.col_auto) return true;
    const std::string t = to_upper(col.col_type);
    return t == "SERIAL" || t == "COUNTER" || t.find("IDENTITY") != std::string::npos;
}

edit_columns::edit_columns(const platform::grid_model& grid, const std::vector<result_col>& cols)
    : grid_(grid), cols_(cols) {}

void edit_columns::set_table(int dbnum, int group, const std::string& table) {
    // Only the auto-column list is dropped here. table_cols_ may stay, because each lookup
    // compares its connection, table and session before using it.
    if (dbnum != dbnum_ || table != table_) {
        auto_cols_known_ = false;
        auto_cols_.clear();
    }
    dbnum_ = dbnum;
    group_ = group;
    table_ = table;
}

const result_col* edit_columns::result_of(std::int32_t gridcolnum) const {
    return result_col_of(grid_, cols_, gridcolnum);
}

int edit_columns::getcoltype(std::int32_t gridcolnum) const {
    const result_col* c = result_of(gridcolnum);
    return c ? c->sql_type : 0;
}

std::int32_t edit_columns::getcollen(std::int32_t gridcolnum) const {
    const result_col* c = result_of(gridcolnum);
    return c ? c->col_size : 0;
}

std::string edit_columns::getcolname(std::int32_t gridcolnum) const {
    const result_col* c = result_of(gridcolnum);
    return c ? c->name : "";
}

std::string edit_columns::getcoltypec(std::int32_t gridcolnum) const {
    const result_col* c = result_of(gridcolnum);
    if (!c || group_ <= 0) return "";
    bool has_prefix = false;
    return col_type_name(group_, c->sql_type, has_prefix);
}

std::string edit_columns::getcoltypef(std::int32_t gridcolnum) const {
    const std::string name = getcoltypec(gridcolnum);
    if (name.empty()) return "";
    // No null check is needed: a non-empty type name means getcoltypec has already found this
    // result column.
    const result_col* c = result_of(gridcolnum);
    return get_type_text(name, c->col_size, c->digits);
}

std::int32_t edit_columns::get_col_number_in_table(const std::string& cname, std::int32_t cno,
                                                   std::string& tname) {
    try {
        if (tname.empty()) tname = table_;
        if (!conn_in_use(dbnum_)) return 0;
        const std::string& conn = conns[static_cast<std::size_t>(dbnum_)].conn_name;
        // The columns kept are those of the table last asked about: another
        // table's are read in their place (names compared exactly).
        const bool held = colinfo_loaded_ && table_cols_.conn == conn &&
                          table_cols_.tname == tname && read_in_ == session_of(dbnum_);
        if (!held) {
            if (tname.empty()) return 0;
            colinfo_loaded_ = true;
            read_in_ = session_of(dbnum_);
            std::string catalog;
            table_cols_ =
                get_colinfo(dbnum_, tname, "", "", catalog, "", "", {}, false, false, false, "");
            // A lookup that found nothing still names the table it was for.
            table_cols_.conn = conn;
            table_cols_.tname = tname;
        }
        const std::int32_t n = table_cols_.count();
        const std::vector<col_info>& cols = table_cols_.cols;
        // Trying cno first saves the scan when grid and table share the same column order. The
        // name must still match, since a query may pick or reorder columns. Entries count from 1,
        // so index 0 is never examined.
        if (cno > 0 && cno <= n && static_cast<std::size_t>(cno) < cols.size() &&
            iequals(cols[static_cast<std::size_t>(cno)].col_name, cname))
            return cno;
        for (std::int32_t i = 1; i <= n && static_cast<std::size_t>(i) < cols.size(); ++i)
            if (iequals(cols[static_cast<std::size_t>(i)].col_name, cname)) return i;
        return 0;
    } catch (const std::exception& e) {
        report_error("get_col_number", e);
        return 0;
    }
}

// The pointer leads into table_cols_, so use it before another lookup can replace that
// description.
const col_info* edit_columns::table_col(std::int32_t gridcolnum) {
    if (!result_of(gridcolnum)) return nullptr;
    std::string tname;
    const std::int32_t n = get_col_number_in_table(getcolname(gridcolnum), gridcolnum, tname);
    if (n < 1) return nullptr;
    return &table_cols_.cols[static_cast<std::size_t>(n)];
}

std::string edit_columns::getcoldef(std::int32_t gridcolnum) {
    const col_info* c = table_col(gridcolnum);
    return c ? c->col_default : "";
}

std::string edit_columns::getcoldecl(std::int32_t gridcolnum) {
    const col_info* c = table_col(gridcolnum);
    return c ? c->col_type : "";
}

std::string edit_columns::getcoldesc(std::int32_t gridcolnum) {
    const col_info* c = table_col(gridcolnum);
    return c ? c->col_remarks : "";
}

void edit_columns::get_auto_cols() {
    // Set before the connection check, so a closed connection leaves an empty list that counts as
    // known until the table or session changes.
    auto_cols_known_ = true;
    auto_cols_read_in_ = session_of(dbnum_);
    auto_cols_.clear();
    if (!conn_in_use(dbnum_)) return;
    const std::string& rowid = conns[static_cast<std::size_t>(dbnum_)].rowid_name;
    for (std::int32_t col = 1; col <= grid_.col_count(); ++col) {
        // A column captioned with the connection's row id name counts as auto-filled without
        // asking the catalog.
        bool is_auto = !rowid.empty() && iequals(grid_.column(col).caption, rowid);
        if (!is_auto && result_of(col)) {
            const std::string name = actual_colname ? actual_colname(col) : getcolname(col);
            std::string tname;
            const std::int32_t n = get_col_number_in_table(name, col, tname);
            if (n > 0) {
                col_info& c = table_cols_.cols[static_cast<std::size_t>(n)];
                // The verdict is written back into the kept description, so later readers of the
                // record see it in col_auto.
                c.col_auto = is_auto_filled(c);
                is_auto = c.col_auto;
            }
        }
        // Semicolons on both sides keep keys apart: a search for ";3;" does not match ";13;".
        if (is_auto) auto_cols_ += ";" + grid_.column(col).key + ";";
    }
}

bool edit_columns::getautoval(std::int32_t gridcolnum) {
    // The list is built on first use and again when the session has changed, so callers need not
    // call get_auto_cols themselves.
    if (!auto_cols_known_ || !(auto_cols_read_in_ == session_of(dbnum_))) get_auto_cols();
    if (gridcolnum < 1 || gridcolnum > grid_.col_count()) return false;
    return auto_cols_.find(";" + grid_.column(gridcolnum).key + ";") != std::string::npos;
}

}  // namespace vyx
