#pragma once
// Edit mode of a Data Display window: finding the table's unique key,
// writing each row the user changes, types or deletes back to the table
// (one UPDATE, INSERT or DELETE a row, through apply_changes), paste into
// cells and as new rows, and the pending new rows.
//
// One editor per window, a child of it, made on first use (editor_of).
// The grid has no row-level notifications of its own: the editor notes a
// row's first cell change (the key condition is taken then, from the old
// values) and writes the row when the current cell leaves it; a refused
// write puts the current cell back into the row.
//
// Row tags: "" an unchanged row, "*" a pending new row (written only by
// Apply new rows), otherwise the key condition of the row being changed.
// The new-row line is the last grid row, or the first with the option
// new_row_at_top; it is known by its identity (row_uid). Auto-increment cells of a row
// being inserted show "(auto)" and are left out of its INSERT.
//
// UI thread only.
#include <QObject>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/conn_session.h"
#include "datawin/apply_changes.h"
#include "datawin/edit_columns.h"
#include "datawin/grid_changes.h"

namespace vyx {

class data_display_window;
class statement_spare;
class executions_ahead;

class data_editor : public QObject {
    Q_OBJECT
  public:
    explicit data_editor(data_display_window& window);
    ~data_editor() override;

    // The window's editor, made on first use.
    static data_editor& of(data_display_window& window);

    // "&Edit Mode": on (after finding the key) or off.
    void toggle_edit_mode();
    // After a refresh or Get More Rows in edit mode: the grid again.
    void edit_refresh();
    // "Specify &Unique Key": the key chooser for the window's table; true
    // when the user chose columns.
    bool specify_key();
    // "Delete Row" (Ctrl+D, the Delete key): the selected rows or the
    // current row.
    void delete_rows();
    // "Cancel row update" (F12).
    void edit_bypass();
    void paste_cells();
    void paste_new_rows();
    // "Apply new rows": false when an INSERT stopped it.
    bool apply_new_rows();
    void remove_new_rows();
    // "Copy from another row": the values of a data row (asked for by its
    // number) into the new-row line, "(auto)" in auto-increment columns.
    void copy_from_row();
    // "Edit Cell": starts editing the current cell.
    void edit_cell();
    // The column getters of the window's table, for the row editor too.
    edit_columns& columns();
    // Writes "(auto)" into the auto-increment cells of row (only into empty
    // ones unless alwaysset).
    void set_auto_fields(std::int32_t row, bool alwaysset);
    // The grid row of the new-row line, 0 when there is none.
    std::int32_t newrow_line() const;

    bool row_changing() const { return row_uid_ != 0; }
    // Before the window closes: a row changed and not yet written is
    // written or dropped as the user answers; false keeps the window open
    // (the user cancelled, or the database refused the row).
    bool settle_row_before_close();
    const edit_key& key() const { return key_; }

  private:
    edit_source source() const;
    platform::grid_model& grid() const;
    bool find_key();
    void set_edit_mode(bool on);
    void add_newrow_line();
    bool is_newrow(std::int32_t row) const;
    void set_style(std::int32_t row);
    // Starts the change of row (before its first cell changes).
    bool begin_row(std::int32_t row);
    // Writes the row being changed, if any, then starts the change of row;
    // false when either was refused.
    bool move_change_to(std::int32_t row);
    // Writes the row being changed; false keeps the user in it.
    bool commit_row();
    void end_row(std::int32_t row);
    // Removes row from the grid, and lets go of it where the editor holds it.
    void remove_row(std::int32_t row);
    // spare, ahead: see change_request.
    bool delete_row(std::int32_t row, statement_spare* spare = nullptr,
                    executions_ahead* ahead = nullptr);
    // The DELETE of row as delete_row makes it (an empty sql where it makes
    // none).
    change_request delete_request(std::int32_t row, statement_spare* spare);
    // The UPDATE a paste of values into cols of row makes, as paste_cells
    // makes it (the cells are set for it and put back); an empty sql where
    // the paste makes none or begin_row would refuse the row.
    change_request paste_request(std::int32_t row, const std::vector<std::int32_t>& cols,
                                 const std::vector<std::string>& values, statement_spare* spare);
    // After an insert: the key the database gave the row (a key column
    // left empty or to the database) read back into its cell.
    void show_generated_key(std::int32_t row);
    // The window's row count without the rows not stored yet.
    void show_row_count();
    // The change as apply runs it.
    change_request request(const std::string& sql, const std::string& type, bool prompt,
                           const std::string& count_sql, bool cancel_rc, statement_spare* spare);
    bool apply(const std::string& sql, const std::string& type, bool prompt,
               const std::string& count_sql, bool cancel_rc, statement_spare* spare = nullptr,
               executions_ahead* ahead = nullptr);
    void on_before_edit(std::int32_t row, std::int32_t col, bool& cancel);
    void on_before_update(std::int32_t row, std::int32_t col, const std::string& text,
                          bool& cancel);
    void on_after_edit(std::int32_t row, std::int32_t col);
    void on_row_change(std::int32_t last_row, std::int32_t last_col);
    void on_before_delete(std::int32_t first, std::int32_t count, bool& cancel);
    // Enter writes the row being changed; Esc drops a new row being typed.
    void on_enter(bool& handled);
    void on_escape();
    void status(const std::string& text);

    data_display_window& w_;
    edit_key key_;
    // The key of the table the window edits, as found or chosen, the
    // connection and table (as the statement names it) it belongs to, and
    // the connection's session it was found in.
    primary_key table_key_;
    int table_key_dbnum_ = 0;
    std::string table_key_table_;
    conn_session table_key_read_in_;
    bool holds_key_of(int dbnum, const std::string& table) const;
    void hold_key(int dbnum, const std::string& table, const primary_key& key);
    // Before a change is built: a key the database gave, found before the
    // connection's session became another (a reconnect, a statement that
    // changed objects), is looked up again; one that is now another refuses
    // the change with a message (true: the change may go on).
    bool key_still_holds();
    bool styles_made_ = false;
    bool saved_rownum_hidden_ = false;
    bool committing_ = false;
    // The row being changed: its identity (row_uid), whether it is the
    // new-row line, and each changed column's cell as it was: its text,
    // NULL mark, the type of its value and its whole value.
    std::uint64_t row_uid_ = 0;
    bool row_insert_ = false;
    bool newrow_top_ = false;  // where the new-row line stands
    struct old_cell {
        std::string text;
        bool null = false;
        std::int16_t type = 0;
        std::string whole;
    };
    std::map<std::int32_t, old_cell> old_;
    old_cell cell_as_is(std::int32_t row, std::int32_t col) const;
    void restore_cell(std::int32_t row, std::int32_t col, const old_cell& old);
    // Gives a cell whose text the user typed (it held a value of the type
    // held_type before when held) the type of the value it writes, on
    // SQLite, whose columns keep a value of another class than their own
    // (sqlite_written_class).
    void type_typed_cell(std::int32_t row, std::int32_t col, bool held, std::int16_t held_type);
    std::uint64_t newrow_uid_ = 0;
    edit_columns cols_;
    std::vector<QMetaObject::Connection> links_;
};

// Installs the window's edit commands (set_data_command).
void install_data_editing();

}  // namespace vyx
