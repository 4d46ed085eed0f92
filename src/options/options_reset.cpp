/*
 * Deletes the stored settings section by section, writes the default flag string and reloads the
 * running options from what is left. The row limits and MaxWidth are set aside first and put back
 * after the reload, so they survive the reset.
 */
#include <functional>
#include <stdexcept>

#include "core/errors.h"
#include "core/host.h"
#include "core/option_groups.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/startup.h"
#include "options/options_form.h"
#include "sqlwin/editor_keywords.h"

namespace vyx {

bool reset_all_settings(const std::function<void()>& refill) {
    if (ask("This will reset most of VYX's settings. Do you want to proceed?", msg_buttons::yes_no,
            msg_answer::no, msg_icon::warning) != msg_answer::yes)
        return false;
    // Every step runs even when the one before it failed.
    auto step = [](const std::function<void()>& fn) {
        // A standard exception is traced and goes no further, so later steps and the closing
        // message still follow.
        try {
            fn();
        } catch (const std::exception& e) {
            trace_error("reset_all_settings", e.what());
        }
    };
    const std::int32_t rows = max_rows, len = fetch_rows;
    const std::string max_width = Get_Setting(app_name, "Options", "MaxWidth", "");
    for (const char* section : {"Options", "Inifiles", "Fonts", "Screen Positions", "Audit",
                                "Print", "Settings", "Syntax", "Toolbars"})
        step([section] { delete_section(app_name, section); });
    // This must come after the Options section is deleted, which would remove it, and before
    // get_options reads the settings again.
    step([] { Save_Setting(app_name, "Options", "List1", build_default_option_string()); });
    step(get_options);
    step(get_lob_options);
    step(get_load_options);
    step([] { load_hist_options(); });
    step(sv_save_default_colors);
    step(init);
    // Restored after the reload steps, which could otherwise overwrite them; col_len_limit is set
    // to the same value as fetch_rows.
    max_rows = rows;
    fetch_rows = col_len_limit = len;
    step([&max_width] { Save_Setting(app_name, "Options", "MaxWidth", max_width); });
    if (refill) step(refill);
    msgbox(
        "Settings have been reset to default values. It is recommended that you restart VYX to "
        "bring these settings into effect.",
        msg_icon::information);
    return true;
}

}  // namespace vyx
