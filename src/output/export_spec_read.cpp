/*
 * Turns a spec line into option fields by table: the text after the head is cut at commas, and the
 * rule found in key_rules for a key writes its value into the options. The type rule also writes
 * nulls and uniwrite, which have keys of their own, so the order of keys in a spec matters. A rule
 * refuses a value by throwing spec_stop, and read_spec_into makes that the returned message. Both
 * public readers share this path and differ only in the target, export_opts or a fresh value.
 */
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "output/export_options.h"
#include "output/export_spec.h"
#include "output/spec_text.h"

namespace vyx {

namespace {

using spec_text::key_rule;
using spec_text::leading_number;
using spec_text::list_items;
using spec_text::number_text;
using spec_text::round_into;
using spec_text::set_delim_word;
using spec_text::set_number;
using spec_text::set_starts_y;
using spec_text::set_text;
using spec_text::spec_stop;
using E = export_options;

// border, padding, spacing: the number written back as text ("02" gives "2").
template <std::string E::*F>
void number_as_text(E& o, const std::string& v) {
    o.*F = number_text(leading_number(v));
}

// Either cell key raises start_given, without which the spec writer leaves out both startrow and
// startcol.
template <std::int32_t E::*F>
void start_cell(E& o, const std::string& v) {
    set_number<F>(o, v);
    o.start_given = true;
}

// A relative name lies in the current directory in batch mode, else in the
// query folder.
void set_file(E& o, const std::string& v) {
    // A blank value clears the name, which read_spec_into then reports once the whole spec has
    // been read.
    if (trim_blanks(v).empty()) {
        o.file.clear();
    } else if (v[0] == '/') {
        o.file = v;
    } else {
        // Trailing slashes go first so that the join adds exactly one: "/data/" and "out.txt" give
        // "/data/out.txt". A folder of "/" becomes empty and gives "/out.txt".
        std::string folder = batch_mode ? std::filesystem::current_path().string() : query_dir;
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        o.file = folder + "/" + v;
    }
}

// What a type word does to uniwrite: leave it, clear it, or copy unicode_on.
enum class uniwrite_rule { keep, off, unicode_option };
struct type_word {
    const char* word;
    const char* delim;
    const char* nulls;  // nullptr: unchanged
    uniwrite_rule uniwrite;
};
// The words must be lower case, as set_type compares them with the lowered value. The letters H,
// I, X and M are format codes kept in the delimiter field, the same ones export_formats uses.
// "delim" leaves the delimiter empty for a delim key to fill.
const type_word type_words[] = {
    {"fixed", " ", nullptr, uniwrite_rule::off},
    {"csv", ",", nullptr, uniwrite_rule::off},
    {"tab", "\t", nullptr, uniwrite_rule::keep},
    {"html", "H", "", uniwrite_rule::keep},
    {"insert", "I", "NULL", uniwrite_rule::unicode_option},
    {"excel", "X", "", uniwrite_rule::keep},
    {"xml", "M", "NULL", uniwrite_rule::keep},
    {"delim", "", nullptr, uniwrite_rule::keep},
};

// A word other than the types' is the delimiter itself.
void set_type(E& o, const std::string& v) {
    std::string w = to_lower(v);
    for (const type_word& t : type_words) {
        if (w != t.word) continue;
        o.delim = t.delim;
        if (t.nulls) o.nulls = t.nulls;
        if (t.uniwrite == uniwrite_rule::off) o.uniwrite = false;
        if (t.uniwrite == uniwrite_rule::unicode_option) o.uniwrite = unicode_on;
        return;
    }
    // The value is stored in its own case, so "|" becomes the delimiter "|", and "X" gives the
    // same code as the word excel but leaves nulls alone.
    o.delim = v;
}

// A word raises its own flag and does not lower the other two; export_defaults has run before any
// key is read.
void set_filemode(E& o, const std::string& v) {
    std::string w = to_lower(v);
    if (w == "append")
        o.filemode_append = true;
    else if (w == "replace")
        o.filemode_replace = true;
    else if (w == "new")
        o.filemode_new = true;
    else
        throw spec_stop("FILEMODE invalid, must be APPEND, REPLACE or NEW");
}

// Case is ignored and a fixed spelling stored, so "Null" gives "NULL".
void set_nulls(E& o, const std::string& v) {
    std::string w = to_lower(v);
    if (w == "null")
        o.nulls = "NULL";
    else if (w == "blank")
        o.nulls = "";
    else if (w == "(null)")
        o.nulls = "(null)";
    else
        throw spec_stop("NULLS invalid, must be NULL, (null) or blank");
}

// Quoting follows from the decoded delimiter: a word that decodes to an empty text turns
// quote_strings off.
void set_sdelim(E& o, const std::string& v) {
    o.sdelim = delim_from_word(v);
    o.quote_strings = !o.sdelim.empty();
}

// Naming columns switches the column list on by itself, so no isrtcols key is needed beside it.
void set_colnames(E& o, const std::string& v) {
    o.isrtcols = true;
    o.colnames = strip_parens(v);
}

// Any dtdname key turns gendtd on, even one with an empty value.
void set_dtdname(E& o, const std::string& v) {
    o.dtdname = v;
    o.gendtd = true;
}

// (index, font, size, bold, italic, align, color, backcolor); an index
// outside 0 to 3 leaves every row alone.
void set_style(E& o, const std::string& v) {
    std::vector<std::string> p = list_items(strip_parens(v), 10);
    // A short list is padded with empty items, so the fixed positions below can be read without
    // running past the end. "(1,Arial,10,y,n,left,0,255)" fills row 1 with size 10, bold, not
    // italic, color 0 and backcolor 255.
    p.resize(10);
    std::int32_t index = round_into<std::int32_t>(leading_number(p[0]));
    if (index < 0 || index >= static_cast<std::int32_t>(o.styles.size())) return;
    html_style& s = o.styles[static_cast<size_t>(index)];
    s.font = p[1];
    s.size = round_into<std::int16_t>(leading_number(p[2]));
    s.bold = yn_to_bool(p[3]);
    s.italic = yn_to_bool(p[4]);
    s.align = p[5];
    s.color = round_into<std::int32_t>(leading_number(p[6]));
    s.backcolor = round_into<std::int32_t>(leading_number(p[7]));
}

// A stored password (marker first) is decrypted; any other text is the password.
void set_xlpwd(E& o, const std::string& v) {
    if (!v.empty() && std::string("*@$#").find(v[0]) == std::string::npos) {
        o.xlpwd = v;
        return;
    }
    // With no decrypt function, or when decryption yields nothing, the password ends up empty
    // instead of holding the stored text.
    const auto& decrypt = export_password().decrypt;
    o.xlpwd = v.empty() || !decrypt ? std::string() : decrypt(v).value_or("");
}

// The one place where a key gets its meaning; a new key needs a row here and, to survive being
// saved, a line in build_export_spec. fastmode and batchonly are read here but not written there.
const key_rule<E> key_rules[] = {
    {"file", set_file},
    {"type", set_type},
    {"filemode", set_filemode},
    {"delim", set_delim_word<&E::delim>},
    {"prompt", set_starts_y<&E::prompt>},
    {"header", set_starts_y<&E::header>},
    {"colheader", set_text<&E::colheader>},
    {"maxrows", set_number<&E::maxrows>},
    {"nulls", set_nulls},
    {"sheet", set_text<&E::sheet>},
    {"insert_tab", set_text<&E::insert_tab>, true},
    {"stext", set_text<&E::stext>},
    {"etext", set_text<&E::etext>},
    {"sdelim", set_sdelim},
    {"startrow", start_cell<&E::startrow>},
    {"startcol", start_cell<&E::startcol>},
    {"remdel", set_starts_y<&E::remdel>},
    {"remlf", set_starts_y<&E::remlf>},
    {"incblank", set_starts_y<&E::incblank>},
    {"userdate", set_starts_y<&E::userdate>},
    {"todate", set_starts_y<&E::todate>},
    {"uniwrite", set_starts_y<&E::uniwrite>},
    {"maxlen", set_number<&E::maxlen>},
    {"isrtcols", set_starts_y<&E::isrtcols>},
    {"colnames", set_colnames, true},
    {"insert_delim", set_text<&E::insert_delim>},
    {"border", number_as_text<&E::border>},
    {"padding", number_as_text<&E::padding>},
    {"spacing", number_as_text<&E::spacing>},
    {"styletype", set_number<&E::styletype>},
    {"stylefile", set_text<&E::stylefile>},
    {"title", set_text<&E::title>},
    {"style", set_style},
    {"xmlformat", set_text<&E::xmlformat>},
    {"dtdname", set_dtdname},
    {"showlobs", set_starts_y<&E::showlobs>},
    {"lobtype", set_text<&E::lobtype>},
    {"lobdir", set_text<&E::lobdir>},
    {"lobpref", set_text<&E::lobpref>},
    {"bulkmode", set_starts_y<&E::bulkmode>},
    {"genctl", set_starts_y<&E::genctl>},
    {"ctlfile", set_text<&E::ctlfile>},
    {"fastmode", set_starts_y<&E::fastmode>},
    {"batchonly", set_starts_y<&E::batchonly>},
    {"xlpwd", set_xlpwd},
};

// Reads a spec over the defaults of o (see export_set_options).
std::string read_spec_into(export_options& o, const std::string& spec) {
    // The leading "--" is optional. The head takes ten characters and the separator one more, so
    // the items start at position 11: "--vyx export,file=a" leaves "file=a".
    std::string text = spec.rfind("--", 0) == 0 ? spec.substr(2) : spec;
    std::string head = to_lower(text.substr(0, 10));
    if (head != "vyx export" && head != "vyx output") return not_an_export_spec;
    export_defaults(o);
    std::string msg;
    bool completed = false;
    try {
        msg = spec_text::read_items(
            spec_text::comma_pieces(text.size() > 11 ? text.substr(11) : ""), key_rules, o,
            "export_set_options", {.any_case = true, .unquote_twice = true}, &completed);
    } catch (const spec_stop& stop) {
        // Values stored before the stop stay in o, and the file name check below is skipped.
        return stop.what();
    }
    // This replaces the message from read_items, so after a completed reading a missing file name
    // outranks an unknown key.
    if (completed && trim_blanks(o.file).empty()) msg = "File name not specified";
    return msg;
}

}  // namespace

// Works directly on the shared options, so a reading that stops midway leaves them reset and
// partly filled.
std::string export_set_options(const std::string& spec) {
    return read_spec_into(export_opts, spec);
}

// Leaves export_opts alone, but the result still depends on batch_mode, query_dir and unicode_on.
export_spec_reading read_export_spec(const std::string& spec) {
    export_spec_reading r;
    r.message = read_spec_into(r.options, spec);
    return r;
}

}  // namespace vyx
