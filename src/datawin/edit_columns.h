#pragma once
// What a Data Display window knows of the columns it edits, for the change
// statements, the edit events and the row editor: the SQL type, length and
// name of the result column behind each grid column, the profile's type
// name and full type text, and from the table's catalog description (the
// columns the lookup gave it, kept here) each column's default, remarks and whether the
// database fills it itself (an auto-increment column, shown as "(auto)" in
// rows being inserted).
//
// Grid columns are numbered from 1; a grid column whose key names no result
// column gives the empty value (0, "", false) and nothing is reported.
// The catalog is asked once per table asked about in turn; the
// auto-increment columns are found once per table. Both are asked again
// once the connection's session is another (a reconnect, or a statement
// that changed objects on it: core/conn_session.h).
//
// UI thread only (reads the connection table).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "core/conn_session.h"
#include "odbc/result_buffers.h"
#include "platform/grid_model.h"

namespace vyx {

struct col_info;

// The text of a cell whose value the database assigns.
inline const std::string auto_value_text = "(auto)";

// The database fills the column itself: the catalog marks it so, or its
// catalog type name is an auto-increment type: "SERIAL", "COUNTER", or one
// holding "IDENTITY" (any case).
bool is_auto_filled(const col_info& col);

class edit_columns {
  public:
    // cols[n] describes result column n (the number a grid column's key
    // holds); both outlive this object.
    edit_columns(const platform::grid_model& grid, const std::vector<result_col>& cols);

    // The window's connection, its profile group and its table (as it
    // stands in statements); forgets what was found for another table.
    void set_table(int dbnum, int group, const std::string& table);
    // The table column behind a grid column (an alias stripped); without it
    // the result column's name is taken.
    std::function<std::string(std::int32_t gridcolnum)> actual_colname;

    // The result column of a grid column; nullptr when its key names none.
    const result_col* result_of(std::int32_t gridcolnum) const;
    int getcoltype(std::int32_t gridcolnum) const;
    std::int32_t getcollen(std::int32_t gridcolnum) const;
    std::string getcolname(std::int32_t gridcolnum) const;
    // The profile's type name for the column's SQL type ("" without a group).
    std::string getcoltypec(std::int32_t gridcolnum) const;
    // That type name with length and scale, such as DECIMAL(10,2).
    std::string getcoltypef(std::int32_t gridcolnum) const;
    // Default and remarks of the table's column of that name.
    std::string getcoldef(std::int32_t gridcolnum);
    // The type the table's catalog gives the column ("" for none, and when
    // the table has no such column).
    std::string getcoldecl(std::int32_t gridcolnum);
    std::string getcoldesc(std::int32_t gridcolnum);
    // The database fills the column itself.
    bool getautoval(std::int32_t gridcolnum);

    // The position of column cname in the catalog description of table
    // tname (the window's table when empty; tname is then set to it); cno is
    // the position tried first. 0 when absent or unreadable.
    std::int32_t get_col_number_in_table(const std::string& cname, std::int32_t cno,
                                         std::string& tname);
    // Finds the auto-increment columns among the grid's columns.
    void get_auto_cols();

  private:
    // The catalog record of the table column a grid column shows, or null.
    const col_info* table_col(std::int32_t gridcolnum);

    const platform::grid_model& grid_;
    const std::vector<result_col>& cols_;
    int dbnum_ = 0;
    int group_ = 0;
    std::string table_;
    bool colinfo_loaded_ = false;
    table_columns table_cols_;  // the columns of the table last asked about
    conn_session read_in_;      // the session they were read in
    bool auto_cols_known_ = false;
    conn_session auto_cols_read_in_;
    std::string auto_cols_;  // ";key;" per auto-increment grid column
};

}  // namespace vyx
