/*
 * Gives a load_options record its starting values and turns mode numbers, mode words and the
 * delimiter word into each other's form. Both load_defaults overloads end in the same
 * field-by-field assignment, one on the shared load_opts and one on the caller's record. The three
 * file paths are built from def_dir at the moment of the call, so def_dir must be set first.
 */
#include "loader/load_options.h"

#include <array>

#include "core/state.h"
#include "core/text_basics.h"

namespace vyx {

namespace {
// The position of a word is its mode code, so reordering this list changes what load_options::mode
// means.
const std::array<const char*, 3> mode_names{"load", "load-update", "update"};
}

std::string default_dup_file() {
    return def_dir + "/load_dups.csv";
}
std::string default_error_file() {
    return def_dir + "/load_errors.csv";
}
std::string default_report_file() {
    return def_dir + "/load_report.csv";
}

void load_defaults() {
    load_defaults(load_opts);
}

void load_defaults(load_options& o) {
    o.dbs.clear();
    o.tab.clear();
    o.tabcols.clear();
    o.tabcols_types.clear();
    o.tabcols_lens.clear();
    o.source = "F";
    o.loadcols.clear();
    o.filename.clear();
    o.fileheader = false;
    o.sheet.clear();
    o.delim = ",";
    o.sdelim = "\"";
    o.fromtab.clear();
    o.fromdbs.clear();
    o.startrow = 1;
    o.numrows = 0;
    o.nullifblank = o.todate = true;
    o.ignoreblank = o.tabcreate = false;
    o.tabprompt = true;
    o.tabspace.clear();
    o.tabdrop = false;
    o.dupfile = default_dup_file();
    o.dupcont = true;
    // Has effect only once dupcont is false; with the default above, duplicates do not stop a
    // load.
    o.dupstopafter = 20;
    o.dupcommit = true;
    o.errorfile = default_error_file();
    o.errcont = 0;
    o.errstopafter = 20;
    o.errcommit = true;
    o.reportfile = default_report_file();
    o.commitrows = 1;
    o.querytext.clear();
    o.describe_query = true;
    o.imode = o.del = o.umode = o.ident = false;
    o.mode = 0;
    o.pk.clear();
}

void reset_load_state() {
    load_opts = load_options{};
}

std::string load_mode_name(int mode) {
    return mode >= 0 && mode < static_cast<int>(mode_names.size()) ? mode_names[mode] : "";
}

std::int16_t load_mode_code(const std::string& word) {
    std::string w = to_lower(word);
    for (size_t i = 0; i < mode_names.size(); ++i)
        if (w == mode_names[i]) return static_cast<std::int16_t>(i);
    return 0;
}

std::string load_delim_char(const std::string& delim) {
    return to_lower(delim) == "tab" ? "\t" : delim;
}

}  // namespace vyx
