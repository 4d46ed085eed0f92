#pragma once
// Button lists of the child windows' toolbars: parsing an entry, tool type
// codes, the saved lists in settings section "Toolbars" and bringing them
// up to date with a window's default list, tooltips and captions by key.
//
// A button list is entries separated by ","; an entry is
// key[:kind[:add[:visible]]]. An empty entry (or the key "s") is a separator.
// At most 50 entries are read; a final empty entry adds nothing.
//
// UI thread only (settings store).
#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

// Caption modes of a toolbar.
enum : std::int16_t {
    caption_images_only = 0,
    caption_text_below = 1,
    caption_text_only = 2,
    caption_text_beside = 3,
};

// Tool type codes of the toolbar control.
enum tool_type : int {
    tool_button = 100,
    tool_button_b = 101,
    tool_separator = 103,
    tool_dropdown = 106,
    tool_button_captioned = 109,
    tool_button_b_captioned = 110,
    tool_dropdown_captioned = 113,
    tool_window_large = 111,
    tool_window_small = 102,
    tool_list_entry = 200,
    tool_host = 1102,
    tool_combo = 1502,
    tool_p = 4,
};

constexpr int max_toolbar_entries = 50;

struct toolbar_item {
    std::string key;
    std::string kind;     // "d", "b", "r", "s", "c", "m", "p"
    bool add = true;      // placed on the toolbar
    bool visible = true;  // placed visible
    bool fixed = false;   // the user may not take it off (add part "2")
};

// The entries of a button list, trimmed (at most 50, a final empty one dropped).
std::vector<std::string> split_button_list(const std::string& list);

// Reads one entry. An empty entry: empty key, kind "s", added and visible.
toolbar_item toolbar_parse_item(const std::string& entry);

// The type code of a kind in a caption mode (mode 1 has captioned codes).
int tool_type_code(const std::string& kind, std::int16_t caption_mode);

// The version stamp of saved lists: major, minor, revision run together.
std::string toolbar_version_stamp();

// The saved list brought up to date with the default list: new default
// buttons inserted after their nearest predecessor (or in front, or at the
// end), buttons no longer in the default list removed, separators kept.
// Unchanged: the saved text itself; changed: each entry followed by ",".
std::string toolbar_merge(const std::string& default_list, const std::string& saved_list);

// The list to build a toolbar from: the saved list (merged and written back
// with the current stamp), or the default list when nothing is saved.
std::string toolbar_get_saved(const std::string& toolbar_id, const std::string& default_list,
                              std::int16_t& caption_mode, std::int16_t default_caption_mode);

// Saves a toolbar's list and caption mode, or deletes the saved value when
// both equal the defaults (exact text comparison).
void toolbar_save(const std::string& toolbar_id, const std::string& list, std::int16_t caption_mode,
                  const std::string& default_list, std::int16_t default_caption_mode);

// Tooltip and caption of a button on a toolbar. Unknown keys give empty texts.
void toolbar_info(const std::string& toolbar_id, const std::string& key, std::string& tooltip,
                  std::string& caption);

// An entry as the Customize Toolbar dialog writes it: the key with the
// shortest suffix that keeps kind, add (0, 1, 2) and visible.
std::string toolbar_entry_text(const std::string& key, const std::string& kind, int add,
                               bool visible);

}  // namespace vyx
