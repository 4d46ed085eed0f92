#pragma once
// The window bar's rules that need no window: where a new button goes, how
// far the buttons shrink to fit the bar, what each says so that no two read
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

// A button's natural width from its caption's measured width: 1.1 times
// that width plus 400 twips.
double natural_button_width(double caption_width);

// The ratio the window buttons are shrunk by: 1 when the main window's
// client width is more than the fixed tools' widths plus the buttons'
// natural widths, else the client width less the fixed widths and 300
// twips, over the natural widths (below 0 on a very narrow window).
double bar_shrink_ratio(double client_width, double fixed, double natural);

// The ratio as the bar keeps it: two decimals ("1.00", "0.37").
std::string ratio_text(double ratio);

// A window button's width at the ratio: its natural width scaled and
// rounded, at least 600 twips.
int scaled_button_width(double natural, double ratio);

// The ratio when each button keeps a least width of its own: buttons whose
// natural width times the ratio would fall below their least keep their
// least, counted with the fixed widths, and the ratio is taken again over
// the others. With leasts of 600 twips this is bar_shrink_ratio until the
// first button reaches its least.
double bar_shrink_ratio(double client_width, double fixed, const std::vector<double>& natural,
                        const std::vector<double>& least);

// A window button's width at the ratio, at least its own least.
int scaled_button_width(double natural, double ratio, double least);

// A window button as the bar measures it, in pixels: what its frame takes
// (picture, margins, a drop-down's arrow), what its whole text takes, and
// the least text room it keeps however crowded the bar (a few letters
// around an ellipsis, and the number that tells it from another window).
struct button_room {
    int chrome = 0;
    int text = 0;
    int least_text = 0;
};

// A window button's text in the parts that tell windows apart.
struct button_label {
    std::string head;    // the connection, where the text names it: its start is kept
    std::string body;    // the object: its end is kept
    std::string suffix;  // " (2)" for the second window of one title: kept whole
    // head + " - " + body (either alone when the other is empty).
    std::string text() const;
    // text() + suffix.
    std::string whole() const;
};

// A window button's caption and the name of its window's connection ("" for
// none).
struct button_title {
    std::string caption;
    std::string connection;
};

// The labels of the window buttons, in the order the windows were opened. A
// caption "connection - object" (the general windows' titles) has its head; a
// caption that is its window's connection (an explorer's) is all head, so
// that the start of the name stays.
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

// The connection number a window button's tag names (1 to 20), or 0.
int tag_number(const std::string& tag);

// True for a window button: not the window-list button, not a separator.
bool is_window_button(const std::string& key, int type);

}  // namespace vyx
