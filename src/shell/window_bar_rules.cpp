/*
 * Works out where a window button goes on the bar, how wide it is, what it is called and which
 * buttons the window lists show. A bar_shrink_ratio overload yields one common factor, and the
 * matching scaled_button_width applies it to each button without going below a least width.
 * label_buttons makes equal captions distinguishable, first by connection and then by number. Both
 * list builders pick tools with is_window_button and convert them with entry_for.
 */
#include "shell/window_bar_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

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

}  // namespace

// Whole numbers from 1 to 20 count: "3" gives 3, while "3.5", "21" and text give 0, which matches
// no group in build_window_list.
int tag_number(const std::string& tag) {
    if (!is_numeric_text(tag)) return 0;
    const double v = numeric_value(tag);
    return v >= 1 && v <= 20 && v == std::floor(v) ? static_cast<int>(v) : 0;
}

bool is_window_button(const std::string& key, int type) {
    return key != "x" && type != tool_separator && type != tool_list_entry;
}

// The result is a 1-based position just past the last match, hence i + 2: for keys "T1", "E1",
// "E2" and pref "E" it is 4. Without a match, "T" goes to 2 before ctlafter is considered, and the
// rest fall back to the end.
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

double natural_button_width(double caption_width) {
    return caption_width * 1.1 + 400;
}

// For client_width 5000, fixed 700 and natural 8000 the ratio is (5000 - 700 - 300) / 8000 = 0.5.
// It turns negative on a very narrow bar, which the least width in scaled_button_width absorbs.
// natural must not be 0 unless client_width exceeds fixed.
double bar_shrink_ratio(double client_width, double fixed, double natural) {
    if (client_width > fixed + natural) return 1;
    return (client_width - fixed - 300) / natural;
}

std::string ratio_text(double ratio) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", ratio);
    return buf;
}

int scaled_button_width(double natural, double ratio) {
    return static_cast<int>(std::max(std::lround(natural * ratio), 600L));
}

// Buttons that would fall below their least width are fixed at it and the rest share what remains.
// With client_width 2300, fixed 0, natural 1000 and 3000 and least 600 each, the first ratio is
// 0.5; the first button would get 500, so it keeps 600 and the second pass gives 1400 / 3000,
// about 0.47. A further pass needs a newly fixed button, so the loop ends. least must be as long
// as natural.
double bar_shrink_ratio(double client_width, double fixed, const std::vector<double>& natural,
                        const std::vector<double>& least) {
    std::vector<bool> at_least(natural.size(), false);
    double ratio = 1;
    for (bool again = true; again;) {
        double kept = fixed, scaled = 0;
        for (size_t i = 0; i < natural.size(); ++i) {
            if (at_least[i])
                kept += least[i];
            else
                scaled = std::round(scaled + natural[i]);
        }
        // With no button left to scale this avoids a division by zero; the ratio is then the last
        // one found, or 1 for an empty bar.
        if (scaled == 0) break;
        ratio = bar_shrink_ratio(client_width, kept, scaled);
        again = false;
        for (size_t i = 0; i < natural.size(); ++i)
            if (!at_least[i] && natural[i] * ratio < least[i]) at_least[i] = again = true;
    }
    return ratio;
}

int scaled_button_width(double natural, double ratio, double least) {
    return static_cast<int>(std::max(std::lround(natural * ratio), std::lround(least)));
}

std::string button_label::text() const {
    if (head.empty()) return body;
    return body.empty() ? head : head + " - " + body;
}

std::string button_label::whole() const {
    return text() + suffix;
}

// Labels keep the order of buttons, so one index serves both vectors. Connections are filled in
// before numbering, because they already separate some equal titles.
std::vector<button_label> label_buttons(const std::vector<button_title>& buttons) {
    std::vector<button_label> labels;
    std::set<std::string> taken;
    for (const button_title& b : buttons) {
        button_label l;
        const size_t sep = b.caption.find(" - ");
        if (sep != std::string::npos && sep > 0) {
            l.head = b.caption.substr(0, sep);
            l.body = b.caption.substr(sep + 3);
        } else if (!b.connection.empty() && b.caption == b.connection) {
            l.head = b.caption;
        } else {
            l.body = b.caption;
        }
        labels.push_back(l);
        // Original captions are reserved so that a generated number can't repeat the title of
        // another window.
        taken.insert(b.caption);
    }
    // The result is ascending and includes i itself. It is worked out anew for each use because
    // heads and suffixes change along the way.
    const auto alike = [&](size_t i) {
        std::vector<size_t> out;
        for (size_t j = 0; j < labels.size(); ++j)
            if (labels[j].whole() == labels[i].whole()) out.push_back(j);
        return out;
    };
    // Windows on different connections: named by their connection.
    for (size_t i = 0; i < labels.size(); ++i) {
        if (!labels[i].head.empty()) continue;
        const std::vector<size_t> same = alike(i);
        bool several = false;
        // A window that has not named its connection yet differs from none.
        for (size_t j : same)
            several =
                several || (!buttons[j].connection.empty() && !buttons[i].connection.empty() &&
                            buttons[j].connection != buttons[i].connection);
        if (!several) continue;
        // "Query" on connections A and B becomes "A - Query" and "B - Query"; a window without a
        // connection keeps its bare title.
        for (size_t j : same)
            if (labels[j].head.empty()) labels[j].head = buttons[j].connection;
    }
    // Windows of one title on one connection: numbered past the first.
    std::set<size_t> numbered;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (numbered.count(i)) continue;
        const std::vector<size_t> same = alike(i);
        int n = 1;
        for (size_t k = 1; k < same.size(); ++k) {
            button_label& l = labels[same[k]];
            // Three windows titled "Query" beside one titled "Query (2)" become "Query", "Query
            // (3)" and "Query (4)".
            do {
                l.suffix = " (" + std::to_string(++n) + ")";
            } while (taken.count(l.whole()));
            taken.insert(l.whole());
            numbered.insert(same[k]);
        }
    }
    return labels;
}

std::vector<list_entry> build_window_list(const std::vector<bar_tool_view>& tools) {
    std::vector<list_entry> out;
    bool previous_had = false;
    for (int n = 1; n <= 20; ++n) {
        bool group_has = false;
        for (const bar_tool_view& t : tools) {
            if (!is_window_button(t.key, t.type) || tag_number(t.tag) != n) continue;
            // A separator goes only between groups whose numbers directly follow each other: tags
            // 1 and 2 get one, tags 1 and 3 with no 2 don't.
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

// Tags are compared as text here, not through tag_number, and keys beginning with "T" are left
// out.
std::vector<list_entry> build_explorer_list(const std::vector<bar_tool_view>& tools,
                                            const std::string& explorer_tag) {
    std::vector<list_entry> out;
    for (const bar_tool_view& t : tools)
        if (is_window_button(t.key, t.type) && t.key.substr(0, 1) != "T" && t.tag == explorer_tag)
            out.push_back(entry_for(t));
    return out;
}

}  // namespace vyx
