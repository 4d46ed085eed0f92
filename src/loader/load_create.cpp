#include "loader/load_create.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/ddl_text.h"
#include "core/conn_table.h"
#include "core/names.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "loader/load_options.h"
#include "loader/load_source.h"
#include "loader/load_text.h"
#include "loader/load_types.h"
#include "sqltext/ident_quote.h"
#include "sqltext/type_list.h"

namespace vyx {

namespace {

struct scan_col {
    std::string cls;
    int width = 1, scale = 0;
    // The longest value as text: a column that ends as text holds its
    // numbers too, whose width counts only the digits before the point.
    int text_width = 0;
};

struct source_col {
    std::string name, type;
    bool nullable = true;
    int key_position = 0;  // place in the source table's primary key; 0: not in it
};

// The source columns of a table or query with the types their DBMS
// declares, each made a type of the target that holds every value of it;
// false when they cannot be read or a type is not known here (cols empty),
// or with err set when no type of the target holds a column's values.
bool declared_source(const load_options& o, int src, int target, const naming_rules& rules,
                     std::vector<source_col>& cols, std::string& err) {
    std::vector<declared_col> declared;
    if (!read_declared_types(o, src, rules, declared)) return false;
    for (const declared_col& d : declared) {
        std::string why;
        std::string type = holding_type(dbms_of(src), d.type, dbms_of(target), why);
        if (!why.empty()) {
            err = "Error: no type of " + conns[target].dbms_name + " holds every value of column " +
                  d.name + " (" + d.type + "): " + why;
            return false;
        }
        if (type.empty()) {
            cols.clear();
            return false;
        }
        cols.push_back(source_col{d.name, std::move(type), d.nullable, d.key_position});
    }
    return true;
}

// The source columns of a table or query, with types for the target.
bool describe_source(const load_options& o, int src, int target, status_text* status,
                     const catalog_rules& rules, std::vector<source_col>& cols, std::string& err) {
    if (declared_source(o, src, target, rules.names, cols, err)) return true;
    if (!err.empty()) return false;
    std::string cat;
    const std::string what =
        o.source == "T" ? quote_typed_table(rules.names, src, o.fromtab) : "(" + o.querytext + ")";
    const table_columns columns =
        get_colinfo(src, what, "", "", cat, "", "", sysq_ui{status, nullptr, rules}, true, false,
                    false, "gen_create", true);
    if (status) status->set_text("");
    if (columns.empty()) {
        err = "Error: unable to obtain information on load source\r\n" + columns.error;
        return false;
    }
    const int from = conns[src].profile_group, to = conns[target].profile_group;
    for (int i = 1; i <= columns.count(); ++i) {
        const col_info& ci = columns.cols[static_cast<size_t>(i)];
        source_col c;
        c.name = ci.col_name;
        c.type = target_column_type(src, target, ci, convert_datatype(from, to, ci.col_type));
        c.nullable = ci.col_nulls == "Y";
        cols.push_back(std::move(c));
    }
    return true;
}

// The source column a load spec refers to first (0: none).
int spec_source_column(const std::string& spec) {
    const size_t lt = spec.find('<');
    if (lt == std::string::npos) return 0;
    const size_t gt = spec.find('>', lt);
    if (gt == std::string::npos) return 0;
    std::string inner = trim_blanks(spec.substr(lt + 1, gt - lt - 1));
    inner = inner.substr(0, inner.find(':'));
    return static_cast<int>(val_int(inner));
}

// Names made unique: a repeat gets 1, 2, ... appended (at most 100).
void make_unique_names(std::vector<std::string>& names) {
    for (size_t j = 0; j < names.size(); ++j) {
        std::string& n = names[j];
        if (n.empty() || is_numeric_text(n)) n = "Column" + std::to_string(j + 1);
        const std::string base = n;
        auto taken = [&](const std::string& t) {
            return std::find(names.begin(), names.begin() + static_cast<long>(j), t) !=
                   names.begin() + static_cast<long>(j);
        };
        for (int k = 1; taken(n) && k <= 100; ++k) n = base + std::to_string(k);
    }
}

// Whether a key of DBMS dbms (a type code) can hold a column of that type:
// MariaDB keys a text or blob column only by a prefix of its values, which
// would not keep them unique.
bool keyable_type(const std::string& dbms, const std::string& type) {
    if (dbms != "Y") return true;
    std::string base = to_lower(trim_blanks(type.substr(0, type.find('('))));
    for (const char* unkeyed : {"text", "blob", "json"})
        if (base.size() >= std::strlen(unkeyed) &&
            base.compare(base.size() - std::strlen(unkeyed), std::string::npos, unkeyed) == 0)
            return false;
    return true;
}

// The target columns (0-based) that receive the source table's primary
// key, in the key's order, each taking its source column's values as they
// are (a spec that is the reference alone); empty when the source has no
// key, a key column does not arrive unchanged or the target cannot key its
// type, so that the new table gets the key only where the loaded rows keep
// it unique.
std::vector<size_t> key_targets(const std::vector<source_col>& src,
                                const std::vector<int>& source_of,
                                const std::vector<std::string>& specs, bool plain_specs,
                                const std::string& target_dbms) {
    std::vector<std::pair<int, size_t>> key;  // (place in the key, target column)
    for (size_t n = 0; n < src.size(); ++n) {
        if (src[n].key_position <= 0) continue;
        if (!keyable_type(target_dbms, src[n].type)) return {};
        const int wanted = static_cast<int>(n + 1);
        size_t at = source_of.size();
        for (size_t j = 0; j < source_of.size() && at == source_of.size(); ++j)
            if (source_of[j] == wanted &&
                (plain_specs ||
                 (j < specs.size() && specs[j] == "<" + std::to_string(wanted) + ">")))
                at = j;
        if (at == source_of.size()) return {};
        key.emplace_back(src[n].key_position, at);
    }
    std::sort(key.begin(), key.end());
    std::vector<size_t> cols;
    for (const auto& k : key) cols.push_back(k.second);
    return cols;
}

std::string tablespace_clause(const std::string& dbms, const std::string& space) {
    if (space.empty()) return "";
    if (dbms == "D" || dbms == "3" || dbms == "4") return "\r\nin " + space;
    if (dbms == "O") return "\r\ntablespace " + space;
    if (dbms == "S" || dbms == "M") return "\r\non " + space;
    return "";
}

}  // namespace

std::vector<std::string> get_file_datatypes(const load_options& o, int target_dbnum,
                                            status_text* status, std::string& err) {
    std::vector<std::string> types(1);
    err.clear();
    bool fatal = false;
    std::unique_ptr<load_source> src =
        open_load_source(o, 0, o.target_dbnum, 0, 0, status, {}, user_source_options(), err, fatal);
    if (!src) return types;
    const int limit = o.source == "X" ? 100 : 1000;
    std::vector<scan_col> cols;
    abort_flag = false;
    for (int row = 1; row <= limit && !abort_flag; ++row) {
        const read_status got = src->next(err);
        if (got != read_status::row) {
            if (got != read_status::failed) err.clear();
            break;
        }
        if (row % 10 == 0 && status)
            status->set_text("Scanning file for information on data types. " + std::to_string(row) +
                             " rows processed so far");
        if (cols.empty()) cols.resize(static_cast<size_t>(src->count()));
        if (row == 1 && o.fileheader) continue;
        for (size_t k = 0; k < cols.size() && static_cast<int>(k) < src->count(); ++k) {
            std::string v = src->values[k + 1];
            std::string cls;
            int width = 0, scale = 0;
            classify_value(v, cls, width, scale);
            scan_col& c = cols[k];
            if (cls.empty()) continue;
            // A text makes any column a text one; a number with an exponent
            // makes a number column a floating-point one.
            if (c.cls.empty() || cls == "C" || (cls == "F" && c.cls == "N")) c.cls = cls;
            c.width = std::max(c.width, width);
            c.scale = std::max(c.scale, scale);
            c.text_width = std::max(c.text_width, static_cast<int>(v.size()));
        }
    }
    abort_flag = false;
    if (status) status->set_text("");
    const std::string dbms = conns[target_dbnum].dbms_type;
    for (scan_col& c : cols) {
        if (c.cls.empty()) {
            c.cls = "C";
            c.width = 8;
        }
        if (c.cls == "C") c.width = std::max(c.width, c.text_width);
        types.push_back(file_col_type(dbms, c.cls, c.width, c.scale));
    }
    return types;
}

std::string gen_create(const load_options& o, const std::string& table_sql, int src_dbnum,
                       int target_dbnum, status_text* status, const catalog_rules& rules) {
    std::vector<source_col> src;
    if (o.source == "T" || o.source == "Q") {
        std::string err;
        if (!describe_source(o, src_dbnum, target_dbnum, status, rules, src, err)) return err;
    } else {
        std::string err;
        std::vector<std::string> types = get_file_datatypes(o, target_dbnum, status, err);
        // With no line read there are no columns, and the CREATE TABLE
        // would be empty: the source's own reason instead.
        if (!err.empty() && types.size() <= 1) return "Error: " + err;
        for (size_t k = 1; k < types.size(); ++k)
            src.push_back(source_col{"Column" + std::to_string(k), types[k], true});
    }
    std::vector<std::string> names;
    if (!o.tabcols.empty()) {
        for (const std::string& n : split_load_list(o.tabcols))
            names.push_back(unquote_ident(target_dbnum, n));
    } else {
        for (const source_col& c : src) names.push_back(c.name);
    }
    if (names.empty()) return "";
    std::vector<std::string> specs;
    if (!o.loadcols.empty()) {
        std::string cur;
        for (char ch : o.loadcols + "^") {
            if (ch == '^') {
                specs.push_back(trim_blanks(cur));
                cur.clear();
            } else {
                cur += ch;
            }
        }
    }
    make_unique_names(names);
    std::vector<int> source_of;
    for (size_t j = 0; j < names.size(); ++j)
        source_of.push_back(o.loadcols.empty()
                                ? static_cast<int>(j + 1)
                                : spec_source_column(j < specs.size() ? specs[j] : std::string()));
    // A table source's primary key comes along where its columns do.
    const std::vector<size_t> key =
        o.source == "T"
            ? key_targets(src, source_of, specs, o.loadcols.empty(), conns[target_dbnum].dbms_type)
            : std::vector<size_t>{};
    std::string sql = "create table " + table_sql + "(";
    for (size_t j = 0; j < names.size(); ++j) {
        const int n = source_of[j];
        const bool known = n >= 1 && n <= static_cast<int>(src.size());
        const std::string type = known ? src[static_cast<size_t>(n - 1)].type : "";
        const bool nullable = !known || src[static_cast<size_t>(n - 1)].nullable;
        sql += "\r\n\t" + quote_name(rules.names, target_dbnum, names[j]) + " " +
               (type.empty() ? "varchar(255)" : type) + (nullable ? "" : " Not Null") +
               (j + 1 < names.size() || !key.empty() ? "," : "");
    }
    if (!key.empty()) {
        sql += "\r\n\tprimary key (";
        for (size_t k = 0; k < key.size(); ++k)
            sql += (k ? ", " : "") + quote_name(rules.names, target_dbnum, names[key[k]]);
        sql += ")";
    }
    sql += ")" + tablespace_clause(conns[target_dbnum].dbms_type,
                                   quote_name(rules.names, target_dbnum, trim_blanks(o.tabspace)));
    return sql;
}

}  // namespace vyx
