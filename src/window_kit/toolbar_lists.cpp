/*
 * Turns button-list text into entries and items, and keeps each toolbar's list in the settings as
 * "list;caption mode;version stamp". On loading, toolbar_get_saved splits that value, has
 * toolbar_merge fit the saved list to the current defaults, and writes the result back.
 * toolbar_save stores a list only while it differs from the defaults. Entries are matched by key
 * alone, so a saved entry keeps its own kind, add and visible parts through a merge.
 */
#include "window_kit/toolbar_lists.h"

#include <algorithm>

#include "core/settings.h"
#include "core/splitters.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "vyx_version.h"

namespace vyx {
namespace {

const std::string toolbars_section = "Toolbars";

// Without a ":" find gives npos and the whole entry is the key; "copy:d:0" gives "copy".
std::string key_of(const std::string& entry) {
    return trim_blanks(entry.substr(0, entry.find(':')));
}

// Goes through the parser, so an entry like "gap:s" counts as a separator as well as "" and "s".
bool is_separator(const std::string& entry) {
    const toolbar_item item = toolbar_parse_item(entry);
    return item.key.empty() || item.kind == "s";
}

// Index of the first entry with the key (any case), or npos.
size_t find_key(const std::vector<std::string>& entries, const std::string& key) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (iequals_text(key_of(entries[i]), key)) return i;
    return std::string::npos;
}

}  // namespace

std::vector<std::string> split_button_list(const std::string& list) {
    std::vector<std::string> parts;
    const int n = split_simple(list, ",", max_toolbar_entries, parts, true);
    // The pieces start at index 1, so element 0 is left out.
    return std::vector<std::string>(parts.begin() + 1, parts.begin() + 1 + n);
}

toolbar_item toolbar_parse_item(const std::string& entry) {
    toolbar_item item;
    if (trim_blanks(entry).empty()) {
        item.kind = "s";
        return item;
    }
    std::vector<std::string> parts;
    split_simple(entry, ":", 4, parts, true, true);
    // Makes indexes 1 to 4 exist, with "" for parts the entry leaves out.
    parts.resize(5);
    item.key = parts[1];
    item.kind = parts[2];
    // Only "0" switches a part off, so a bare "copy" is added and visible. "find:b:2:0" is added,
    // fixed and hidden.
    item.add = parts[3] != "0";
    item.visible = parts[4] != "0";
    item.fixed = parts[3] == "2";
    if (item.kind.empty() && !item.key.empty()) item.kind = "d";
    // The key "s" overrides whatever kind the entry gives.
    if (item.key == "s") item.kind = "s";
    return item;
}

// Only kinds "b", "r" and the plain button have a second code for captions below: "r" gives 113 in
// that mode and 106 in the others. An unknown kind becomes a plain button.
int tool_type_code(const std::string& kind, std::int16_t caption_mode) {
    const bool captioned = caption_mode == caption_text_below;
    if (kind == "b") return captioned ? tool_button_b_captioned : tool_button_b;
    if (kind == "r") return captioned ? tool_dropdown_captioned : tool_dropdown;
    if (kind == "s") return tool_separator;
    if (kind == "c") return tool_combo;
    if (kind == "m") return tool_host;
    if (kind == "p") return tool_p;
    return captioned ? tool_button_captioned : tool_button;
}

std::string toolbar_version_stamp() {
    return std::to_string(VYX_VERSION_MAJOR) + std::to_string(VYX_VERSION_MINOR) +
           std::to_string(VYX_VERSION_PATCH);
}

// With defaults "a,b,c" and saved "a,c", b goes in after a and the result is "a,b,c,". A button
// taken off must stay in the saved list with add "0", or it counts as new and comes back.
std::string toolbar_merge(const std::string& default_list, const std::string& saved_list) {
    // An empty saved list stays empty and gets no new buttons.
    if (saved_list.empty()) return "";
    const std::vector<std::string> defaults = split_button_list(default_list);
    std::vector<std::string> saved = split_button_list(saved_list);
    bool changed = false;
    for (size_t i = 0; i < defaults.size(); ++i) {
        const std::string key = key_of(defaults[i]);
        if (is_separator(defaults[i]) || find_key(saved, key) != std::string::npos) continue;
        changed = true;
        if (i == 0) {
            saved.insert(saved.begin(), defaults[i]);
            continue;
        }
        size_t at = std::string::npos;
        // Walks back over empty entries to the nearest default with text. Earlier defaults are
        // already merged, so several new buttons in a row keep their order. Testing before the
        // decrement keeps the unsigned index from wrapping below 0.
        for (size_t p = i; p-- > 0;) {
            if (defaults[p].empty()) continue;
            const size_t found = find_key(saved, key_of(defaults[p]));
            if (found != std::string::npos) at = found + 1;
            break;
        }
        if (at == std::string::npos)
            saved.push_back(defaults[i]);
        else
            saved.insert(saved.begin() + static_cast<std::ptrdiff_t>(at), defaults[i]);
    }
    const auto gone = std::remove_if(saved.begin(), saved.end(), [&](const std::string& e) {
        return !is_separator(e) && find_key(defaults, key_of(e)) == std::string::npos;
    });
    if (gone != saved.end()) {
        changed = true;
        saved.erase(gone, saved.end());
    }
    if (!changed) return saved_list;
    std::string out;
    for (const std::string& e : saved) out += e + ",";
    return out;
}

// Reading also writes: a saved value is stored again with the current stamp even when the merge
// changed nothing.
std::string toolbar_get_saved(const std::string& toolbar_id, const std::string& default_list,
                              std::int16_t& caption_mode, std::int16_t default_caption_mode) {
    const std::string value = Get_Setting(app_name, toolbars_section, toolbar_id, "");
    if (value.empty()) {
        caption_mode = default_caption_mode;
        return default_list;
    }
    std::vector<std::string> fields;
    split_simple(value, ";", 3, fields, true, true);
    fields.resize(4);
    const std::string mode_char = fields[2].substr(0, 1);
    // A mode that is missing or not a digit counts as 0, images only.
    caption_mode = static_cast<std::int16_t>(
        !mode_char.empty() && mode_char[0] >= '0' && mode_char[0] <= '9' ? mode_char[0] - '0' : 0);
    const std::string list = toolbar_merge(default_list, fields[1]);
    Save_Setting(app_name, toolbars_section, toolbar_id,
                 list + ";" + std::to_string(caption_mode) + ";" + toolbar_version_stamp());
    return list;
}

// Deleting the value lets the toolbar follow later changes of the default list. The list must not
// contain ";", which separates the stored fields.
void toolbar_save(const std::string& toolbar_id, const std::string& list, std::int16_t caption_mode,
                  const std::string& default_list, std::int16_t default_caption_mode) {
    if (list != default_list || caption_mode != default_caption_mode)
        Save_Setting(app_name, toolbars_section, toolbar_id,
                     list + ";" + std::to_string(caption_mode) + ";" + toolbar_version_stamp());
    else
        delete_setting(app_name, toolbars_section, toolbar_id);
}

// Builds the suffix from the back, because a later part needs all parts before it. Kind "b", add 1
// and hidden grow from ":0" to ":1:0" to ":b:1:0"; kind "d", add 1 and visible leave just the key.
std::string toolbar_entry_text(const std::string& key, const std::string& kind, int add,
                               bool visible) {
    std::string suffix;
    if (!visible) suffix = ":0";
    if (!suffix.empty() || add != 1) suffix = ":" + std::to_string(add) + suffix;
    if (!suffix.empty() || kind != "d") suffix = ":" + kind + suffix;
    return key + suffix;
}

}  // namespace vyx
