/*
 * Turns a filled set of compare options into one line of text that starts with "--vyx datacomp".
 * build_datacomp_spec passes a single string through the helpers, and each appends its part: both
 * sides first, then filters, switches, files and limits, with the sort orders last. Many options
 * are written only when they differ from their default or are switched on.
 */
#include <string>

#include "compare/datacomp_options.h"
#include "output/spec_text.h"

namespace vyx {

namespace {

using spec_text::add_enclosed;
using spec_text::add_name;
using spec_text::add_value;

void add_side(std::string& out, const datacomp_side& s, const std::string& n) {
    // A side gives either its table or its query, never both; the field not chosen is dropped even
    // if it holds text.
    if (s.is_table)
        add_name(out, "tab" + n, s.tab);
    else
        add_enclosed(out, "query" + n, s.query);
    add_value(out, "dbs" + n, s.dbs);
    add_enclosed(out, "pk" + n, s.pk);
    add_enclosed(out, "cols" + n, s.cols);
}

void add_files(std::string& out, const datacomp_options& o) {
    if (o.genfile[script_all] != datacomp_def_genfile)
        add_value(out, "genfile", o.genfile[script_all]);
    // These three names are written without a test against a default, and not at all while
    // sep_files is off.
    if (o.sep_files) {
        add_value(out, "genfileU", o.genfile[script_updates]);
        add_value(out, "genfileI", o.genfile[script_inserts]);
        add_value(out, "genfileD", o.genfile[script_deletes]);
    }
}

}  // namespace

std::string build_datacomp_spec(const datacomp_options& o) {
    std::string out = "--vyx datacomp";
    add_side(out, o.side[0], "1");
    add_side(out, o.side[1], "2");
    for (int i = 0; i < 2; ++i) {
        const datacomp_side& s = o.side[static_cast<size_t>(i)];
        // A filter left on a query side is not written. The number is i + 1, so side[0] gives
        // "filter1".
        if (s.is_table && !s.filter.empty())
            add_enclosed(out, "filter" + std::to_string(i + 1), s.filter);
    }
    if (o.blobs) out += ",blobs=y";
    if (o.showdiff) out += ",showdiff=y";
    if (o.genscript != 0) out += ",genscript=" + std::to_string(o.genscript);
    add_files(out, o);
    // The report is on by default, so its off state is written too.
    out += o.rpt ? ",rpt=y" : ",rpt=n";
    if (o.rptfile != datacomp_def_rptfile) add_value(out, "rptfile", o.rptfile);
    if (o.rptshow) out += ",rptshow=y";
    // Zero or a negative limit adds nothing.
    if (o.maxrows > 0) out += ",maxrows=" + std::to_string(o.maxrows);
    if (o.maxdiffs > 0) out += ",maxdiffs=" + std::to_string(o.maxdiffs);
    if (o.case_sensitive) out += ",case=y";
    if (o.nulls) out += ",nulls=y";
    if (o.append) out += ",append=y";
    if (o.twopass) {
        out += ",twopass=y";
        // A delay set while twopass is off is lost from the text.
        if (o.twopass_delay > 0) out += ",twopass_delay=" + std::to_string(o.twopass_delay);
    }
    if (o.gendiff) {
        out += ",gendiff=y";
        if (o.diff_file != datacomp_def_diff_file) add_value(out, "diff_file", o.diff_file);
    }
    if (o.ignore_tstamp_scale) out += ",ignore_tstamp_scale=y";
    for (int i = 0; i < 2; ++i) {
        const std::string& ob = o.side[static_cast<size_t>(i)].orderby;
        if (!ob.empty()) out += ",orderby" + std::to_string(i + 1) + "=\"" + ob + "\"";
    }
    return out;
}

}  // namespace vyx
