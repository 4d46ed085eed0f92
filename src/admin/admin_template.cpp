/*
 * Turns a template into SQL text by running passes over one buffer in a fixed order: escape tags,
 * [cond,then,else] constructs, value tags, $fn( calls, then {sub-object} pieces. Each byte carries
 * a flag telling template from substituted value, so a value that happens to hold a bracket or a
 * tag is not read as template by a later pass. Two flags passed by reference, any_blank and
 * any_unchanged, gather what the values looked like, and the conditional constructs read them. A
 * then-text goes through the whole series by recursion before its condition is decided. The
 * finished text is cut into statements by adm_sqlline and joined for display by
 * adm_genned_sql_text.
 */
#include "admin/admin_template.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_text.h"
#include "admin/admin_values.h"
#include "core/conn_table.h"
#include "core/encodings.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "core/text_scan.h"
#include "odbc/odbc_state.h"

namespace vyx {
namespace {

using namespace adm_marks;

// Text whose bytes are marked literal (a substituted value) or template.
struct marked {
    std::string s;
    // Holds one flag per byte of s, at the same index. The two must change length together, which
    // is why edits go through replace and not through s alone.
    std::vector<char> lit;

    // The flags are sized from s and not from text, which has been moved from by then. This relies
    // on s being declared before lit.
    explicit marked(std::string text = "", bool literal = false)
        : s(std::move(text)), lit(s.size(), literal ? 1 : 0) {}
    std::size_t size() const { return s.size(); }
    // False past the end as well, so a caller may probe a position without checking the length
    // first.
    bool tmpl(std::size_t i) const { return i < s.size() && !lit[i]; }
    // First template occurrence of word at or after from.
    std::size_t find(const std::string& word, std::size_t from) const {
        // A hit with even one literal byte in it is passed over and the search goes on one byte
        // later. A value ending in "<c" followed by a template ">" therefore makes no "<c>" tag.
        for (std::size_t p = s.find(word, from); p != std::string::npos; p = s.find(word, p + 1)) {
            bool ok = true;
            for (std::size_t k = 0; k < word.size() && ok; ++k) ok = tmpl(p + k);
            if (ok) return p;
        }
        return std::string::npos;
    }
    void replace(std::size_t pos, std::size_t len, const marked& with) {
        s.replace(pos, len, with.s);
        // The old flags go out and the new ones come in at the same position as the text, so the
        // flags of the bytes behind it shift by the same amount as the bytes.
        lit.erase(lit.begin() + static_cast<std::ptrdiff_t>(pos),
                  lit.begin() + static_cast<std::ptrdiff_t>(pos + len));
        lit.insert(lit.begin() + static_cast<std::ptrdiff_t>(pos), with.lit.begin(),
                   with.lit.end());
    }
    void replace(std::size_t pos, std::size_t len, const std::string& with, bool literal) {
        replace(pos, len, marked(with, literal));
    }
    // Every template occurrence of from replaced by to (template text).
    void replace_all_tmpl(const std::string& from, const std::string& to) {
        std::size_t p = 0;
        while ((p = find(from, p)) != std::string::npos) {
            replace(p, from.size(), to, false);
            // Goes on behind the inserted text, so a replacement that contains the searched word
            // is not replaced again.
            p += to.size();
        }
    }
};

// The position of the template character that closes the construct opened
// just before from: quotes and nesting counted in template text only.
std::size_t find_close(const marked& m, std::size_t from, char open, char close) {
    // Depth starts at 0 because the opener lies before from; the first closer met at depth 0 is
    // the match. In "[a,'x]y',b]" the bracket inside the quotes is skipped and the last one is
    // returned. An apostrophe that came from a value opens no quote.
    int depth = 0;
    char quote = 0;
    for (std::size_t i = from; i < m.size(); ++i) {
        if (!m.tmpl(i)) continue;
        const char c = m.s[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"')
            quote = c;
        else if (c == open)
            ++depth;
        else if (c == close) {
            if (depth == 0) return i;
            --depth;
        }
    }
    return std::string::npos;
}

// The template text between from and to split at template commas outside
// quotes, parentheses and brackets, into at most max items.
std::vector<marked> split_marked(const marked& m, std::size_t from, std::size_t to, int max,
                                 bool guard) {
    std::vector<marked> items;
    int paren = 0, bracket = 0;
    char quote = 0;
    std::size_t start = from;
    // Copies the flags along with the text, so a piece that is expanded on its own still knows
    // which of its bytes are values.
    auto piece = [&m](std::size_t a, std::size_t b) {
        marked p;
        p.s = m.s.substr(a, b - a);
        p.lit.assign(m.lit.begin() + static_cast<std::ptrdiff_t>(a),
                     m.lit.begin() + static_cast<std::ptrdiff_t>(b));
        return p;
    };
    for (std::size_t i = from; i < to; ++i) {
        if (!m.tmpl(i)) continue;
        const char c = m.s[i];
        if (guard) {
            if (quote) {
                if (c == quote) quote = 0;
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                continue;
            }
            if (c == '(') {
                ++paren;
                continue;
            }
            if (c == ')') {
                // A closer without an opener is ignored; counting below zero would make every
                // later comma look nested.
                if (paren) --paren;
                continue;
            }
            if (c == '[') {
                ++bracket;
                continue;
            }
            if (c == ']') {
                if (bracket) --bracket;
                continue;
            }
            // Commas inside parentheses or brackets belong to the inner construct: "eq(a,b),x"
            // gives the two items "eq(a,b)" and "x".
            if (paren || bracket) continue;
        }
        if (c == ',') {
            items.push_back(piece(start, i));
            start = i + 1;
            // With guard set the last item takes all that remains, commas included: at max 5,
            // "a,b,c,d,e,f" ends with the item "e,f". Without guard it stops at the next template
            // comma and the rest is dropped.
            if (static_cast<int>(items.size()) == max - 1) {
                // The last item runs to the next comma only.
                std::size_t j = start;
                for (; j < to; ++j)
                    if (m.tmpl(j) && m.s[j] == ',' && !guard) break;
                items.push_back(piece(start, guard ? to : j));
                return items;
            }
        }
    }
    // Reached when there were fewer commas than max allows. Text without a comma comes back as a
    // single item, so the result is never empty.
    items.push_back(piece(start, to));
    return items;
}

bool blank(const std::string& v) {
    return trim_blanks(v).empty();
}

// Declared ahead because conditional_pass and expand call each other.
marked expand(const naming_rules& names, int dbnum, const marked& in, admobj* obj, bool& any_blank,
              bool& any_unchanged, const adm_gen_options& opt);

// Step: the [cond,then,else] constructs.
void conditional_pass(const naming_rules& names, int dbnum, marked& m, admobj* obj, bool& any_blank,
                      bool& any_unchanged, const adm_gen_options& opt) {
    std::size_t p = m.find("[", 0);
    while (p != std::string::npos) {
        const std::size_t close = find_close(m, p + 1, '[', ']');
        // An opening bracket that is never closed ends the pass, and the text from there on stays
        // as written.
        if (close == std::string::npos) return;
        const auto items = split_marked(m, p + 1, close, 5, true);
        const marked cond = items.empty() ? marked() : items[0];
        marked then_text = items.size() > 1 ? items[1] : marked();
        marked else_text = items.size() > 2 ? items[2] : marked();
        // Quotes around a branch let it hold commas, since the split skips quoted text: [nb,"a,
        // b",c] has the then-text a, b once the quotes are taken off here. The new text is marked
        // as template throughout, so its tags are still expanded.
        if (then_text.size() >= 2 && then_text.s.front() == '"' && then_text.s.back() == '"')
            then_text = marked(then_text.s.substr(1, then_text.size() - 2));
        if (else_text.size() >= 2 && else_text.s.front() == '"' && else_text.s.back() == '"')
            else_text = marked(else_text.s.substr(1, else_text.size() - 2));
        adm_gen_options nested = opt;
        nested.only_parent_tags = false;
        nested.keep_c = true;
        nested.level = opt.level + 1;
        // "nb" asks whether this then-text holds a blank value, not whether
        // one did before it: a table's sub-objects in a row ("[nb,<c>
        // {tabfk},][nb,<c> {tabcheck},]") are each kept or left out alone.
        bool then_blank = false;
        // Expanded before the condition is looked at, because "nb" depends on what the expansion
        // finds. Its effects on the flags therefore stay even when the else-text is taken in the
        // end.
        const marked expanded_then =
            expand(names, dbnum, then_text, obj, then_blank, any_unchanged, nested);
        if (then_blank) any_blank = true;
        bool unknown = false;
        bool take_else = false;
        const std::string word = to_lower(cond.s);
        if (word == "nb") {
            take_else = then_blank;
        } else if (word == "ch") {
            // Reads the running flag and not one of its own, so a parameter read earlier in the
            // same generation counts here too.
            take_else = any_unchanged;
        } else {
            const marked c = expand(names, dbnum, cond, obj, any_blank, any_unchanged, nested);
            take_else = !adm_check_cond(c.s, &unknown);
        }
        if (unknown) {
            // A condition that is not understood leaves its construct in the text. The search goes
            // on just behind the bracket, so constructs nested inside it are still worked out.
            p = m.find("[", p + 1);
            continue;
        }
        if (take_else) {
            // The else-text goes in as template and p stays where it is, so brackets at its very
            // start are handled by the next round and its value tags by the later passes.
            m.replace(p, close - p + 1, else_text);
        } else {
            // The then-text is expanded already: it is literal from here on.
            m.replace(p, close - p + 1, expanded_then.s, true);
            p += expanded_then.size();
        }
        p = m.find("[", p);
    }
}

std::string parm_value(const naming_rules& names, admobj* target, const std::string& name,
                       bool original, const std::string& format, int dbnum, bool& any_blank,
                       bool& any_unchanged, bool& found) {
    found = true;
    // With no object the tag counts as found and becomes empty, so it disappears from the output
    // instead of staying there as an unknown name.
    if (!target) return "";
    for (int k = 1; k <= target->parm_count(); ++k) {
        admparm& p = target->parm(k);
        // The id names the parameter when there is one, else parmname does. The comparison ignores
        // case and the first match wins.
        const std::string& key = p.id.empty() ? p.parmname : p.id;
        if (!iequals(key, name)) continue;
        std::string v = original ? p.Original_Value : p.value;
        if (v == "Data not available") v.clear();
        // Tested on the raw value, before the format is applied, so text added by a format cannot
        // hide a blank value from "nb".
        if (blank(v)) any_blank = true;
        if (!p.changed) any_unchanged = true;
        if (!format.empty()) v = adm_format(names, dbnum, v, format, &p);
        return replace_all(v, "(unknown)", "");
    }
    // Looked up after the parameters, so a parameter of that name takes precedence. This path
    // touches neither flag.
    if (iequals(name, "fullname")) return target->fullname;
    found = false;
    return "";
}

// Step: the value tags.
void tag_pass(const naming_rules& names, int dbnum, marked& m, admobj* obj, bool& any_blank,
              bool& any_unchanged, const adm_gen_options& opt, const std::string& tmpl_text) {
    // In parent-only mode the search matches nothing but "<p." tags, and the others stay in the
    // text as written.
    const std::string opener = opt.only_parent_tags ? "<p." : "<";
    std::size_t p = m.find(opener, 0);
    while (p != std::string::npos) {
        std::size_t gt = m.find(">", p);
        if (gt == std::string::npos) return;
        std::string content = m.s.substr(p + opener.size(), gt - p - opener.size());
        if (gt > 0 && m.s[gt - 1] == '\\' && m.tmpl(gt - 1)) {
            // An escaped ">" belongs to the tag's content.
            const std::size_t next = m.find(">", gt + 1);
            if (next == std::string::npos) return;
            // Taking out the backslash moves the following text one place left, hence next - 1. In
            // "<a:x\>y>" the closers are at 5 and 7; after the removal the tag ends at 6 and its
            // content is "a:x>y".
            m.replace(gt - 1, 1, "", false);
            gt = next - 1;
            content = m.s.substr(p + opener.size(), gt - p - opener.size());
        }
        if (opt.only_parent_tags) content = "p." + content;
        const std::size_t colon = content.find(':');
        std::string name = content.substr(0, colon);
        const std::string format =
            colon == std::string::npos ? "" : adm_strip_dquotes(content.substr(colon + 1));
        // Only template text can make a tag.
        bool all_tmpl = true;
        // The opener and the ">" are both template, but a value may lie between them. Such a
        // stretch is no tag, and neither is one whose name runs past 30 characters, as when "<"
        // and ">" are plain comparison signs.
        for (std::size_t i = p; i <= gt && all_tmpl; ++i) all_tmpl = m.tmpl(i);
        if (content.empty() || name.size() > 30 || !all_tmpl) {
            p = m.find(opener, gt + 1);
            continue;
        }
        bool original = false;
        if (!name.empty() && name[0] == '*') {
            original = true;
            name.erase(0, 1);
        }
        std::string value;
        bool keep = false;
        // An upper-case Q as first letter means a query reference such as Q2.name or Q2.3, and is
        // decided before any parameter is looked up.
        if (!name.empty() && name[0] == 'Q') {
            const std::size_t dot = name.find('.');
            const std::string qtext =
                name.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
            const std::string col =
                dot == std::string::npos ? "" : adm_strip_dquotes(name.substr(dot + 1));
            const int n = static_cast<int>(adm_round(adm_number(qtext)));
            // When the caller generates for one query, references to the others become empty and
            // count as blank, so an "nb" construct around them takes its else-text.
            if (opt.query_no != 0 && n != opt.query_no) {
                any_blank = true;
            } else {
                // The exception leaves all the passes and is caught in adm_gen_sql_obj, which
                // shows the message and returns empty text for the whole template.
                if (!is_numeric_text(qtext)) throw std::runtime_error("Type mismatch in " + name);
                // The query and column of the reference, for readers that
                // take the same column from every later row: a column not
                // found leaves none (never the column of an earlier tag).
                adm_qref ref;
                ref.format = format;
                static const adm_row no_row;
                const adm_row& row = opt.row ? *opt.row : no_row;
                if (is_numeric_text(col)) {
                    const int c = static_cast<int>(adm_round(adm_number(col)));
                    // Columns count from 1 and index the vectors directly, so slot 0 is not used.
                    // The size is checked besides count because the two are separate fields.
                    if (c >= 1 && c <= row.count && static_cast<size_t>(c) < row.values.size()) {
                        value = row.values[static_cast<size_t>(c)];
                        ref.qno = n;
                        ref.colno = c;
                    } else {
                        write_debug("adm_gen_sql", "====> Parm number invalid", tmpl_text, col,
                                    std::to_string(row.count));
                    }
                } else {
                    value = "Data not available";
                    for (int i = 1; i <= row.count && static_cast<size_t>(i) < row.names.size();
                         ++i) {
                        if (iequals(row.names[static_cast<size_t>(i)], col)) {
                            value = static_cast<size_t>(i) < row.values.size()
                                        ? row.values[static_cast<size_t>(i)]
                                        : "";
                            ref.qno = n;
                            ref.colno = i;
                            break;
                        }
                    }
                    if (value == "Data not available")
                        write_debug("adm_gen_sql", "====> Query column not found", tmpl_text, col);
                }
                if (opt.qref) *opt.qref = ref;
                if (iequals(value, "NULL") || value == "(null)") value.clear();
                if (!format.empty()) value = adm_format(names, dbnum, value, format, opt.ctx_parm);
            }
        } else if (!name.empty() && name[0] == '$') {
            // Only the first digit after "$" is read, and 1 to 6 are valid. Anything else puts the
            // "Invalid parameter" text into the result, where the user can see it.
            const int k = name.size() > 1 && name[1] >= '0' && name[1] <= '9' ? name[1] - '0' : 0;
            if (k >= 1 && k <= 6) {
                if (!obj) throw std::runtime_error("Object variable not set");
                value = obj->ObjParms.get(k);
                if (!format.empty()) value = adm_format(names, dbnum, value, format, opt.ctx_parm);
            } else {
                value = "Invalid parameter: " + name;
            }
        } else {
            admobj* target = obj;
            if (name.rfind("p.", 0) == 0) {
                name.erase(0, 2);
                target = obj ? obj->ParentObj : nullptr;
                if (obj && !target)
                    write_debug("adm_gen_sql", "====> Error parent object is null", obj->Caption,
                                tmpl_text);
            }
            bool found = false;
            value = parm_value(names, target, name, original, format, dbnum, any_blank,
                               any_unchanged, found);
            if (!found) {
                write_debug("adm_gen_sql", tmpl_text,
                            "(Error: parm ==>" + name + "<=== not found)");
                // An unknown name stays in the text as it was written, so SQL such as "a <b and c>
                // d" comes through unharmed.
                keep = true;
            }
        }
        if (keep) {
            p = m.find(opener, gt + 1);
            continue;
        }
        // Inserted as literal: a value that itself reads "<name>" is not expanded a second time,
        // and its quotes and brackets do not upset the matching in later passes.
        m.replace(p, gt - p + 1, value, true);
        p = m.find(opener, p + value.size());
    }
}

// Step: the template functions.
void function_pass(const naming_rules& names, int dbnum, marked& m) {
    std::size_t p = m.find("$fn(", 0);
    while (p != std::string::npos) {
        // Runs after the value tags, so arguments already hold their values. A ")" inside a value
        // does not close the call.
        const std::size_t close = find_close(m, p + 4, '(', ')');
        if (close == std::string::npos) return;
        std::vector<std::string> args;
        // Arguments are cut at template commas only: a value's commas stay.
        std::string cur;
        for (std::size_t i = p + 4; i < close && args.size() < 20; ++i) {
            if (m.tmpl(i) && m.s[i] == ',') {
                args.push_back(cur);
                cur.clear();
            } else {
                cur += m.s[i];
            }
        }
        // Adds the argument behind the last comma, which makes "$fn()" a call with one empty
        // argument. Beyond 20 arguments the rest is dropped.
        if (args.size() < 20) args.push_back(cur);
        const std::string result = adm_do_func(names, dbnum, args);
        m.replace(p, close - p + 1, result, true);
        p = m.find("$fn(", p + result.size());
    }
}

// The pieces of a sub-object's generated text (separated by c1) in the
// order of the numbers their rows hold in the parameter order_id: a row
// without a number comes after those with one, rows keep their order
// among equals. The text as it stands when the parameter is not there.
std::string pieces_in_order(const admsubobj& s, int n, const std::string& order_id) {
    const std::string text = s.genned_sql.get(n);
    const int at = adm_find_parm(s.subobj.get(), order_id, 0);
    // Entry n counts from 1 and the vector from 0, so n must be at least 1; subobject_pass turns a
    // 0 into 1. Each element is the row number its piece was generated from.
    const std::vector<std::size_t>& piece_rows = s.genned_rows[static_cast<std::size_t>(n - 1)];
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(c1, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Pieces and row numbers are paired by position. If their counts differ, no piece can be tied
    // to its row, so the generated order is kept.
    if (at == 0 || text.empty() || pieces.size() != piece_rows.size()) return text;
    const std::vector<std::string> rows = adm_rows(s.flattened_object);
    std::vector<std::pair<double, std::size_t>> order;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t r = piece_rows[i];
        const std::vector<std::string> fields =
            r < rows.size() ? adm_row_fields(rows[r], s.subobj->parm_count())
                            : std::vector<std::string>();
        const std::string value =
            static_cast<std::size_t>(at) <= fields.size() ? trim_blanks(fields[at - 1]) : "";
        const bool number = !value.empty() && is_numeric_text(value);
        // Infinity sorts behind every real number, and the stable sort keeps ties in row order.
        // Pieces A, B, C with the numbers 2, blank, 1 come out as C, A, B.
        order.emplace_back(number ? adm_number(value) : HUGE_VAL, i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [key, i] : order) {
        if (!out.empty()) out += c1;
        out += pieces[i];
    }
    return out;
}

// Step: the sub-object pieces.
void subobject_pass(marked& m, admobj* obj, bool& any_blank, const std::string& tmpl_text) {
    std::size_t p = m.find("{", 0);
    while (p != std::string::npos) {
        const std::size_t close = m.find("}", p + 1);
        if (close == std::string::npos) return;
        const std::string content = m.s.substr(p + 1, close - p - 1);
        std::string name, rest, sep, num;
        // The parts are name, separator, entry number and order parameter: "{columns:, :2:keyseq}"
        // gives "columns", ", ", 2 and "keyseq". Everything after the name may be left out.
        split_keyval(content, ":", name, rest);
        split_keyval(rest, ":", sep, num);
        // After the entry number, the parameter whose numbers order the
        // pieces ({columns:, :2:keyseq}: the key's columns in its order).
        std::string order_id;
        if (const std::size_t colon = num.find(':'); colon != std::string::npos) {
            order_id = trim_blanks(num.substr(colon + 1));
            num.resize(colon);
        }
        if (sep.empty()) sep = ", ";
        sep = expand_tags(sep);
        int n = static_cast<int>(adm_round(adm_number(num)));
        if (n == 0) n = 1;
        if (!obj) throw std::runtime_error("Object variable not set");
        std::string text;
        bool found = false;
        for (const auto& s : obj->SubObjects) {
            // Compared with case, unlike parameter names, and the first sub-object of that name is
            // used.
            if (s->obj_name != name) continue;
            found = true;
            text = order_id.empty() || !s->subobj ? s->genned_sql.get(n)
                                                  : pieces_in_order(*s, n, order_id);
            // In a nested expansion this is the caller's then_blank, so a sub-object without text
            // makes the "nb" construct around it take its else-text.
            if (blank(text)) any_blank = true;
            break;
        }
        if (!found)
            write_debug("adm_gen_sql", "Error generated SQL: " + tmpl_text +
                                           "\r\nUnable to find sub-object named \"" + name + "\"");
        // Until here the pieces are held apart by c1, so commas inside a piece cannot be mistaken
        // for separators when they are ordered or joined.
        text = replace_all(text, std::string(1, c1), sep);
        m.replace(p, close - p + 1, text, true);
        p = m.find("{", p + text.size());
    }
}

// Each pass needs the work of the one before: conditions first, so that only the chosen branch is
// left for the tags, then the values, then the functions that take those values. With
// only_parent_tags just the escape and "<p." tags are replaced, and brackets, functions and
// sub-objects stay as text.
marked expand(const naming_rules& names, int dbnum, const marked& in, admobj* obj, bool& any_blank,
              bool& any_unchanged, const adm_gen_options& opt) {
    if (in.size() == 0) return marked();
    marked m = in;
    // Becomes the mark at which adm_sqlline later cuts the text into separate statements.
    m.replace_all_tmpl("<del>", std::string(1, c4));
    m.replace_all_tmpl("<c>", std::string(1, c3));
    // The escape tags' texts, worked out once.
    static const std::vector<std::pair<std::string, std::string>> escapes = [] {
        std::vector<std::pair<std::string, std::string>> out;
        for (const char* tag : {"<crt>", "<cr>", "<t>", "<cb>", "<s>", "<b>", "<dquote>"})
            out.emplace_back(tag, expand_tags(tag));
        return out;
    }();
    for (const auto& [tag, text] : escapes) m.replace_all_tmpl(tag, text);
    if (dbnum > 0) {
        if (!valid_dbnum(dbnum)) throw std::runtime_error("Subscript out of range");
        const bool slash = conns[dbnum].dbms_type == "4" && names.iseries_sys_naming;
        m.replace_all_tmpl("<dot>", slash ? "/" : ".");
    }
    if (!opt.only_parent_tags)
        conditional_pass(names, dbnum, m, obj, any_blank, any_unchanged, opt);
    tag_pass(names, dbnum, m, obj, any_blank, any_unchanged, opt, in.s);
    if (!opt.only_parent_tags) {
        function_pass(names, dbnum, m);
        subobject_pass(m, obj, any_blank, in.s);
    }
    // "<c>" stands for a comma that must not separate items, also inside a
    // function's result: it becomes one everywhere.
    if (!opt.keep_c)
        for (char& ch : m.s)
            if (ch == c3) ch = ',';
    if (opt.level == 1) m.replace_all_tmpl("<cc>", ",");
    return m;
}

}  // namespace

std::string adm_gen_sql_obj(const naming_rules& names, int dbnum, const std::string& tmpl,
                            admobj* obj, bool& any_blank, bool& any_unchanged,
                            const adm_gen_options& opt) {
    // Both flags are reset on every call, so a caller reads the findings of this template alone
    // and cannot gather them over several calls.
    any_blank = false;
    any_unchanged = false;
    if (tmpl.empty()) return "";
    try {
        return expand(names, dbnum, marked(tmpl), obj, any_blank, any_unchanged, opt).s;
    } catch (const std::exception& e) {
        msgbox(std::string(e.what()) + "\r\nin VYX.sysadmin.adm_gen_sql_obj at line 1");
        return "";
    }
}

// For callers that need only the text; the two flags are thrown away.
std::string adm_gen(const naming_rules& names, int dbnum, const std::string& tmpl, admobj* obj,
                    const adm_gen_options& opt) {
    bool b = false, u = false;
    return adm_gen_sql_obj(names, dbnum, tmpl, obj, b, u, opt);
}

namespace {

// A condition written as one of the operators with its arguments: the
// expanded arguments may hold "=" or "<>" themselves (a typed type such as
// "numeric check (x >= 0)"), which then take no part in choosing the form.
bool operator_form(const std::string& cond) {
    static const char* const ops[] = {"eq", "ne",    "gt",   "ge",  "lt", "le",
                                      "if", "ifnot", "ifnb", "ifb", "nb", "con"};
    const std::size_t open = cond.find('(');
    if (open == std::string::npos) return false;
    // The whole text before the first parenthesis must be an operator, without trimming. For
    // "eq(numeric check (x >= 0),y)" that is "eq", so the "=" inside the argument does not turn it
    // into a comparison.
    const std::string word = to_lower(cond.substr(0, open));
    for (const char* op : ops)
        if (word == op) return true;
    return false;
}

}  // namespace

// Accepts "a=b", "a<>b" and op(a,b,...). An operator it does not know gives true and sets unknown,
// so a caller that passes no unknown cannot tell this from a condition that holds.
bool adm_check_cond(const std::string& cond, bool* unknown) {
    if (unknown) *unknown = false;
    std::string op;
    std::vector<std::string> args;
    if (operator_form(cond)) {
        // Taken below as op(a,b,...).
    } else if (cond.find('=') != std::string::npos) {
        std::string l, r;
        split_keyval(cond, "=", l, r, true);
        op = "eq";
        args = {l, adm_strip_dquotes(r)};
    } else if (cond.find("<>") != std::string::npos) {
        const std::size_t p = cond.find("<>");
        op = "ne";
        args = {cond.substr(0, p), cond.substr(p + 2)};
    }
    if (op.empty()) {
        const std::size_t open = cond.find('(');
        if (open == std::string::npos) {
            op = cond;
        } else {
            op = to_lower(cond.substr(0, open));
            std::string rest = cond.substr(open + 1);
            if (!rest.empty() && rest.back() == ')') rest.pop_back();
            int n = 0;
            const auto it = adm_split(rest, ",", 4, adm_guard::none, true, &n);
            for (int k = 1; k <= std::max(n, 1); ++k) args.push_back(it[static_cast<size_t>(k)]);
            // A single argument gets an empty partner, so "eq()" compares empty with empty and
            // holds, while "eq(abc)" does not.
            if (args.size() == 1) args.emplace_back();
        }
    }
    auto arg = [&args](size_t i) { return i < args.size() ? args[i] : std::string(); };
    if (op == "eq") {
        if (args.empty()) return true;
        // More than two arguments form a list: eq(x,a,b) holds when x is a or b, and ne(x,a,b)
        // when it is neither. Case is ignored.
        for (size_t i = 1; i < args.size(); ++i)
            if (iequals(args[0], args[i])) return true;
        return false;
    }
    if (op == "ne") {
        if (args.empty()) return true;
        for (size_t i = 1; i < args.size(); ++i)
            if (iequals(args[0], args[i])) return false;
        return true;
    }
    const double a = adm_number(arg(0)), b = adm_number(arg(1));
    if (op == "gt") return a > b;
    if (op == "ge") return a >= b;
    if (op == "lt") return a < b;
    if (op == "le") return a <= b;
    const std::string x = arg(0);
    if (op == "if") return x == "Y" || x == "y" || x == "True" || x == "1" || x == "-1";
    // Not the opposite of "if": an empty value, or one in neither list, fails both.
    if (op == "ifnot") return x == "N" || x == "n" || x == "False" || x == "0";
    if (op == "ifnb" || op == "nb") return !blank(x);
    if (op == "ifb") return blank(x);
    // An empty search text counts as contained in anything.
    if (op == "con") return adm_ifind(x, arg(1)) != std::string::npos || arg(1).empty();
    if (unknown) *unknown = true;
    return true;
}

std::string adm_do_colpos(std::string& text) {
    std::size_t p;
    while ((p = text.find("$@(")) != std::string::npos) {
        const std::size_t close = text.find(')', p);
        if (close == std::string::npos) break;
        const long long n = adm_round(adm_number(text.substr(p + 3, close - p - 3)));
        // Columns count from 1 and from the start of the whole text, not of the line. In
        // "ab$@(6)c" the mark stands at column 3, so 6 - 3 = 3 blanks go in and c lands in column
        // 6. A column already reached adds nothing. Working from left to right lets later marks
        // see the blanks added before them.
        const long long pos = static_cast<long long>(p) + 1;
        text.replace(p, close - p + 1,
                     n > pos ? std::string(static_cast<size_t>(n - pos), ' ') : "");
    }
    return text;
}

void adm_sqlline(std::vector<genned_sql>& stmts, const std::string& text, const std::string& kind,
                 long ref_no, int row_no, int col_no) {
    if (text.empty() || text == ".") return;
    // Drops a repeat of the statement just before it, blanks at the ends aside. The same text
    // further back in the list is added again.
    if (!stmts.empty() && trim_blanks(text) == trim_blanks(stmts.back().text)) return;
    int n = 0;
    const auto pieces = adm_split(text, std::string(1, c4), 1000, adm_guard::none, true, &n);
    for (int i = 1; i <= n; ++i) {
        std::string piece = rtrim_blanks(pieces[static_cast<size_t>(i)]);
        // An optional part left out of a template leaves an empty piece,
        // which is no statement.
        if (trim_blanks(piece).empty()) continue;
        // Every statement cut from one text carries the same kind and the same reference, row and
        // column numbers, so each can be traced to its source.
        stmts.push_back({std::move(piece), kind, ref_no, row_no, col_no, ""});
    }
}

std::string adm_genned_sql_text(const std::vector<genned_sql>& stmts, bool remove_db2) {
    std::string out;
    for (size_t i = 0; i < stmts.size(); ++i) {
        std::string t = stmts[i].text;
        if (remove_db2 && t.rfind("db2 ", 0) == 0) t.erase(0, 4);
        if (t.empty()) continue;
        // Kind "c" gets no semicolon and is set off by an empty line unless it is the first entry;
        // the other kinds end in ";".
        if (stmts[i].kind == "c") {
            if (i > 0) out += "\r\n";
            out += t + "\r\n";
        } else {
            out += t + ";\r\n";
        }
    }
    return out;
}

}  // namespace vyx
