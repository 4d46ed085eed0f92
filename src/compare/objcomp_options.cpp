/*
 * Turns the option record into its one-line text and back, and saves that line when the options
 * change. Two flag tables drive both directions, so a flag is written and read under the same key,
 * with the file path handled apart between them. Reading starts from the defaults, so a key absent
 * from the line gets its default and not its previous value. Storing updates the record first and
 * saves afterwards, because the saved line is built from the record.
 */
#include "compare/objcomp_options.h"

#include <algorithm>

#include "core/host.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/text_scan.h"
#include "output/spec_text.h"

namespace vyx {

namespace {

using O = objcomp_option_set;

// The flags in the order of the line; file stands between report and detail.
struct flag_key {
    const char* key;
    bool O::*field;
};
const flag_key flags_before_file[] = {
    {"compcols", &O::compcols}, {"ignorecase", &O::ignorecase}, {"report", &O::report}};
const flag_key flags_after_file[] = {
    {"detail", &O::detail}, {"diffs", &O::diffs}, {"showrep", &O::showrep}};

// The table size is part of the parameter type, so a fourth flag in a table needs this signature
// and that of set_flag changed too.
void add_flags(std::string& out, const O& o, const flag_key (&keys)[3]) {
    for (const flag_key& f : keys) out += std::string(",") + f.key + "=" + (o.*f.field ? "Y" : "N");
}

bool set_flag(O& o, const std::string& key, const std::string& value, const flag_key (&keys)[3]) {
    for (const flag_key& f : keys) {
        if (key != f.key) continue;
        o.*f.field = to_lower(value) == "y";
        return true;
    }
    return false;
}

}  // namespace

void objcomp_defaults() {
    objcomp_options = O{false, true, false, def_dir + "/compare_report.txt", false, false, true};
}

void reset_objcomp_state() {
    objcomp_options = O{};
}

std::string objcomp_get_options() {
    const O& o = objcomp_options;
    std::string out;
    add_flags(out, o, flags_before_file);
    out += ",file=\"" + o.file + "\"";
    add_flags(out, o, flags_after_file);
    // Each item was added with a leading comma; substr(1) drops the first one.
    return "--vyx objcomp " + out.substr(1);
}

std::string objcomp_set_options(const std::string& line) {
    // The prefix is 13 characters and a space follows it, so the items start at 14. A bare prefix
    // gives just the defaults.
    if (line.compare(0, 13, "--vyx objcomp") != 0) return not_an_objcomp_spec;
    objcomp_defaults();
    O& o = objcomp_options;
    for (const std::string& item :
         spec_text::spec_items(line.size() > 14 ? line.substr(14) : "", false)) {
        std::string key, value;
        split_keyval(item, "=", key, value, true);
        if (key == "file")
            o.file = strip_enclosing(value, '"');
        else if (!set_flag(o, key, value, flags_before_file))
            set_flag(o, key, value, flags_after_file);
    }
    return "";
}

std::string objcomp_store_options(const objcomp_option_set& shown) {
    objcomp_option_set values = shown;
    std::string message;
    // The old name goes in before the comparison below, so a refused name alone counts as no
    // change and saves nothing.
    if (values.file.find('"') != std::string::npos) {
        message = objcomp_quote_in_path;
        msgbox(message);
        values.file = objcomp_options.file;
    }
    const O& o = objcomp_options;
    const bool same = values.compcols == o.compcols && values.ignorecase == o.ignorecase &&
                      values.report == o.report && values.file == o.file &&
                      values.detail == o.detail && values.diffs == o.diffs &&
                      values.showrep == o.showrep;
    if (!same) {
        objcomp_options = values;
        Save_Setting(app_name, "Options", "Objcomp", objcomp_get_options());
    }
    return message;
}

}  // namespace vyx
