/*
 * Writes load options as the one-line spec that read_load_spec takes in. build_load_spec appends
 * key=value pairs in a fixed order, leaving the keys of the chosen source to add_source and those
 * for duplicates, errors and report files to add_error_handling. Many options are written only
 * when they differ from a fixed value. A key left out gets no item when the spec is read, so the
 * result then rests on load_defaults, and the values tested here must agree with it.
 */
#include <string>

#include "core/general.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "loader/load_options.h"
#include "loader/load_spec.h"
#include "output/spec_text.h"

namespace vyx {

namespace {

using spec_text::add_enclosed;
using spec_text::add_name;
using spec_text::add_number;
using spec_text::add_value;

// Longest query text a spec carries, in characters.
constexpr size_t max_query_chars = 10000;

void add_list(std::string& out, const char* key, const std::string& value) {
    if (!value.empty()) add_enclosed(out, key, value);
}

// Flat (see flatten_text), double quotes escaped.
std::string flat_query(const std::string& q) {
    // The length limit is applied before the escaping, so it counts the query's own characters and
    // cannot cut an &dquote. in two. Each double quote then grows from one character to eight.
    return replace_all(flatten_text(q, max_query_chars), "\"", "&dquote.");
}

// Only the keys of the current source are written; a file name left over in a table load is
// dropped. A source code other than these four writes nothing.
void add_source(std::string& out, const load_options& o) {
    if (o.source == "F") {
        out += ",source=file";
        add_value(out, "filename", o.filename);
        if (o.fileheader) out += ",fileheader=y";
        if (o.ignoreblank) out += ",ignoreblank=y";
        add_value(out, "delim", delim_to_word(o.delim));
        // The string delimiter is left out when it is the double quote, while delim is handed on
        // whatever its value.
        if (o.sdelim != "\"") add_value(out, "sdelim", delim_to_word(o.sdelim));
    } else if (o.source == "X") {
        out += ",source=excel";
        add_value(out, "filename", o.filename);
        if (o.fileheader) out += ",fileheader=y";
        add_value(out, "sheet", o.sheet);
        add_number(out, "xl_srow", o.xl_srow);
        add_number(out, "xl_scol", o.xl_scol);
        add_number(out, "xl_erow", o.xl_erow);
        add_number(out, "xl_ecol", o.xl_ecol);
    } else if (o.source == "T") {
        out += ",source=table";
        add_value(out, "fromdbs", o.fromdbs);
        add_name(out, "fromtab", o.fromtab);
    } else if (o.source == "Q") {
        // The enclosing quotes keep commas in the query from ending the item; flat_query has
        // already escaped the quotes inside.
        out += ",source=query,querytext=\"" + flat_query(o.querytext) + "\"";
        add_value(out, "fromdbs", o.fromdbs);
    }
}

// File names are compared with the current defaults, so a default path is not fixed in the spec.
// The counts stay out at 20: dupstopafter 20 writes nothing, 50 writes the key.
void add_error_handling(std::string& out, const load_options& o) {
    if (o.dupfile != default_dup_file()) add_value(out, "dupfile", o.dupfile);
    if (o.errorfile != default_error_file()) add_value(out, "errorfile", o.errorfile);
    if (o.reportfile != default_report_file()) add_value(out, "reportfile", o.reportfile);
    if (!o.dupcont) out += ",dupcont=False";
    if (o.dupstopafter != 20) add_number(out, "dupstopafter", o.dupstopafter);
    if (!o.dupcommit) out += ",dupcommit=False";
    if (o.errcont != 0) add_number(out, "errcont", o.errcont);
    if (o.errstopafter != 20) add_number(out, "errstopafter", o.errstopafter);
    if (!o.errcommit) out += ",errcommit=False";
}

}  // namespace

std::string build_load_spec(const load_options& o) {
    std::string out = "--vyx load";
    add_value(out, "dbs", o.dbs);
    add_name(out, "tab", o.tab);
    add_list(out, "tabcols", o.tabcols);
    add_list(out, "tabcols_types", o.tabcols_types);
    add_list(out, "tabcols_lens", o.tabcols_lens);
    if (!o.nullifblank) out += ",nullifblank=n";
    if (!o.todate) out += ",todate=n";
    add_source(out, o);
    add_list(out, "loadcols", o.loadcols);
    add_list(out, "loadcols_names", o.loadcols_names);
    add_list(out, "loadcols_types", o.loadcols_types);
    // A start row of 1 or less and a row count of 0 or less write nothing, whereas commitrows is
    // left out only at 1, so 0 is written.
    if (o.startrow > 1) add_number(out, "startrow", o.startrow);
    if (o.numrows > 0) add_number(out, "numrows", o.numrows);
    if (o.commitrows != 1) add_number(out, "commitrows", o.commitrows);
    add_error_handling(out, o);
    if (o.tabcreate) out += ",tabcreate=y";
    if (!o.tabprompt) out += ",tabprompt=n";
    if (!o.tabspace.empty()) add_value(out, "tabspace", o.tabspace);
    if (o.tabdrop) out += ",tabdrop=y";
    if (o.imode) out += ",imode=y";
    if (o.umode) out += ",umode=y";
    // script is written only beside imode or umode; set alone, it does not survive a round trip.
    if (o.script && (o.imode || o.umode)) out += ",script=y";
    if (o.del) out += ",del=y";
    // Written as a name, which set_mode turns back into the code through load_mode_code.
    if (o.mode != 0) add_value(out, "mode", load_mode_name(o.mode));
    add_list(out, "pk", o.pk);
    if (o.ident) out += ",ident=y";
    return out;
}

}  // namespace vyx
