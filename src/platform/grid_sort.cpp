// Sorting of the grid's rows: by the group levels first, then by every column
// whose sort order is set, in display order. The row order is a permutation
// of the data store; cells, keys and tags stay with their rows.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "platform/grid_group_row.h"
#include "platform/grid_model.h"
#include "platform/grid_value.h"
#include "platform/text_collation.h"

namespace vyx::platform {
namespace {

// typed: numbers computed by the window's typed key, NaN (no value) last.
// Texts sort by their collation keys: by rank when they take few distinct
// values, else by each row's key (collated).
enum class key_kind { text, text_case, number, rank, typed, collated };

struct sort_key {
    key_kind kind = key_kind::text;
    bool descending = false;
    bool exact_ties = false;     // group keys: equal values must stay together
    bool exact_numbers = false;  // some value has more digits than a double holds
    std::int32_t col = 0;
    std::vector<double> numbers;          // by data id; NaN: no value
    std::vector<std::string_view> texts;  // by data id
    std::vector<std::uint32_t> ranks;     // by data id: the text's place among the values
    std::string keys;                     // collated: every row's key, one after another
    std::vector<std::size_t> key_start;   // collated: by data id, and the end
    std::vector<std::uint64_t> key_head;  // collated: by data id, a key's first eight bytes

    std::string_view key(std::uint32_t id) const {
        return {keys.data() + key_start[id], key_start[id + 1] - key_start[id]};
    }
};

int sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Group keys keep texts that differ in letter case apart, so they order
// them by case as well.
collation_strength strength_of(const sort_key& k) {
    return k.kind == key_kind::text_case || k.exact_ties ? collation_strength::with_case
                                                         : collation_strength::ignore_case;
}

// The first eight bytes of a key as a number that orders as the bytes do.
std::uint64_t head_of(std::string_view key) {
    std::uint64_t h = 0;
    for (std::size_t i = 0; i < 8; ++i)
        h = (h << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return h;
}

int compare_collated(const sort_key& k, std::uint32_t a, std::uint32_t b) {
    if (k.key_head[a] != k.key_head[b]) return k.key_head[a] < k.key_head[b] ? -1 : 1;
    return sign(k.key(a).compare(k.key(b)));
}

// A text key whose texts take few distinct values sorts by their ranks: the
// collation key of each distinct text is made once. Returns false when the
// texts take too many values.
bool rank_texts(sort_key& k, const text_column& store, std::size_t rows) {
    std::size_t limit = std::max<std::size_t>(1024, rows / 8);
    std::unordered_map<std::string_view, std::uint32_t> index;
    std::vector<std::string_view> distinct;
    std::vector<std::uint32_t> value_of(rows);
    bool too_many = false;
    store.for_each([&](std::size_t id, std::string_view v) {
        if (too_many) return;
        auto [it, added] = index.try_emplace(v, static_cast<std::uint32_t>(distinct.size()));
        if (added) {
            distinct.push_back(v);
            too_many = distinct.size() > limit;
        }
        value_of[id] = it->second;
    });
    if (too_many) return false;
    std::vector<std::string> keys(distinct.size());
    for (std::size_t i = 0; i < distinct.size(); ++i)
        append_sort_key(strength_of(k), distinct[i], keys[i]);
    auto cmp = [&](std::uint32_t a, std::uint32_t b) {
        int c = sign(keys[a].compare(keys[b]));
        return c == 0 && k.exact_ties ? sign(distinct[a].compare(distinct[b])) : c;
    };
    std::vector<std::uint32_t> by_value(distinct.size());
    for (std::uint32_t i = 0; i < by_value.size(); ++i) by_value[i] = i;
    std::sort(by_value.begin(), by_value.end(),
              [&](std::uint32_t a, std::uint32_t b) { return cmp(a, b) < 0; });
    std::vector<std::uint32_t> rank(distinct.size());
    std::uint32_t r = 0;
    for (std::size_t i = 0; i < by_value.size(); ++i) {
        if (i > 0 && cmp(by_value[i - 1], by_value[i]) != 0) ++r;
        rank[by_value[i]] = r;
    }
    k.ranks.resize(rows);
    for (std::size_t id = 0; id < rows; ++id) k.ranks[id] = rank[value_of[id]];
    k.kind = key_kind::rank;
    k.texts.clear();
    k.texts.shrink_to_fit();
    return true;
}

// Every row's collation key, made once for the whole sort.
void collate_texts(sort_key& k, const text_column& store, std::size_t rows) {
    const collation_strength strength = strength_of(k);
    k.key_start.resize(rows + 1);
    k.key_head.resize(rows);
    k.keys.reserve(rows * 24);
    store.for_each([&](std::size_t id, std::string_view v) {
        k.key_start[id] = k.keys.size();
        append_sort_key(strength, v, k.keys);
    });
    k.key_start[rows] = k.keys.size();
    for (std::size_t id = 0; id < rows; ++id)
        k.key_head[id] = head_of(k.key(static_cast<std::uint32_t>(id)));
    k.kind = key_kind::collated;
}

int compare_numbers(double x, double y) {
    bool xn = std::isnan(x), yn = std::isnan(y);
    if (xn || yn) return xn == yn ? 0 : (xn ? -1 : 1);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// The typed key's order: values by number, no value after them.
int compare_typed(double x, double y) {
    return std::isnan(x) || std::isnan(y) ? -compare_numbers(x, y) : compare_numbers(x, y);
}

// A plain decimal text (sign, digits with thousands commas, point) as its
// sign, integer digits without leading zeros and fraction digits without
// trailing zeros; false for other texts (an exponent, letters).
bool decimal_parts(std::string_view s, bool& negative, std::string& ip, std::string& fp) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    ip.clear();
    fp.clear();
    bool point = false;
    for (char c : s) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            (point ? fp : ip) += c;
        } else if (c != ',' || point) {
            return false;
        }
    }
    ip.erase(
        0, ip.find_first_not_of('0') == std::string::npos ? ip.size() : ip.find_first_not_of('0'));
    fp.erase(fp.find_last_not_of('0') + 1);
    if (ip.empty() && fp.empty()) negative = false;
    return true;
}

// Two numbers that a double sees as equal, compared digit by digit (NUMERIC
// values of 16 digits and more); 0 when either is not a plain decimal.
int compare_decimal_texts(std::string_view a, std::string_view b) {
    bool na = false, nb = false;
    std::string ia, fa, ib, fb;
    if (!decimal_parts(a, na, ia, fa) || !decimal_parts(b, nb, ib, fb)) return 0;
    if (na != nb) return na ? -1 : 1;
    int c = ia.size() != ib.size() ? (ia.size() < ib.size() ? -1 : 1) : sign(ia.compare(ib));
    if (c == 0) c = sign(fa.compare(fb));
    return na ? -c : c;
}

// True when the text has more significant digits than a double carries.
bool beyond_double(std::string_view v) {
    int digits = 0;
    bool leading = true;
    for (char c : v) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    return digits > 15;
}

// How a column's values compare: its sort type, or for by_type the
// window's typed key when there is one, else its value type.
void choose_kind(const grid_column& c, bool typed, sort_key& k, bool& dates) {
    dates = false;
    switch (c.sort) {
        case sort_type::numeric:
            k.kind = key_kind::number;
            return;
        case sort_type::date:
            k.kind = key_kind::number;
            dates = true;
            return;
        case sort_type::text_case:
            k.kind = key_kind::text_case;
            return;
        case sort_type::by_type:
            break;
        default:
            k.kind = key_kind::text;
            return;
    }
    if (typed) {
        k.kind = key_kind::typed;
    } else if (c.type == value_type::decimal || c.type == value_type::integer ||
               c.type == value_type::floating) {
        k.kind = key_kind::number;
    } else if (c.type == value_type::date) {
        k.kind = key_kind::number;
        dates = true;
    } else {
        k.kind = key_kind::text;
    }
}

// The key of one column over every data row (indexed by data id).
sort_key make_key(const grid_column& c, const text_column& store, std::size_t rows,
                  const grid_model::typed_key_fn& typed, std::int32_t col, int order, bool group) {
    sort_key k;
    k.col = col;
    k.descending = order == sort_order::descending;
    k.exact_ties = group;
    bool dates = false;
    choose_kind(c, static_cast<bool>(typed), k, dates);
    if (k.kind == key_kind::typed) {
        const grid_model::key_fn key = typed(col);
        k.numbers.resize(rows);
        if (group) k.texts.resize(rows);
        store.for_each([&](std::size_t id, std::string_view v) {
            if (group) k.texts[id] = v;
            std::optional<double> n;
            if (key) n = key(v);
            k.numbers[id] = n ? *n : std::nan("");
        });
        return k;
    }
    if (k.kind == key_kind::number && !dates) {
        store.for_each([&](std::size_t, std::string_view v) {
            k.exact_numbers = k.exact_numbers || beyond_double(v);
        });
    }
    // Text keys read the texts themselves; group keys keep them for ties.
    bool need_texts = group || k.exact_numbers;
    if (need_texts) k.texts.resize(rows);
    if (k.kind == key_kind::number) k.numbers.resize(rows);
    store.for_each([&](std::size_t id, std::string_view v) {
        if (need_texts) k.texts[id] = v;
        if (k.kind == key_kind::number) {
            auto n = dates ? parse_date_order(v) : parse_number(v);
            k.numbers[id] = n ? *n : std::nan("");
        }
    });
    if ((k.kind == key_kind::text || k.kind == key_kind::text_case) && !rank_texts(k, store, rows))
        collate_texts(k, store, rows);
    return k;
}

int compare_key(const sort_key& k, std::uint32_t a, std::uint32_t b) {
    int c = 0;
    switch (k.kind) {
        case key_kind::number:
            c = compare_numbers(k.numbers[a], k.numbers[b]);
            if (c == 0 && k.exact_numbers) c = compare_decimal_texts(k.texts[a], k.texts[b]);
            break;
        case key_kind::text:
        case key_kind::text_case:
            break;  // made into ranks or collation keys
        case key_kind::collated:
            c = compare_collated(k, a, b);
            break;
        case key_kind::rank:
            c = k.ranks[a] < k.ranks[b] ? -1 : (k.ranks[a] > k.ranks[b] ? 1 : 0);
            break;
        case key_kind::typed:
            c = compare_typed(k.numbers[a], k.numbers[b]);
            break;
    }
    if (c == 0 && k.exact_ties && k.kind != key_kind::rank && !k.texts.empty())
        c = sign(k.texts[a].compare(k.texts[b]));
    return c;
}

// One numeric or typed key: sort pairs of values and ids rather than
// indirections.
void sort_by_numbers(std::vector<std::uint32_t>& order, const sort_key& k) {
    std::vector<std::pair<double, std::uint32_t>> pairs(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) pairs[i] = {k.numbers[order[i]], order[i]};
    bool desc = k.descending;
    const auto compare = k.kind == key_kind::typed ? compare_typed : compare_numbers;
    std::stable_sort(pairs.begin(), pairs.end(), [desc, &k, compare](const auto& x, const auto& y) {
        int c = compare(x.first, y.first);
        if (c == 0 && k.exact_numbers)
            c = compare_decimal_texts(k.texts[x.second], k.texts[y.second]);
        return desc ? c > 0 : c < 0;
    });
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = pairs[i].second;
}

// One collated key: sort key heads with the rows' places, reading whole keys
// only where the heads are equal; equal keys keep their places.
void sort_by_keys(std::vector<std::uint32_t>& order, const sort_key& k) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> pairs(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        pairs[i] = {k.key_head[order[i]], static_cast<std::uint32_t>(i)};
    const bool desc = k.descending;
    std::sort(pairs.begin(), pairs.end(), [desc, &k, &order](const auto& x, const auto& y) {
        int c = x.first != y.first ? (x.first < y.first ? -1 : 1)
                                   : sign(k.key(order[x.second]).compare(k.key(order[y.second])));
        if (c == 0) return x.second < y.second;
        return desc ? c > 0 : c < 0;
    });
    std::vector<std::uint32_t> sorted(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) sorted[i] = order[pairs[i].second];
    order = std::move(sorted);
}

}  // namespace

void grid_model::sort_all() {
    auto rows = static_cast<std::size_t>(stored_rows_);
    auto key_of = [&](std::int32_t col, int order, bool group) {
        return make_key(columns_[static_cast<std::size_t>(col)],
                        cells_[static_cast<std::size_t>(col - 1)], rows, typed_key_, col, order,
                        group);
    };
    std::vector<sort_key> keys;
    std::vector<bool> used(columns_.size(), false);
    for (const auto& g : groups_) {
        std::int32_t col = find_column(g.col_key);
        if (col < 1 || used[static_cast<std::size_t>(col)]) continue;
        used[static_cast<std::size_t>(col)] = true;
        keys.push_back(key_of(col, g.order, true));
    }
    std::vector<std::int32_t> sorted;
    for (std::int32_t c = 1; c <= col_count(); ++c)
        if (columns_[static_cast<std::size_t>(c)].order != sort_order::none &&
            !used[static_cast<std::size_t>(c)])
            sorted.push_back(c);
    std::stable_sort(sorted.begin(), sorted.end(), [this](std::int32_t a, std::int32_t b) {
        return columns_[static_cast<std::size_t>(a)].position <
               columns_[static_cast<std::size_t>(b)].position;
    });
    for (std::int32_t c : sorted)
        keys.push_back(key_of(c, columns_[static_cast<std::size_t>(c)].order, false));
    if (keys.empty()) return;
    if (keys.size() == 1 && !keys[0].exact_ties &&
        (keys[0].kind == key_kind::number || keys[0].kind == key_kind::typed)) {
        sort_by_numbers(order_, keys[0]);
        return;
    }
    if (keys.size() == 1 && !keys[0].exact_ties && keys[0].kind == key_kind::collated) {
        sort_by_keys(order_, keys[0]);
        return;
    }
    std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        for (const sort_key& k : keys)
            if (int c = compare_key(k, a, b); c != 0) return k.descending ? c > 0 : c < 0;
        return false;
    });
}

void grid_model::resort() {
    regroup_pending_ = false;
    sort_all();
    rebuild_display();
    touch_reset();
}

void grid_model::sort_by_column(std::int32_t col, int order) {
    if (col < 1 || col > col_count()) throw std::out_of_range("grid column " + std::to_string(col));
    for (std::size_t c = 1; c < columns_.size(); ++c) columns_[c].order = sort_order::none;
    columns_[static_cast<std::size_t>(col)].order = order;
    resort();
    touch_appearance();
}

void grid_model::sort_by_heading(std::int32_t col) {
    if (col < 1 || col > col_count()) return;
    int order =
        column(col).order == sort_order::ascending ? sort_order::descending : sort_order::ascending;
    sort_by_column(col, order);
}

}  // namespace vyx::platform
