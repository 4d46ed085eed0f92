// The program as main() assembles it fills every slot of every hook
// registry: an empty slot would make a command silently do nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "admin/admin_actions.h"
#include "app/window_wiring.h"
#include "app/wiring.h"
#include "catalog/catalog_hooks.h"
#include "connect/connect_hooks.h"
#include "core/hooks.h"
#include "core/host.h"
#include "exec/exec_hooks.h"
#include "loader/load_run.h"
#include "odbc/odbc_hooks.h"
#include "qbuilder/qb_hooks.h"
#include "script/script_hooks.h"
#include "shell/main_window.h"
#include "shell/qt_host.h"
#include "sqlwin/sqlwin_state.h"
#include "support/test_env.h"

namespace vyx::test {
namespace {

// Counts the members of an aggregate: the most initialisers it accepts.
struct any_member {
    // Needs no body: it is named only inside a requires expression, which checks types and runs
    // nothing. Being a template, it converts to whatever type the member at its position has.
    template <class T>
    operator T() const;
};

// Tries T with one initialiser more at each step and stops at the first number T refuses. For an
// aggregate of 3 members, lists of 1, 2 and 3 initialisers are accepted and 4 are not, so the
// instance with three Given types returns 3. T must be an aggregate; with constructors, the result
// would reflect their parameters instead of the members.
template <class T, class... Given>
constexpr std::size_t member_count() {
    // Because T is a template parameter, a refused initialiser list makes the requires expression
    // false instead of stopping the build. The if constexpr then discards the recursive branch,
    // which ends the recursion.
    if constexpr (requires { T{Given{}..., any_member{}}; })
        return member_count<T, Given..., any_member>();
    else
        return sizeof...(Given);
}

struct slot {
    std::string name;
    bool set;
};

// The slots of one registry, by name; the count check makes a new slot
// fail to compile until it is listed here.
template <class F>
slot named_slot(const char* name, const F& fn) {
    // Holds for function pointers and for std::function alike, as an empty std::function equals
    // nullptr. The slot is only compared, not called.
    return {name, fn != nullptr};
}
// Builds the name from the arguments as written: VYX_SLOT(hooks(), show_text) is named
// "hooks().show_text" and reads that member of what hooks() returns.
#define VYX_SLOT(registry, name) named_slot(#registry "." #name, registry.name)

// Reads the registries afresh at each call and keeps only a bool for each slot, so it has to be
// called after the wiring it is meant to check.
std::vector<slot> every_slot() {
    // Each number is checked against the type, not against the list below, so change a number and
    // its VYX_SLOT entries together. The numbers add up to 57, the length of the list.
    static_assert(member_count<core_hooks>() == 23, "list every slot of core_hooks");
    static_assert(member_count<odbc_services>() == 3, "list every slot of odbc_services");
    static_assert(member_count<connect_hooks>() == 4, "list every slot of connect_hooks");
    static_assert(member_count<exec_services>() == 7, "list every slot of exec_services");
    static_assert(member_count<catalog_services>() == 4, "list every slot of catalog_services");
    static_assert(member_count<loader_services>() == 1, "list every slot of loader_services");
    static_assert(member_count<qbuilder_window_services>() == 1,
                  "list every slot of qbuilder_window_services");
    static_assert(member_count<script_services>() == 6, "list every slot of script_services");
    static_assert(member_count<sqlwin_services>() == 7, "list every slot of sqlwin_services");
    static_assert(member_count<admin_services>() == 1, "list every slot of admin_services");
    // Grouped by registry in the order of the asserts. where_dialog occurs under both qb_hooks()
    // and sqlwin_hooks(); the registry in the name tells them apart in a failure.
    return {
        VYX_SLOT(hooks(), set_default_inifiles),
        VYX_SLOT(hooks(), alloc_query_tables),
        VYX_SLOT(hooks(), sendto_parse),
        VYX_SLOT(hooks(), recent_dir_add),
        VYX_SLOT(hooks(), parms_read),
        VYX_SLOT(hooks(), sv_init_syntax),
        VYX_SLOT(hooks(), export_set_options),
        VYX_SLOT(hooks(), export_defaults),
        VYX_SLOT(hooks(), load_set_options),
        VYX_SLOT(hooks(), load_defaults),
        VYX_SLOT(hooks(), datacomp_defaults),
        VYX_SLOT(hooks(), objcomp_set_options),
        VYX_SLOT(hooks(), objcomp_defaults),
        VYX_SLOT(hooks(), pivot_defaults),
        VYX_SLOT(hooks(), cancel_show),
        VYX_SLOT(hooks(), query_strip_parms),
        VYX_SLOT(hooks(), adm_install_files),
        VYX_SLOT(hooks(), adm_format),
        VYX_SLOT(hooks(), quote_name),
        VYX_SLOT(hooks(), show_link_sql),
        VYX_SLOT(hooks(), open_document),
        VYX_SLOT(hooks(), show_text),
        VYX_SLOT(hooks(), recent_query_add),
        VYX_SLOT(odbc_hooks(), cancel_reshow),
        VYX_SLOT(odbc_hooks(), cancel_hideform),
        VYX_SLOT(odbc_hooks(), col_type_name),
        VYX_SLOT(conn_hooks(), create_explorer),
        VYX_SLOT(conn_hooks(), get_odbc_col_types),
        VYX_SLOT(conn_hooks(), admin_group_reset),
        VYX_SLOT(conn_hooks(), profile_cleared),
        VYX_SLOT(exec_hooks(), vyxcomm),
        VYX_SLOT(exec_hooks(), process_batch_file),
        VYX_SLOT(exec_hooks(), getform),
        VYX_SLOT(exec_hooks(), open_sql_window),
        VYX_SLOT(exec_hooks(), parms_dialog),
        VYX_SLOT(exec_hooks(), export_options_window),
        VYX_SLOT(exec_hooks(), vals_dialog),
        VYX_SLOT(catalog_hooks(), image_index),
        VYX_SLOT(catalog_hooks(), open_query_builder),
        VYX_SLOT(catalog_hooks(), user_key),
        VYX_SLOT(catalog_hooks(), choose_key),
        VYX_SLOT(loader_hooks(), review_create_table),
        VYX_SLOT(qb_hooks(), where_dialog),
        VYX_SLOT(script_hooks(), dbs_list_changed),
        VYX_SLOT(script_hooks(), connected),
        VYX_SLOT(script_hooks(), disconnecting),
        VYX_SLOT(script_hooks(), disconnected),
        VYX_SLOT(script_hooks(), start_interactive),
        VYX_SLOT(script_hooks(), run_in_sql_window),
        VYX_SLOT(sqlwin_hooks(), run_window_load),
        VYX_SLOT(sqlwin_hooks(), run_window_show),
        VYX_SLOT(sqlwin_hooks(), explain_window),
        VYX_SLOT(sqlwin_hooks(), search_table),
        VYX_SLOT(sqlwin_hooks(), search_object),
        VYX_SLOT(sqlwin_hooks(), where_dialog),
        VYX_SLOT(sqlwin_hooks(), open_options_window),
        VYX_SLOT(admin_hooks(), objects_changed),
    };
}

// TEST_F names the suite after its fixture class, so this empty class gives the test its own suite
// name on top of settings_test.
class program_wiring : public settings_test {};

TEST_F(program_wiring, every_hook_slot_is_set_once_the_program_is_assembled) {
    // As main() does: the services, the windows with the interactive host in
    // place, the main window, and for a script run the interactive start.
    install_program_services();
    // An empty lambda is enough, since the test asks whether slots are filled and calls none of
    // them.
    install_batch_start([] {});
    qt_host host;
    // Declared after host, so it is destroyed before the host it refers to.
    scoped_host installed(host);
    register_program_windows();
    // From here on the name means the object and hides the type of the same name within this test.
    main_window main_window;
    host.set_parent(&main_window);

    // Gathers all the empty slots before the single expectation, so one failure names every one of
    // them.
    std::vector<std::string> empty;
    for (const slot& s : every_slot())
        if (!s.set) empty.push_back(s.name);
    EXPECT_TRUE(empty.empty()) << "empty slots: " << testing::PrintToString(empty);
}

}  // namespace
}  // namespace vyx::test
