/*
 * Builds the form the options pages start from: fixed options are applied first, so the option
 * table then reads the running values they leave behind.
 */
#include "core/conn_table.h"
#include "core/fixed_options.h"
#include "core/settings.h"
#include "options/option_table.h"
#include "options/options_form.h"

namespace vyx {

std::vector<config_row> load_config_rows() {
    std::vector<config_row> rows;
    auto get = [](const std::string& key, int n) {
        return Get_Setting(app_name, "Inifiles", key + std::to_string(n), "");
    };
    // Numbers without a dbs value are skipped: with only 0 and 2 stored, number 2 becomes rows[1].
    for (int n = 0; n <= 35; ++n) {
        std::string dbs = get("dbs", n);
        if (dbs.empty()) continue;
        rows.push_back({dbs, get("type", n), get("ini", n), get("adm", n)});
    }
    return rows;
}

options_form load_options_form(int dbnum) {
    options_form f;
    f.dbnum = conn_in_use(dbnum) ? dbnum : 0;
    fixed_options(&f.locks);
    load_option_values(f);
    f.config = load_config_rows();
    if (f.dbnum) f.current_dbms_name = conns[f.dbnum].dbms_name;
    f.driver_list_loaded = f.driver_list_edited =
        Get_Setting(app_name, "Settings", "DriverList", "", true, true);
    return f;
}

}  // namespace vyx
