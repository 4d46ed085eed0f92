#include "shell/main_load.h"

#include "catalog/services.h"
#include "compare/services.h"
#include "connect/services.h"
#include "core/dirs.h"
#include "core/fixed_options.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/state.h"
#include "exec/services.h"
#include "loader/services.h"
#include "odbc/services.h"
#include "output/services.h"
#include "platform/system.h"
#include "qbuilder/services.h"
#include "sqltext/services.h"

namespace vyx {

void install_engine_services() {
    install_odbc_services();
    install_connect_services();
    install_output_services();
    install_qbuilder_services();
    install_loader_services();
    install_compare_services();
    install_sqltext_services();
    install_catalog_services();
    install_exec_services();
}

void read_command_line(const std::vector<std::string>& args) {
    batch_script_file.clear();
    batch_log_file.clear();
    batch_append_word.clear();
    startup_data_file.clear();
    if (args.empty()) return;
    batch_script_file = args[0];
    if (args.size() > 1) batch_log_file = args[1];
    if (args.size() > 2) batch_append_word = args[2];
}

void main_load_settings(const std::vector<std::string>& args) {
    init_globals();
    batch_mode = false;
    split_items.assign(1001, std::string());
    read_command_line(args);
    os_user = platform::os_user_name();
    appdata_dir = get_appdata_dir();
    default_option_string = build_default_option_string();
    get_options_editing();
    get_lob_options();
    get_options();
    get_load_options();
    load_hist_options();
    init();
    get_export_options();
    fixed_options(nullptr);
}

}  // namespace vyx
