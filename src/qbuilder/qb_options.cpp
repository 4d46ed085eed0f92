/*
 * Moves the builder's options between a qb_options and the settings store. Two tables of member
 * pointers drive it: one gives each character of the "gui" string its field, the other pairs the
 * table-id keys with a default and a field. Loading and saving walk the same tables, so positions
 * and keys can't drift apart. The box sizes are read and written by name beside them.
 */
#include "qbuilder/qb_options.h"

#include <stdexcept>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/settings.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

// The "gui" characters in order: a numeric option or a switch.
struct gui_field {
    // A row sets either number or flag. The loops test number first and otherwise go through flag,
    // so a row with neither would dereference a null member pointer.
    int qb_options::*number = nullptr;
    bool qb_options::*flag = nullptr;
    bool missing_is_true = false;
};

// The row order is the stored format: row i reads and writes character i. A row put in the middle
// would shift the meaning of settings already saved.
const gui_field gui_fields[] = {
    {&qb_options::optsql_colcase},
    {&qb_options::optsql_tabcase},
    {&qb_options::optsql_keycase},
    {&qb_options::optsql_innerjoin},
    {&qb_options::optsql_outerjoin},
    {&qb_options::optsql_brkkey},
    {&qb_options::optsql_brkwhere},
    {&qb_options::optsql_qual},
    {nullptr, &qb_options::optsql_qualcase},
    {&qb_options::optsql_brkcol},
    {&qb_options::optsql_ordname},
    {&qb_options::optsql_groupname},
    {nullptr, &qb_options::optsql_selast},
    {&qb_options::optsql_brktab},
    {&qb_options::optsql_brkon},
    {nullptr, &qb_options::optsql_savepos},
    {nullptr, &qb_options::optsql_newcols, true},
    {nullptr, &qb_options::optsql_sortcols},
};

// The numeric settings beside "gui".
struct number_key {
    const char* key;
    const char* def;
    int qb_options::*field;
    bool zero_is_three;
};

const number_key number_keys[] = {
    {"TabidOpt", "0", &qb_options::optsql_tabid, false},
    {"TabidChars", "3", &qb_options::optsql_tabid_chars, true},
    {"TabidCharsO", "0", &qb_options::optsql_tabid_offset, false},
    {"TabidCharsE", "3", &qb_options::optsql_tabid_chars_end, true},
    {"TabidCharsEO", "0", &qb_options::optsql_tabid_offset_end, false},
};

int whole_number(const std::string& key, const std::string& text) {
    const std::string t = trim_blanks(text);
    std::size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(t, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoi accepts a number with text behind it, so the length is compared too: "12x" uses 2 of 3
    // characters and is refused. A failed conversion ends here as well, and the message names the
    // key.
    if (t.empty() || used != t.size())
        throw std::invalid_argument("Options/" + key + " is not a number: " + text);
    return v;
}

}  // namespace

void decode_gui_options(const std::string& gui, qb_options& o) {
    for (std::size_t i = 0; i < std::size(gui_fields); ++i) {
        const char c = i < gui.size() ? gui[i] : '\0';
        const gui_field& f = gui_fields[i];
        if (f.number)
            o.*f.number = c >= '0' && c <= '9' ? c - '0' : 0;
        else
            o.*f.flag = f.missing_is_true ? c != '0' : c == '1';
    }
}

std::string encode_gui_options(const qb_options& o) {
    std::string gui;
    for (const gui_field& f : gui_fields) {
        // Positions hold only while a number is one digit; 10 would push the characters after it
        // one place on.
        if (f.number)
            gui += std::to_string(o.*f.number);
        else
            gui += o.*f.flag ? '1' : '0';
    }
    return gui;
}

void load_options(int dbnum, qb_options& o) {
    try {
        decode_gui_options(Get_Setting(app_name, "Options", "gui", default_gui_options), o);
        // Must follow the decoding, which writes optsql_outerjoin from the string.
        if (valid_dbnum(dbnum) && conns[dbnum].dbms_type == "B") o.optsql_outerjoin = 1;
        for (const number_key& k : number_keys) {
            int v = whole_number(k.key, Get_Setting(app_name, "Options", k.key, k.def));
            if (k.zero_is_three && v == 0) v = 3;
            o.*k.field = v;
        }
        o.optsql_boxwidth =
            whole_number("GuiWidth", Get_Setting(app_name, "Options", "GuiWidth", "2000"));
        o.optsql_boxheight =
            whole_number("GuiHeight", Get_Setting(app_name, "Options", "GuiHeight", "2500"));
    } catch (const std::exception& e) {
        report_error("load_options", e);
    }
}

void save_options(const qb_options& o) {
    Save_Setting(app_name, "Options", "gui", encode_gui_options(o));
    for (const number_key& k : number_keys) {
        const int v = o.*k.field;
        // A TabidOpt of 3 is stored as " 3"; whole_number trims the blank on reading.
        const bool blank = k.field == &qb_options::optsql_tabid && v >= 0;
        Save_Setting(app_name, "Options", k.key, (blank ? " " : "") + std::to_string(v));
    }
    Save_Setting(app_name, "Options", "GuiWidth", std::to_string(o.optsql_boxwidth));
    Save_Setting(app_name, "Options", "GuiHeight", std::to_string(o.optsql_boxheight));
}

}  // namespace vyx
