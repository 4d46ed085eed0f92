// Grouping of the grid's rows: one header row per group value at each level,
// an optional footer row, calculations per group over its rows that are not
// hidden, and header and footer texts from the grid's formula language.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <unordered_map>

#include "platform/grid_group_row.h"
#include "platform/grid_model.h"
#include "platform/grid_value.h"

namespace vyx::platform {
namespace {

// Compares byte by byte without regard to case. The casts matter because tolower is undefined for
// negative char values.
bool iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The formula language: terms joined by "&"; a term is a quoted literal
// ('text' or "text", a doubled quote stands for itself), a number, or one of
// GroupColCaption, GroupingValue, GroupRowCount and GroupCalc(n).
class formula_reader {
  public:
    // Both the text and the name function are only referred to, so they must live as long as the
    // reader.
    formula_reader(std::string_view text,
                   const std::function<bool(std::string_view, int, std::string&)>& name)
        : s_(text), name_(name) {}

    // Appends each term's text to out. On false, out may hold the terms read so far, so the caller
    // must discard it. An empty formula fails, as does one ending in "&", because a term has to
    // follow.
    bool read(std::string& out) {
        for (;;) {
            skip();
            if (!term(out)) return false;
            skip();
            if (i_ == s_.size()) return true;
            if (s_[i_] != '&') return false;
            ++i_;
        }
    }

  private:
    void skip() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    // Reads one term at i_ and leaves i_ just behind it; names are resolved by the name function.
    bool term(std::string& out) {
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        if (c == '\'' || c == '"') {
            ++i_;
            for (;;) {
                if (i_ >= s_.size()) return false;
                if (s_[i_] == c) {
                    // A doubled quote adds one quote and the literal goes on: 'it''s' gives it's.
                    // The other kind of quote needs no doubling.
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == c) {
                        out += c;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    return true;
                }
                out += s_[i_++];
            }
        }
        // A number is copied as it was typed; nothing is calculated.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            while (i_ < s_.size() &&
                   (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.'))
                out += s_[i_++];
            return true;
        }
        std::size_t start = i_;
        while (i_ < s_.size() && std::isalnum(static_cast<unsigned char>(s_[i_]))) ++i_;
        std::string_view word = s_.substr(start, i_ - start);
        if (word.empty()) return false;
        // Stays 0 for a name without parentheses, which GroupCalc refuses because its numbers
        // start at 1.
        int arg = 0;
        skip();
        if (i_ < s_.size() && s_[i_] == '(') {
            ++i_;
            skip();
            std::size_t d = i_;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            // Parentheses must hold at least one digit, so an empty pair makes the whole formula
            // fail.
            if (d == i_) return false;
            arg = std::stoi(std::string(s_.substr(d, i_ - d)));
            skip();
            if (i_ >= s_.size() || s_[i_] != ')') return false;
            ++i_;
        }
        return name_(word, arg, out);
    }

    std::string_view s_;
    std::size_t i_ = 0;
    const std::function<bool(std::string_view, int, std::string&)>& name_;
};

}  // namespace

const char* calc_word(calc_type t) {
    switch (t) {
        case calc_type::count:
            return "Count";
        case calc_type::max:
            return "Max";
        case calc_type::min:
            return "Min";
        case calc_type::sum:
            return "Sum";
        case calc_type::average:
            return "Average";
        case calc_type::list:
            return "List";
    }
    return "";
}

// An unknown column or one already grouped by is ignored. Any at outside the list appends: with
// two groups, -1 and 5 both become 2.
void grid_model::add_group(const std::string& col_key, std::int32_t at) {
    if (find_column(col_key) == 0) return;
    for (const auto& g : groups_)
        if (g.col_key == col_key) return;
    group_level level;
    level.col_key = col_key;
    if (at < 0 || at > static_cast<std::int32_t>(groups_.size()))
        at = static_cast<std::int32_t>(groups_.size());
    // The place in the list is the level: the first entry is the outermost group.
    groups_.insert(groups_.begin() + at, std::move(level));
    refresh_groups();
}

void grid_model::remove_group(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(groups_.size())) return;
    groups_.erase(groups_.begin() + index);
    refresh_groups();
}

void grid_model::clear_groups() {
    // Checking grouped_ too means a display that is still grouped gets refreshed even when the
    // list is already empty.
    if (groups_.empty() && !grouped_) return;
    groups_.clear();
    refresh_groups();
}

void grid_model::refresh_groups() {
    // Levels whose column is gone must go first: build_level takes find_column() - 1 as an index,
    // which a missing column would make -1.
    std::erase_if(groups_, [this](const group_level& g) { return find_column(g.col_key) == 0; });
    resort();
}

// Makes display_ and the group rows anew from order_. Groups are recreated each time, so whether
// they were open is carried over by path. References into group_rows_ are invalid afterwards.
void grid_model::rebuild_display() {
    std::unordered_map<std::string, bool> expanded;
    for (const auto& g : group_rows_) expanded[g.path] = g.expanded;
    group_rows_.clear();
    display_.clear();
    for (auto& f : flags_) f &= static_cast<std::uint8_t>(~flag_collapsed);
    // Without groups display_ stays empty and no row keeps the collapsed flag.
    if (groups_.empty()) {
        grouped_ = false;
        display_.shrink_to_fit();
        return;
    }
    grouped_ = true;
    display_.reserve(order_.size() + 16);
    build_level(0, 0, static_cast<std::uint32_t>(order_.size()), "", false, expanded);
}

// Handles order_[first, last) for one level and calls itself for the next inside each group. It
// relies on order_ being sorted by the group columns: A A B gives groups [0, 2) and [2, 3), while
// A B A would give three.
void grid_model::build_level(std::int32_t level, std::uint32_t first, std::uint32_t last,
                             const std::string& path, bool collapsed,
                             const std::unordered_map<std::string, bool>& expanded) {
    const group_level& def = groups_[static_cast<std::size_t>(level)];
    const text_column& store = cells_[static_cast<std::size_t>(find_column(def.col_key) - 1)];
    std::uint32_t i = first;
    while (i < last) {
        std::string_view value = store.get(order_[i]);
        std::uint32_t j = i + 1;
        while (j < last && store.get(order_[j]) == value) ++j;
        group_row g;
        g.level = level;
        g.first = i;
        g.last = j;
        g.value = std::string(value);
        // The path holds the values of all outer levels, so "Paris" under one country and "Paris"
        // under another keep separate states. The separator keeps neighbouring values from running
        // together.
        g.path = path + '\x1f' + g.value;
        auto it = expanded.find(g.path);
        // A path not seen before starts expanded.
        g.expanded = it == expanded.end() || it->second;
        g.inside_collapsed = collapsed;
        auto gi = static_cast<std::uint32_t>(group_rows_.size());
        // A closed outer group hides everything below it, but each inner group keeps its own
        // expanded state and shows it again when the outer one opens.
        bool members_hidden = collapsed || !g.expanded;
        // Copied because g is moved from on the next line. The group is reached by its index gi
        // from then on, since the recursion adds to group_rows_ and may move its elements.
        std::string child_path = g.path;
        group_rows_.push_back(std::move(g));
        // An entry in display_ is either a plain row id or group_bit with an index into
        // group_rows_; a footer has the same index plus footer_bit.
        display_.push_back(group_bit | gi);
        if (level + 1 < static_cast<std::int32_t>(groups_.size())) {
            build_level(level + 1, i, j, child_path, members_hidden, expanded);
        } else {
            for (std::uint32_t k = i; k < j; ++k) {
                // Collapsed rows stay in display_ and are only flagged, so display positions do
                // not shift when a group closes.
                display_.push_back(order_[k]);
                if (members_hidden) flags_[order_[k]] |= flag_collapsed;
            }
        }
        compute_results(group_rows_[gi]);
        if (def.footer_shown) display_.push_back(group_bit | footer_bit | gi);
        i = j;
    }
}

// Works out the count, the calculations and the texts for one group. Hidden and filtered rows are
// left out, but collapsed ones count, so closing a group does not change its figures.
void grid_model::compute_results(group_row& g) {
    const group_level& def = groups_[static_cast<std::size_t>(g.level)];
    g.counted = 0;
    for (std::uint32_t k = g.first; k < g.last; ++k)
        if (!(flags_[order_[k]] & (flag_hidden | flag_filtered_out))) ++g.counted;
    g.results.clear();
    for (const group_calc& calc : def.calcs) {
        std::int32_t col = find_column(calc.col_key);
        if (col == 0) {
            // The empty result holds the place, so that result n still belongs to calculation n.
            g.results.emplace_back();
            continue;
        }
        const text_column& store = cells_[static_cast<std::size_t>(col - 1)];
        double sum = 0, best = 0;
        std::int32_t numbers = 0, values = 0;
        bool all_numeric = true;
        std::string text_best, list;
        // Views into the column's store, which is not changed during the loop.
        std::vector<std::string_view> seen;
        for (std::uint32_t k = g.first; k < g.last; ++k) {
            std::uint32_t id = order_[k];
            if (flags_[id] & (flag_hidden | flag_filtered_out)) continue;
            std::string_view v = store.get(id);
            ++values;
            if (calc.type == calc_type::list) {
                // Each value is listed once, in the order of its first row: b, a, b gives "b, a".
                if (std::find(seen.begin(), seen.end(), v) == seen.end()) {
                    if (!seen.empty()) list += ", ";
                    list += v;
                    seen.push_back(v);
                }
                continue;
            }
            auto n = parse_number(v);
            if (n) {
                sum += *n;
                // The first number is always taken, since the starting 0 would otherwise beat it:
                // the minimum of 5 and 3 must be 3, not 0.
                if (numbers == 0 || (calc.type == calc_type::max ? *n > best : *n < best))
                    best = *n;
                ++numbers;
            } else if (!v.empty()) {
                all_numeric = false;
            }
            // Kept alongside the numeric best because only the end of the loop shows whether all
            // values were numbers.
            if (values == 1 || (calc.type == calc_type::max ? v > text_best : v < text_best))
                text_best = std::string(v);
        }
        std::string result;
        switch (calc.type) {
            case calc_type::count:
                // Counts rows, including those with an empty or non-numeric value.
                result = std::to_string(values);
                break;
            case calc_type::sum:
                result = number_text(sum);
                break;
            case calc_type::average:
                // Divides by the numbers found, not by the rows: 2, x and 4 give 6 / 2 = 3.
                // Without any number the result is empty.
                result = numbers ? number_text(sum / numbers) : "";
                break;
            case calc_type::max:
            case calc_type::min:
                // One non-empty value that is no number makes the whole comparison one of texts:
                // the maximum of 9 and 10 is 10, but with "n/a" among them the minimum becomes
                // "10", which sorts before "9".
                result = all_numeric ? (numbers ? number_text(best) : "") : text_best;
                break;
            case calc_type::list:
                result = list;
                break;
        }
        g.results.push_back(std::move(result));
    }
    // The texts come last because a formula may use the count and the results set above.
    g.header_text = def.header_source == text_source::formula ? formula_text(g, def.header_formula)
                                                              : standard_text(g);
    if (def.footer_source == text_source::formula) {
        g.footer_text = formula_text(g, def.footer_formula);
    } else {
        // Without a formula the footer lists the calculations, such as "Sum of Amount: 12, Count
        // of Name: 3". A column that no longer exists is shown by its key.
        std::string text;
        std::int32_t col = find_column(def.col_key);
        for (std::size_t n = 0; n < def.calcs.size(); ++n) {
            std::int32_t c = find_column(def.calcs[n].col_key);
            if (!text.empty()) text += ", ";
            text += std::string(calc_word(def.calcs[n].type)) + " of " +
                    (c ? columns_[static_cast<std::size_t>(c)].caption : def.calcs[n].col_key) +
                    ": " + g.results[n];
        }
        // With no calculations the footer falls back to the group's caption and value.
        if (text.empty()) text = columns_[static_cast<std::size_t>(col)].caption + ": " + g.value;
        g.footer_text = text;
    }
}

// The default header, such as "Country: France (3)", where the number counts only rows neither
// hidden nor filtered out.
std::string grid_model::standard_text(const group_row& g) const {
    std::int32_t col = find_column(groups_[static_cast<std::size_t>(g.level)].col_key);
    return columns_[static_cast<std::size_t>(col)].caption + ": " + g.value + " (" +
           std::to_string(g.counted) + ")";
}

// Evaluates a header or footer formula. Names match in any case, and a single bad term replaces
// the whole text by the error text: with caption "City", GroupColCaption & ': ' & GroupRowCount
// gives "City: 3" for three counted rows.
std::string grid_model::formula_text(const group_row& g, const std::string& formula) const {
    std::int32_t col = find_column(groups_[static_cast<std::size_t>(g.level)].col_key);
    std::function<bool(std::string_view, int, std::string&)> name = [&](std::string_view word,
                                                                        int arg, std::string& out) {
        if (iequal(word, "GroupColCaption")) {
            out += columns_[static_cast<std::size_t>(col)].caption;
        } else if (iequal(word, "GroupingValue")) {
            out += g.value;
        } else if (iequal(word, "GroupRowCount")) {
            out += std::to_string(g.counted);
        } else if (iequal(word, "GroupCalc")) {
            // Calculations are numbered from 1, so GroupCalc(1) is results[0].
            if (arg < 1 || arg > static_cast<int>(g.results.size())) return false;
            out += g.results[static_cast<std::size_t>(arg - 1)];
        } else {
            return false;
        }
        return true;
    };
    std::string out;
    formula_reader reader(formula, name);
    if (!reader.read(out)) return "#Error in formula";
    return out;
}

// False for an ordinary row and an invalid one as well as for a closed group. A footer answers for
// its group just as the header does.
bool grid_model::group_expanded(std::int32_t row) const {
    if (!valid_row(row)) return false;
    std::uint32_t e = entry(row);
    if (!(e & group_bit)) return false;
    // Clearing both bits leaves the index into group_rows_.
    return group_rows_[e & ~(group_bit | footer_bit)].expanded;
}

// Opens or closes the group whose header or footer is at row; other rows are ignored.
void grid_model::set_group_expanded(std::int32_t row, bool expanded) {
    if (!valid_row(row)) return;
    std::uint32_t e = entry(row);
    if (!(e & group_bit)) return;
    group_row& g = group_rows_[e & ~(group_bit | footer_bit)];
    if (g.expanded == expanded) return;
    // Has to be set before the rebuild, which reads the old group rows to learn what is open. The
    // rebuild replaces those rows, so g must not be used after it.
    g.expanded = expanded;
    rebuild_display();
    touch_reset();
}

// Covers every level, including groups inside closed ones.
void grid_model::expand_all() {
    for (auto& g : group_rows_) g.expanded = true;
    rebuild_display();
    touch_reset();
}

void grid_model::collapse_all() {
    // Inner groups are closed too, so opening an outer one afterwards shows only the headers of
    // the next level.
    for (auto& g : group_rows_) g.expanded = false;
    rebuild_display();
    touch_reset();
}

std::string grid_model::group_row_text(std::int32_t row) const {
    if (!valid_row(row)) return {};
    std::uint32_t e = entry(row);
    if (!(e & group_bit)) return {};
    const group_row& g = group_rows_[e & ~(group_bit | footer_bit)];
    // Header and footer share one group row, so footer_bit decides which of its two texts is
    // meant.
    return (e & footer_bit) ? g.footer_text : g.header_text;
}

// Level 0 is the outermost; -1 means the row is no group row.
std::int32_t grid_model::group_row_level(std::int32_t row) const {
    if (!valid_row(row)) return -1;
    std::uint32_t e = entry(row);
    if (!(e & group_bit)) return -1;
    return group_rows_[e & ~(group_bit | footer_bit)].level;
}

// n counts from 1 as in GroupCalc(n). A number out of range gives an empty text, the same as a
// calculation whose column is missing.
std::string grid_model::group_calc_result(std::int32_t row, std::int32_t n) const {
    if (!valid_row(row)) return {};
    std::uint32_t e = entry(row);
    if (!(e & group_bit)) return {};
    const group_row& g = group_rows_[e & ~(group_bit | footer_bit)];
    if (n < 1 || n > static_cast<std::int32_t>(g.results.size())) return {};
    return g.results[static_cast<std::size_t>(n - 1)];
}

}  // namespace vyx::platform
