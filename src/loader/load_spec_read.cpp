/*
 * Turns the one-line spec back into load options. read_load_spec checks the prefix, applies
 * load_defaults, then hands the items one by one to spec_text::read_items together with key_rules,
 * whose setters store each value in its option. The setters defined here serve keys that need a
 * conversion of their own; the others come from spec_text. load_set_options runs the same reading
 * over the shared load_opts and stores the result back there, so one reading starts from what the
 * previous one left.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/text_basics.h"
#include "core/text_scan.h"
#include "loader/load_options.h"
#include "loader/load_spec.h"
#include "output/spec_text.h"

namespace vyx {

namespace {

using spec_text::key_rule;
using spec_text::round_into;
using spec_text::set_delim_word;
using spec_text::set_list;
using spec_text::set_number;
using spec_text::set_starts_y;
using spec_text::set_text;
using spec_text::set_unless_n;
using spec_text::set_y_only;
using spec_text::whole_number;
using L = load_options;

// An empty value keeps the default file.
template <std::string L::*F>
void set_file(L& o, const std::string& v) {
    if (!v.empty()) o.*F = v;
}

// True or False in any case, or a number (0 false).
template <bool L::*F>
void set_truth(L& o, const std::string& v) {
    // The words are compared trimmed and in lower case, so "TRUE" sets the flag and "False" clears
    // it. Anything else must convert as a number: 0 clears it, 2 sets it.
    std::string w = to_lower(trim_blanks(v));
    if (w == "true" || w == "false")
        o.*F = w == "true";
    else
        o.*F = whole_number(v) != 0;
}

// Unlike errcommit this is a number, not a truth value, and it passes through a 16-bit integer on
// its way to the option.
void set_errcont(L& o, const std::string& v) {
    o.errcont = round_into<std::int16_t>(whole_number(v));
}

// Lower-case words only; any other value leaves the source alone.
void set_source(L& o, const std::string& v) {
    static const std::pair<const char*, const char*> words[] = {
        {"file", "F"}, {"excel", "X"}, {"table", "T"}, {"query", "Q"}};
    // The comparison is exact: "excel" gives X, while "Excel" matches no row and o.source keeps
    // the value it had.
    for (const auto& [word, code] : words)
        if (v == word) o.source = code;
}

// Undoes the escaping of flat_query in the writer: select &dquote.A&dquote. becomes select "A".
void set_querytext(L& o, const std::string& v) {
    o.querytext = replace_all(v, "&dquote.", "\"");
}

void set_mode(L& o, const std::string& v) {
    o.mode = load_mode_code(v);
}

// Each key build_load_spec can write needs a row here, or its own specs would come back with an
// unknown parameter. The setter must also accept the form written there, such as False for dupcont
// and n for todate.
const key_rule<L> key_rules[] = {
    {"dbs", set_text<&L::dbs>},
    {"tab", set_text<&L::tab>, true},
    {"tabcols", set_list<&L::tabcols>, true},
    {"tabcols_types", set_list<&L::tabcols_types>},
    {"tabcols_lens", set_list<&L::tabcols_lens>},
    {"nullifblank", set_unless_n<&L::nullifblank>},
    {"todate", set_unless_n<&L::todate>},
    {"source", set_source},
    {"loadcols", set_list<&L::loadcols>},
    {"loadcols_names", set_list<&L::loadcols_names>},
    {"loadcols_types", set_list<&L::loadcols_types>},
    {"filename", set_text<&L::filename>},
    {"fileheader", set_y_only<&L::fileheader>},
    {"ignoreblank", set_y_only<&L::ignoreblank>},
    {"sdelim", set_delim_word<&L::sdelim>},
    {"fromtab", set_text<&L::fromtab>, true},
    {"fromdbs", set_text<&L::fromdbs>},
    {"sheet", set_text<&L::sheet>},
    {"startrow", set_number<&L::startrow>},
    {"numrows", set_number<&L::numrows>},
    {"dupfile", set_file<&L::dupfile>},
    {"errorfile", set_file<&L::errorfile>},
    {"reportfile", set_file<&L::reportfile>},
    {"dupcont", set_truth<&L::dupcont>},
    {"dupstopafter", set_number<&L::dupstopafter>},
    {"dupcommit", set_truth<&L::dupcommit>},
    {"errcont", set_errcont},
    {"errstopafter", set_number<&L::errstopafter>},
    {"errcommit", set_truth<&L::errcommit>},
    {"xl_srow", set_number<&L::xl_srow>},
    {"xl_scol", set_number<&L::xl_scol>},
    {"xl_erow", set_number<&L::xl_erow>},
    {"xl_ecol", set_number<&L::xl_ecol>},
    {"querytext", set_querytext},
    {"commitrows", set_number<&L::commitrows>},
    {"delim", set_delim_word<&L::delim>},
    {"tabcreate", set_y_only<&L::tabcreate>},
    {"tabprompt", set_y_only<&L::tabprompt>},
    {"tabspace", set_text<&L::tabspace>},
    {"tabdrop", set_y_only<&L::tabdrop>},
    {"imode", set_y_only<&L::imode>},
    {"umode", set_y_only<&L::umode>},
    {"script", set_y_only<&L::script>},
    {"del", set_y_only<&L::del>},
    {"mode", set_mode},
    {"pk", set_list<&L::pk>, true},
    {"ident", set_starts_y<&L::ident>},
};

}  // namespace

load_spec_reading read_load_spec(const std::string& spec, const load_options& last) {
    load_spec_reading out{last, ""};
    // Tested before load_defaults touches the copy, so a text that is no spec hands back last as
    // it was.
    if (spec.compare(0, 10, "--vyx load") != 0) {
        out.message = not_a_load_spec;
        return out;
    }
    load_defaults(out.options);
    // Item by item, so that a value that cannot be converted is named and
    // ends the reading with an error: a load must not run on the defaults of
    // the keys not reached.
    for (const std::string& item :
         spec_text::spec_items(spec.size() > 11 ? spec.substr(11) : "", true)) {
        // Each call gets a list of one item, so a failed conversion can be pinned to that item.
        bool completed = false;
        std::string r = spec_text::read_items(std::vector<std::string>{item}, key_rules,
                                              out.options, "load_set_options", {}, &completed);
        // The item is split again only to name it in the message. Options set by earlier items
        // stay in out.options, so callers must go by the message.
        if (!completed) {
            std::string key, value;
            split_keyval(item, "=", key, value, true);
            out.message = bad_load_value + key + "=" + value;
            return out;
        }
        // An empty answer does not clear an earlier one: with foo=1,dbs=x,bar=2 the message names
        // bar.
        if (!r.empty()) out.message = r;
    }
    return out;
}

std::string load_set_options(const std::string& spec) {
    load_spec_reading r = read_load_spec(spec, load_opts);
    // Stored whatever the message says; for a text that is no spec this puts the same options
    // back.
    load_opts = std::move(r.options);
    return r.message;
}

}  // namespace vyx
