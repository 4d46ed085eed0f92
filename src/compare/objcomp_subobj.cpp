// The sub-object compare: two lists of rows (a table's columns, an index's
// columns ...) paired by key or by position and compared value by value,
// with the column rules for types, lengths and scales. Every row of both
// lists is compared: there is no cap on rows or values.
#include <exception>
#include <unordered_map>
#include <utility>

#include "admin/admin_object_model.h"
#include "admin/admin_values.h"
#include "compare/objcomp.h"
#include "compare/objcomp_text.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/profile_types.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "sqltext/type_list.h"

namespace vyx {

// Each separator closes a piece, so "a;b;" split at ";" gives "a" and "b", while "a;;b" keeps its
// empty middle piece. A last piece without a closing separator is still returned.
std::vector<std::string> objcomp_pieces(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Returns exactly max strings, so callers can index the result without a check: a short text is
// padded with "", and fields past max are dropped, not joined to the last one. With max 3, "a;b"
// gives "a", "b", "" and "a;b;c;d" gives "a", "b", "c".
std::vector<std::string> objcomp_fields(const std::string& text, char sep, std::size_t max) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (out.size() < max) {
        const std::size_t end = text.find(sep, start);
        out.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    out.resize(max);
    return out;
}

std::vector<objcomp_parm_row> objcomp_parm_rows(const std::string& entries) {
    std::vector<objcomp_parm_row> rows;
    for (const std::string& e : objcomp_pieces(entries, objcomp_text::entry_end)) {
        const auto f = objcomp_fields(e, objcomp_text::value_end, 5);
        // The indexes follow the order in which objcomp_entry writes its five fields; f[3], the
        // message, is left out of the row.
        rows.push_back({f[0], f[1], f[2], f[4]});
    }
    return rows;
}

// Reads back what row_state::record() writes, so the field order must stay the same in both. The
// entries survive as one field because they use separators of their own, chr(3) and chr(4), which
// objcomp_parm_rows splits.
std::vector<objcomp_record_row> objcomp_record_rows(const std::string& detail, bool sub_object) {
    std::vector<objcomp_record_row> rows;
    bool first = true;
    for (const std::string& r : objcomp_pieces(detail, objcomp_text::rec_end)) {
        // The first record of a sub-object text is the heading with the overall status, not a row;
        // the exchange is true for that record alone.
        if (sub_object && std::exchange(first, false)) continue;
        const auto f = objcomp_fields(r, objcomp_text::field_sep, 5);
        rows.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    return rows;
}

namespace {

// A type name without its parenthesised parts, trimmed.
std::string bare_type(const std::string& name) {
    std::string out;
    // "timestamp(6) with time zone" becomes "timestamp with time zone". The depth is held at 0 for
    // a stray ")", as a negative depth would drop the characters after it.
    int depth = 0;
    for (char c : name) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            depth = depth > 0 ? depth - 1 : 0;
        else if (depth == 0)
            out += c;
    }
    return trim(out);
}

// The side's key parameters: those flagged "c", else the first one.
std::vector<int> key_parms(admobj* sub, bool mark_first) {
    std::vector<int> keys;
    for (int k = 1; k <= sub->parm_count(); ++k)
        if (sub->parm(k).Do_Compare == "c") keys.push_back(k);
    if (keys.empty() && sub->parm_count() > 0) {
        keys.push_back(1);
        // The mark is set on the object itself because the loops of adm_compare_subobj test
        // Do_Compare for "c" when they collect a row's keys. It replaces the parameter's former
        // flag and stays after the compare.
        if (mark_first) sub->parm(1).Do_Compare = "c";
    }
    return keys;
}

// Closing each part with chr(1) keeps "ab", "c" apart from "a", "bc". adm_compare_subobj builds
// the side-1 key in this same form by hand, so a change to one needs the same change to the other,
// or rows stop pairing.
std::string key_of(const std::vector<std::string>& row, const std::vector<int>& keys) {
    std::string key;
    for (int k : keys)
        key += to_lower(static_cast<std::size_t>(k) <= row.size()
                            ? row[static_cast<std::size_t>(k - 1)]
                            : std::string()) +
               objcomp_text::rec_end;
    return key;
}

// Parameter numbers count from 1; 0 or a number past the end of a short row gives "".
std::string value_at(const std::vector<std::string>& row, int k) {
    return k >= 1 && static_cast<std::size_t>(k) <= row.size()
               ? row[static_cast<std::size_t>(k - 1)]
               : std::string();
}

// Lets a scale of "0" on one side equal an empty one on the other.
std::string zero_as_empty(const std::string& v) {
    return v == "0" ? std::string() : v;
}

struct row_state {
    std::string status = objcomp_status::ok, note, key1, key2, entries;
    void add_note(const std::string& name) { note += (note.empty() ? "" : ", ") + name; }
    std::string record() const {
        const char s = objcomp_text::field_sep;
        return status + s + note + s + key1 + s + key2 + s + entries + objcomp_text::rec_end;
    }
};

void add_key(std::string& keys, const std::string& v) {
    // The comma depends on the text so far, so an empty first value leaves no trace: "" then "b"
    // gives "b", while "a" then "" gives "a,".
    keys += (keys.empty() ? "" : ",") + v;
}

}  // namespace

// Only a whole name is looked up, so "number(10)" comes back unchanged and callers strip the
// parentheses first. A name without a synonym keeps its case, so results must be compared ignoring
// case.
std::string adm_compare_norm_type(const std::string& type_name) {
    // Names one DBMS writes for a type another writes otherwise.
    static const std::pair<const char*, const char*> synonyms[] = {
        {"number", "decimal"}, {"numeric", "decimal"}, {"double precision", "float"},
        {"double", "float"},   {"float8", "float"},    {"character varying", "varchar"},
        {"character", "char"}, {"int", "integer"},     {"int4", "integer"},
        {"int8", "bigint"},    {"int2", "smallint"},   {"bool", "boolean"}};
    const std::string t = to_lower(type_name);
    for (const auto& [from, to] : synonyms)
        if (t == from) return to;
    return type_name;
}

bool adm_compare_types(int dbnum1, int dbnum2, const std::string& type1, const std::string& type2,
                       bool& length_applies, bool& scale_applies) {
    length_applies = scale_applies = true;
    const int g1 = conns[dbnum1].profile_group, g2 = conns[dbnum2].profile_group;
    // A length or a scale is compared only where both types take one.
    const auto take_flags = [&](int g, const std::string& type) {
        // A type that the profile does not list leaves both flags as they are.
        if (const int i = find_type_index(g, type); i > 0) {
            length_applies = length_applies && prof_types[g][i].has_length;
            scale_applies = scale_applies && prof_types[g][i].has_scale;
        }
    };
    take_flags(g1, type1);
    // Within one DBMS the type texts are compared whole, parentheses included, and the flags come
    // from type1 alone.
    if (g1 == g2 || iequals(conns[dbnum1].dbms_name, conns[dbnum2].dbms_name))
        return iequals_text(type1, type2);
    take_flags(g2, type2);
    // Across DBMS the length and scale are compared as parameters of their
    // own: a type's parenthesised parts do not count here.
    const std::string t1 = bare_type(type1), t2 = bare_type(type2);
    // The first try compares the bare names through the synonyms: "number(10,2)" and "decimal(8)"
    // both become "decimal" and are equal. The later tries convert one side's type to the other
    // side's profile first.
    const auto same = [](const std::string& a, const std::string& b) {
        return iequals_text(adm_compare_norm_type(a), adm_compare_norm_type(b));
    };
    if (same(t1, t2)) return true;
    const std::string in1 = bare_type(convert_datatype(g2, g1, t2));
    if (same(t1, in1)) return true;
    const std::string in2 = bare_type(convert_datatype(g1, g2, t1));
    if (same(in2, t2)) return true;
    // The last try sets the two converted names against each other, without the synonyms.
    return iequals_text(in1, in2);
}

// The first pass walks side 1 and looks for a partner for each row; the second reports the side-2
// rows left unpaired. The parameters of sub1 lead in both. Compare_OK and Compare_Result are set
// on sub1 only at the end, so after an exception they keep their former values and the result is
// "".
std::string adm_compare_subobj(int dbnum1, int dbnum2, admobj* sub1, admobj* sub2,
                               const std::string& rows1_text, const std::string& rows2_text,
                               const std::string& kind, bool compcols, bool ignorecase) {
    if (!sub1 || !sub2) return "";
    try {
        const std::string title = to_lower(sub1->title);
        const bool column_list = title.rfind("col", 0) == 0 || title.rfind("vie", 0) == 0;
        // Pairing by position is for column lists with compcols off; other lists are paired by key
        // whatever compcols says.
        const bool by_key = !column_list || compcols;
        const std::vector<int> keys1 = key_parms(sub1, true);
        const std::vector<int> keys2 = key_parms(sub2, false);
        const int n1 = sub1->parm_count(), n2 = sub2->parm_count();
        std::vector<std::vector<std::string>> rows1, rows2;
        for (const std::string& r : adm_rows(rows1_text)) rows1.push_back(adm_row_fields(r, n1));
        for (const std::string& r : adm_rows(rows2_text)) rows2.push_back(adm_row_fields(r, n2));
        // The first side-2 row of each key: a later row of the same key
        // pairs with nothing.
        std::unordered_map<std::string, std::size_t> first_of_key;
        if (by_key)
            for (std::size_t j = 0; j < rows2.size(); ++j)
                first_of_key.emplace(key_of(rows2[j], keys2), j);
        std::vector<bool> paired(rows2.size(), false);
        std::string records, diff_keys, overall = objcomp_status::ok;
        const std::string not_in2 = "Not in " + kind + "2", not_in1 = "Not in " + kind + "1";

        for (std::size_t i = 0; i < rows1.size(); ++i) {
            const std::vector<std::string>& row = rows1[i];
            const std::vector<std::string>* other = nullptr;
            if (by_key) {
                std::string key;
                for (int k : keys1) key += to_lower(value_at(row, k)) + objcomp_text::rec_end;
                // Nothing is taken out of the map, so two side-1 rows with the same key both pair
                // with the same side-2 row.
                if (auto it = first_of_key.find(key); it != first_of_key.end()) {
                    other = &rows2[it->second];
                    paired[it->second] = true;
                }
            } else if (i < rows2.size()) {
                other = &rows2[i];
                paired[i] = true;
            }
            row_state r;
            // Both flags start true for each row and change when the "type" parameter is reached,
            // so they affect a length or scale only if it comes after the type in sub1's
            // parameters.
            bool length_applies = true, scale_applies = true;
            for (int k = 1; k <= n1; ++k) {
                const admparm& p = sub1->parm(k);
                if (p.compare_to_parmno == 0 || p.Do_Compare == "h") continue;
                const std::string v1 = value_at(row, k);
                // compare_to_parmno is the parameter's number on side 2, so the two sides may hold
                // their parameters in a different order.
                const std::string v2 = other ? value_at(*other, p.compare_to_parmno) : "";
                std::string message = "Not compared", status;
                // Key parameters count as values only in column lists; elsewhere they serve the
                // pairing and keep "Not compared".
                const bool compared = p.Do_Compare == "y" || (column_list && p.Do_Compare == "c");
                if (compared && other) {
                    bool equal = true, applies = true;
                    const std::string name = to_lower(p.parmname);
                    if (!column_list)
                        equal = ignorecase ? iequals_text(v1, v2) : v1 == v2;
                    else if (name == "type")
                        equal = adm_compare_types(dbnum1, dbnum2, v1, v2, length_applies,
                                                  scale_applies);
                    else if (name == "length" || name == "len")
                        applies = length_applies, equal = iequals_text(v1, v2);
                    else if (name == "scale")
                        applies = scale_applies,
                        equal = iequals_text(zero_as_empty(v1), zero_as_empty(v2));
                    else
                        equal = iequals_text(v1, v2);
                    // A length or scale that does not apply keeps "Not compared" and an empty
                    // status, so differing values there do not make the row different.
                    if (!applies) {
                    } else if (equal) {
                        message = "Matching entry";
                        status = objcomp_status::ok;
                    } else {
                        message = "Different entry";
                        status = objcomp_status::notok;
                        r.status = objcomp_status::notok;
                        r.add_note(p.parmname);
                    }
                } else if (compared) {
                    message = not_in2;
                    status = objcomp_status::notok;
                    r.status = objcomp_status::notok;
                    // Assigned rather than added, so the note appears once however many parameters
                    // are compared.
                    r.note = not_in2;
                }
                r.entries += objcomp_entry(p.parmname, v1, v2, message, status);
                if (p.Do_Compare == "c") {
                    add_key(r.key1, v1);
                    add_key(r.key2, v2);
                }
            }
            records += r.record();
            if (r.status == objcomp_status::notok) {
                diff_keys += r.key1 + ",";
                overall = objcomp_status::notok;
            }
        }
        // These rows also go through sub1's parameters, which gives their entries the same names
        // and order as those of paired rows, with value 1 empty.
        for (std::size_t j = 0; j < rows2.size(); ++j) {
            if (paired[j]) continue;
            overall = objcomp_status::notok;
            row_state r;
            for (int k = 1; k <= n1; ++k) {
                const admparm& p = sub1->parm(k);
                if (p.compare_to_parmno == 0 || p.Do_Compare == "h") continue;
                const std::string v2 = value_at(rows2[j], p.compare_to_parmno);
                std::string message = "Not compared", status;
                if (p.Do_Compare == "y") {
                    message = not_in1;
                    status = objcomp_status::notok;
                    r.status = objcomp_status::notok;
                    r.note = not_in1;
                }
                r.entries += objcomp_entry(p.parmname, "", v2, message, status);
                if (p.Do_Compare == "c") add_key(r.key2, v2);
            }
            records += r.record();
            diff_keys += r.key2 + ",";
        }
        const char s = objcomp_text::field_sep;
        // The heading has the form of a record with the overall status as its first field;
        // objcomp_record_rows skips it when sub_object is set.
        const std::string heading = overall + s + s + objcomp_text::rec_end;
        // "2" means that both lists are empty, "1" that no difference was found, "0" that there is
        // at least one.
        sub1->Compare_OK = rows1.empty() && rows2.empty()  ? "2"
                           : overall == objcomp_status::ok ? "1"
                                                           : "0";
        // The stored text begins with the keys of the differing rows, each followed by a comma,
        // and chr(1) closes that part. The returned text lacks it.
        sub1->Compare_Result = diff_keys + objcomp_text::rec_end + heading + records;
        return heading + records;
    } catch (const std::exception& e) {
        report_error("adm_compare_subobj", e);
        return "";
    }
}

}  // namespace vyx
