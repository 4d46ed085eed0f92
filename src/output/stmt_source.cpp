/*
 * Turns an executed statement into rows for the export writer. The constructor copies the column
 * descriptions and the fetch options; the setup calls (fetch_to_files, give_instants_zone, the
 * option setters) then adjust how values are read, and next fetches one row at a time into the
 * statement's buffers and moves the texts into the writer's cells. Result columns are numbered
 * from 1, while cols_ and the cells start at 0.
 */
#include "output/stmt_source.h"

#include <sql.h>
#include <sqlext.h>

#include "core/conn_table.h"
#include "odbc/result_buffers.h"
#include "odbc/session_zone.h"
#include "sqltext/type_list.h"

namespace vyx {

stmt_source::stmt_source(int dbnum, statement& st, int column_count, const fetch_options& options,
                         const wait_ui* ui)
    : dbnum_(dbnum), st_(st), count_(column_count), ui_(ui), opts_(options) {
    // Set on the source's own copy, so the caller's options stay as they were.
    opts_.sql_form = true;
    opts_.whole_values = true;
    int group = valid_dbnum(dbnum) ? conns[dbnum].profile_group : 0;
    for (int i = 1; i <= column_count; ++i) {
        const result_col& rc = st.result.cols[static_cast<size_t>(i)];
        export_column c;
        c.name = rc.name;
        c.sql_type = rc.sql_type;
        // SQLite's driver describes a column declared BOOLEAN as a bit, but
        // the column holds integers (0 and 1) that the fetch reads as they
        // are: written as numbers, not as the words of a bit.
        if (c.sql_type == SQL_BIT && st.sqlite_driver) c.sql_type = SQL_INTEGER;
        c.col_size = rc.col_size;
        c.digits = rc.digits;
        c.nullable = rc.nullable;
        c.read = rc.read;
        bool prefix = false;
        // Looked up by the type the driver reported, not by the SQL_INTEGER that may have replaced
        // it above; without a valid connection the name stays empty.
        if (group > 0) c.type_name = col_type_name(group, rc.sql_type, prefix);
        cols_.push_back(std::move(c));
    }
}

// Returns "" on success. With getdata_any_col only the marked columns change; without it, marking
// column 2 of 4 leaves 1 bound, makes 2 a file column and unbinds 3 and 4.
std::string stmt_source::fetch_to_files(const std::vector<bool>& columns, const lob_target& where) {
    bool any_column = valid_dbnum(dbnum_) && conns[dbnum_].getdata_any_col;
    bool unbinding = false;
    for (int i = 1; i <= count_ && i < static_cast<int>(st_.cols.size()); ++i) {
        column_binding& col = st_.cols[static_cast<size_t>(i)];
        bool to_file = static_cast<size_t>(i - 1) < columns.size() && columns[i - 1];
        bool bound = col.kind != col_kind::unbound && col.kind != col_kind::file;
        if (!to_file && !(unbinding && bound)) continue;
        // Binding a null buffer is how ODBC releases a column's binding; the column's kind is
        // changed only once that has succeeded.
        if (bound) {
            SQLRETURN rc =
                st_.bind_col(static_cast<SQLUSMALLINT>(i), SQL_C_CHAR, nullptr, 0, nullptr);
            if (!SQL_SUCCEEDED(rc))
                return "Unable to fetch column " + std::to_string(i) + " to a file";
        }
        col.cls = to_file ? "FF" : "";
        col.kind = to_file ? col_kind::file : col_kind::unbound;
        if (to_file && !any_column) unbinding = true;
    }
    opts_.lob_folder = where.dir;
    opts_.lob_prefix = where.prefix;
    opts_.lob_ext = where.ext;
    return "";
}

void stmt_source::give_instants_zone() {
    // Until this is called instants_ is empty, and next leaves the values without a zone.
    instants_ = utc_instant_columns(st_, count_);
}

source_status stmt_source::next(std::vector<export_cell>& cells, std::string& message) {
    int status = fetch_next_row(dbnum_, st_, count_, message, ui_, opts_);
    if (status == fetch_end) return source_status::end;
    // For this status the error text arrives as the value of column 1, not in message.
    if (status == fetch_error_row) {
        message = st_.result.value(1);
        return source_status::failed;
    }
    if (status != fetch_row) return source_status::failed;
    result_buffers& fetched = st_.result;
    if (last_row_) {
        // Copied before the writer takes the values (it formats them in place).
        last_row_->resize(static_cast<size_t>(count_) + 1);
        for (int i = 1; i <= count_; ++i)
            (*last_row_)[static_cast<size_t>(i)].assign(fetched.row[static_cast<size_t>(i)]);
    }
    cells.resize(static_cast<size_t>(count_));
    for (int i = 1; i <= count_; ++i) {
        export_cell& c = cells[static_cast<size_t>(i - 1)];
        std::string& v = fetched.row[static_cast<size_t>(i)];
        // The fetch says what is NULL: a text that reads "(null)" is a text.
        const value_kind kind = fetched.kind(i);
        c.null = kind == value_kind::null;
        c.bytes = kind == value_kind::bytes;
        // The swap hands the old cell text back to the fetch buffer, so storage is reused, but
        // fetched.row no longer holds this row afterwards. The zone below is added to the cell
        // alone, not to the copy in last_row_.
        c.text.swap(v);
        if (!c.null && static_cast<size_t>(i) < instants_.size() &&
            instants_[static_cast<size_t>(i)])
            give_utc_zone(c.text, st_.dbnum());
        c.literal = !c.null && static_cast<size_t>(i) < st_.sqlite_literals.size() &&
                    st_.sqlite_literals[static_cast<size_t>(i)];
    }
    return source_status::row;
}

}  // namespace vyx
