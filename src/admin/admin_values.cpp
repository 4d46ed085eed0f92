/*
 * Reads an object's values and its sub-object rows by running the queries of its definition, then
 * carries them between the object, its grids and flat text. Each reader expands a query's
 * parameters, runs it, and keeps the last row read so that later conditions and parameters can use
 * it. Sub-object rows travel as text cut by c3 and c4; values are escaped when written and
 * unescaped only after the text is cut. A sub-object needs its passed values set before its
 * queries run. The checks, drop-down lists and cell locking at the end work on the same
 * definitions and grids.
 */
#include "admin/admin_values.h"

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_template.h"
#include "admin/admin_text.h"
#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/keys_odbc.h"
#include "catalog/table_contents.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_scan.h"
#include "core/warn_pending.h"
#include "exec/query_runners.h"
#include "odbc/odbc_state.h"
#include "platform/grid_model.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_scanner.h"
#include "sqltext/type_list.h"

namespace vyx {
namespace {

using namespace adm_marks;

// The bare word counts in any letter case, the form in parentheses only as written here: "null" is
// a null, "(NULL)" is not.
bool null_word(const std::string& v) {
    return iequals(v, "NULL") || v == "(null)";
}

// row: the query row "<Qn.col>" tags read (none: they find no column).
std::string gen(const naming_rules& names, int dbnum, const std::string& t, admobj* obj,
                int query_no = 0, admparm* ctx = nullptr, const adm_row* row = nullptr) {
    // Options not set here keep their defaults, so an expansion through this helper does not tell
    // which column it read. The sub-object reader needs that and fills its own options.
    adm_gen_options o;
    o.query_no = query_no;
    o.ctx_parm = ctx;
    o.row = row;
    return adm_gen(names, dbnum, t, obj, o);
}

// The result has four elements whatever the query holds, with parameter 1 in element 0. The
// callers rely on this when they hand elements 0 to 2 to a catalog call without looking at the
// size.
std::vector<std::string> query_parms_of(const naming_rules& names, int dbnum, const admquery& q,
                                        admobj* against, const adm_row* row) {
    std::vector<std::string> p;
    for (int k = 1; k <= 4; ++k)
        p.push_back(gen(names, dbnum, q.Parms.get(k), against, 0, nullptr, row));
    return p;
}

}  // namespace

// Makes the row that templates read from a result row. Names carry an unused element 0, so four
// names mean three columns. A row shorter than its names is filled up with empty values, which
// keeps values at count + 1 elements for 1-based reading.
adm_row query_row(const adm_result& r, const std::vector<std::string>& row) {
    const size_t n = r.names.empty() ? 0 : r.names.size() - 1;
    adm_row out;
    out.values.assign(n + 1, std::string());
    for (size_t k = 1; k <= n; ++k) out.values[k] = k < row.size() ? row[k] : "";
    out.names = r.names;
    out.count = static_cast<int>(n);
    return out;
}

// Writes a separator byte as esc and its number as a digit, so c3 becomes esc and "3". The escape
// byte itself becomes esc and "5"; without that, a value holding esc and "3" would come back as
// c3.
std::string adm_escape_value(const std::string& value) {
    if (value.find_first_of(std::string("\x01\x02\x03\x04\x05", 5)) == std::string::npos)
        return value;
    std::string out;
    for (char ch : value) {
        // The range covers just the bytes 1 to 5. Bytes above 127 fall outside it whether char is
        // signed or not, so accented and multi-byte text passes unchanged.
        if (ch >= c1 && ch <= esc) {
            out += esc;
            out += static_cast<char>('0' + ch);
        } else {
            out += ch;
        }
    }
    return out;
}

// Call it on a single field only, after the text has been cut: on a whole text it would bring back
// separator bytes that belong to values. An esc without a digit from 1 to 5 behind it, or at the
// very end, stays as it is.
std::string adm_unescape_value(const std::string& value) {
    if (value.find(esc) == std::string::npos) return value;
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == esc && i + 1 < value.size() && value[i + 1] >= '1' && value[i + 1] <= '5') {
            out += static_cast<char>(value[i + 1] - '0');
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Cuts a sub-object text into rows, still escaped; adm_row_fields finishes the work. A c4 after
// the last row adds no row, so "a", c4, "b", c4 gives two rows, as does the same text without its
// last c4. An empty row in the middle is kept, and one empty row at the end is dropped.
std::vector<std::string> adm_rows(const std::string& text) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(c4, start);
        // When no c4 follows, end is npos and the length end - start is still beyond the text, so
        // substr takes all that is left. The other cutting loops here use the same arithmetic.
        rows.push_back(trim_blanks(text.substr(start, end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// Cuts one row at c3 into 0-based fields. Empty fields keep their place: "a", c3, c3, "b" gives
// "a", "" and "b", and an empty row gives one empty field. Fields past max are dropped. Trimming
// comes before unescaping, so it works on the text as stored.
std::vector<std::string> adm_row_fields(const std::string& row, int max) {
    std::vector<std::string> f;
    std::size_t start = 0;
    while (static_cast<int>(f.size()) < max) {
        std::size_t end = row.find(c3, start);
        f.push_back(adm_unescape_value(trim_blanks(row.substr(start, end - start))));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return f;
}

// Answers query texts that begin with "O" from the catalog functions and gives the result the
// shape of a query's. The code is the call without its first letter, so "OPC" asks for "PC", the
// columns of the primary key. An unknown code is no error: it gives a result without columns and
// rows. A failure sets ok to false and puts the message in error.
adm_result adm_get_objvalodbc(const catalog_rules& rules, int dbnum, const std::string& call,
                              const std::string& schema_in, const std::string& table_in,
                              const std::string& name) {
    const naming_rules& names = rules.names;
    adm_result r;
    r.ok = true;
    const std::string code = call.size() > 1 ? call.substr(1) : "";
    std::string schema = schema_in, table = table_in;
    auto heads = [&r](std::initializer_list<const char*> list) {
        r.names.assign(1, "");
        for (const char* n : list) r.names.emplace_back(n);
    };
    // Puts the unused element 0 in front, so that cell n stands under name n as in a row read by
    // SQL.
    auto add = [&r](std::vector<std::string> cells) {
        cells.insert(cells.begin(), "");
        r.rows.push_back(std::move(cells));
    };
    try {
        if (!valid_dbnum(dbnum)) throw std::runtime_error("Invalid connection number");
        const conn_info& c = conns[dbnum];
        if (code == "C") {
            heads({"colname", "type", "length", "scale", "nulls", "default", "remarks"});
            std::string cat;
            sysq_ui ui;
            ui.rules = rules;
            const table_columns columns =
                get_colinfo(dbnum, qualify_name(names, dbnum, schema, table, true), schema, table,
                            cat, "", "", ui, true, false, false, "adm_get_objvalodbc", true);
            for (int i = 1; i <= columns.count(); ++i) {
                const col_info& ci = columns.cols[static_cast<size_t>(i)];
                add({ci.col_name, ci.col_type, std::to_string(ci.col_len),
                     std::to_string(ci.col_scale), ci.col_nulls, ci.col_default, ci.col_remarks});
            }
        } else if (code == "P" || code == "PD") {
            heads({"schema", "tab", "name"});
            // The primary-key catalog function is asked for when the driver
            // offers it.
            primary_key key;
            if (c.has_primarykeys) {
                key = getODBCprimarykey(names, dbnum, schema, table, "", false);
            } else {
                // The columns of the primary index show that a key exists but give no name for it,
                // so the row carries "(unknown)" in the name's place.
                key = getODBCprimaryindex(names, dbnum, schema, table, "", false);
                key.name = "(unknown)";
            }
            // A table without key columns gives a good result with no rows, which the readers
            // treat as nothing found and not as a failure.
            if (!key.cols.empty()) add({schema_in, table_in, key.name});
        } else if (code == "PC") {
            heads({"colname"});
            for (const std::string& col :
                 getODBCprimaryindex(names, dbnum, schema, table, "", false).cols)
                add({col});
        } else if (code == "I" || code == "ID" || code == "IC") {
            const std::vector<idx_rec> indexes = getODBCIndexes(dbnum, schema, table, code != "I");
            if (code == "IC")
                heads({"colname", "asc_desc"});
            else
                heads({"schema", "tab", "ixschema", "ixname", "unique"});
            for (const idx_rec& x : indexes) {
                // MySQL names the index of a primary key PRIMARY. It comes with the key, which the
                // "P" codes read, so it is not listed a second time as an index.
                if (c.dbms_type == "Y" && x.idx_name == "PRIMARY") continue;
                // SQLite's own indexes of keys cannot be created by name.
                if (x.idx_name.rfind("sqlite_autoindex_", 0) == 0) continue;
                // "ID" and "IC" are about one index and compare its name exactly, letter case
                // included; "I" lists them all and ignores the name argument.
                if (code != "I" && x.idx_name != name) continue;
                if (code == "IC") {
                    for (int k = 1; k <= x.idx_col_count; ++k)
                        add({x.idx_cols[static_cast<size_t>(k)].name,
                             x.idx_cols[static_cast<size_t>(k)].order});
                } else {
                    add({schema_in, table_in, x.idx_qualifier, x.idx_name,
                         x.idx_unique == "Y" ? "Unique" : "Non Unique"});
                }
            }
            // A list that has reached the limit cannot be told from one that was cut short, so the
            // call fails instead of passing off a part as the whole. Rows added by then stay in
            // the result, but ok is false.
            if (indexes.size() >= static_cast<size_t>(max_indexes))
                throw std::runtime_error("The table has more than " + std::to_string(max_indexes) +
                                         " indexes, more than can be read");
        } else if (code == "F" || code == "FD" || code == "FC") {
            const std::vector<fk_rec> keys =
                getODBCForeignKeys(names, dbnum, schema, table, "F", code != "F");
            // "FC" without a key name: the column pairs of every key, with the
            // key's name and referenced table after them.
            const bool all_pairs = code == "FC" && name.empty();
            if (code == "FC")
                heads({"col", "fkcol", "cons", "fktab"});
            else
                heads({"schema", "tab", "cons", "tabname", "fkschema", "fktab", "fktabname",
                       "delrule", "updrule"});
            for (const fk_rec& f : keys) {
                if (code != "F" && !all_pairs && f.fk_name != name) continue;
                if (code == "FC") {
                    // Column k of the key is paired with column k of the referenced table, one row
                    // a pair. A key of two columns gives two rows with the same cons value, which
                    // lets a reader of all pairs group them again.
                    for (int k = 1; k <= f.fk_ncols; ++k)
                        add({f.fk_fk_cols[static_cast<size_t>(k)],
                             f.fk_pk_cols[static_cast<size_t>(k)], f.fk_name, f.fk_pk_table});
                } else {
                    add({f.fk_fk_schema, f.fk_fk_table, f.fk_name, f.fk_fk_qualname, f.fk_pk_schema,
                         f.fk_pk_table, f.fk_pk_qualname, f.fk_delete_rule, f.fk_update_rule});
                }
            }
        } else if (code == "V") {
            heads({""});
            add({Get_access_view(dbnum, table_in)});
        } else {
            heads({});
        }
    } catch (const std::exception& e) {
        report_error("adm_get_objvalodbc", e.what(), call);
        r.ok = false;
        r.error = e.what();
    }
    return r;
}

// Works in a fixed order: clear the old values, run the queries, fall back on the passed values
// when no query has text, read the sub-objects, build the summaries and last the full name.
// Sub-objects get parameters expanded from the values just read, and the summaries need the
// sub-objects' rows, so these steps cannot change places. step tells the error report how far the
// work had come.
void adm_get_object_values_obj(const catalog_rules& rules, int dbgroup, int dbnum, admobj* obj,
                               status_text* status, const adm_read_options& opt) {
    if (!obj) return;
    const naming_rules& names = rules.names;
    int step = 2;
    try {
        // Without all_parms, the parameters marked Name_Parm keep the values they came with. The
        // loops that store query values and passed values skip them by the same test.
        for (auto& p : obj->Parameters)
            if (opt.all_parms || !p->Name_Parm) p->value.clear();
        obj->Schema.clear();
        obj->Tname.clear();
        obj->fullname.clear();
        const int schema_no = obj->Schema_Parmno, name_no = obj->Name_Parmno;
        auto status_text = [&](const std::string& title) {
            if (opt.show_status && status)
                status->set_text(opt.prefix + "Getting data for the " + to_lower(title));
        };
        status_text(obj->title);
        // Schema and Tname repeat the values of two parameters, found by their 1-based positions.
        // Storing goes through here so that the copies change together with the parameters.
        auto store = [&](int k, admparm& p, const std::string& v) {
            p.value = v;
            if (opt.set_original) p.Original_Value = v;
            if (k == schema_no) obj->Schema = v;
            if (k == name_no) obj->Tname = v;
        };
        step = 4;
        // The row of the last query read, which later queries' conditions
        // and parameters may name too.
        adm_row current;
        int qn = 0;
        bool any_sql = false;
        for (const auto& q : obj->queries) {
            ++qn;
            const std::string sql = q->get_sql(names, dbnum, dbgroup, false);
            // The first query without text ends the list, and those after it are not run. A query
            // whose condition fails is only passed over. any_sql is set ahead of that condition,
            // so a skipped query still keeps the fallback on passed values from running.
            if (sql.empty()) break;
            any_sql = true;
            if (!q->runif.empty() &&
                !adm_check_cond(gen(names, dbnum, q->runif, obj, 0, nullptr, &current)))
                continue;
            const std::vector<std::string> parms = query_parms_of(names, dbnum, *q, obj, &current);
            if (debug_on)
                write_debug("adm_get_object_values_obj---------->", "Objname=" + obj->objname,
                            "Query=" + std::to_string(qn),
                            "SQL=" + q->Query + "=" + sql.substr(0, 100));
            adm_result r;
            // A capital "O" at the start marks a catalog call, which takes three of the four
            // parameters. Other texts go to the database as SQL with all four.
            if (sql[0] == 'O') {
                r = adm_get_objvalodbc(rules, dbnum, sql, parms[0], parms[1], parms[2]);
            } else {
                r = adm_run_query(dbnum, sql, parms, status, to_lower(q->query_flag) == "notrim");
                if (r.ok && !q->concat.empty()) {
                    // The values of the listed columns of every row joined into one.
                    std::vector<std::string> joined =
                        r.rows.empty() ? std::vector<std::string>(r.names.size()) : r.rows[0];
                    const auto cols = adm_split(q->concat, ",", 50, adm_guard::none, true);
                    for (size_t k = 1; k < r.names.size(); ++k) {
                        bool listed = false;
                        for (const auto& cn : cols)
                            listed = listed || (!cn.empty() && iequals(cn, r.names[k]));
                        if (!listed) continue;
                        std::string v;
                        for (size_t i = 0; i < r.rows.size(); ++i)
                            v += (i ? q->concat_delim : "") + r.rows[i][k];
                        joined[k] = v;
                    }
                    r.rows.assign(1, joined);
                }
            }
            if (!r.ok && status) status->set_text(r.error);
            // A query that fails or finds nothing stores no values, so those of earlier queries
            // stand. The current row is emptied all the same; otherwise a later condition or
            // parameter would read a row that belongs to another query.
            if (!r.ok || r.rows.empty()) {
                current = adm_row{};
                continue;
            }
            // Nulls are cleared before the row is copied for the templates, so a tag gives an
            // empty text and not the word.
            for (auto& row : r.rows)
                for (auto& v : row)
                    if (null_word(v)) v.clear();
            // When a query gives several rows, the parameters below take their values from the
            // last one.
            current = query_row(r, r.rows.back());
            int k = 0;
            for (auto& p : obj->Parameters) {
                ++k;
                if (!opt.all_parms && p->Name_Parm) continue;
                std::string v;
                bool blank = false, unchanged = false;
                // A parameter that does not apply is stored all the same, so that no value from an
                // earlier query stays in it. Parameters of type "c" get "0" and the others an
                // empty text.
                if (!p->ShowIf.empty() && !adm_showif(dbnum, p->ShowIf)) {
                    v = p->parmtype == "c" ? "0" : "";
                } else {
                    adm_gen_options o;
                    o.query_no = qn;
                    o.ctx_parm = p.get();
                    o.row = &current;
                    v = adm_gen_sql_obj(names, dbnum, p->source, obj, blank, unchanged, o);
                    // A source that names another query leaves the value alone.
                    if (p->source.find("<Q") != std::string::npos &&
                        p->source.find("<Q" + std::to_string(qn)) == std::string::npos)
                        continue;
                }
                store(k, *p, v);
            }
        }
        step = 5;
        // No query for this DBMS (a query chosen by [hasschema,...] that a
        // DBMS without schemas lacks) reads as a definition without queries:
        // the passed values still name the object.
        if (!any_sql) {
            int k = 0;
            for (auto& p : obj->Parameters) {
                ++k;
                if (!opt.all_parms && p->Name_Parm) continue;
                const std::string v = gen(names, dbnum, p->source, obj, 0, p.get(), &current);
                // The parameters reached here were cleared at the start, so passing over an empty
                // result leaves them empty, and Schema and Tname are set only by a real value.
                if (v.empty()) continue;
                p->value = v;
                if (k == schema_no) obj->Schema = v;
                if (k == name_no) obj->Tname = v;
            }
        }
        step = 6;
        for (const auto& s : obj->SubObjects) {
            // A sub-object left out of the comparison is emptied and not just skipped, so that
            // rows from an earlier read do not remain in it.
            if (opt.compare_only && !s->compare_this) {
                s->flattened_object.clear();
                continue;
            }
            if (!s->subobj) {
                // The message ends the loop over the sub-objects, and those after this one keep
                // the text they had. The summaries and the full name are still built.
                msgbox("adm_get_object_values_obj: no definition for " + s->obj_name);
                break;
            }
            // These templates use the object's new values, and the read below expands the
            // sub-object's query parameters against the sub-object, so the values must be passed
            // first.
            for (int k = 1; k <= 4; ++k)
                s->subobj->ObjParms.set(
                    k, gen(names, dbnum, s->pass_parm.get(k), obj, 0, nullptr, &current));
            status_text(s->subobj->title);
            s->flattened_object =
                adm_get_subobj_from_dbs(rules, dbgroup, dbnum, s->subobj.get(), status);
        }
        step = 7;
        // The query loop expanded these sources before the sub-objects were read. Their values are
        // replaced now that flattened_object holds the rows of this read.
        for (auto& p : obj->Parameters)
            if (adm_ifind(p->source, "$fn(subobj") != std::string::npos)
                p->value = adm_subobj_summary(obj, p->source);
        obj->fullname = qualify_name(names, dbnum, obj->Schema, obj->Tname, true);
    } catch (const std::exception& e) {
        report_error("adm_get_object_values_obj at line " + std::to_string(step), e.what());
    }
}

// Each query fills one slot of text, with c3 between fields and c4 after rows. When a later query
// supplied parameter values the slots are merged; otherwise the first slot is the result. Without
// queries the caller gets a plain notice, and after an exception an empty text.
std::string adm_get_subobj_from_dbs(const catalog_rules& rules, int dbgroup, int dbnum, admobj* sub,
                                    status_text* status) {
    if (!sub || sub->queries.empty()) return "Data not available";
    const naming_rules& names = rules.names;
    try {
        // source_qno remembers how a parameter gets its value: 0 means not yet known, a number
        // above 0 names the query whose column is read directly, and -1 asks for a full expansion
        // in each row. It starts afresh in each read, because what was learned holds only for the
        // queries run then.
        for (auto& p : sub->Parameters) p->source_qno = 0;
        std::vector<std::string> slots;
        int base_rows = 0;
        bool merge = false;
        // The row read last, which later queries' conditions and parameters
        // may name too.
        adm_row current;
        int qn = 0;
        for (const auto& q : sub->queries) {
            ++qn;
            std::string slot;
            int rows = 0;
            const std::string sql = q->get_sql(names, dbnum, dbgroup, false);
            const std::vector<std::string> parms = query_parms_of(names, dbnum, *q, sub, &current);
            bool shown = true;
            // The condition is expanded against the parent object, while the query's parameters
            // come from the sub-object. Both can use the row read last.
            if (!sql.empty() && !q->runif.empty() &&
                !adm_check_cond(gen(names, dbnum, q->runif, sub->ParentObj, 0, nullptr, &current)))
                shown = false;
            if (!sql.empty() && shown) {
                adm_result r = sql[0] == 'O' ? adm_get_objvalodbc(rules, dbnum, sql, parms[0],
                                                                  parms[1], parms[2])
                                             : adm_run_query(dbnum, sql, parms, status);
                // A failure travels in place of the rows, as a text ended by c4, so it reads as a
                // single row. The test on the start of the message keeps the prefix from being put
                // there twice.
                if (!r.ok) {
                    const std::string failed = r.error.rfind("Query failed with: ", 0) == 0
                                                   ? r.error
                                                   : "Query failed with: " + r.error;
                    return failed + std::string(1, c4);
                }
                const std::string flag = to_lower(q->query_flag);
                for (const auto& row : r.rows) {
                    ++rows;
                    current = query_row(r, row);
                    // The names are taken from the first column of the first row, between the
                    // first "(" and the next ")". From "create index i on t (a, b)" come the two
                    // entries "a" and "b". Without both parentheses the slot stays empty.
                    if (flag == "postindex") {
                        const std::string v = row.size() > 1 ? row[1] : "";
                        const std::size_t a = v.find('('),
                                          b = a == std::string::npos ? a : v.find(')', a);
                        if (a != std::string::npos && b != std::string::npos) {
                            const std::string inner =
                                replace_all(v.substr(a + 1, b - a - 1), " ", "");
                            int n = 0;
                            const auto names =
                                adm_split(inner, ",", 1000, adm_guard::none, false, &n);
                            for (int i = 1; i <= n; ++i)
                                slot += adm_escape_value(names[static_cast<size_t>(i)]) +
                                        std::string(1, c4);
                        }
                        break;
                    }
                    if (flag == "checks") {
                        // SQLite lists no table's checks in its catalog: they
                        // are read from the CREATE TABLE statement it keeps
                        // (the row's first column), one entry a clause.
                        const std::string v = row.size() > 1 ? row[1] : "";
                        for (const std::string& cond : sql_check_conditions(v, dialect_of(dbnum)))
                            slot += adm_escape_value(cond) + std::string(1, c4);
                        break;
                    }
                    // The first row is cut into entries of as many columns as the number after
                    // "split" says, with 1 as the least. With "split2" the row a, asc, b, desc,
                    // NULL, NULL gives the entries "a","asc" and "b","desc"; the third group is
                    // dropped because its first value is null.
                    if (flag.rfind("split", 0) == 0) {
                        int n = static_cast<int>(adm_round(adm_number(flag.substr(5))));
                        if (n < 1) n = 1;
                        for (size_t g = 1; g < row.size(); g += static_cast<size_t>(n)) {
                            if (row[g].empty() || null_word(row[g])) continue;
                            std::string e;
                            // Columns the row no longer has are written as empty fields, so that
                            // each entry has the same number of fields.
                            for (size_t k = g; k < g + static_cast<size_t>(n); ++k) {
                                const std::string v =
                                    k < row.size() && !null_word(row[k]) ? row[k] : "";
                                e += (k > g ? std::string(1, c3) : "") + adm_escape_value(v);
                            }
                            slot += e + std::string(1, c4);
                        }
                        break;
                    }
                    std::string entry;
                    int k = 0;
                    for (auto& p : sub->Parameters) {
                        ++k;
                        std::string v;
                        // The short way for a source known to be a single column tag: the value
                        // comes straight from the row. No expansion takes place, so clearing a
                        // null and applying the format have to be done here.
                        if (p->source_qno == qn && p->source_colno > 0) {
                            v = static_cast<size_t>(p->source_colno) < row.size()
                                    ? row[static_cast<size_t>(p->source_colno)]
                                    : "";
                            if (null_word(v)) v.clear();
                            if (!p->source_func.empty())
                                v = adm_format(names, dbnum, v, p->source_func, p.get());
                        } else {
                            adm_qref ref;
                            adm_gen_options o;
                            o.query_no = qn;
                            o.ctx_parm = p.get();
                            o.row = &current;
                            o.qref = &ref;
                            v = adm_gen(names, dbnum, p->source, sub, o);
                            // Learned once, at the parameter's first expansion. A source that is
                            // one tag and nothing else, such as "<Q1.name>", can be read directly
                            // from then on. Text around the tag or a second tag means the source
                            // must be expanded for each row. A tag whose column was not found has
                            // column 0, which also keeps it off the short way.
                            if (p->source_qno == 0) {
                                const std::string& s = p->source;
                                if (!s.empty() && s.front() == '<' && s.back() == '>' &&
                                    std::count(s.begin(), s.end(), '<') == 1 && ref.qno > 0) {
                                    p->source_qno = ref.qno;
                                    p->source_colno = ref.colno;
                                    p->source_func = ref.format;
                                } else {
                                    p->source_qno = -1;
                                }
                            }
                        }
                        // A merge is worth doing only when a query after the first supplied a
                        // value; if none did, the first slot already holds the whole result.
                        if (qn > 1 && !v.empty()) merge = true;
                        entry += (k > 1 ? std::string(1, c3) : "") + adm_escape_value(v);
                    }
                    slot += entry + std::string(1, c4);
                }
            }
            // Queries without text or with a failed condition add an empty slot too, so slot 0
            // remains the first query's. base_rows is the row count of the first query that gave
            // rows.
            slots.push_back(slot);
            if (base_rows == 0) base_rows = rows;
        }
        if (merge) return adm_merge_query_rows(slots, sub->parm_count(), base_rows);
        return slots.empty() ? "" : slots[0];
    } catch (const std::exception& e) {
        report_error("adm_get_subobj_from_dbs", e.what());
        return "";
    }
}

// Lays the slots over one another, row by row in order of position and not by a key. The first
// slot sets its fields, and later ones overwrite only where they have a value: "a", c3, c4 and c3,
// "b", c4 become "a", c3, "b", c4. Rows past base_rows are dropped. Fields are moved without
// unescaping, so they must not be escaped again on the way out.
std::string adm_merge_query_rows(const std::vector<std::string>& slots, int parm_count,
                                 int base_rows) {
    if (base_rows == 0 || parm_count == 0) return "";
    std::vector<std::vector<std::string>> m(static_cast<size_t>(base_rows),
                                            std::vector<std::string>(20));
    for (size_t i = 0; i < slots.size(); ++i) {
        std::vector<std::string> rows;
        std::size_t start = 0;
        for (int j = 0; j < base_rows; ++j) {
            // A start beyond the text marks a slot that has run out. Its remaining rows read as
            // empty and so overwrite nothing.
            std::size_t end =
                start <= slots[i].size() ? slots[i].find(c4, start) : std::string::npos;
            rows.push_back(
                start <= slots[i].size() ? trim_blanks(slots[i].substr(start, end - start)) : "");
            start = end == std::string::npos ? slots[i].size() + 1 : end + 1;
        }
        for (int j = 0; j < base_rows; ++j) {
            std::vector<std::string> f;
            std::size_t s = 0;
            const std::string& row = rows[static_cast<size_t>(j)];
            // A row of the table has 20 fields. The limit keeps k within it; fields after the
            // twentieth are dropped here, and the result is held to the same number.
            while (f.size() < 20) {
                std::size_t e = row.find(c3, s);
                f.push_back(trim_blanks(row.substr(s, e - s)));
                if (e == std::string::npos) break;
                s = e + 1;
            }
            for (size_t k = 0; k < f.size(); ++k)
                if (i == 0 || !f[k].empty()) m[static_cast<size_t>(j)][k] = f[k];
        }
    }
    std::string out;
    const int n = std::min(parm_count, 20);
    for (const auto& row : m) {
        for (int k = 0; k < n; ++k)
            out += (k ? std::string(1, c3) : "") + row[static_cast<size_t>(k)];
        out += c4;
    }
    return out;
}

// Brings an object back to its defaults, or only empties it with no_defaults. Defaults are
// expanded in parameter order, while the parameters further on are still empty. Value and
// Original_Value start out equal.
void adm_get_obj_def(const naming_rules& names, int dbnum, admobj* obj, bool no_defaults) {
    if (!obj) return;
    try {
        for (auto& p : obj->Parameters) {
            p->value.clear();
            p->Original_Value.clear();
        }
        obj->Schema.clear();
        obj->Tname.clear();
        obj->fullname.clear();
        for (auto& s : obj->SubObjects) s->flattened_object.clear();
        if (no_defaults) return;
        int k = 0;
        for (auto& p : obj->Parameters) {
            ++k;
            if (p->DefaultVal.empty()) continue;
            p->value = p->Original_Value = gen(names, dbnum, p->DefaultVal, obj);
            if (k == obj->Schema_Parmno) obj->Schema = p->value;
            if (k == obj->Name_Parmno) obj->Tname = p->value;
        }
        obj->fullname = qualify_name(names, dbnum, obj->Schema, obj->Tname, false);
    } catch (const std::exception& e) {
        report_error("adm_get_obj_def", e.what());
    }
}

// Changes the caller's text and also returns it. The last "order by" counts, in any letter case:
// "select a from t order by a" with "where b = 1" becomes "select a from t where b = 1 order by
// a". Without one, the clause goes to the end.
std::string insert_before_order_by(std::string& sql, const std::string& clause) {
    const std::size_t p = to_lower(sql).rfind("order by");
    if (p == std::string::npos)
        sql = sql + " " + clause;
    else
        sql = sql.substr(0, p) + clause + " " + sql.substr(p);
    return sql;
}

// Fills ObjParms 1 to 5. When the definition has no Parms, the first five passed values go over in
// order. Otherwise each item of Parms is a small template: "(<schema>,<name_id>)" puts pass[0] in
// the first, pass[4] in the second, and empties the other three.
void adm_pass_parms(admobj* obj, const adm_pass_values& pass) {
    if (!obj) return;
    if (obj->Parms.empty()) {
        for (int k = 1; k <= 5; ++k) obj->ObjParms.set(k, pass[static_cast<size_t>(k - 1)]);
        return;
    }
    // The place of a tag in this table is the index of its value in pass, so the table and the
    // order of the passed values must change together.
    static const char* tags[] = {"<schema>",  "<name>", "<fullname>", "<schema_id>",
                                 "<name_id>", "<sql>",  "<dbs>",      "<name_id2>"};
    const auto items = adm_split(adm_strip_parens(obj->Parms), ",", 5, adm_guard::none, true);
    for (int k = 1; k <= 5; ++k) {
        // One pass over the item: a passed value is never searched again.
        const std::string& t = items[static_cast<size_t>(k)];
        std::string out;
        for (std::size_t i = 0; i < t.size();) {
            bool hit = false;
            // Tags are compared with their closing ">", so "<name>" does not match the start of
            // "<name_id>", and their order in the table does not decide the match. A "<" that
            // begins no known tag is copied as plain text.
            for (size_t j = 0; j < 8 && !hit; ++j) {
                const std::string tag = tags[j];
                if (t.compare(i, tag.size(), tag) == 0) {
                    out += pass[j];
                    i += tag.size();
                    hit = true;
                }
            }
            if (!hit) out += t[i++];
        }
        obj->ObjParms.set(k, out);
    }
}

// Differs from adm_pass_parms only for a definition without Parms: the first two values are passed
// and the other three cleared, so nothing stays there from an earlier object.
void adm_set_objparms(admobj* obj, const adm_pass_values& values) {
    if (!obj) return;
    if (obj->Parms.empty()) {
        obj->ObjParms.set(1, values[0]);
        obj->ObjParms.set(2, values[1]);
        for (int k = 3; k <= 5; ++k) obj->ObjParms.set(k, "");
        return;
    }
    adm_pass_parms(obj, values);
}

// Spreads one sub-object row over the parameters. A short row empties the parameters it does not
// reach, so that values of the row before cannot show through. Schema, Tname and fullname are not
// touched.
void adm_set_parm_values(const std::string& entry, admobj* obj) {
    if (!obj || obj->parm_count() == 0) return;
    const auto f = adm_row_fields(entry, obj->parm_count());
    for (int k = 1; k <= obj->parm_count(); ++k)
        obj->parm(k).value =
            static_cast<size_t>(k) <= f.size() ? f[static_cast<size_t>(k - 1)] : "";
}

// Original_Value and the sub-objects' texts stay as they are; adm_get_obj_def clears those as
// well.
void adm_clear_obj_values(admobj* obj) {
    if (!obj) return;
    for (auto& p : obj->Parameters) p->value.clear();
    obj->Schema.clear();
    obj->Tname.clear();
    obj->fullname.clear();
}

void adm_fill_objparms(admobj* obj, const std::array<std::string, 5>& values) {
    if (!obj) return;
    for (int k = 1; k <= 5; ++k) obj->ObjParms.set(k, values[static_cast<size_t>(k - 1)]);
}

void adm_default_warning(int dbnum) {
    // The flag goes down only after the message was shown. A connection that has its own tables
    // leaves the flag up, so that a later connection on the default file can still bring the
    // warning.
    if (!warn_pending[warn_default_admin] || !valid_dbnum(dbnum)) return;
    const int g = conns[dbnum].profile_group;
    if (g < 1 || g > adm_max_groups || !adm_tables(g).uses_default_file) return;
    msgbox("Warning: the Admin component of VYX has not been configured for your database (" +
           conns[dbnum].dbms_name +
           ")\r\nVYX will assume your database conforms to default SQL syntax; some functions "
           "may not work successfully.");
    warn_pending[warn_default_admin] = false;
}

platform::grid_colour get_enabled_colour(bool enabled) {
    return enabled ? platform::grid_colour::rgb(255, 255, 255)
                   : platform::grid_colour::sys(platform::system_colour::button_face);
}

// One matching pattern of the at most five is enough. "=", "<>" and a bare word compare text
// without regard to letter case, "*" looks for contained text, and the other operators compare
// numbers. The value "12" against "<5,>=10" fails the first and passes the second. An empty value
// matches nothing, not even "<>x".
bool adm_value_matches(const std::string& value, const std::string& patterns) {
    if (value.empty() || patterns.empty()) return false;
    int n = 0;
    const auto list = adm_split(patterns, ",", 5, adm_guard::none, true, &n);
    for (int i = 1; i <= n; ++i) {
        const std::string& p = list[static_cast<size_t>(i)];
        auto rest = [&p](size_t k) { return trim_blanks(p.substr(k)); };
        const double v = adm_number(value);
        // The two-character operators have to be tested before ">" and "<"; otherwise ">=10" would
        // be taken as ">" with the operand "=10".
        if (p.rfind("=", 0) == 0) {
            if (iequals(value, rest(1))) return true;
        } else if (p.rfind(">=", 0) == 0) {
            if (v >= adm_number(rest(2))) return true;
        } else if (p.rfind("<=", 0) == 0) {
            if (v <= adm_number(rest(2))) return true;
        } else if (p.rfind("<>", 0) == 0) {
            if (!iequals(value, rest(2))) return true;
        } else if (p.rfind(">", 0) == 0) {
            if (v > adm_number(rest(1))) return true;
        } else if (p.rfind("<", 0) == 0) {
            if (v < adm_number(rest(1))) return true;
        } else if (p.rfind("*", 0) == 0) {
            if (adm_ifind(value, rest(1)) != std::string::npos) return true;
        } else if (iequals(value, p))
            return true;
    }
    return false;
}

std::string adm_expand_public(const std::string& text) {
    std::string out = text;
    std::size_t p = 0;
    while ((p = adm_ifind(out, "PUBLIC*", p)) != std::string::npos) {
        out.replace(p, 7, "PUBLIC AT ALL LOCATIONS");
        // Seven characters were replaced by 23, so the search goes on right behind the inserted
        // text.
        p += 23;
    }
    return out;
}

// Carries an object over to the definition of another connection. Parameters are looked up by id,
// with their position passed along, and one without a counterpart becomes empty. Sub-objects are
// paired by name, the first pair with a definition on both sides being used. An unpaired target
// sub-object ends up empty.
void adm_copy_entry(const naming_rules& names, int from_dbnum, int to_dbnum, admobj* from,
                    admobj* to) {
    if (!from || !to) return;
    try {
        // A DBMS without schemas names the object alone: the source's schema
        // would name a database there, or nothing.
        const bool target_has_schemas =
            valid_dbnum(to_dbnum) && !conns[to_dbnum].schema_term.empty();
        int k = 0;
        for (auto& p : to->Parameters) {
            ++k;
            const int s = adm_find_parm(from, p->id, k);
            p->value = s ? from->parm(s).value : "";
            if (p->Special_Type == "s" && !target_has_schemas) p->value.clear();
            if (p->Special_Type == "s") to->Schema = p->value;
            if (p->Special_Type == "n") to->Tname = p->value;
        }
        to->fullname = qualify_name(names, to_dbnum, to->Schema, to->Tname, true, "", false, true);
        const int g1 = valid_dbnum(from_dbnum) ? conns[from_dbnum].profile_group : 0;
        const int g2 = valid_dbnum(to_dbnum) ? conns[to_dbnum].profile_group : 0;
        for (auto& ts : to->SubObjects) {
            ts->flattened_object.clear();
            for (auto& fs : from->SubObjects) {
                if (!iequals(fs->obj_name, ts->obj_name) || !fs->subobj || !ts->subobj) continue;
                std::string out;
                for (const auto& row : adm_rows(fs->flattened_object)) {
                    // The source definition's own parameters serve as the work area for each row,
                    // so after the copy they hold the last row and not what they held before. The
                    // target's sub-object parameters are used the same way.
                    adm_set_parm_values(row, fs->subobj.get());
                    std::string e;
                    int i = 0;
                    for (auto& tp : ts->subobj->Parameters) {
                        ++i;
                        const int m = adm_find_parm(fs->subobj.get(), tp->id, i);
                        std::string v = m ? fs->subobj->parm(m).value : "";
                        // Type names differ between profile groups, so only a parameter called
                        // "type" is converted, and only when the two groups are not the same.
                        if (iequals(tp->parmname, "type") && g1 != g2)
                            v = convert_datatype(g1, g2, v);
                        tp->value = v;
                        e += (i > 1 ? std::string(1, c3) : "") + adm_escape_value(v);
                    }
                    out += e + std::string(1, c4);
                }
                ts->flattened_object = out;
                break;
            }
        }
    } catch (const std::exception& e) {
        report_error("adm_copy_entry", e.what());
    }
}

namespace {

// The DBMS type codes whose index names are unique within their table
// only: MySQL and MariaDB, SQL Server, Sybase.
bool index_names_per_table(int dbnum) {
    if (!valid_dbnum(dbnum)) return false;
    const std::string& code = conns[dbnum].dbms_type;
    for (const char* c : {"Y", "M", "E", "S"})
        if (code == c) return true;
    return false;
}

}  // namespace

// Indexes of two tables may share a name where names are unique within a table, and would collide
// on other targets. The table's name is therefore put in front: "ix1" on "orders" becomes
// "orders_ix1". A name that already has the prefix stays, so a second call changes nothing. Tname
// and fullname follow the new name.
void adm_index_name_for_target(const naming_rules& names, int from_dbnum, int to_dbnum,
                               admobj* index) {
    if (!index || !index_names_per_table(from_dbnum) || index_names_per_table(to_dbnum)) return;
    admparm* table = nullptr;
    admparm* name = nullptr;
    for (auto& p : index->Parameters) {
        if (p->Special_Type == "p" && !table) table = p.get();
        if (p->Special_Type == "n" && !name) name = p.get();
    }
    if (!table || !name || table->value.empty() || name->value.empty()) return;
    const std::string prefix = table->value + "_";
    if (name->value.rfind(prefix, 0) == 0) return;
    name->value = prefix + name->value;
    index->Tname = name->value;
    index->fullname =
        qualify_name(names, to_dbnum, index->Schema, index->Tname, true, "", false, true);
}

// The grid model's column 0 is its row-header column: parameter p is shown
// in column p.
std::string adm_grid_cell(const platform::grid_model& grid, int row, int p) {
    if (p < 1 || p > grid.col_count()) return "";
    std::string v(grid.cell(row, p));
    // Check boxes can hold a tick as "1", "-1" or "True". Other contents, an empty cell included,
    // read as "N", so a check box in an existing column does not come out empty.
    if (grid.column(p).kind == platform::cell_kind::check_box)
        v = (v == "1" || v == "-1" || iequals(v, "True")) ? "Y" : "N";
    return v;
}

namespace {

// The line a sub-object grid keeps for typing a new row: no state and no
// value yet. It is no row of the object.
bool is_new_row_line(const platform::grid_model& grid, int row) {
    // Rows filled from text get a tag such as "new" or "existing", so an empty row of that kind is
    // kept. The cells are read raw because adm_grid_cell would give "N" for an empty check box,
    // and the line would never look unused.
    if (!grid.row_tag(row).empty()) return false;
    for (int c = 1; c <= grid.col_count(); ++c)
        if (!trim_blanks(std::string(grid.cell(row, c))).empty()) return false;
    return true;
}

}  // namespace

// Puts separators between rows and between fields but not after the last ones; adm_rows reads the
// text with or without an ending c4. The number of columns is the smaller of the grid's and the
// definition's.
std::string grid_export(const platform::grid_model* grid, const admobj* def,
                        const std::string& field_sep, const std::string& row_sep) {
    if (!grid || !def) return "";
    const int n = std::min(grid->col_count(), def->parm_count());
    std::string out;
    bool first = true;
    for (int r = 1; r <= grid->row_count(); ++r) {
        if (is_new_row_line(*grid, r)) continue;
        if (!first) out += row_sep;
        first = false;
        for (int p = 1; p <= n; ++p) {
            // A parameter that is not enabled is written as an empty field and not left out, so
            // the fields after it keep their positions.
            const std::string v = def->parm(p).Is_Enabled ? adm_grid_cell(*grid, r, p) : "";
            out += adm_escape_value(v);
            if (p < n) out += field_sep;
        }
    }
    return out;
}

// Writes the parameter values, then Schema, Tname and fullname, each ended by c1, so two
// parameters make five items. Behind them come the grids' rows, each grid's text introduced by c2.
// unflatten_entry reads this layout back, so a change in the order here needs the same change
// there.
std::string flatten_entry(const admobj* obj) {
    if (!obj) return "";
    std::string out;
    for (const auto& p : obj->Parameters) out += adm_escape_value(p->value) + c1;
    out += adm_escape_value(obj->Schema) + c1 + adm_escape_value(obj->Tname) + c1 +
           adm_escape_value(obj->fullname) + c1;
    for (const auto& s : obj->SubObjects) {
        if (!s->sg || !s->subobj) continue;
        out += c2 + grid_export(s->sg, s->subobj.get(), std::string(1, c3), std::string(1, c4));
    }
    return out;
}

// Replaces all rows of the grid. Field 0 goes to column 1, since column 0 is the row header, and
// fields beyond the last column are dropped. Row tags are not set here: the callers tag the rows
// afterwards, without which an empty row would count as the line for typing a new one.
void adm_load_grid(platform::grid_model& grid, const std::string& text) {
    grid.set_row_count(0);
    for (const auto& row : adm_rows(text)) {
        const int r = grid.add_row();
        const auto f = adm_row_fields(row, 1000);
        for (size_t k = 0; k < f.size(); ++k) {
            const int col = static_cast<int>(k) + 1;
            if (col <= grid.col_count()) grid.set_cell(r, col, f[k]);
        }
    }
}

// Cuts at c2 first, then the first piece at c1, and unescapes only the single items. Separator
// bytes inside values are still escaped at that time and cannot be mistaken for real ones. With
// to_grids the rows go into the grids tagged "new"; otherwise the text is kept for a later
// adm_popsub.
void unflatten_entry(admobj* obj, const std::string& entry, bool to_grids) {
    if (!obj) return;
    try {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        while (true) {
            std::size_t end = entry.find(c2, start);
            pieces.push_back(trim_blanks(entry.substr(start, end - start)));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        const int n = obj->parm_count();
        std::vector<std::string> items;
        start = 0;
        // The loop above runs at least once, so there is a first piece even for an empty entry.
        // Such an entry clears the parameters and the three names.
        const std::string& first = pieces[0];
        // The last item has a c1 behind it too, so cutting on would give one more empty item; the
        // limit stops before it. An entry with too few items is filled up by the resize below.
        while (static_cast<int>(items.size()) < n + 3) {
            std::size_t end = first.find(c1, start);
            items.push_back(adm_unescape_value(first.substr(start, end - start)));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        items.resize(static_cast<size_t>(n + 3));
        for (int k = 1; k <= n; ++k) obj->parm(k).value = items[static_cast<size_t>(k - 1)];
        obj->Schema = items[static_cast<size_t>(n)];
        obj->Tname = items[static_cast<size_t>(n + 1)];
        obj->fullname = items[static_cast<size_t>(n + 2)];
        size_t piece = 1;
        for (auto& s : obj->SubObjects) {
            const std::string text = piece < pieces.size() ? pieces[piece] : "";
            ++piece;
            if (to_grids) {
                if (!s->sg) continue;
                adm_load_grid(*s->sg, text);
                for (int r = 1; r <= s->sg->row_count(); ++r) s->sg->set_row_tag(r, "new");
            } else {
                s->flattened_object = text;
            }
        }
    } catch (const std::exception& e) {
        report_error("unflatten_entry", e.what(), entry);
    }
}

// Shows the stored sub-object texts in their grids. The passed values are expanded first, also for
// a sub-object that has no grid.
void adm_popsub(const naming_rules& names, int dbnum, admobj* obj, const std::string& mode) {
    if (!obj) return;
    for (auto& s : obj->SubObjects) {
        if (!s->subobj) continue;
        for (int k = 1; k <= 4; ++k)
            s->subobj->ObjParms.set(k, gen(names, dbnum, s->pass_parm.get(k), obj));
        if (!s->sg) continue;
        adm_load_grid(*s->sg, replace_all(s->flattened_object, std::string(1, '\0'), ""));
        for (int r = 1; r <= s->sg->row_count(); ++r) {
            s->sg->set_row_hidden(r, false);
            // The tag must be set before adm_set_ro_one is called, because that function reads it
            // to tell a new row from an existing one when it locks the cells.
            s->sg->set_row_tag(r, mode == "redef" ? "new" : "existing");
            if (mode == "redef" || mode == "alt")
                adm_set_ro_one(names, dbnum, mode, s->sg, s->subobj.get(), r);
        }
    }
}

// The way back from adm_popsub: the grids' present rows replace the stored texts. A sub-object
// without a grid or definition keeps the text it has.
void adm_flat(admobj* obj) {
    if (!obj) return;
    for (auto& s : obj->SubObjects)
        if (s->sg && s->subobj)
            s->flattened_object =
                grid_export(s->sg, s->subobj.get(), std::string(1, c3), std::string(1, c4));
}

// Makes the short text for a source such as "$fn(subobj,ind,1)": the second item is the kind, the
// third the 1-based number of the sub-object. A number of 0 means the first sub-object, and one
// out of range gives an empty text. Kind "ind" turns the rows "a","asc" and "b","desc" into
// "+a-b".
std::string adm_subobj_summary(const admobj* obj, const std::string& source) {
    const std::size_t p = adm_ifind(source, "subobj");
    if (!obj || p == std::string::npos) return "";
    std::string t = source.substr(p);
    const std::size_t close = t.find(')', 1);
    if (close != std::string::npos) t = t.substr(0, close);
    const auto items = adm_split(t, ",", 3, adm_guard::none, true);
    const std::string kind = items[2];
    int n = static_cast<int>(adm_round(adm_number(items[3])));
    if (n == 0) n = 1;
    if (n < 1 || n > static_cast<int>(obj->SubObjects.size())) return "";
    std::string s;
    for (const auto& row :
         adm_rows(obj->SubObjects[static_cast<size_t>(n - 1)]->flattened_object)) {
        auto f = adm_row_fields(row, 10);
        // Short rows are filled up to ten fields, so that the first two can be read without a
        // check.
        f.resize(10);
        const std::string q = to_lower(f[1]);
        if (kind == "ind") {
            // Included columns are no part of the index key. "ind" leaves them out, and "inc"
            // lists them and nothing else.
            if (q == "include") continue;
            s += (q == "asc" ? "+" : "-") + f[0];
        } else if (kind == "fk") {
            s += (s.empty() ? "" : "+") + f[1];
        } else if (kind == "list") {
            s += (s.empty() ? "" : ", ") + f[0];
        } else if (kind == "inc") {
            if (q != "include") continue;
            s += (s.empty() ? "" : "+") + f[0];
        } else {
            s += (s.empty() ? "" : "+") + f[0];
        }
    }
    return s;
}

namespace {

bool missing(const std::string& v) {
    return trim_blanks(v).empty();
}

// Empty text and "n/a" pass, since a missing value is for the mandatory check to find. One size
// letter at the end is allowed, so "10M" is tested as "10".
bool numeric_value_text(const std::string& v) {
    std::string t = trim_blanks(v);
    if (t.empty() || t == "n/a") return true;
    const char last = t.back();
    if (last == 'M' || last == 'K' || last == 'G' || last == 'm' || last == 'k' || last == 'g')
        t.pop_back();
    return is_numeric_text(t);
}

// No names give an empty text, which tells the callers that the check was passed. The heading
// therefore never appears alone.
std::string checked(const std::string& head, const std::vector<std::string>& names) {
    if (names.empty()) return "";
    std::string out = head;
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
    return out;
}

const std::string mand_head = "You must supply a value for the following parameters: ";
const std::string num_head = "The following parameters are not numeric: ";

}  // namespace

// The message names all mandatory parameters that are blank, while pos gets the number of the
// first one only, or 0 when none is. Parameters that are not displayed are passed over, as the
// user could not fill them in.
std::string check_mand(const admobj* obj, int& pos) {
    pos = 0;
    if (!obj) return "";
    std::vector<std::string> names;
    for (int k = 1; k <= obj->parm_count(); ++k) {
        const admparm& p = obj->parm(k);
        if (!p.is_displayed || !p.mand || !missing(p.value)) continue;
        if (pos == 0) pos = k;
        names.push_back(p.parmname);
    }
    return checked(mand_head, names);
}

// Only displayed parameters of datatype "n" are looked at. pos again gets the first failing
// parameter's number, counted from 1.
std::string check_num(const admobj* obj, int& pos) {
    pos = 0;
    if (!obj) return "";
    std::vector<std::string> names;
    for (int k = 1; k <= obj->parm_count(); ++k) {
        const admparm& p = obj->parm(k);
        if (p.datatype != "n" || !p.is_displayed || numeric_value_text(p.value)) continue;
        if (pos == 0) pos = k;
        names.push_back(p.parmname);
    }
    return checked(num_head, names);
}

namespace {

// A check of a grid's current row. A check that cannot run reports and
// fails: the row is not let through unchecked.
std::string check_grid(const platform::grid_model* grid, const admobj* def, int& pos, bool mand,
                       const char* label) {
    pos = 0;
    if (!grid || !def) {
        const std::string msg = std::string(label) + ": the definition of the grid is missing";
        report_error(label, msg);
        return msg;
    }
    const int row = grid->current_row();
    // Without a current row there is nothing to check, and that counts as passed.
    if (row < 1 || row > grid->row_count()) return "";
    std::vector<std::string> names;
    for (int c = 1; c <= grid->col_count(); ++c) {
        const platform::grid_column& col = grid->column(c);
        if (col.hidden) continue;
        // A column's key holds the number of its parameter, so grid columns need not follow the
        // definition's order. Columns with another kind of key, or a number the definition does
        // not have, are left unchecked.
        const std::string key = trim_blanks(col.key);
        if (!is_numeric_text(key)) continue;
        const int n = static_cast<int>(adm_round(adm_number(key)));
        if (!def->ParmOK(n)) continue;
        const admparm& p = def->parm(n);
        const std::string v(grid->cell(row, c));
        if (mand ? (p.mand && missing(v)) : (p.datatype == "n" && !numeric_value_text(v))) {
            // pos is a grid column here, where check_mand and check_num give a parameter number.
            if (pos == 0) pos = c;
            names.push_back(p.parmname);
        }
    }
    return checked(mand ? mand_head : num_head, names);
}

}  // namespace

std::string check_mand_gr(const platform::grid_model* grid, const admobj* def, int& pos) {
    return check_grid(grid, def, pos, true, "check_mand_gr");
}

std::string check_num_gr(const platform::grid_model* grid, const admobj* def, int& pos) {
    return check_grid(grid, def, pos, false, "check_num_gr");
}

// Tests the text it is given and not the one in the cell, so it can be called before a new value
// is stored. A hidden column, or one without a parameter, passes.
std::string check_num_cell(const platform::grid_model& grid, const admobj* def, int col,
                           const std::string& value) {
    if (!def || col < 1 || col > grid.col_count() || grid.column(col).hidden) return "";
    const std::string key = trim_blanks(grid.column(col).key);
    if (!is_numeric_text(key)) return "";
    const int n = static_cast<int>(adm_round(adm_number(key)));
    if (!def->ParmOK(n)) return "";
    const admparm& p = def->parm(n);
    if (p.datatype != "n" || numeric_value_text(value)) return "";
    return checked(num_head, {p.parmname});
}

}  // namespace vyx

namespace vyx {

// Takes apart the query reference of a drop-down list. From "<Q12.2(a),more>" come further "more",
// the first parameter "a", column 2 and query number 12. The parts are cut off from the back, so
// each later search sees only what is left. An sql that stays empty means there is no such query.
adm_combo_query admin_split_query(int dbgroup, const std::string& spec) {
    adm_combo_query q;
    try {
        if (spec.size() < 2) return q;
        std::string work = spec.substr(2);
        if (!work.empty() && work.back() == '>') work.pop_back();
        const std::size_t comma = find_unquoted(work, 1, ",", false, true);
        if (comma > 0) {
            // comma counts from 1, so used as a 0-based offset it points right behind the comma,
            // and comma - 1 is the length of the text before it.
            q.further = work.substr(comma);
            work = work.substr(0, comma - 1);
        }
        const std::size_t open = work.find('(');
        if (open != std::string::npos) {
            std::string inner = work.substr(open + 1);
            if (!inner.empty() && inner.back() == ')') inner.pop_back();
            const auto items = adm_split(inner, ",", 5, adm_guard::none, true);
            for (int k = 0; k < 3; ++k) q.parm[k] = items[static_cast<size_t>(k + 1)];
            work = work.substr(0, open);
        }
        long long n = 0;
        const std::size_t dot = work.find('.');
        if (dot != std::string::npos) {
            q.column = static_cast<int>(adm_round(adm_number(work.substr(dot + 1))));
            n = adm_round(adm_number(work.substr(0, dot)));
        } else {
            n = adm_round(adm_number(work));
        }
        // A reference without a column, such as "<Q12>", reads the first one.
        if (q.column == 0) q.column = 1;
        if (n < 1) return q;
        if (spec[1] == 'Q' && n <= adm_max_queries) {
            const adm_group_tables& t = adm_tables(dbgroup);
            // A user's query takes the place of the main query with the same number.
            q.sql = t.user_queries[static_cast<size_t>(n)];
            if (q.sql.empty()) q.sql = t.main_queries[static_cast<size_t>(n)];
        } else if (spec[1] == 'S' && n <= max_prof_queries && dbgroup >= 1 &&
                   dbgroup <= adm_max_groups) {
            q.sql = prof_queries[static_cast<size_t>(dbgroup)][static_cast<size_t>(n)].sql;
        }
    } catch (const std::exception& e) {
        report_error("admin_split_query", e.what(), spec);
    }
    return q;
}

// Fills a list from a query when spec begins with "<", or from the parameter's own values when it
// begins with "(". The list is emptied before anything else, so an empty spec, an unknown query or
// a failure leaves it empty and not with the entries of another parameter.
void adm_load_combo(const naming_rules& names, int dbnum, int dbgroup, const list_target& list,
                    const std::string& spec, status_text* status, admobj* obj, admparm* parm,
                    std::vector<std::string>* ext_values, const std::string& name) {
    if (list.clear) list.clear();
    if (spec.empty()) return;
    try {
        if (status) status->set_text("Getting drop-down data for " + name);
        if (spec[0] == '<') {
            const adm_combo_query q = admin_split_query(dbgroup, spec);
            if (q.sql.empty()) return;
            std::vector<std::string> parms;
            for (const auto& t : q.parm)
                parms.push_back(t.empty() ? "" : adm_gen(names, dbnum, t, obj));
            write_debug("adm_load_combo", "---------->", spec, q.sql);
            const adm_result r = adm_run_query(dbnum, q.sql, parms, status);
            if (!r.ok) {
                msgbox("Error loading drop-down list \r\n" + r.error);
                report_error("admin_load_combo", "");
                return;
            }
            if (status) status->set_text("Getting drop-down data for " + name);
            if (ext_values) ext_values->clear();
            for (const auto& row : r.rows) {
                // A value read from the database is shown as it stands: it
                // is never expanded as a template (a stored "$fn(...)" would
                // otherwise run).
                const std::string item = static_cast<size_t>(q.column) < row.size()
                                             ? row[static_cast<size_t>(q.column)]
                                             : "";
                if (list.add) list.add(item);
                // One value is added for each item, empty when the row has no second column, so
                // that an index into the list also fits ext_values.
                if (ext_values) ext_values->push_back(row.size() > 2 ? row[2] : "");
            }
            return;
        }
        if (spec[0] == '(' && parm)
            for (int i = 1; i <= parm->num_datavals && i <= 20; ++i)
                if (list.add) list.add(parm->dataval_array_dispval.get(i));
    } catch (const std::exception& e) {
        report_error("admin_load_combo", e.what());
    }
}

}  // namespace vyx

namespace vyx {

// Decides for each cell of one row whether it may be edited. In mode "alt" an existing row starts
// from Can_Alter, then the Enabled condition is tried, then Alt_Enabled. Each test runs only while
// the ones before it allow the cell, so a condition can narrow the permission but not widen it.
// Cells that no test applied to keep the read-only state they had.
void adm_set_ro_one(const naming_rules& names, int dbnum, const std::string& mode,
                    platform::grid_model* grid, admobj* def, int row) {
    if (!grid || !def) return;
    try {
        const std::string tag(grid->row_tag(row));
        const bool is_new = tag == "new";
        // The conditions are expanded against the definition, so the row's cells are copied into
        // its parameters first. Column b is taken as parameter b.
        if (def->Has_Enabler)
            for (int b = 1; b <= def->parm_count() && b <= grid->col_count(); ++b)
                def->parm(b).value = std::string(grid->cell(row, b));
        for (int c = 1; c <= grid->col_count(); ++c) {
            if (!def->ParmOK(c)) continue;
            admparm& p = def->parm(c);
            bool allowed = true, enabled = true, evaluated = false;
            if (mode == "alt" && !is_new) {
                allowed = p.Can_Alter;
                evaluated = true;
            }
            if (allowed && def->Has_Enabler && !p.Enabled.empty()) {
                allowed = enabled = adm_check_cond(adm_gen(names, dbnum, p.Enabled, def));
                evaluated = true;
            }
            if (mode == "alt" && allowed && def->Has_Enabler && !is_new && !p.Alt_Enabled.empty()) {
                allowed = enabled = adm_check_cond(adm_gen(names, dbnum, p.Alt_Enabled, def));
                evaluated = true;
            }
            if (evaluated) {
                grid->set_cell_read_only(row, c, !allowed);
                if (mode == "alt")
                    grid->set_cell_style(row, c,
                                         !allowed                   ? "ro"
                                         : (tag == "alt" || is_new) ? "alt"
                                                                    : "Normal");
            }
            // Only a failed condition turns this off, not Can_Alter. grid_export writes a disabled
            // parameter as empty, and a value that merely cannot be altered must still be written
            // out.
            p.Is_Enabled = enabled;
        }
    } catch (const std::exception& e) {
        report_error("adm_set_ro_one", e.what());
    }
}

}  // namespace vyx
