/*
 * Connects the object picker to the program through three registrations: a form factory, a table
 * picker and a schema picker. Both picker callbacks build a pick_request, run the picker and copy
 * its answer into the caller's struct.
 */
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
        pick_request r;
        r.dbnum = dbnum;
        r.title = title;
        r.caller = "C";
        r.showdblist = r.allow_diffdb = true;
        const std::optional<pick_answer> picked = run_object_picker(r);
        // No answer and an answer without a name both count as no choice; out then keeps what the
        // caller passed in.
        if (!picked || picked->name.empty()) return false;
        out.dbnum = picked->dbnum;
        out.name = picked->name;
        out.dbname = picked->database;
        return true;
    });
    set_schema_picker([](int dbnum, const std::string& title, schema_pick& out) {
        pick_request r;
        r.dbnum = dbnum;
        r.title = title;
        // single is switched off explicitly here, while the table request above leaves it at its
        // default.
        r.single = false;
        r.schemas = true;
        r.caller = "C";
        r.showdblist = r.allow_diffdb = true;
        const std::optional<pick_answer> picked = run_object_picker(r);
        if (!picked || picked->name.empty()) return false;
        out.dbnum = picked->dbnum;
        out.schema = picked->name;
        out.dbname = picked->database;
        out.object_type = picked->typetitle;
        return true;
    });
}

}  // namespace vyx
