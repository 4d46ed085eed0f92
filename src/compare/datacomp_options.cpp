/*
 * Turns the text of a datacomp spec into a record of options. Reading starts from the defaults,
 * and each key=value item is then matched against one table of rules, whose setters write straight
 * into the record. The reader works on a record of its own, and datacomp_set_options moves the
 * result into the shared datacomp_opts. Setters run in the order of the items, so a repeated key
 * keeps its last value.
 */
#include "compare/datacomp_options.h"

#include <algorithm>
#include <utility>

#include "core/file_names.h"
#include "core/text_helpers.h"
#include "output/spec_text.h"

namespace vyx {

namespace {

using spec_text::key_rule;
using spec_text::round_into;
using spec_text::set_number;
using spec_text::set_starts_y;
using spec_text::set_text;
using spec_text::set_y_only;
using spec_text::whole_number;
using D = datacomp_options;
using S = datacomp_side;

// Side and field are template arguments, so each table row gets a plain function of its own:
// "tab2" becomes side_text<1, &S::tab> and writes side[1].tab.
template <int I, std::string S::*F>
void side_text(D& o, const std::string& v) {
    o.side[I].*F = v;
}

template <int I, std::string S::*F>
void side_list(D& o, const std::string& v) {
    o.side[I].*F = strip_parens(v);
}

// A query makes the side a query side for the rest of the reading: no rule sets is_table back to
// true, so a tab1 after query1 fills tab but leaves the side a query.
template <int I>
void side_query(D& o, const std::string& v) {
    o.side[I].query = strip_parens(v);
    o.side[I].is_table = false;
}

template <int I>
void genfile(D& o, const std::string& v) {
    o.genfile[I] = v;
    // Naming a file for one kind of statement is what turns separate files on; sep_files has no
    // key of its own.
    if (I != script_all) o.sep_files = true;
}

void set_genscript(D& o, const std::string& v) {
    o.genscript = round_into<std::int16_t>(whole_number(v));
}

const key_rule<D> key_rules[] = {
    {"tab1", side_text<0, &S::tab>, true},
    {"tab2", side_text<1, &S::tab>, true},
    {"dbs1", side_text<0, &S::dbs>},
    {"dbs2", side_text<1, &S::dbs>},
    {"orderby1", side_text<0, &S::orderby>},
    {"orderby2", side_text<1, &S::orderby>},
    {"pk1", side_list<0, &S::pk>, true},
    {"pk2", side_list<1, &S::pk>, true},
    {"cols1", side_list<0, &S::cols>, true},
    {"cols2", side_list<1, &S::cols>, true},
    {"filter1", side_list<0, &S::filter>},
    {"filter2", side_list<1, &S::filter>},
    {"query1", side_query<0>},
    {"query2", side_query<1>},
    {"genfile", genfile<script_all>},
    {"genfileU", genfile<script_updates>},
    {"genfileI", genfile<script_inserts>},
    {"genfileD", genfile<script_deletes>},
    {"rptfile", set_text<&D::rptfile>},
    {"diff_file", set_text<&D::diff_file>},
    {"diff_file_in", set_text<&D::diff_file_in>},
    {"blobs", set_y_only<&D::blobs>},
    {"rpt", set_y_only<&D::rpt>},
    {"case", set_y_only<&D::case_sensitive>},
    {"nulls", set_y_only<&D::nulls>},
    {"showdiff", set_y_only<&D::showdiff>},
    {"rptshow", set_starts_y<&D::rptshow>},
    {"append", set_starts_y<&D::append>},
    {"twopass", set_starts_y<&D::twopass>},
    {"gendiff", set_starts_y<&D::gendiff>},
    {"ignore_tstamp_scale", set_starts_y<&D::ignore_tstamp_scale>},
    {"genscript", set_genscript},
    {"maxrows", set_number<&D::maxrows>},
    {"maxdiffs", set_number<&D::maxdiffs>},
    {"twopass_delay", set_number<&D::twopass_delay>},
};

}  // namespace

void datacomp_defaults() {
    datacomp_defaults(datacomp_opts);
}

void datacomp_defaults(datacomp_options& o) {
    // The values are positional: is_table, then the seven strings in the order datacomp_side
    // declares them.
    for (datacomp_side& s : o.side) s = datacomp_side{true, "", "", "", "", "", "", ""};
    o.genscript = 0;
    // The order must follow datacomp_script, whose values index this array.
    o.genfile = {datacomp_def_genfile, insert_before_ext(datacomp_def_genfile, "U"),
                 insert_before_ext(datacomp_def_genfile, "I"),
                 insert_before_ext(datacomp_def_genfile, "D")};
    o.showdiff = o.blobs = false;
    o.rpt = true;
    o.rptfile = datacomp_def_rptfile;
    o.rptshow = false;
    o.maxrows = o.maxdiffs = 0;
    o.case_sensitive = o.nulls = o.append = o.sep_files = o.twopass = false;
    o.twopass_delay = 0;
    o.gendiff = false;
    o.diff_file = datacomp_def_diff_file;
    o.diff_file_in.clear();
    o.ignore_tstamp_scale = false;
}

// Unlike datacomp_defaults, this leaves the file names empty, rpt off and both sides with is_table
// false.
void reset_datacomp_state() {
    datacomp_opts = datacomp_options{};
}

datacomp_spec_reading read_datacomp_spec(const std::string& spec) {
    datacomp_spec_reading out;
    // The head is 14 characters long; the items start at index 15, after one separator, so "--vyx
    // datacomp,tab1=a" leaves "tab1=a".
    if (spec.compare(0, 14, "--vyx datacomp") != 0) {
        out.message = not_a_datacomp_spec;
        return out;
    }
    datacomp_defaults(out.options);
    // Item by item, so that a value that cannot be converted is named; it
    // ends the reading with an error, never with the defaults for the rest.
    for (const std::string& item :
         spec_text::spec_items(spec.size() > 15 ? spec.substr(15) : "", true)) {
        bool completed = false;
        std::string m =
            spec_text::read_items(std::vector<std::string>{item}, key_rules, out.options,
                                  "datacomp_set_options", {.trim_key = true}, &completed);
        if (!completed) {
            std::string key, value;
            split_keyval(item, "=", key, value, true);
            out.message = "Invalid value for " + trim_blanks(key) + ": " + value;
            return out;
        }
        // A later item that reads well gives an empty message and must not erase an earlier
        // unknown key.
        if (!m.empty()) out.message = m;
    }
    return out;
}

std::string datacomp_set_options(const std::string& spec) {
    datacomp_spec_reading r = read_datacomp_spec(spec);
    // A reading cut short by an invalid value is stored too, with the items before it applied over
    // the defaults. Only the options are moved out, so the message is still intact for the return.
    if (r.message != not_a_datacomp_spec) datacomp_opts = std::move(r.options);
    return r.message;
}

}  // namespace vyx
