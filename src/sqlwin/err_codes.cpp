/*
 * Keeps err_codes in step with its stored setting: the first load reads it, later loads return at
 * once, and a save writes both and also counts as loaded.
 */
#include "sqlwin/err_codes.h"

#include "core/settings.h"
#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {

void load_err_codes() {
    if (err_codes_loaded) return;
    err_codes = Get_Setting(app_name, "Options", "ErrCodes", "");
    err_codes_loaded = true;
}

std::string normalise_err_codes(const std::string& typed) {
    return upper_text(replace_all(typed, " ", ""));
}

void save_err_codes(const std::string& typed) {
    err_codes = normalise_err_codes(typed);
    err_codes_loaded = true;
    Save_Setting(app_name, "Options", "ErrCodes", err_codes);
}

}  // namespace vyx
