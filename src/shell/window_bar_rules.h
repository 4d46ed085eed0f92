#pragma once
// The window bar's rules that need no window: where a new button goes, how
// the buttons share the bar's room, what each says so that no two read
// alike, and what the drop-down lists hold. Widths are twips unless said.
#include <string>
#include <vector>

namespace vyx {

// The 1-based position for a new window button with the key letter pref,
// placed after the letter ctlafter: after the last tool of its own letter;
// else 2 for an explorer ("T"); else after the last tool of ctlafter; else
// at the end. keys: the bar's tool keys in bar order.
int bar_insert_position(const std::vector<std::string>& keys, const std::string& pref,
                        const std::string& ctlafter);

// A button's natural width from its caption's measured width.
double natural_button_width(double caption_width);

// One window button as the bar's room is shared out, in pixels: what its
// frame takes (picture, margins, a drop-down's arrow), what its whole text
// takes, and the least text room it keeps however crowded the bar is.
struct button_room {
    int chrome = 0;
    int text = 0;
    int least_text = 0;
};

// The buttons' widths in room pixels. With room enough every button shows
// its whole text. Else the longest texts are cut to one common length and
// the shorter ones stay whole (a short caption, an explorer's connection,
// is not cut as far as the long ones), the room used up to the last pixel;
// no button goes below its chrome plus its least text (the bar then runs
// over).
std::vector<int> share_bar_room(const std::vector<button_room>& buttons, int room);

// A window button's text in the parts that tell windows apart.
struct button_label {
    std::string head;    // the connection, where the text names it: its start is kept
    std::string body;    // the object: its end is kept
    std::string suffix;  // " (2)" for the second window of one title: kept whole
    // head + " - " + body + suffix.
    std::string whole() const;
};

// A window button's caption and the name of its window's connection ("" for
// none).
struct button_title {
    std::string caption;
    std::string connection;
};

// The labels of the window buttons, in the order the windows were opened. A
// caption "connection - object" (the general windows' titles) has its head.
// Captions that read alike on several buttons are told apart: by the
// connection (as head) where their windows work on different ones, and by a
// number, " (2)", " (3)" ..., on the later windows of one connection, as the
// SQL windows number themselves.
std::vector<button_label> label_buttons(const std::vector<button_title>& buttons);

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
