#include "compare/compare_columns_window.h"
#include "compare/schema_compare_window.h"
#include "core/pick_values.h"
#include "picker/object_picker_window.h"
#include "window_kit/forms.h"

namespace vyx {

void register_picker_windows() {
    set_form_factory("dbanewtab",
                     []() -> QWidget* { return new object_picker_window(main_form()); });
    set_table_picker([](int dbnum, const std::string& title, table_pick& out) {
        picker_request r;
        r.dbnum = dbnum;
        r.title = title;
        r.caller = "C";
        r.showdblist = r.allow_diffdb = true;
        if (!run_object_picker(r) || pick_name.empty()) return false;
        out.dbnum = pick_dbnum;
        out.name = pick_name;
        out.dbname = pick_database;
        return true;
    });
    set_schema_picker([](int dbnum, const std::string& title, schema_pick& out) {
        picker_request r;
        r.dbnum = dbnum;
        r.title = title;
        r.single = false;
        r.schemas = true;
        r.caller = "C";
        r.showdblist = r.allow_diffdb = true;
        if (!run_object_picker(r) || pick_name.empty()) return false;
        out.dbnum = pick_dbnum;
        out.schema = pick_name;
        out.dbname = pick_database;
        out.object_type = pick_typetitle;
        return true;
    });
}

}  // namespace vyx
