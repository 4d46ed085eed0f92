#pragma once
// The window bar's rules that need no window: where a new button goes, how
// far the buttons shrink, and what the drop-down lists hold. Widths are
// twips.
#include <string>
#include <vector>

namespace vyx {

// The 1-based position for a new window button with the key letter pref,
// placed after the letter ctlafter: after the last tool of its own letter;
// else 2 for an explorer ("T"); else after the last tool of ctlafter; else
// at the end. keys: the bar's tool keys in bar order.
int bar_insert_position(const std::vector<std::string>& keys, const std::string& pref,
                        const std::string& ctlafter);

// The shrink ratio of the window buttons: 1 when the client width is greater
// than the fixed widths plus the natural widths, else (client width - fixed -
// 300) / natural.
double bar_shrink_ratio(double client_width, double fixed, double natural);

// A ratio as the bar keeps it: "##0.00".
std::string ratio_text(double ratio);

// A button's natural width from its caption's measured width.
double natural_button_width(double caption_width);

// A scaled button width: width value x ratio, rounded, at least 600.
int scaled_button_width(double width_value, double ratio);

// A tool of the bar as the drop-down lists see it.
struct bar_tool_view {
    std::string key;
    int type = 0;
    std::string tag;      // the window's connection number
    std::string tooltip;  // the window's full name
    std::string picture;
    bool checked = false;
};

struct list_entry {
    bool separator = false;
    std::string key;  // "x" + the window button's key; "sep" + it for a separator
    std::string caption;
    std::string picture;
    bool emphasised = false;  // the checked window's entry
};

// The window-list button's drop-down: the windows grouped by connection
// 1 to 20, a separator before a group when the next lower connection has
// windows.
std::vector<list_entry> build_window_list(const std::vector<bar_tool_view>& tools);

// An explorer button's drop-down: the other windows of its connection.
std::vector<list_entry> build_explorer_list(const std::vector<bar_tool_view>& tools,
                                            const std::string& explorer_tag);

// True for a window button: not the window-list button, not a separator.
bool is_window_button(const std::string& key, int type);

}  // namespace vyx
