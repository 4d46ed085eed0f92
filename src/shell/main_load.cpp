#include "shell/main_load.h"

#include "core/date_time.h"
#include "core/dirs.h"
#include "core/files.h"
#include "core/fixed_options.h"
#include "core/hooks.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "platform/system.h"
#include "shell/shell_state.h"
#include "window_kit/kit_state.h"

namespace vyx {

void install_shell_services() {
    register_state_reset(reset_shell_state);
}

bool is_data_file_arg(const std::string& arg) {
    if (arg.size() < 4) return false;
    const std::string ending = to_lower(arg.substr(arg.size() - 4));
    return ending == ".xls" || ending == ".mdb" || ending == ".dbf" || ending == ".csv";
}

void read_command_line(const std::vector<std::string>& args) {
    batch_script_file.clear();
    batch_log_file.clear();
    batch_append_word.clear();
    startup_data_file.clear();
    if (args.empty()) return;
    if (is_data_file_arg(args[0])) {
        startup_data_file = args[0];
        return;
    }
    batch_script_file = args[0];
    if (args.size() > 1) batch_log_file = args[1];
    if (args.size() > 2) batch_append_word = args[2];
    batch_mode = true;
}

void load_shared_state() {
    init_globals();
    batch_mode = false;
}

void load_signon_values() {
    appdata_dir = get_appdata_dir();
    os_user = platform::os_user_name();
    const local_date today = to_local_date(now());
    Save_Setting(
        app_name, "Settings", "LastDate",
        zero_pad(today.year, 4) + "-" + zero_pad(today.month, 2) + "-" + zero_pad(today.day, 2));
    default_option_string = build_default_option_string();
}

void load_option_groups() {
    // A first start saves every default here: the settings file is
    // written once, at the end.
    const settings_write_batch one_write;
    get_options_editing();
    get_lob_options();
    get_options();
    // The work, history and query folders exist before anything writes there
    // (the first query's history line, File > Save Query, a first batch run's
    // default output).
    make_work_dirs();
    if (hooks().adm_install_files) hooks().adm_install_files();
    get_load_options();
    load_hist_options();
    variable_row_height = false;
    init();
}

void main_load_settings(const std::vector<std::string>& args) {
    // The day's date joins the first start's defaults in one write.
    const settings_write_batch one_write;
    load_shared_state();
    read_command_line(args);
    load_signon_values();
    load_option_groups();
    get_export_options();
    start_time = now();
    mdimax = Get_Setting(app_name, "Screen Positions", "mdimax", "Y") == "Y";
    fixed_options(nullptr);
}

}  // namespace vyx
