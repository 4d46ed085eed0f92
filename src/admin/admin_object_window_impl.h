#pragma once
// The object window's parts, shared by its two source files (the window,
// and the editor's commands). Private to the admin window library.
#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "admin/admin_object_rules.h"
#include "admin/admin_object_window.h"
#include "admin/admin_window_parts.h"
#include "core/qt_status.h"

class QCheckBox;
class QFormLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QMenu;
class QWidget;

namespace vyx {

class sm_tool;
class sm_toolbar;

struct admin_object_window::impl : adm_window_core {
    admin_object_window* w = nullptr;
    int action_number = 0;
    std::string acttype;
    bool lmode = false, is_prop = false, run_visible = true;
    // In the table window's dialog (lmode): what the two hand over.
    std::shared_ptr<adm_relobj_handover> relobj;
    admin_object_plan plan;
    bool is_view = false, is_cons = false, is_trig = false, has_index_pane = false;
    std::string parent_table, ref_table, ref_table_loaded;
    // The referenced schema and table boxes when the key was loaded.
    std::string ref_value_loaded;
    std::string text_file;
    bool line_numbers = false;
    int bookmark_marker = -1;
    int ed_parm = 0;  // the parameter the editor shows
    int cur_sg = 0;
    table_columns table_cols;  // the available columns, as the column lookup gave them
    bool shown_once = false;

    QCheckBox* chkdrop = nullptr;
    QTabWidget* ss = nullptr;
    QWidget* body = nullptr;
    QFormLayout* pict[3] = {};
    platform::grid_widget* sg[3] = {};
    QLabel* lblsg[3] = {};
    // The key pane.
    platform::grid_widget* sgcols = nullptr;
    platform::grid_widget* sgindcol = nullptr;
    platform::grid_widget* sgindfk = nullptr;
    QLabel *lblind = nullptr, *lblindcol = nullptr, *lblindfk = nullptr;
    QPushButton *comindadd = nullptr, *comindrem = nullptr, *compk = nullptr;
    // The text pane.
    sql_editor* sv = nullptr;
    sm_toolbar* smedit = nullptr;
    std::string tb_buttons;
    std::int16_t tb_captions = 0;
    QLabel *lblvt = nullptr, *lblvcols = nullptr;
    QPushButton* comcolref = nullptr;
    QMenu* menedit = nullptr;
    std::map<std::string, QAction*> edit_actions;

    // Layout.
    void build();
    void build_sections();
    QWidget* build_key_pane();
    QWidget* build_text_pane(const std::string& style);
    void layout_params(int sectiono, QFormLayout* form);
    void setup_subobjects();
    void connect_grid(int i);
    void add_new_row_lines();
    // What each activation does: the Transaction menu, the default
    // definitions' warning.
    void activated();
    // A window of one simple section opens at the size its fields ask.
    void fit_small_window();
    // Values.
    void populate_window_data(bool do_not_change_name, bool copy_data);
    void set_grid_value(int n, const std::string& v);
    void change_value(int n, const std::string& value);
    void set_colour(int n, adm_colour c);
    void set_enabled();
    void set_ed_value();
    void load_columns(const std::vector<std::string>& names);
    void load_fk_collist(const std::string& table);
    // A referenced table typed (not picked) is looked up as a picked one:
    // its primary key fills the key pane once the typing is done.
    void load_typed_ref_table(int parmno);
    std::string ref_schema_typed() const;  // the referenced schema's box
    // Statements.
    bool check_data();
    bool generate(bool include_title, adm_generation& gen);
    void run_one(const std::vector<genned_sql>& stmts);
    std::vector<bool> grids_shown() const;
    admobj* subobj_of(const platform::grid_widget* g) const;
    // The editor (admin_object_window_edit.cpp).
    void build_editor_commands(QWidget* pane);
    // The toolbar from the saved button list of "adm" and the default.
    void show_toolbar();
    void customise_toolbar();
    sm_tool* tool(const std::string& key) const;
    void setup_menu_items();
    void set_undoredo();
    void set_text_keep_undo(const std::string& text);
    void reformat(bool format);
    void open_text();
    void save_text();
    void print_text();
    void edit_external();
    void find_command(int index);
    void toggle_bookmark();
    void goto_bookmark(bool forward);
};

}  // namespace vyx
