#pragma once
// The small rules of the options window's pages: what the lists hold and
// what each choice stores, the checks of typed values, and the stored forms
// of the option groups kept in settings keys of their own.
//
// UI thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyx {

// ---- Display Limits ----
// The row limits offered ("No limit" last) and the column sizes offered.
const std::vector<std::string>& row_limit_entries();
const std::vector<std::string>& col_size_entries();
// The list entry of a value, or -1 when the list does not hold it.
int row_limit_index(std::int32_t max_rows);
int col_size_index(std::int32_t fetch_rows);
// The value of a list entry.
std::int32_t row_limit_value(int index);
std::int32_t col_size_value(int index);
// What the option-flag string keeps of a row limit (its four digits hold
// 1..9996 and three codes: 10,000, 100,000 and no limit).
std::int32_t row_limit_as_stored(std::int32_t max_rows);
// The note the page shows for a limit the list does not offer (set by an
// OPTIONS directive or a fixed option): what will be stored. "" when the
// value is in the list.
std::string row_limit_note(std::int32_t max_rows);
inline const std::string no_limit_warning =
    "Warning: displaying an Unlimited number of rows can cause your machine to run out of "
    "memory. Use this option with caution";

// ---- Run SQL: the statement delimiter ----
// The list "Semicolon", "/", "GO", "None".
const std::vector<std::string>& delimiter_entries();
// What the delimiter box shows for the three delimiter options.
std::string delimiter_text(const std::string& sql_delim, bool slash, bool go);
// The hint under the box for a list entry ("" for the others).
std::string delimiter_hint(const std::string& text);
struct delimiter_choice {
    std::string sql_delim = " ";
    bool slash = false;
    bool go = false;
};
// What the text of the box stands for: "semicolon", "/", "go", "none" in
// any case, or any other text taken as typed.
delimiter_choice parse_delimiter(const std::string& text);

// ---- Typed numbers ----
// The whole number a box holds, or nothing when the text (blanks around it
// apart) is not a whole number or lies outside lo..hi.
std::optional<std::int64_t> whole_number(const std::string& text, std::int64_t lo, std::int64_t hi);
// What a number box shows while it is typed in: the decimal form of the
// text's leading number ("12ab" gives "12", "" and "-" give "0").
std::string leading_number_text(const std::string& text);
// The message for a number outside its range or not a number at all.
std::string number_message(const std::string& caption, std::int64_t lo, std::int64_t hi);

// ---- Display Format ----
inline const std::string date_format_message = "Date format must have: yyyy, mm (or mmm) and dd";
inline const std::string time_format_message = "Time format must have: hh, nn and ss";
bool valid_date_format(const std::string& format);
bool valid_time_format(const std::string& format);

// ---- Stored forms of option groups ----
struct editing_choice {
    bool delete_key = false, prompt_update = false, prompt_delete = true, prompt_insert = false,
         new_row_top = false, check_unique = false;
};
// Options/editing: "0", then one digit each.
std::string encode_editing(const editing_choice& e);
struct lob_choice {
    bool to_files = false, blobs = true, clobs = false, long_varchar = false;
};
// Settings/lobs: the mode digit, then "Y"/"N" for the three kinds.
std::string encode_lobs(const lob_choice& l);
// Audit/opts: four flags, then "0".
std::string encode_audit_opts(bool on, bool sepfiles, bool results, bool select);
// Options/hist_options: eight flags.
std::string encode_hist_options(const std::array<bool, 8>& flags);
// SQL/tabs: replace flag, the width as two digits (bounded to 1..99),
// indent flag.
std::string encode_tabs(bool replace, std::int64_t width, bool indent);

// ---- Editor styles ----
// A stored colour with the "editor default" marker (top byte set) shows as
// white with "Default" ticked.
struct shown_colour {
    std::uint32_t colour = 0;
    bool is_default = false;
};
shown_colour shown_style_colour(std::uint32_t stored);
std::uint32_t stored_style_colour(std::uint32_t colour, bool is_default);

// ---- Config Files: the DBMS type codes offered, with their captions ----
const std::vector<std::pair<std::string, std::string>>& dbms_type_entries();

// ---- Pages ----
struct options_page {
    const char* key;
    const char* caption;
    const char* parent;  // "" for the root
    int help_context;
};
// The twenty nodes of the tree, in order, the root "opt" first.
const std::vector<options_page>& options_pages();
// The page shown for a key ("opt" and "" show "gen"); null for an unknown key.
const options_page* find_options_page(const std::string& key);
// The heading above a page: three spaces and the caption, with the
// parent's caption and " > " in front for pages below another page.
std::string options_page_heading(const std::string& key);

}  // namespace vyx
