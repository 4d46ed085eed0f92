// The grid's own layout document: an XML text of the display switches, the
// row-header column, every column's settings, the named styles and the
// grouping. The first property is always written as
//   <Prop name="DataRowCount" val="N"/>
// (layout files rely on that form); loading ignores it, so a layout never
// changes the number of rows.
#include <charconv>
#include <cstdio>
#include <functional>

#include "platform/grid_group_row.h"
#include "platform/grid_model.h"
#include "platform/xml_tree.h"

namespace vyx::platform {
namespace {

std::string bool_text(bool b) {
    return b ? "1" : "0";
}
// Anything but these three spellings is false, the empty text included.
bool text_bool(const std::string& s) {
    return s == "1" || s == "True" || s == "true";
}

// Text that is empty, not a number or out of range gives the fallback. Characters after the digits
// are ignored, so "12px" reads as 12.
std::int32_t text_int(const std::string& s, std::int32_t fallback) {
    std::int32_t v = fallback;
    const char* b = s.data();
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over.
    if (!s.empty() && *b == '+') ++b;
    auto r = std::from_chars(b, s.data() + s.size(), v);
    return r.ec == std::errc() ? v : fallback;
}

// Text that does not parse leaves the 0, which the font size treats as not set.
double text_double(const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// An RGB value of 255 becomes "#0000FF" and system colour 5 becomes "sys:5". An unset colour
// becomes the empty text, so that it stays distinct from black.
std::string colour_text(const grid_colour& c) {
    char buf[16];
    switch (c.k) {
        case grid_colour::kind::rgb:
            std::snprintf(buf, sizeof buf, "#%06X", c.value & 0xffffffu);
            return buf;
        case grid_colour::kind::system:
            return "sys:" + std::to_string(c.value);
        case grid_colour::kind::unset:
            break;
    }
    return "";
}

// Reads the forms colour_text() writes. The length test admits just a hash and six characters;
// text in neither form gives a default-made colour.
grid_colour text_colour(const std::string& s) {
    if (s.size() == 7 && s[0] == '#') {
        std::uint32_t v = 0;
        std::from_chars(s.data() + 1, s.data() + 7, v, 16);
        return {grid_colour::kind::rgb, v};
    }
    if (s.rfind("sys:", 0) == 0)
        return {grid_colour::kind::system, static_cast<std::uint32_t>(text_int(s.substr(4), 0))};
    return {};
}

// Three states have to survive the file: empty for not set, "1" and "0". Were not set written as
// "0", a style would start to override the bold or italic of the styles beneath it.
std::string opt_bool_text(const std::optional<bool>& b) {
    return b ? bool_text(*b) : "";
}
std::optional<bool> text_opt_bool(const std::string& s) {
    if (s.empty()) return std::nullopt;
    return text_bool(s);
}

// One display switch of grid_appearance, read and written by name.
struct look_prop {
    // Only the pointer is kept, so the name must outlive the table; the entries below pass string
    // literals.
    const char* name;
    std::function<std::string(const grid_appearance&)> get;
    std::function<void(grid_appearance&, const std::string&)> set;
};

// The overloads of prop() are picked by the type of the member, so a table entry needs just a name
// and a member pointer. The lambdas hold that pointer and not an object, and so work on whichever
// grid_appearance they are given.
look_prop prop(const char* name, bool grid_appearance::*m) {
    return {name, [m](const grid_appearance& a) { return bool_text(a.*m); },
            [m](grid_appearance& a, const std::string& v) { a.*m = text_bool(v); }};
}
// The present value is the fallback: an unreadable number in a layout leaves the setting as it
// was, whereas an unreadable switch turns to false.
look_prop prop(const char* name, std::int32_t grid_appearance::*m) {
    return {name, [m](const grid_appearance& a) { return std::to_string(a.*m); },
            [m](grid_appearance& a, const std::string& v) { a.*m = text_int(v, a.*m); }};
}
look_prop prop(const char* name, grid_colour grid_appearance::*m) {
    return {name, [m](const grid_appearance& a) { return colour_text(a.*m); },
            [m](grid_appearance& a, const std::string& v) { a.*m = text_colour(v); }};
}
look_prop prop(const char* name, std::string grid_appearance::*m) {
    return {name, [m](const grid_appearance& a) { return a.*m; },
            [m](grid_appearance& a, const std::string& v) { a.*m = v; }};
}

// Built on the first call and shared by saving and loading, so a setting added here is handled
// both ways. The names are part of the file format: after a rename, the entry in older layouts
// matches nothing and is passed over. The order here is the order in the file.
const std::vector<look_prop>& look_props() {
    static const std::vector<look_prop> props = {
        prop("Caption", &grid_appearance::caption),
        prop("HeadingVisible", &grid_appearance::heading_visible),
        prop("HeadingHeight", &grid_appearance::heading_height),
        prop("GroupByBox", &grid_appearance::group_box_visible),
        prop("TwoTone", &grid_appearance::two_tone),
        prop("TwoToneEven", &grid_appearance::two_tone_even),
        prop("TwoToneOdd", &grid_appearance::two_tone_odd),
        prop("GridLines", &grid_appearance::grid_lines),
        prop("GridLineColour", &grid_appearance::grid_line_colour),
        prop("BackColour", &grid_appearance::back_colour),
        prop("CursorWrap", &grid_appearance::cursor_wrap),
        prop("Editable", &grid_appearance::editable),
        prop("EnterKey", &grid_appearance::enter_key),
        prop("TabKey", &grid_appearance::tab_key),
        prop("HeadingSort", &grid_appearance::heading_sort),
        prop("UniformRowHeight", &grid_appearance::uniform_row_height),
        prop("RowHeight", &grid_appearance::row_height),
        prop("MinRowHeight", &grid_appearance::min_row_height),
        prop("MaxRowHeight", &grid_appearance::max_row_height),
        prop("MinColWidth", &grid_appearance::min_col_width),
        prop("MaxColWidth", &grid_appearance::max_col_width),
        prop("FrozenRows", &grid_appearance::frozen_rows),
        prop("WordWrap", &grid_appearance::word_wrap),
    };
    return props;
}

void write_attr(std::string& out, const char* name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    // Only the value is escaped. The attribute name goes out as it is and so must be a valid XML
    // name.
    out += xml_escape(value);
    out += '"';
}

void write_style_attrs(std::string& out, const grid_style& s) {
    write_attr(out, "back", colour_text(s.back));
    write_attr(out, "fore", colour_text(s.fore));
    write_attr(out, "font", s.font.name);
    // A size of 0 or less means not set and is written as empty text, which reads back as 0.
    write_attr(out, "size", s.font.size > 0 ? std::to_string(s.font.size) : "");
    write_attr(out, "bold", opt_bool_text(s.font.bold));
    write_attr(out, "italic", opt_bool_text(s.font.italic));
    write_attr(out, "strike", opt_bool_text(s.font.strikethrough));
    write_attr(out, "align", std::to_string(s.alignment));
    // Tells a format that is set but empty from no format at all, since the next attribute is
    // empty in both cases. The difference counts in merge_from(), where an empty format still
    // replaces the one beneath.
    write_attr(out, "hasformat", bool_text(s.format.has_value()));
    write_attr(out, "format", s.format.value_or(""));
    write_attr(out, "picture", s.picture);
}

// Starts from a fresh style, so a missing attribute means not set; nothing of the style being
// replaced shines through.
grid_style read_style_attrs(const xml_node& n) {
    grid_style s;
    s.back = text_colour(n.attr_or("back", ""));
    s.fore = text_colour(n.attr_or("fore", ""));
    s.font.name = n.attr_or("font", "");
    s.font.size = text_double(n.attr_or("size", "0"));
    s.font.bold = text_opt_bool(n.attr_or("bold", ""));
    s.font.italic = text_opt_bool(n.attr_or("italic", ""));
    s.font.strikethrough = text_opt_bool(n.attr_or("strike", ""));
    s.alignment = text_int(n.attr_or("align", "0"), 0);
    if (text_bool(n.attr_or("hasformat", "0"))) s.format = n.attr_or("format", "");
    s.picture = n.attr_or("picture", "");
    return s;
}

// The order of the elements is the nesting order of the levels, outermost first, and no level
// number is written. An empty list would still give an empty Groups element, so both callers test
// for that first.
std::string groups_xml(const std::vector<group_level>& groups) {
    std::string out = "<Groups>";
    for (const auto& g : groups) {
        out += "<Group";
        write_attr(out, "col", g.col_key);
        write_attr(out, "order", std::to_string(g.order));
        write_attr(out, "headersource", std::to_string(static_cast<int>(g.header_source)));
        write_attr(out, "header", g.header_formula);
        write_attr(out, "footersource", std::to_string(static_cast<int>(g.footer_source)));
        write_attr(out, "footer", g.footer_formula);
        write_attr(out, "footershown", bool_text(g.footer_shown));
        out += ">";
        for (const auto& c : g.calcs) {
            out += "<Calc";
            write_attr(out, "type", std::to_string(static_cast<int>(c.type)));
            write_attr(out, "col", c.col_key);
            out += "/>";
        }
        out += "</Group>";
    }
    out += "</Groups>";
    return out;
}

std::vector<group_level> read_groups(const xml_node& node) {
    std::vector<group_level> groups;
    for (const auto& gn : node.children) {
        if (gn.name != "Group") continue;
        group_level g;
        g.col_key = gn.attr_or("col", "");
        g.order = text_int(gn.attr_or("order", "1"), sort_order::ascending);
        // Only 1 selects the formula; other numbers and unreadable text fall back to the standard
        // text.
        g.header_source = text_int(gn.attr_or("headersource", "0"), 0) == 1 ? text_source::formula
                                                                            : text_source::standard;
        g.header_formula = gn.attr_or("header", "");
        g.footer_source = text_int(gn.attr_or("footersource", "0"), 0) == 1 ? text_source::formula
                                                                            : text_source::standard;
        g.footer_formula = gn.attr_or("footer", "");
        g.footer_shown = text_bool(gn.attr_or("footershown", "0"));
        for (const auto& cn : gn.children) {
            if (cn.name != "Calc") continue;
            int t = text_int(cn.attr_or("type", "0"), 0);
            // Checked before the cast, so that no number outside 1 to 6 becomes a calc_type. A
            // type of 7 drops that one calculation and keeps the rest of its group.
            if (t < 1 || t > 6) continue;
            g.calcs.push_back({static_cast<calc_type>(t), cn.attr_or("col", "")});
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

}  // namespace

std::string grid_model::layout_xml() const {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GridLayout version=\"1\">\r\n";
    out += "<Prop name=\"DataRowCount\" val=\"" + std::to_string(row_count()) + "\"/>\r\n";
    for (const auto& p : look_props()) {
        out += "<Prop";
        write_attr(out, "name", p.name);
        write_attr(out, "val", p.get(look_));
        out += "/>\r\n";
    }
    // Column 0 is the row header. It has no key to be matched by on loading, hence its own
    // element, and the loop below starts at 1.
    const grid_column& rh = columns_[0];
    out += "<RowHeader";
    write_attr(out, "caption", rh.caption);
    write_attr(out, "width", std::to_string(rh.width));
    write_attr(out, "hidden", bool_text(rh.hidden));
    out += "/>\r\n";
    // Columns go out in index order; the place on screen travels separately in the position
    // attribute.
    for (std::size_t i = 1; i < columns_.size(); ++i) {
        const grid_column& c = columns_[i];
        out += "<Column";
        write_attr(out, "key", c.key);
        write_attr(out, "caption", c.caption);
        write_attr(out, "position", std::to_string(c.position));
        write_attr(out, "width", std::to_string(c.width));
        write_attr(out, "hidden", bool_text(c.hidden));
        write_attr(out, "readonly", bool_text(c.read_only));
        write_attr(out, "frozen", bool_text(c.frozen));
        write_attr(out, "wrap", bool_text(c.word_wrap));
        write_attr(out, "type", std::to_string(c.type));
        write_attr(out, "sort", std::to_string(c.sort));
        write_attr(out, "order", std::to_string(c.order));
        write_attr(out, "kind", std::to_string(static_cast<int>(c.kind)));
        write_attr(out, "dropdown", bool_text(c.has_dropdown));
        write_attr(out, "dropdowneditable", bool_text(c.dropdown_editable));
        write_style_attrs(out, c.style);
        out += ">";
        for (const auto& item : c.dropdown) out += "<Item>" + xml_escape(item) + "</Item>";
        out += "</Column>\r\n";
    }
    for (const auto& [name, s] : styles_) {
        out += "<Style";
        write_attr(out, "name", name);
        write_style_attrs(out, s);
        out += "/>\r\n";
    }
    // Left out when there is no grouping, which load_layout_xml() reads as an instruction to clear
    // it.
    if (!groups_.empty()) out += groups_xml(groups_) + "\r\n";
    out += "</GridLayout>\r\n";
    return out;
}

// The text is parsed in full and its root checked before anything is changed, so a false return
// leaves the grid as it was. After that nothing fails: unknown elements and names are passed over,
// and columns of the grid that the document does not mention keep their settings.
bool grid_model::load_layout_xml(const std::string& xml, std::string& error) {
    xml_node root;
    if (!parse_xml(xml, root, error)) return false;
    if (root.name != "GridLayout") {
        error = "not a grid layout document";
        return false;
    }
    std::vector<group_level> groups;
    bool have_groups = false;
    for (const auto& n : root.children) {
        if (n.name == "Prop") {
            std::string name = n.attr_or("name", "");
            for (const auto& p : look_props())
                if (name == p.name) p.set(look_, n.attr_or("val", ""));
        } else if (n.name == "RowHeader") {
            columns_[0].caption = n.attr_or("caption", columns_[0].caption);
            // An absent attribute arrives as empty text, for which text_int() returns the present
            // width.
            columns_[0].width = text_int(n.attr_or("width", ""), columns_[0].width);
            // text_bool() takes no fallback, so the present value is passed in as text to be read
            // back when the attribute is absent.
            columns_[0].hidden = text_bool(n.attr_or("hidden", bool_text(columns_[0].hidden)));
        } else if (n.name == "Column") {
            std::int32_t col = find_column(n.attr_or("key", ""));
            // 0 means an empty or unknown key. Going on would write the settings to the row
            // header, which is column 0.
            if (col == 0) continue;
            grid_column& c = columns_[static_cast<std::size_t>(col)];
            c.caption = n.attr_or("caption", c.caption);
            // Taken as given, without renumbering. If two columns end up with equal positions,
            // display_columns() shows them in index order.
            c.position = text_int(n.attr_or("position", ""), c.position);
            c.width = text_int(n.attr_or("width", ""), c.width);
            c.hidden = text_bool(n.attr_or("hidden", bool_text(c.hidden)));
            c.read_only = text_bool(n.attr_or("readonly", bool_text(c.read_only)));
            c.frozen = text_bool(n.attr_or("frozen", bool_text(c.frozen)));
            c.word_wrap = text_bool(n.attr_or("wrap", bool_text(c.word_wrap)));
            c.type = text_int(n.attr_or("type", ""), c.type);
            c.sort = text_int(n.attr_or("sort", ""), c.sort);
            c.order = text_int(n.attr_or("order", ""), c.order);
            int kind = text_int(n.attr_or("kind", ""), static_cast<int>(c.kind));
            // Only 2 and 3 are looked for; every other number means a text cell.
            c.kind = kind == 2   ? cell_kind::check_box
                     : kind == 3 ? cell_kind::button
                                 : cell_kind::text;
            // From here on an absent attribute means off or empty, not unchanged: the drop-down
            // settings, the style and the item list are replaced as a whole.
            c.has_dropdown = text_bool(n.attr_or("dropdown", "0"));
            c.dropdown_editable = text_bool(n.attr_or("dropdowneditable", "0"));
            c.style = read_style_attrs(n);
            c.dropdown.clear();
            for (const auto& item : n.children)
                if (item.name == "Item") c.dropdown.push_back(item.text);
        } else if (n.name == "Style") {
            // edit_style() adds the style if the grid has none of that name, so a layout can bring
            // in new styles. Styles it does not name stay.
            edit_style(n.attr_or("name", "")) = read_style_attrs(n);
        } else if (n.name == "Groups") {
            groups = read_groups(n);
            have_groups = true;
        }
    }
    // A document without a Groups element ends up here with an empty list, so loading it removes
    // the present grouping.
    groups_ = have_groups ? std::move(groups) : std::vector<group_level>();
    refresh_groups();
    touch_appearance();
    return true;
}

// The empty text stands for no grouping, and set_grouping_text() takes it the same way, so the
// pair can save and restore either state.
std::string grid_model::grouping_text() const {
    return groups_.empty() ? "" : groups_xml(groups_);
}

void grid_model::set_grouping_text(const std::string& text) {
    if (text.empty()) {
        clear_groups();
        return;
    }
    xml_node root;
    std::string error;
    // Text that does not parse, or has another root, leaves the present grouping alone; the caller
    // is not told.
    if (!parse_xml(text, root, error) || root.name != "Groups") return;
    groups_ = read_groups(root);
    refresh_groups();
}

}  // namespace vyx::platform
