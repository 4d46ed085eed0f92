#include "shell/window_bar_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text_basics.h"
#include "window_kit/toolbar_lists.h"

namespace vyx {
namespace {

list_entry entry_for(const bar_tool_view& t) {
    list_entry e;
    e.key = "x" + t.key;
    e.caption = t.tooltip;
    e.picture = t.picture;
    e.emphasised = t.checked;
    return e;
}

// The connection number a tag names, or 0.
int tag_number(const std::string& tag) {
    if (!is_numeric_text(tag)) return 0;
    const double v = numeric_value(tag);
    return v >= 1 && v <= 20 && v == std::floor(v) ? static_cast<int>(v) : 0;
}

}  // namespace

bool is_window_button(const std::string& key, int type) {
    return key != "x" && type != tool_separator && type != tool_list_entry;
}

int bar_insert_position(const std::vector<std::string>& keys, const std::string& pref,
                        const std::string& ctlafter) {
    int p = 0, a = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string first = keys[i].substr(0, 1);
        if (!pref.empty() && first == pref) p = static_cast<int>(i) + 2;
        if (!ctlafter.empty() && first == ctlafter) a = static_cast<int>(i) + 2;
    }
    if (p) return p;
    if (pref == "T") return 2;
    if (a) return a;
    return static_cast<int>(keys.size()) + 1;
}

double bar_shrink_ratio(double client_width, double fixed, double natural) {
    if (client_width > fixed + natural) return 1;
    return (client_width - fixed - 300) / natural;
}

std::string ratio_text(double ratio) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", ratio);
    return buf;
}

double natural_button_width(double caption_width) {
    return caption_width * 1.1 + 400;
}

int scaled_button_width(double width_value, double ratio) {
    const long w = std::lround(width_value * ratio);
    return static_cast<int>(std::max(w, 600L));
}

std::vector<list_entry> build_window_list(const std::vector<bar_tool_view>& tools) {
    std::vector<list_entry> out;
    bool previous_had = false;
    for (int n = 1; n <= 20; ++n) {
        bool group_has = false;
        for (const bar_tool_view& t : tools) {
            if (!is_window_button(t.key, t.type) || tag_number(t.tag) != n) continue;
            if (!group_has && previous_had) {
                list_entry sep;
                sep.separator = true;
                sep.key = "sep" + t.key;
                out.push_back(sep);
            }
            group_has = true;
            out.push_back(entry_for(t));
        }
        previous_had = group_has;
    }
    return out;
}

std::vector<list_entry> build_explorer_list(const std::vector<bar_tool_view>& tools,
                                            const std::string& explorer_tag) {
    std::vector<list_entry> out;
    for (const bar_tool_view& t : tools)
        if (is_window_button(t.key, t.type) && t.key.substr(0, 1) != "T" && t.tag == explorer_tag)
            out.push_back(entry_for(t));
    return out;
}

}  // namespace vyx
