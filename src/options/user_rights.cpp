/*
 * Makes an option permanent by storing "Y" under its marker key, and reads the key back to tell
 * whether it is locked. Both functions index the same marker table and treat an index outside 0 to
 * 5 as not locked.
 */
#include "connect/inifiles.h"
#include "core/host.h"
#include "core/options.h"
#include "core/settings.h"
#include "options/options_form.h"

namespace vyx {

namespace {

// Position is the index that callers pass and that lock_user_right tests for its flags, so
// reordering entries would pair a flag with another key.
const char* const lock_markers[] = {"Mode", "Drivers", "Admin", "Mode2", "Admin2", "Sysmon"};

}  // namespace

bool user_right_locked(int i) {
    if (i < 0 || i > 5) return false;
    return Get_Setting(app_name, "Settings", lock_markers[i], "", true, true) == "Y";
}

bool lock_user_right(int i) {
    if (i < 0 || i > 5) return false;
    if (ask("WARNING: by clicking on this button, this option will be set permanently and you "
            "will never be able to change it. Do you wish to proceed with this?",
            msg_buttons::yes_no, msg_answer::no, msg_icon::warning) != msg_answer::yes)
        return false;
    if (save_setting_machine("Settings", lock_markers[i], "Y") != 0) {
        msgbox(
            "You are unable to save this setting\nThis setting is held in the machine-wide "
            "settings file. You may not have permission to update this",
            msg_icon::warning);
        return false;
    }
    // Reached only after a successful save, so a failed write leaves the flags alone. Index 3
    // writes "Mode2" and sets no_save_password_locked; 1 and 2 set no flag here.
    if (i == 0) read_only_locked = true;
    if (i == 3) no_save_password_locked = true;
    if (i == 4) hide_odbc_admin_locked = true;
    if (i == 5) hide_sysmon_locked = true;
    return true;
}

void load_default_config() {
    set_default_inifiles(true);
}

}  // namespace vyx
