/*
 * Turns the lines of one profile into entries in the tables of one group. Each line is split at
 * semicolons and offered in turn to the words that work anywhere, to the words that open a menu or
 * query section, and to the section now open, so the meaning of a line can depend on the lines
 * before it. The reader object keeps that position between lines, while several counts live in the
 * group's tables and go on from what they hold. A number too large for 16 bits ends the load; a
 * full table ends it, rejects the line or drops the extra entry, depending on the handler.
 */
#include "connect/profile_lines.h"

#include "connect/conn_text.h"
#include "connect/profile_tables.h"
#include "core/splitters.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"

namespace vyx {
namespace {

using conn_text::number_at_start;

bool is_numeric(const std::string& text) {
    return is_numeric_text(text);
}

constexpr int code_table_full = 9;

std::int16_t to_16(double value) {
    auto n = conn_text::to_int16(value);
    if (!n)
        throw profile_load_error(profile_code_overflow, "Overflow: a number does not fit 16 bits");
    return *n;
}

// The number a field begins with, rounded (0 when it begins with none).
std::int16_t int16_at_start(const std::string& text) {
    return to_16(number_at_start(text));
}

[[noreturn]] void table_full(const std::string& what, int limit) {
    throw profile_load_error(code_table_full,
                             "Too many " + what + " lines. Limit is " + std::to_string(limit));
}

std::string not_numeric(int n, const std::string& text) {
    return "Parameter " + std::to_string(n) + " is not numeric: " + text;
}

std::string out_of_range(int n, const std::string& text) {
    return "Parameter " + std::to_string(n) + " is out of range: " + text;
}

// A numeric field that must lie in lo..hi; throws the line's message.
std::int16_t checked_number(const std::string& text, int n, int lo, int hi) {
    if (!is_numeric(text)) throw profile_line_error(not_numeric(n, text));
    // The 16-bit limit bites before the range test: "40000" ends the load, while "500" with hi at
    // 100 only rejects the line.
    std::int16_t v = int16_at_start(text);
    if (v < lo || v > hi) throw profile_line_error(out_of_range(n, text));
    return v;
}

// The entry of the group's type list whose plain name matches, or 0.
int find_type_entry(int group, const std::string& name) {
    std::string wanted = to_lower(remove_parens(name));
    for (int i = 1; i <= prof_type_count[group] && i <= max_prof_types; ++i) {
        std::string ddl = to_lower(prof_types[group][i].ddl_name);
        // Only the stored name is respelled: "CHAR FOR BIT DATA" is compared as "character for bit
        // data", so a profile line that writes the word out finds it. A bare "char" has no bracket
        // or blank after it and stays.
        ddl = replace_all(replace_all(ddl, "char(", "character("), "char ", "character ");
        if (ddl == wanted) return i;
    }
    return 0;
}

// A type name with a trailing "*" taken off; starred tells whether it had one.
std::string unstar(const std::string& type, bool& starred) {
    starred = !type.empty() && type.back() == '*';
    return starred ? type.substr(0, type.size() - 1) : type;
}

std::string strip_quotes(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

profile_reader::profile_reader(int group) : group_(group) {}

std::string profile_reader::field(const fields& f, size_t n) {
    return n >= 1 && n <= f.size() ? f[n - 1] : std::string();
}

void profile_reader::apply(const std::string& raw) {
    const fields f = splitup_line(raw, ";", true, true);
    // Tried first, so these words work inside any section and also after a func line.
    if (apply_any_time_word(f, raw)) return;
    // From the first func line on, menu and section lines are ignored for the rest of the load.
    if (func_seen_) return;
    if (apply_menu_word(f)) return;
    apply_block_line(f);
}

bool profile_reader::apply_any_time_word(const fields& f, const std::string& raw) {
    using handler = void (profile_reader::*)(const fields&);
    struct word {
        const char* name;
        handler fn;
    };
    static const word words[] = {
        {"func", &profile_reader::func_line},
        {"const", &profile_reader::const_line},
        {"tablist", &profile_reader::tablist_line},
        {"type", &profile_reader::type_line},
        {"obj", &profile_reader::obj_line},
        {"objxref", &profile_reader::objxref_line},
        {"sysquery", &profile_reader::sysquery_line},
        {"explain", &profile_reader::explain_line},
        {"displaycol", &profile_reader::displaycol_line},
        {"schemalist", &profile_reader::schemalist_line},
    };
    const std::string w = field(f, 1);
    prof_header& hdr = prof_hdr[group_];
    if (w == "db2advis") {
        hdr.db2advis_cmd = field(f, 2);
    } else if (w == "db2exfmt") {
        hdr.db2exfmt_cmd = field(f, 2);
    } else if (w == "dbms") {
        // Takes the text behind "dbms;" uncut, later semicolons included: "dbms;a;b" gives "a;b".
        // The size test covers a line that is just the word, for which substr(5) would throw.
        hdr.dbms_line = raw.size() > 5 ? raw.substr(5) : std::string();
    } else if (w == "dblist") {
        hdr.dblist_query = field(f, 2);
    } else {
        for (const word& entry : words) {
            if (w == entry.name) {
                (this->*entry.fn)(f);
                return true;
            }
        }
        return false;
    }
    return true;
}

bool profile_reader::apply_menu_word(const fields& f) {
    const std::string w = field(f, 1);
    if (w == "menu1") {
        menu1_line(f);
    } else if (w == "menu2") {
        menu_block_line(f, block::menu2, max_menu2_blocks);
    } else if (w == "menu3") {
        menu_block_line(f, block::menu3, max_menu3_blocks);
    } else if (w == "menu4") {
        // Opens no section: lines after a menu4 line still go to the section opened before it.
        menu4_line(f);
    } else if (w == "queries") {
        block_ = block::queries;
    } else {
        return false;
    }
    return true;
}

void profile_reader::apply_block_line(const fields& f) {
    switch (block_) {
        case block::none:
            return;
        case block::menu1:
            return menu1_entry(f);
        case block::menu2:
            return menu2_item(f);
        case block::menu3:
            return menu3_item(f);
        case block::queries:
            return query_line(f);
    }
}

void profile_reader::func_line(const fields& f) {
    func_seen_ = true;
    bool starred = false;
    std::string type = unstar(field(f, 2), starred);
    // Fields from 3 on come in pairs of expression and result type. "func;num*;abs(x);num;pi;num"
    // stores two starred entries for num, with the names abs and pi, as an expression without a
    // bracket is its own name.
    for (size_t i = 3; i <= f.size(); i += 2) {
        std::string expr = field(f, i);
        if (expr.empty()) continue;
        std::int16_t& count = prof_func_count[group_];
        if (count >= max_prof_funcs) return;
        prof_func& fn = prof_funcs[group_][++count];
        fn.type_name = type;
        fn.expr = expr;
        fn.result_type = field(f, i + 1);
        fn.func_name = expr.substr(0, expr.find('('));
        fn.starred = starred;
    }
}

void profile_reader::const_line(const fields& f) {
    bool starred = false;
    std::string type = unstar(field(f, 2), starred);
    for (size_t i = 3; i <= f.size(); ++i) {
        std::int16_t& count = prof_const_count[group_];
        if (count >= max_prof_consts) return;
        prof_const& c = prof_consts[group_][++count];
        c.type_name = type;
        c.value = field(f, i);
        c.starred = starred;
    }
}

void profile_reader::tablist_line(const fields& f) {
    // This count belongs to the reader and starts at 0, so every load writes from entry 1, whereas
    // the type and func counts go on from what the group holds.
    if (tablist_count_ >= max_tablist_entries) table_full("tablist", max_tablist_entries);
    prof_tablist_entry& e = prof_tablist[group_][++tablist_count_];
    e.name1 = field(f, 2);
    e.name2 = field(f, 3);
}

void profile_reader::type_line(const fields& f) {
    const std::string name = field(f, 2);
    int index = find_type_entry(group_, name);
    // A type already in the list is overwritten in place; only an unknown name takes a new entry.
    if (index == 0) {
        std::int16_t& count = prof_type_count[group_];
        if (count >= max_prof_types) table_full("type", max_prof_types);
        index = ++count;
    }
    prof_type& t = prof_types[group_][index];
    t.type_name = name;
    // Without field 6 only the bracket characters go, not what they enclose: "dec(p)" gives
    // "decp".
    t.ddl_name =
        field(f, 6).empty() ? replace_all(replace_all(name, "(", ""), ")", "") : field(f, 6);
    t.has_length = iequals(field(f, 3), "y");
    t.has_scale = iequals(field(f, 4), "y");
    t.sql_type = int16_at_start(field(f, 5));
    t.from_profile = true;
    // The first letter decides here, so "yes" counts, while has_length and has_scale compare the
    // whole field with "y".
    t.two_params = !field(f, 7).empty() && (field(f, 7)[0] == 'y' || field(f, 7)[0] == 'Y');
}

void profile_reader::obj_line(const fields& f) {
    if (obj_count_ >= max_prof_objs) return;
    prof_obj& o = prof_objs[group_][++obj_count_];
    o.name = field(f, 2);
    o.code = field(f, 3);
    o.number = int16_at_start(field(f, 4));
}

void profile_reader::objxref_line(const fields& f) {
    int n = int16_at_start(field(f, 2));
    // Field 2 is the entry's position, so a second line with the same number overwrites the first;
    // a number out of range is ignored.
    if (n < 1 || n > max_objxrefs) return;
    prof_objxref_entry& x = prof_objxref[group_][n];
    x.number = int16_at_start(field(f, 3));
    for (int k = 0; k < objxref_pairs; ++k) {
        const std::string pair = field(f, k + 4);
        // Only the first equals sign splits: "a=b=c" gives key "a" and value "b=c".
        size_t eq = pair.find('=');
        if (eq != std::string::npos) {
            x.keys[k] = pair.substr(0, eq);
            x.values[k] = pair.substr(eq + 1);
        } else {
            x.keys[k].clear();  // the value is left as it was
        }
    }
}

void profile_reader::sysquery_line(const fields& f) {
    int n = int16_at_start(field(f, 3));
    if (n < 1 || n > max_prof_queries) return;
    prof_header& hdr = prof_hdr[group_];
    struct role {
        const char* name;
        std::int16_t prof_header::*slot;
    };
    static const role roles[] = {
        {"fk", &prof_header::fk_query},
        {"dep", &prof_header::dep_query},
        {"uniq", &prof_header::uniq_query},
        {"explainlist", &prof_header::explainlist_query},
        {"explaincost", &prof_header::explaincost_query},
    };
    // "sysquery;fk;12" sets fk_query to 12. The role table maps a name to a header member, and a
    // name it lacks changes nothing.
    const std::string name = to_lower(field(f, 2));
    for (const role& r : roles)
        if (name == r.name) hdr.*r.slot = static_cast<std::int16_t>(n);
}

void profile_reader::explain_line(const fields& f) {
    prof_header& hdr = prof_hdr[group_];
    hdr.explain_sql = field(f, 2);
    for (int i = 1; i <= max_explain_values; ++i) hdr.explain_values[i] = field(f, i + 2);
}

void profile_reader::displaycol_line(const fields& f) {
    std::int16_t& count = prof_displaycol_count[group_];
    if (count >= max_displaycols) table_full("displaycol", max_displaycols);
    prof_displaycol_entry& d = prof_displaycol[group_][++count];
    d.col_a = field(f, 2);
    d.col_b = field(f, 3);
}

void profile_reader::schemalist_line(const fields& f) {
    int n = int16_at_start(field(f, 2));
    // query_line leaves schema_list alone, so this line may stand before or after the query it
    // names.
    if (n >= 1 && n <= max_prof_queries) prof_queries[group_][n].schema_list = field(f, 3);
}

void profile_reader::menu1_line(const fields& f) {
    prof_menu1_title[group_] = field(f, 2);
    // A second menu1 line starts the list again; its entries overwrite the earlier ones.
    prof_menu1_count[group_] = 0;
    block_ = block::menu1;
}

void profile_reader::menu_block_line(const fields& f, block kind, int limit) {
    // The section opens with number 0 before the field is checked. If the check throws, the items
    // that follow meet next_item's range test and stop the load instead of landing in the previous
    // block.
    block_ = kind;
    block_no_ = 0;
    block_items_ = 0;
    const std::string n = field(f, 2);
    if (!is_numeric(n)) throw profile_line_error(not_numeric(2, n));
    int number = int16_at_start(n);
    if (number < 1 || number > limit) throw profile_line_error(out_of_range(2, n));
    block_no_ = number;
    if (kind == block::menu2) {
        prof_menu2[group_][number].title = field(f, 3);
        return;
    }
    prof_menu3_block& m = prof_menu3[group_][number];
    m.title = field(f, 3);
    // "menu3;2;Tables;T;V;*" stores T and V as types 1 and 2 and "*" as the marker; fields after
    // the marker are not read.
    for (int i = 1; i <= 5; ++i) {
        const std::string type = field(f, i + 3);
        if (type == "*" || type == "@") {
            m.marker = type;
            return;
        }
        m.obj_types[i] = type;
    }
}

void profile_reader::menu4_line(const fields& f) {
    const std::string set = field(f, 2);
    if (!is_numeric(set)) return;
    std::int16_t set_no = int16_at_start(set);
    if (set_no < 1 || set_no > max_menu4_sets) throw profile_line_error(out_of_range(2, set));
    std::string number = field(f, 3);
    std::string suffix;
    // A last character that makes the number non-numeric is split off: "12a" becomes query 12 with
    // suffix "a". With two letters the rest still fails the check below.
    if (!is_numeric(number) && !number.empty()) {
        suffix = number.substr(number.size() - 1);
        number.pop_back();
    }
    std::int16_t query = checked_number(number, 3, 1, max_prof_queries);
    std::int16_t& count = prof_menu4_count[group_];
    if (count >= max_menu4_entries) table_full("menu4", max_menu4_entries);
    prof_menu4_entry& e = prof_menu4[group_][++count];
    e.set_no = set_no;
    e.query = query;
    e.suffix = suffix;
    // Set beforehand for a line that ends without a second query, and also for one whose second
    // query is rejected, as the entry is counted by then.
    e.query2 = -1;
    e.text2.clear();
    size_t pair = 4;
    // The caption is optional: "menu4;1;12;Show;15;x" has it in field 4 and the second query in 5,
    // while "menu4;1;12;15;x" starts the pair at 4.
    if (!is_numeric(field(f, 4))) {
        e.caption = field(f, 4);
        pair = 5;
    }
    const std::string q2 = field(f, pair);
    if (q2.empty()) return;
    e.query2 = checked_number(q2, static_cast<int>(pair), 1, max_prof_queries);
    e.text2 = field(f, pair + 1);
}

void profile_reader::menu1_entry(const fields& f) {
    const std::string q = field(f, 2);
    if (!is_numeric(q)) return;
    std::int16_t& count = prof_menu1_count[group_];
    if (++count > max_menu1_entries)
        throw profile_line_error("Too many menu1 entries. Limit is " +
                                 std::to_string(max_menu1_entries));
    prof_menu1_entry& e = prof_query_list[group_][count];
    e.query = int16_at_start(q);
    e.caption = field(f, 1);
    std::string type = trim_blanks(field(f, 4));
    e.obj_type = type.empty() ? "X" : to_upper(field(f, 4));
    e.schema_flag = field(f, 5) == "N" ? "N" : "Y";
    e.showif = field(f, 6);
    // Names a menu2 block, hence the limit. It comes last, so a bad number is reported after the
    // entry's other fields are filled.
    e.menu_set = checked_number(field(f, 3), 3, 1, max_menu2_blocks);
}

// Items are numbered from 1 in the order they are read. A surplus item only loses its own line,
// but one without a valid block ends the load, since there is nowhere to put it.
int profile_reader::next_item(const fields& f, const char* menu, int blocks, int items) {
    if (!is_numeric(field(f, 2))) return 0;
    if (block_no_ < 1 || block_no_ > blocks)
        throw profile_load_error(code_table_full,
                                 std::string("Item line under a rejected ") + menu + " line");
    if (++block_items_ > items)
        throw profile_line_error(std::string("Too many ") + menu + " entries. Limit is " +
                                 std::to_string(items));
    return block_items_;
}

void profile_reader::menu2_item(const fields& f) {
    int k = next_item(f, "menu2", max_menu2_blocks, max_menu2_items);
    if (k == 0) return;
    prof_menu2_block& m = prof_menu2[group_][block_no_];
    m.captions[k] = field(f, 1);
    m.queries[k] = int16_at_start(field(f, 2));
    m.obj_types[k] = field(f, 3);
    m.showifs[k] = field(f, 4);
}

void profile_reader::menu3_item(const fields& f) {
    int k = next_item(f, "menu3", max_menu3_blocks, max_menu3_items);
    if (k == 0) return;
    prof_menu3_block& m = prof_menu3[group_][block_no_];
    m.captions[k] = field(f, 1);
    m.queries[k] = field(f, 2);
    m.pop_menus[k] = is_numeric(field(f, 3)) ? int16_at_start(field(f, 3)) : 0;
    m.item_types[k] = field(f, 4);
    m.showifs[k] = field(f, 5);
}

void profile_reader::query_line(const fields& f) {
    const std::string head = field(f, 1);
    // "12:name" and "12" both give query 12, since find returns npos without a colon and substr
    // then takes all.
    const std::string number = head.substr(0, head.find(':'));
    if (!is_numeric(number)) return;
    int n = int16_at_start(number);
    if (n < 1 || n > max_prof_queries) return;
    const auto q = static_cast<std::int16_t>(n);
    const std::string kind_field = field(f, 2);
    const std::string letter = to_upper(kind_field.substr(0, 1));
    prof_header& hdr = prof_hdr[group_];
    prof_query& query = prof_queries[group_][n];
    query.kind = letter;
    // The letter files the query under a role in the header, besides the query being stored by
    // number. When a letter is repeated the last query wins, apart from F and Z. An empty kind
    // reaches the default case.
    switch (letter.empty() ? '\0' : letter[0]) {
        case 'A':
            hdr.a_query = q;
            break;
        case 'B':
            hdr.b_query = q;
            if (field(f, 4) == "B") query.kind = "O";
            break;
        case 'C':
            // C fills both slots, so an E query must follow the C query to take slot 2; a later C
            // would overwrite it.
            hdr.col_queries[1] = hdr.col_queries[2] = q;
            hdr.col_query_marks[1] = kind_field.size() > 1 ? kind_field.substr(1, 1) : "";
            hdr.col_query_marks[2] = "0";
            break;
        case 'E':
            hdr.col_queries[2] = q;
            hdr.col_query_marks[2].clear();
            break;
        case 'F': {
            // The first F query of a load takes slot 3, every later one slot 4.
            int slot = first_f_query_seen_ ? 4 : 3;
            first_f_query_seen_ = true;
            hdr.col_queries[slot] = q;
            hdr.col_query_marks[slot].clear();
            break;
        }
        case 'K':
            hdr.key_query = q;
            query.kind = "M";
            break;
        case 'P':
            hdr.proc_query = q;
            break;
        case 'U':
            hdr.u_query = q;
            break;
        case 'R':
            hdr.r_query = q;
            break;
        case 'W':
            hdr.w_query = q;
            break;
        case 'Z':
            if (hdr.explain_query_count < max_explain_queries)
                hdr.explain_queries[++hdr.explain_query_count] = q;
            break;
        default:
            break;
    }
    if (kind_field.size() > 1) query.kind2 = kind_field.substr(1, 1);
    query.title = field(f, 3);
    query.sql = field(f, 4);
    // Column i has its heading in field 2i+3 and its width in 2i+4, so column 1 uses fields 5 and
    // 6, and column 2 fields 7 and 8. The first empty width ends the list, even if later fields
    // hold text.
    for (int i = 1; i <= max_query_cols; ++i) {
        const std::string width_field = field(f, static_cast<size_t>(2 * i + 4));
        if (width_field.empty()) break;
        prof_query_col& col = query.cols[i];
        col.heading = field(f, static_cast<size_t>(2 * i + 3));
        size_t colon = width_field.find(':');
        std::string width = width_field.substr(0, colon);
        // A width field of 12:"0.00" gives width 12 and format 0.00, without the quotes.
        col.format = colon == std::string::npos ? "" : strip_quotes(width_field.substr(colon + 1));
        if (!is_numeric(width))
            throw profile_line_error("Length field (parameter " + std::to_string(2 * i + 4) +
                                     ") not numeric: " + width_field);
        col.width = int16_at_start(width);
        // Raised only once the width is accepted: if column 3 fails, the query keeps its title,
        // its SQL and two columns.
        query.col_count = static_cast<std::int16_t>(i);
    }
}

}  // namespace vyx
