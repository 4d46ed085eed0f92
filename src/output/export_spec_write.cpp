/*
 * Builds the spec by appending ",key=value" pieces to one string: the head and common keys, then
 * the key groups of the export type. The type is derived from the delimiter, and all_keys opens
 * the groups of the other types as well. Several keys are left out when their field holds a
 * standard value, so reading the text back relies on export_defaults and on what the type key
 * sets. The LOB step stores its fallback values in export_opts, so building a spec can change the
 * options.
 */
#include <string>

#include "core/conn_table.h"
#include "core/general.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "output/export_options.h"
#include "output/export_spec.h"
#include "output/spec_text.h"

namespace vyx {

namespace {

using spec_text::add_name;
using spec_text::add_number;
using spec_text::add_raw;
using spec_text::add_value;

const char* yn(bool b) {
    return b ? "y" : "n";
}

// These three types share the quoting and clean-up keys; they differ in whether the type word
// already implies the delimiter.
bool is_delimited(export_type t) {
    return t == export_type::csv || t == export_type::tab || t == export_type::delimited;
}

void add_text_keys(std::string& out, const export_options& o) {
    out += o.header ? ",header=yes" : ",header=no";
    // A custom header needs header on as well; with header=no it is dropped from the spec.
    if (!o.colheader.empty() && o.header) add_raw(out, "colheader", "\"" + o.colheader + "\"");
    if (!o.stext.empty()) add_value(out, "stext", o.stext);
    if (!o.etext.empty()) add_value(out, "etext", o.etext);
}

// bulkmode is on by default, so its off state is written too.
void add_excel_keys(std::string& out, const export_options& o) {
    if (!o.sheet.empty()) add_value(out, "sheet", o.sheet);
    // A position of 1 is left out: row 3 and column 1 write startrow=3 alone.
    if (o.start_given) {
        if (o.startrow > 1) add_number(out, "startrow", o.startrow);
        if (o.startcol > 1) add_number(out, "startcol", o.startcol);
    }
    out += o.bulkmode ? ",bulkmode=y" : ",bulkmode=n";
}

void add_delimited_keys(std::string& out, const export_options& o) {
    // A double quote with quoting on goes unwritten. "none" stands for quoting off, whatever
    // sdelim still holds.
    if (o.sdelim != "\"" || !o.quote_strings)
        add_value(out, "sdelim", o.quote_strings ? delim_to_word(o.sdelim) : "none");
    // Only the off states are written, so reading back relies on both being on by default;
    // incblank and genctl below work the other way round.
    if (!o.remdel) out += ",remdel=no";
    if (!o.remlf) out += ",remlf=no";
}

void add_fixed_keys(std::string& out, const export_options& o) {
    if (o.incblank) out += ",incblank=yes";
    if (o.genctl) {
        out += ",genctl=yes";
        add_raw(out, "ctlfile", "\"" + o.ctlfile + "\"");
    }
}

// todate is on by default, so its off state is written too; "yes" only
// matters for an Oracle connection.
void add_insert_keys(std::string& out, const export_options& o, int dbnum) {
    add_name(out, "insert_tab", o.insert_tab);
    bool oracle = valid_dbnum(dbnum) && conns[dbnum].dbms_type == "O";
    if (!o.todate)
        out += ",todate=no";
    else if (oracle)
        out += ",todate=yes";
    if (o.maxlen != 1000) add_number(out, "maxlen", o.maxlen);
    // The parentheses keep the commas between names from splitting the spec. set_colnames strips
    // them when the text is read.
    if (o.isrtcols) out += ",isrtcols=y,colnames=(" + o.colnames + ")";
    if (o.insert_delim != ";") add_value(out, "insert_delim", o.insert_delim);
}

void add_uniwrite(std::string& out, const export_options& o, export_type t) {
    // Reading type=insert copies unicode_on into uniwrite, so only a difference is written:
    // unicode_on true and uniwrite false give uniwrite=n. For the fixed and delimited types only
    // the on state is written.
    bool write = t == export_type::insert
                     ? o.uniwrite != unicode_on
                     : (t == export_type::fixed || is_delimited(t)) && o.uniwrite;
    if (write) out += std::string(",uniwrite=") + yn(o.uniwrite);
}

void add_lob_keys(std::string& out, export_options& o) {
    if (o.lobtype.empty()) o.lobtype = "jpg";
    if (o.lobdir.empty()) o.lobdir = "files";
    if (o.lobpref.empty()) o.lobpref = "vyx";
    out += ",showlobs=y";
    add_value(out, "lobtype", o.lobtype);
    add_value(out, "lobdir", o.lobdir);
    add_value(out, "lobpref", o.lobpref);
}

}  // namespace

std::string build_html_spec_keys(bool all_keys) {
    const export_options& o = export_opts;
    // The title stands in double quotes, so those inside it become single quotes: Sales "A" is
    // written as Sales 'A'.
    std::string out = "border=" + o.border + ",padding=" + o.padding + ",spacing=" + o.spacing +
                      ",styletype=" + std::to_string(o.styletype) + ",stylefile=\"" + o.stylefile +
                      "\",title=\"" + replace_all(o.title, "\"", "'") + "\"";
    if (!all_keys && o.styletype == 2) return out;
    for (size_t i = 0; i < o.styles.size(); ++i) {
        const html_style& s = o.styles[i];
        // The order of the items must match the positions set_style reads, with the row index
        // first.
        out += ",style=(" + std::to_string(i) + "," + s.font + "," + std::to_string(s.size) + "," +
               yn(s.bold) + "," + yn(s.italic) + "," + s.align + "," + std::to_string(s.color) +
               "," + std::to_string(s.backcolor) + ")";
    }
    return out;
}

std::string build_export_spec(int dbnum, bool all_keys) {
    export_options& o = export_opts;
    export_type t = export_type_of(o.delim);
    auto with = [&](bool for_type) { return all_keys || for_type; };
    // type has to come before nulls and uniwrite, because reading it sets those fields. An insert
    // export with empty nulls writes type=insert, which gives "NULL", and the later nulls=blank
    // puts the empty text back.
    std::string out = "--vyx export,file=\"" + o.file + "\",type=" + export_type_word(t);
    if (t == export_type::delimited) add_value(out, "delim", delim_to_word(o.delim));
    // Only one mode is written even if several flags are set: replace wins over append, and append
    // over new.
    if (o.filemode_replace)
        out += ",filemode=replace";
    else if (o.filemode_append)
        out += ",filemode=append";
    else if (o.filemode_new)
        out += ",filemode=new";
    if (o.maxrows != 0) add_number(out, "maxrows", o.maxrows);
    // Empty nulls are written as "blank", the word set_nulls turns back into an empty text. prompt
    // is written as yes whatever the option holds.
    out += ",nulls=" + (o.nulls.empty() ? std::string("blank") : o.nulls) + ",prompt=yes";
    if (with(t != export_type::insert)) add_text_keys(out, o);
    if (with(t == export_type::excel)) add_excel_keys(out, o);
    if (with(is_delimited(t))) add_delimited_keys(out, o);
    if (with(t == export_type::fixed)) add_fixed_keys(out, o);
    if (o.userdate) out += ",userdate=yes";
    if (with(t == export_type::insert)) add_insert_keys(out, o, dbnum);
    add_uniwrite(out, o, t);
    if (with(t == export_type::html)) out += "," + build_html_spec_keys(all_keys);
    if (with(t == export_type::xml)) {
        add_value(out, "xmlformat", o.xmlformat);
        if (!o.dtdname.empty() && o.gendtd) add_value(out, "dtdname", o.dtdname);
    }
    // Unlike the groups above, the LOB keys ignore all_keys: a csv export gets none even when
    // every key is asked for.
    bool lob_type = t == export_type::xml || t == export_type::html || t == export_type::excel ||
                    t == export_type::insert;
    if (lob_type && o.showlobs) add_lob_keys(out, o);
    // Without an encrypt function the password is left out of the spec, not written as plain text.
    if (!o.xlpwd.empty() && export_password().encrypt) {
        std::string stored = export_password().encrypt(o.xlpwd, 0);
        // The stored form breaks its lines; a spec is one line.
        stored = replace_all(replace_all(stored, "\r", ""), "\n", "");
        if (!stored.empty()) add_value(out, "xlpwd", stored);
    }
    return out;
}

}  // namespace vyx
