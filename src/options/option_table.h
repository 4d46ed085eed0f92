#pragma once
// The one table of the options window's values: for every value the pages
// show, which member of options_form holds it, which control edits it, where
// it is stored and how its text turns into the running option variables and
// back. Loading the pages, binding the window's controls, the checks of OK,
// taking the values into the running program, the settings writes and the
// question whether a value changed all walk this table. What OK does beyond
// storing (messages, the open connections, the cancel task) looks at the
// names of the entries that changed.
//
// Every value is seen through its text: a switch is "1" or "0", a choice its
// number, a typed number or text as typed. An option whose storage is odd
// says so through the converters of its entry.
//
// UI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "options/options_form.h"

namespace vyx {

enum class option_kind {
    flag,    // a switch (most are kept in the option-flag string Options/List1)
    choice,  // a number picked from buttons or a list (lo..hi, or the list's values)
    number,  // a whole number typed in a box, accepted within lo..hi
    text,    // a text typed in a box
};

struct option_entry {
    std::string name;     // the options_form member ("lobs.clobs", "dirs2" for parts of one)
    std::string control;  // the control's object name (a button group: the buttons' prefix)
    std::string page;     // the page key of that control
    option_kind kind = option_kind::flag;
    // The settings key that keeps it; several entries may share one key
    // (the flag string, a grouped value), which OK then writes once. An
    // empty section: kept for the running session only.
    std::string section, key;
    // number: the range accepted at OK; choice: 0..hi, or both 0 when the
    // values are a list's (the row limits, the column sizes).
    std::int64_t lo = 0, hi = 0;
    std::string caption;  // number: its name in the range message
    // The group whose change flag decides: its values are checked, taken
    // and stored only when the flag is set.
    bool options_form::*group = nullptr;
    bool when_changed = false;  // stored only when the value differs from the running one
    // The stored form keeps less than the running program uses (or nothing
    // at all): after OK reads the settings back, the value shown is taken
    // again, and it lasts until the program ends.
    bool session = false;

    // The form's value as text, and back.
    std::function<std::string(const options_form&)> get;
    std::function<void(options_form&, const std::string&)> set;
    // The running value as text, and a text taken into the running
    // variables.
    std::function<std::string()> running;
    std::function<void(const std::string&)> take;
    // What the settings key holds, built after every value of the OK was
    // taken (so from the running variables, or from the form).
    std::function<std::string(const options_form&)> stored;
    // A check of its own, run at OK after the range check (folders,
    // formats); false stops OK, the messages were shown. It may tidy the
    // form's value.
    std::function<bool(options_form&)> check;
    // The form's text in the form the running value compares with ("" the
    // text as it is; numbers compare as whole numbers).
    std::function<std::string(const std::string&)> tidy;

    // The form's value tidied as it is compared and taken.
    std::string value(const options_form& f) const;
    // Whether OK handles it: its group's change flag is set (or it has no
    // group).
    bool active(const options_form& f) const { return !group || f.*group; }
};

// Every value of the pages, in the order OK checks and takes them (File
// Locations first: later folders are checked against the Default
// Directory).
const std::vector<option_entry>& option_table();
// The entry of a member name, or null.
const option_entry* find_option(const std::string& name);
// The entry a control edits (by its object name, or a button group's
// prefix followed by the button's number), or null.
const option_entry* find_option_control(const std::string& control);

// The pages' values from the running option variables.
void load_option_values(options_form& f);

// The running values of every entry as text, and putting them back (a
// failed OK).
std::vector<std::string> running_option_values();
void put_back_option_values(const std::vector<std::string>& values);

}  // namespace vyx
