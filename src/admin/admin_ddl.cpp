/*
 * Builds SQL from admin object definitions along three paths. One reads an object from the catalog
 * and writes its DDL, then repeats this for each row of its related objects by recursion. Another
 * turns edited grids into create, alter and drop statements, going back and forth between an
 * object and its related grids. The third folds catalog privilege rows into one entry per key,
 * then fills a grid or writes grants, and later compares the edited cells with the loaded ones.
 * Definition objects are working storage: parameter values are overwritten before each expansion,
 * so a statement must be expanded before the next row is loaded.
 */
#include "admin/admin_ddl.h"

#include <map>
#include <memory>

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "admin/admin_template.h"
#include "admin/admin_text.h"
#include "admin/admin_values.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/host.h"
#include "core/plural_text.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/odbc_state.h"
#include "platform/grid_model.h"
#include "sqltext/ident_quote.h"

namespace vyx {
namespace {

using namespace adm_marks;

std::string replace_chr(const std::string& text, char c, const std::string& with) {
    return replace_all(text, std::string(1, c), with);
}

// A related object that makes no statement for the target (a SQLite key,
// which lives in its table's statement) adds no empty lines either.
void add_to(std::string& target, const std::string& text) {
    if (text.empty()) return;
    if (!target.empty()) target += crlf + crlf;
    target += text;
}

}  // namespace

// Breaks lines longer than max_len at blanks that lie outside quotes and dollar-quoted bodies, so
// no literal gains a line break. The quote state is declared outside the line loop because a
// literal or function body may span several lines.
std::string adm_short_lines(const std::string& text, std::size_t max_len) {
    std::string out;
    char quote = 0;          // ' or " while inside one
    std::string dollar_tag;  // "$tag$" while inside a dollar-quoted body
    std::size_t start = 0;
    // The comparison includes text.size() so that text ending in a newline gets one more pass with
    // an empty last line; that pass leaves through the break and the final newline is kept.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        std::string line = text.substr(start, last ? std::string::npos : end - start);
        // The carriage return is taken off before measuring and put back with the newline, so each
        // original line keeps its own ending. Only the added breaks are always crlf.
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.pop_back();
        // Blanks where the line may be cut, the quote state carried along.
        std::vector<std::size_t> breaks;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char ch = line[i];
            if (!dollar_tag.empty()) {
                if (line.compare(i, dollar_tag.size(), dollar_tag) == 0) {
                    i += dollar_tag.size() - 1;
                    dollar_tag.clear();
                }
                continue;
            }
            if (quote) {
                // A doubled quote inside a literal closes it and opens it again at the next
                // character, so the blanks after it still count as quoted.
                if (ch == quote) quote = 0;
                continue;
            }
            if (ch == '\'' || ch == '"') {
                quote = ch;
            } else if (ch == '$') {
                // Looks for the second dollar sign of an opening tag: $$ and $body$ both qualify.
                // Without one on the same line, as in $1, the dollar sign is ordinary text and
                // scanning goes on right after it.
                std::size_t j = i + 1;
                while (j < line.size() &&
                       (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_'))
                    ++j;
                if (j < line.size() && line[j] == '$') {
                    dollar_tag = line.substr(i, j - i + 1);
                    i = j;
                }
            } else if (ch == ' ') {
                breaks.push_back(i);
            }
        }
        std::size_t from = 0;
        std::string piece_out;
        // With max_len 10, "select a, b from t" has blanks at 6, 9, 11 and 16. The last one within
        // reach is 9, so the first piece is "select a,". The next starts at 10, and its 8
        // characters fit.
        while (line.size() - from > max_len) {
            std::size_t cut = std::string::npos;
            for (std::size_t b : breaks)
                if (b > from && b - from <= max_len) cut = b;
            // Nothing fits within max_len, so the first blank after it is used and the piece comes
            // out too long. If there is no blank at all, the rest of the line stays whole.
            if (cut == std::string::npos)
                for (std::size_t b : breaks)
                    if (b > from) {
                        cut = b;
                        break;
                    }
            if (cut == std::string::npos) break;
            piece_out += line.substr(from, cut - from) + crlf;
            // The blank at the cut is dropped, since the line break takes its place as the
            // separator.
            from = cut + 1;
        }
        piece_out += line.substr(from);
        out += piece_out;
        if (last) break;
        out += cr ? crlf : "\n";
        start = end + 1;
    }
    return out;
}

// Gives a three-line heading with the object's expanded caption between two rows of dashes. There
// is no line break after the last row, so callers add their own; a null object or one with
// No_Comments set gives an empty string.
std::string adm_comment_lines(const naming_rules& names, int dbnum, admobj* obj,
                              const std::string& prefix, const std::string& suffix) {
    if (!obj || obj->No_Comments) return "";
    const std::string dashes(50, '-');
    std::string caption = adm_gen(names, dbnum, obj->Caption, obj);
    return dashes + crlf + "-- " + prefix + caption + (suffix.empty() ? "" : " " + suffix) + crlf +
           dashes;
}

// Lists the related objects of obj as one packed string: each value ends with c1 and each row with
// a zero byte. adm_gen_ddl_obj unpacks it by the same two marks, so both sides must change
// together. rows and cols are zeroed first and stay so on the early returns.
std::string adm_get_relobject_list2_obj(const catalog_rules& rules, int dbnum, int dbgroup,
                                        admobj* obj, admrelobj* rel, long& rows, int& cols,
                                        status_text* status) {
    const naming_rules& names = rules.names;
    rows = 0;
    cols = 0;
    if (!obj || !rel) return "";
    const std::string sql = adm_get_sql2(names, dbnum, dbgroup, rel->get_list_queryno);
    if (sql.empty()) return "";
    std::vector<std::string> parms;
    for (int k = 1; k <= 4; ++k)
        parms.push_back(adm_gen(names, dbnum, rel->get_list_parm.get(k), obj));
    // A text that begins with a capital O is not run as a query but handed to adm_get_objvalodbc,
    // which gets only the first three of the four expanded parameters.
    const adm_result r = sql[0] == 'O'
                             ? adm_get_objvalodbc(rules, dbnum, sql, parms[0], parms[1], parms[2])
                             : adm_run_query(dbnum, sql, parms, status);
    std::string out;
    for (const auto& row : r.rows) {
        // Values are counted from 1 in a result row, so slot 0 is left out here and is subtracted
        // from the column count below.
        for (size_t k = 1; k < row.size(); ++k) out += row[k] + std::string(1, c1);
        out += '\0';
    }
    rows = static_cast<long>(r.rows.size());
    cols = r.names.empty() ? 0 : static_cast<int>(r.names.size()) - 1;
    write_debug("adm_get_rel_list2", "RelObj=" + rel->obj_name, " Rows=" + std::to_string(rows),
                "Sql=" + sql.substr(0, 50));
    return out;
}

// Writes the DDL of one object: its own statements, then its grants, then its related objects
// through a recursive call for each listed row. Values are read with the source connection, while
// the object's statements are expanded from the target's definition. If the stop flag is already
// set or a definition is not found, the result is empty.
adm_ddl_result adm_gen_ddl_obj(const adm_ddl_request& in) {
    const naming_rules& names = in.rules.names;
    adm_ddl_result res;
    if (in.stop && *in.stop) return res;
    std::string term = in.ddl_terminator;
    // A terminator on a line of its own would run the commented-out DROP
    // (or, for "/", the statement before it again): it is commented out too.
    const std::size_t word = term.find_first_not_of("\r\n ");
    // Strips leading blanks and line breaks to see the terminator word itself. For "\r\ngo" word
    // is 2 and bare is "go", so drop_term becomes "\r\n--go"; a plain ";" is used unchanged.
    const std::string bare = word == std::string::npos ? "" : term.substr(word);
    const std::string drop_term =
        iequals(bare, "go") || bare == "/" ? term.substr(0, word) + "--" + bare : term;
    // The default is filled in after drop_term is derived, so an empty terminator leaves the
    // commented-out DROP without one while real statements end in a semicolon.
    if (term.empty()) term = ";";
    admobj* obj = in.obj;
    // Owns the definition when the caller passed none. Recursive calls pass the relation's own
    // object instead, which this function uses but does not own.
    std::unique_ptr<admobj> built;
    if (!obj) {
        int action = in.action_no;
        if (action == 0) action = adm_get_act_for_obj(in.dbnum, in.dbgroup, in.objtype);
        if (action == 0) {
            msgbox("VYX admin component cannot find definition of object " + in.objtype);
            return res;
        }
        built = std::make_unique<admobj>();
        if (!built->get_parms(in.dbgroup, in.dbnum, action)) {
            msgbox("VYX admin component cannot find definition of object " + in.objtype);
            return res;
        }
        obj = built.get();
    }
    // The same related object serves every row of its list, so its key parameters are set anew on
    // each call before the catalog is read.
    adm_fill_objparms(obj, {in.pass[0], in.pass[1], in.pass[2], in.pass[3], ""});
    const int target_dbnum = in.target_dbnum == 0 ? in.dbnum : in.target_dbnum;
    admobj* target = obj;
    std::unique_ptr<admobj> target_built;
    int target_group = in.dbgroup;
    // A target in another profile group has its own definition of the object type, so a second
    // object is built from that group's tables, which are loaded first. Within one group, target
    // and obj are the same object and nothing is copied.
    if (valid_dbnum(target_dbnum) && valid_dbnum(in.dbnum) &&
        conns[target_dbnum].profile_group != conns[in.dbnum].profile_group) {
        target_group = conns[target_dbnum].profile_group;
        adm_ensure_loaded(target_dbnum);
        const int a = adm_get_act_for_obj(target_dbnum, target_group, in.objtype);
        target_built = std::make_unique<admobj>();
        if (a == 0 || !target_built->get_parms(target_group, target_dbnum, a)) {
            msgbox("VYX admin component cannot find definition of object " + in.objtype +
                   " in database " + conns[target_dbnum].conn_name);
            return res;
        }
        target = target_built.get();
    }
    write_debug("adm_gen_ddl", "ObjName=" + obj->objname, "Parms=" + in.pass[0] + " " + in.pass[1]);
    adm_read_options ro;
    ro.set_original = false;
    ro.show_status = true;
    ro.prefix = in.status_prefix;
    adm_get_object_values_obj(in.rules, in.dbgroup, in.dbnum, obj, in.status, ro);
    // Copying has to follow the catalog read above, because until then obj does not hold the
    // values of the object asked for.
    if (target != obj) {
        adm_copy_entry(names, in.dbnum, target_dbnum, obj, target);
        if (in.objtype == "index") adm_index_name_for_target(names, in.dbnum, target_dbnum, target);
    }
    std::string text;
    auto wrap = [&in](const std::string& t) { return in.short_lines ? adm_short_lines(t, 70) : t; };
    if (in.with_own_ddl) {
        text = wrap(adm_comment_lines(names, in.dbnum, target, "Create ", ""));
        if (!text.empty()) text += crlf;
        if (in.with_drop) {
            const std::string d = adm_gen(names, target_dbnum, target->DelSQL, target);
            if (!d.empty()) text += "--" + d + drop_term + crlf;
        }
        // Fills genned_sql of the sub-objects for the target before the object's own templates are
        // expanded in the loop below.
        adm_gen_ddl_subobject_obj(names, target_dbnum, target_group, target);
        for (const auto& s : target->sql) {
            const std::string t =
                adm_gen(names, target_dbnum,
                        adm_get_sql_obj(names, target_group, s->sqlddl, target), target);
            // One statement per piece; empty pieces (an optional part left
            // out) make none.
            for (const auto& piece : adm_split(t, std::string(1, c4), 1000, adm_guard::none, true))
                if (!piece.empty()) text += wrap(piece) + term + crlf;
        }
        // Takes off the last line break. The two that add_to puts between statements then leave
        // exactly one blank line.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, crlf) == 0)
            text.resize(text.size() - 2);
    }
    // Grants come from obj, the source definition and connection, even when the statements above
    // were made for another target.
    if (target->Auth_ObjId && (in.with_auth || in.all_related)) {
        if (in.status)
            in.status->set_text(in.status_prefix + "Getting authorities for the " +
                                to_lower(obj->title));
        // Each grant in the returned text ends with c1, the last one included, so replacing c1
        // with the terminator and a line break finishes every statement.
        const std::string grants = adm_gen_auth_grants(names, in.dbnum, in.dbgroup, obj, in.status);
        if (!grants.empty()) {
            text += crlf + crlf +
                    adm_comment_lines(names, in.dbnum, obj->Auth_ObjId.get(), "", obj->fullname) +
                    crlf + wrap(replace_chr(grants, c1, term + crlf));
        }
    }
    // Relations marked gen_ddl_for_this are always followed and the others only with all_related.
    // Parent relations are left out, which keeps the recursion from climbing back to the object it
    // came from.
    for (const auto& rel : obj->RelObjects) {
        if (!(rel->gen_ddl_for_this || in.all_related) || rel->is_parent) continue;
        const adm_group_tables& t = adm_tables(in.dbgroup);
        // Under the default definition file, foreign keys are skipped for a connection that does
        // not report primary keys.
        if (t.uses_default_file && rel->obj_name == "fk" && valid_dbnum(in.dbnum) &&
            !conns[in.dbnum].has_primarykeys)
            continue;
        if (in.status && rel->relobj)
            in.status->set_text(in.status_prefix + "Getting list of " +
                                adm_plural(rel->relobj->title));
        long rows = 0;
        int cols = 0;
        const std::string list = adm_get_relobject_list2_obj(in.rules, in.dbnum, in.dbgroup, obj,
                                                             rel.get(), rows, cols, in.status);
        std::size_t start = 0;
        long r = 0;
        while (start < list.size()) {
            const std::size_t end = list.find('\0', start);
            const std::string row = list.substr(start, end - start);
            start = end == std::string::npos ? list.size() : end + 1;
            ++r;
            std::vector<std::string> vals;
            std::size_t s = 0;
            // At most ten values of a row are unpacked, so a pass_col above 10 finds nothing and
            // passes an empty string.
            while (vals.size() < 10) {
                std::size_t e = row.find(c1, s);
                if (e == std::string::npos) break;
                vals.push_back(row.substr(s, e - s));
                s = e + 1;
            }
            adm_ddl_request sub;
            sub.dbnum = in.dbnum;
            sub.dbgroup = in.dbgroup;
            sub.objtype = rel->obj_name;
            sub.action_no = rel->obj_action_number;
            sub.obj = rel->relobj.get();
            sub.ddl_terminator = term;
            // pass_col counts columns from 1: with pass_col 2 for the first parameter, pass[0]
            // gets vals[1]. Zero or a column beyond the row gives an empty parameter.
            for (int k = 1; k <= 4; ++k) {
                const int col = rel->pass_col.get(k);
                sub.pass[k - 1] = col >= 1 && static_cast<size_t>(col) <= vals.size()
                                      ? vals[static_cast<size_t>(col - 1)]
                                      : "";
            }
            sub.status = in.status;
            sub.with_drop = in.with_drop;
            // all_related reaches one level down, while full_related carries on through every
            // level. With only all_related set, a table brings all its indexes, but an index
            // brings only the relations marked gen_ddl_for_this.
            sub.full_related = sub.all_related = in.full_related;
            sub.status_prefix = in.status_prefix;
            sub.target_dbnum = target_dbnum;
            sub.short_lines = in.short_lines;
            sub.rules = in.rules;
            sub.stop = in.stop;
            const adm_ddl_result rr = adm_gen_ddl_obj(sub);
            // Foreign keys, views and triggers can be kept apart from the main text, so that a
            // caller handling several objects can run them once the tables they refer to exist.
            if (rel->obj_name == "fk" && in.fk_at_end)
                add_to(res.fk_ddl, rr.text);
            else if (rel->obj_name == "view" && in.view_at_end)
                add_to(res.view_ddl, rr.text);
            else if (rel->obj_name == "trigger" && in.trigger_at_end)
                add_to(res.trigger_ddl, rr.text);
            else
                add_to(text, rr.text);
            // An abort leaves both loops, yet the text collected so far is still returned.
            if (abort_flag) break;
        }
        if (abort_flag) break;
    }
    res.text = text;
    return res;
}

// Expands each sub-object's templates once per row and joins the results with c1 into genned_sql.
// The rows come from flattened_object, so that must be current before the call.
void adm_gen_ddl_subobject_obj(const naming_rules& names, int dbnum, int dbgroup, admobj* obj) {
    if (!obj) return;
    for (auto& s : obj->SubObjects) {
        // Cleared before the check for a missing sub-object, so text from an earlier object cannot
        // stay behind.
        for (int k = 1; k <= 10; ++k) s->genned_sql.set(k, "");
        for (auto& rows : s->genned_rows) rows.clear();
        if (!s->subobj) continue;
        admobj* sub = s->subobj.get();
        // The parent's values are expanded into the sub-object's parameters once, before its rows
        // are read.
        for (int k = 1; k <= 4; ++k)
            sub->ObjParms.set(k, adm_gen(names, dbnum, s->pass_parm.get(k), obj));
        std::vector<std::string> texts;
        for (size_t k = 0; k < sub->sql.size() && k < 10; ++k) texts.emplace_back();
        const std::vector<std::string> rows = adm_rows(s->flattened_object);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            adm_set_parm_values(rows[r], sub);
            for (size_t k = 0; k < texts.size(); ++k) {
                // Parent tags (<p.name>) are read through the sub-object's
                // ParentObj in the same single pass.
                std::string t = adm_gen(
                    names, dbnum, adm_get_sql_obj(names, dbgroup, sub->sql[k]->sql, sub), sub);
                adm_do_colpos(t);
                if (t.empty()) continue;
                if (!texts[k].empty()) texts[k] += c1;
                texts[k] += t;
                // Records which row made each piece, since empty pieces are dropped. If the second
                // of three rows yields nothing, the text holds two pieces and genned_rows holds 0
                // and 2.
                s->genned_rows[k].push_back(r);
            }
        }
        for (size_t k = 0; k < texts.size() && k < 5; ++k)
            s->genned_sql.set(static_cast<int>(k) + 1, texts[k]);
        write_debug("adm_gen_ddl_subobject", "Obj=" + s->obj_name,
                    "SQL=" + (texts.empty() ? std::string() : texts[0].substr(0, 200)));
    }
}

// Appends the statements that create or redefine obj from its current values, in run order:
// optional drop, sub-object clauses inside the main statements, grants, then related grids.
// Returns the missing mandatory parameters when collect_missing is set, otherwise an empty string;
// the statements are added in either case.
std::string adm_gen_ddl_fromgrid(const naming_rules& names, std::vector<genned_sql>& stmts,
                                 int dbnum, int dbgroup, admobj* obj, bool with_comments,
                                 bool drop_first, bool set_parent_name, const std::string& mode,
                                 status_text* status, const std::string& kind, long ref_no,
                                 int row_no, int col_no, bool collect_missing, bool force_replace) {
    if (!obj) return "";
    std::vector<std::string> templates;
    for (const auto& s : obj->sql) {
        // Only the first ten templates are used; an eleventh is reported and generation goes on
        // with those ten.
        if (templates.size() == 10) {
            report_error("adm_gen_ddl_fromgrid", "More than 10 SQL templates", obj->objname);
            break;
        }
        templates.push_back(
            adm_get_sql_obj(names, dbgroup, mode == "redef" ? s->sqlredef : s->sql, obj));
    }
    const bool create_or_replace = obj->UseCreateReplace && obj->objname != "Table";
    // No drop is written when the statement replaces the object in place, or when the first
    // template starts with "alt", because an ALTER needs the object to exist.
    if (drop_first && !create_or_replace && !obj->DelSQL.empty() &&
        !(templates.size() && iequals(templates[0].substr(0, 3), "alt"))) {
        if (with_comments)
            adm_sqlline(stmts, adm_comment_lines(names, dbnum, obj, "Drop ", ""), "c", 0, 0, 0);
        adm_sqlline(stmts,
                    adm_gen(names, dbnum, adm_get_sql_obj(names, dbgroup, obj->DelSQL, obj), obj),
                    "d", 0, 0, 0);
    }
    // Comes before adm_gen_ddl_subobject_obj, which takes its rows from each sub-object's
    // flattened_object.
    adm_flat(obj);
    if (mode != "oth" && with_comments)
        adm_sqlline(stmts, adm_comment_lines(names, dbnum, obj, "Create ", ""), "c", 0, 0, 0);
    adm_gen_ddl_subobject_obj(names, dbnum, dbgroup, obj);
    for (const auto& t : templates) {
        std::string s = adm_gen(names, dbnum, t, obj);
        // Rewrites only the first "create" found, whose length is the 6 below: "create view v"
        // becomes "Create or Replace view v". A statement without the word is left as it is.
        if ((mode == "redef" && create_or_replace) || force_replace) {
            const std::size_t p = adm_ifind(s, "create");
            if (p != std::string::npos) s.replace(p, 6, "Create or Replace");
        }
        adm_sqlline(stmts, s, kind, ref_no, row_no, col_no);
    }
    // Dropping an object loses its grants, so a redefinition that does not replace in place issues
    // them again. They can be read here because the drop has only been collected, not run.
    if (mode == "redef" && !create_or_replace && obj->Auth_ObjId) {
        const std::string grants = adm_gen_auth_grants(names, dbnum, dbgroup, obj, status);
        if (!grants.empty()) {
            if (with_comments)
                adm_sqlline(stmts, adm_comment_lines(names, dbnum, obj->Auth_ObjId.get(), "", ""),
                            "c", 0, 0, 0);
            // Statements inside one entry are separated by c4, the mark adm_gen_ddl_obj also
            // splits on, so the c1 endings are converted.
            adm_sqlline(stmts, replace_chr(grants, c1, std::string(1, c4)), "g", 0, 0, 0);
        }
    }
    std::string missing;
    if (collect_missing)
        for (const auto& p : obj->Parameters)
            if (p->mand && p->is_displayed && p->value.empty())
                missing += obj->title + " " + obj->fullname + ": " + p->parmname + crlf;
    // Related objects are numbered from 1, and the number goes into each statement as the
    // reference back to its grid.
    long index = 0;
    for (auto& rel : obj->RelObjects) {
        const std::string m =
            adm_gen_ddl_relobject(names, stmts, dbnum, dbgroup, rel.get(), ++index, with_comments,
                                  set_parent_name, status, "", collect_missing);
        if (collect_missing) missing += m;
    }
    return collect_missing ? missing : "";
}

// Builds the statements for altering an existing object: one for each changed parameter, then the
// edited sub-object rows, then the related grids. It clears stmts first, unlike the other
// generators here, which append.
void adm_gen_ddl_fg_alt(const naming_rules& names, std::vector<genned_sql>& stmts, int dbnum,
                        int dbgroup, admobj* obj, bool with_comments, bool set_parent_name,
                        status_text* status) {
    stmts.clear();
    if (!obj) return;
    // The common start of the ALTER statement, expanded once and put wherever a parameter's
    // template has the <altsql> tag.
    const std::string head = adm_gen(names, dbnum, obj->AltSQL, obj);
    int k = 0;
    for (const auto& p : obj->Parameters) {
        // Counted before the check for a change, so the reference is the parameter's position: if
        // only the third changed, its statement carries 3.
        ++k;
        if (!p->changed) continue;
        const std::string t =
            replace_all(adm_get_sql_obj(names, dbgroup, p->Alter_SQL, obj), "<altsql>", head);
        adm_sqlline(stmts, adm_gen(names, dbnum, t, obj), "p", k, 0, 0);
    }
    int n = 0;
    for (auto& s : obj->SubObjects) {
        ++n;
        if (s->subobj && s->sg)
            adm_gen_ddl_subobject(names, stmts, dbnum, dbgroup, s->sg, s->subobj.get(), n);
    }
    long index = 0;
    for (auto& rel : obj->RelObjects)
        adm_gen_ddl_relobject(names, stmts, dbnum, dbgroup, rel.get(), ++index, with_comments,
                              set_parent_name, status, "", false);
}

// Goes through a related object's grid and acts on the row tag: "deleted" rows give the delete
// statement, "new" rows go through adm_gen_ddl_fromgrid, and other tags and hidden rows give
// nothing. New rows recurse into their own related objects that way.
std::string adm_gen_ddl_relobject(const naming_rules& names, std::vector<genned_sql>& stmts,
                                  int dbnum, int dbgroup, admrelobj* rel, long list_index,
                                  bool with_comments, bool set_parent_name, status_text* status,
                                  const std::string& mode, bool collect_missing) {
    if (!rel || !rel->sg || !rel->relobj) return "";
    platform::grid_model& g = *rel->sg;
    admobj* ro = rel->relobj.get();
    std::string out;
    for (int r = 1; r <= g.row_count(); ++r) {
        if (g.row_hidden(r)) continue;
        // The last column holds the whole entry in flattened form. Each row is unpacked into the
        // one shared object, replacing the values of the row before.
        unflatten_entry(ro, std::string(g.cell(r, g.col_count())), true);
        // A definition with a schema parameter of its own names the table
        // apart from its schema.
        if (set_parent_name && ro->ParentObj)
            for (auto& p : ro->Parameters)
                if (p->Special_Type == "p")
                    p->value =
                        ro->Schema_Parmno > 0 ? ro->ParentObj->Tname : ro->ParentObj->fullname;
        const std::string status_word(g.row_tag(r));
        if (status_word == "deleted") {
            // Without a delete template the user gets a message and the remaining rows are still
            // handled.
            if (ro->DelSQL.empty()) {
                msgbox("delete-sql not defined for " + ro->objname);
                continue;
            }
            adm_sqlline(stmts, adm_gen(names, dbnum, ro->DelSQL, ro), "r", list_index, r, 0);
        } else if (status_word == "new") {
            const std::string m = adm_gen_ddl_fromgrid(
                names, stmts, dbnum, dbgroup, ro, with_comments, false, set_parent_name, mode,
                status, "r", list_index, r, 0, collect_missing, false);
            if (collect_missing) out += m;
        }
    }
    return out;
}

// Writes the statements for a sub-object grid edited in place, such as added, dropped or altered
// rows. Each is tagged with the sub-object number n and the row, and for an altered cell also the
// column.
void adm_gen_ddl_subobject(const naming_rules& names, std::vector<genned_sql>& stmts, int dbnum,
                           int dbgroup, platform::grid_model* grid, admobj* sub, int n) {
    if (!grid || !sub) return;
    const std::string head = adm_gen(names, dbnum, sub->AltSQL, sub);
    for (int r = 1; r <= grid->row_count(); ++r) {
        const std::string st(grid->row_tag(r));
        if (st == "existing" || grid->row_hidden(r)) continue;
        // Grid column p feeds parameter p, so the column order must match the parameter order.
        // Deleted rows are loaded too, because the delete template needs their values.
        for (int p = 1; p <= grid->col_count(); ++p)
            if (sub->ParmOK(p)) sub->parm(p).value = adm_grid_cell(*grid, r, p);
        if (st == "new") {
            for (int k = 1; k <= 2; ++k) {
                const std::string t = adm_get_sql_obj(names, dbgroup, sub->AddSQL.get(k), sub);
                if (t.empty()) continue;
                std::string s = adm_gen(names, dbnum, t, sub);
                adm_do_colpos(s);
                adm_sqlline(stmts, s, "s", n, r, 0);
            }
        } else if (st == "deleted") {
            adm_sqlline(stmts, adm_gen(names, dbnum, sub->DelSQL, sub), "s", n, r, 0);
        } else if (st == "alt") {
            // Each altered cell makes a statement of its own: two cells tagged "alt" in one row
            // give two statements with the same row and different columns.
            for (int p = 1; p <= grid->col_count(); ++p) {
                if (!sub->ParmOK(p) || grid->cell_tag(r, p) != "alt") continue;
                const std::string t = replace_all(
                    adm_get_sql_obj(names, dbgroup, sub->parm(p).Alter_SQL, sub), "<altsql>", head);
                adm_sqlline(stmts, adm_gen(names, dbnum, t, sub), "s", n, r, p);
            }
        }
    }
}

namespace {

// Describes how an authority query's rows map to parameters. Parameter numbers count from 1 and
// stay in ascending order, and the lists of privilege values used below run parallel to
// auth_parms.
struct auth_layout {
    bool row_per_auth = false;
    int name_col = 3, grant_col = 3;
    std::vector<int> auth_parms;  // parameter numbers of the authorities
    std::vector<int> key_parms;   // parameter numbers of the keys ("an" included)
};

// Reads the layout from Auth_Flags. The digits after "alt" give the name and grant columns:
// "alt45" means one row per privilege, its name in column 4 and its grant option in column 5.
// Missing digits leave both at 3.
auth_layout layout_of(const admobj* auth) {
    auth_layout l;
    const std::string& f = auth->Auth_Flags;
    if (f.rfind("alt", 0) == 0) {
        l.row_per_auth = true;
        if (f.size() > 3 && f[3] >= '1' && f[3] <= '9') l.name_col = f[3] - '0';
        if (f.size() > 4 && f[4] >= '1' && f[4] <= '9') l.grant_col = f[4] - '0';
    }
    for (int k = 1; k <= auth->parm_count(); ++k) {
        if (auth->parm(k).Special_Type == "a")
            l.auth_parms.push_back(k);
        else
            l.key_parms.push_back(k);
    }
    // Thrown rather than returned; adm_pop_grid_auth catches it and reports the error.
    if (l.auth_parms.size() > 30 || l.key_parms.size() > 5)
        throw std::runtime_error("More than 30 authorities or 5 key columns");
    return l;
}

// Joins the lower-case names of the privileges whose value equals want. values needs one element
// for each entry of auth_parms.
std::string privileges_with(const admobj* auth, const auth_layout& l,
                            const std::vector<std::string>& values, const std::string& want) {
    std::string list;
    for (size_t i = 0; i < l.auth_parms.size(); ++i)
        if (values[i] == want)
            list += (list.empty() ? "" : ",") + to_lower(auth->parm(l.auth_parms[i]).parmname);
    return list;
}

// One grantee or object: a grid row, or its GRANT statements. Key values
// are kept per parameter, so an "an" parameter before a key moves nothing.
void emit_auth(const naming_rules& names, int dbnum, platform::grid_model* grid, admobj* auth,
               const auth_layout& l, const std::map<int, std::string>& keys,
               const std::vector<std::string>& values, const std::string& grant_tmpl,
               std::string& out) {
    if (grid) {
        const int r = grid->add_row();
        grid->set_row_tag(r, "");
        size_t ai = 0;
        for (int k = 1; k <= auth->parm_count() && k <= grid->col_count(); ++k) {
            const admparm& p = auth->parm(k);
            if (p.Special_Type == "an") continue;
            if (p.Special_Type == "a") {
                const std::string v = ai < values.size() ? values[ai] : "";
                // Advances for each "a" parameter only, which keeps it in step with values when
                // key columns stand between the privileges.
                ++ai;
                // The tag keeps the loaded value. adm_gen_auth_sql compares it with the cell to
                // find what the user changed.
                grid->set_cell_tag(r, k, v);
                grid->set_cell_style(r, k, "Normal");
                grid->set_cell(r, k, v);
            } else {
                auto it = keys.find(k);
                grid->set_cell(r, k, it == keys.end() ? "" : it->second);
                grid->set_cell_read_only(r, k, true);
            }
        }
        return;
    }
    for (const auto& [k, v] : keys) auth->parm(k).value = v;
    // The grant option covers a whole statement, so plain and grantable privileges are written
    // apart. With select Y, insert Y and delete G, one statement grants "select,insert" and a
    // second grants "delete" with grant option.
    for (const char* want : {"Y", "G"}) {
        const std::string list = privileges_with(auth, l, values, want);
        if (list.empty()) continue;
        std::string t = grant_tmpl;
        std::size_t p;
        while ((p = adm_ifind(t, "<auth>")) != std::string::npos) t.replace(p, 6, list);
        std::string s = adm_gen(names, dbnum, t, auth);
        if (std::string(want) == "G") s += " with grant option";
        if (valid_dbnum(dbnum) && conns[dbnum].dbms_type == "3") s = adm_expand_public(s);
        if (!s.empty()) out += s + c1;
    }
}

}  // namespace

// Runs the authority query and merges its rows into one entry per key. With a grid it fills the
// grid and returns an empty string; without one it returns the GRANT statements, each ended by c1.
// Only neighbouring rows are merged, so the query has to deliver its rows ordered by key.
std::string adm_pop_grid_auth(const naming_rules& names, int dbnum, int dbgroup,
                              platform::grid_model* grid, admobj* auth, status_text* status) {
    std::string out;
    if (!auth) return out;
    // An abort raised before this call is forgotten here, also when the call comes from DDL
    // generation.
    abort_flag = false;
    try {
        const auth_layout l = layout_of(auth);
        const std::string grant_tmpl =
            auth->sql.empty() ? "" : adm_get_sql_obj(names, dbgroup, auth->sql[0]->sql, auth);
        if (grid) grid->set_row_count(0);
        if (auth->queries.empty()) return out;
        const admquery& q = *auth->queries[0];
        const std::string sql = q.get_sql(names, dbnum, dbgroup, false);
        if (sql.empty()) return out;
        std::vector<std::string> parms;
        for (int k = 1; k <= 4; ++k) parms.push_back(adm_gen(names, dbnum, q.Parms.get(k), auth));
        const adm_result r = adm_run_query(dbnum, sql, parms, status);
        if (!r.ok) {
            msgbox("Unable to retrive data for the grid. SQL being run is:" + crlf + sql + crlf +
                   "Error message is:" + crlf + r.error);
            return out;
        }
        std::map<int, std::string> keys, prev;
        std::vector<std::string> values(l.auth_parms.size());
        bool first = true;
        for (const auto& row : r.rows) {
            std::vector<std::string> row_copy = row;
            // The word NULL in any case is treated as an empty value, in keys as well as
            // privileges.
            for (auto& v : row_copy)
                if (iequals(v, "NULL")) v.clear();
            // The row the templates' "<Q1.col>" tags read.
            adm_row current;
            // Slot 0 of a row is not a column, so the count is one less than the size and name_col
            // and grant_col can index the row directly.
            current.count = static_cast<int>(row_copy.size()) - 1;
            current.values = row_copy;
            current.names = r.names;
            adm_gen_options o;
            o.query_no = 1;
            o.row = &current;
            keys.clear();
            for (int k : l.key_parms)
                keys[k] = adm_gen(names, dbnum, auth->parm(k).source, auth, o);
            // An entry is written only when the next key shows that it is complete, so it is
            // written with prev; keys already belongs to the new entry.
            const bool new_entry = first || keys != prev;
            if (new_entry && !first)
                emit_auth(names, dbnum, grid, auth, l, prev, values, grant_tmpl, out);
            if (new_entry) values.assign(values.size(), "");
            for (size_t i = 0; i < l.auth_parms.size(); ++i) {
                admparm& p = auth->parm(l.auth_parms[i]);
                p.value = adm_gen(names, dbnum, p.source, auth, o);
                if (l.row_per_auth) {
                    const std::string name = static_cast<size_t>(l.name_col) < row_copy.size()
                                                 ? row_copy[static_cast<size_t>(l.name_col)]
                                                 : "";
                    const std::string grant = static_cast<size_t>(l.grant_col) < row_copy.size()
                                                  ? row_copy[static_cast<size_t>(l.grant_col)]
                                                  : "";
                    // In this layout a row sets only the privilege it names, and the others keep
                    // what earlier rows of the same entry gave them. "yes" in the grant column
                    // gives G, anything else gives Y.
                    if (iequals(name, p.parmname)) values[i] = iequals(grant, "yes") ? "G" : "Y";
                } else if (p.value == "Y") {
                    // G outranks Y whatever the row order: Y fills only an empty value, while G
                    // overwrites.
                    if (values[i].empty()) values[i] = "Y";
                } else if (p.value == "G") {
                    values[i] = "G";
                }
            }
            prev = keys;
            first = false;
        }
        // The last entry has no following key to trigger it. first is still true when the query
        // returned no rows, and then nothing is written.
        if (!first) emit_auth(names, dbnum, grid, auth, l, prev, values, grant_tmpl, out);
        if (grid && status) status->set_text(plural_text("row", grid->row_count()) + " loaded");
    } catch (const std::exception& e) {
        report_error("adm_pop_grid_auth", e.what());
    }
    return out;
}

// Gives the existing grants on obj as statements: its Auth_Parms are expanded into the authority
// object's parameters, which the query reads, and the null grid selects text output.
std::string adm_gen_auth_grants(const naming_rules& names, int dbnum, int dbgroup, admobj* obj,
                                status_text* status) {
    if (!obj || !obj->Auth_ObjId) return "";
    for (int k = 1; k <= 4; ++k)
        obj->Auth_ObjId->ObjParms.set(k, adm_gen(names, dbnum, obj->Auth_Parms.get(k), obj));
    return adm_pop_grid_auth(names, dbnum, dbgroup, nullptr, obj->Auth_ObjId.get(), status);
}

// Turns an authority grid into REVOKE and GRANT statements. gen_mode 0 writes the changes in
// visible rows tagged "alt"; 1 grants all that the cells show, as if nothing had been granted; 2
// revokes all that they show. Modes above 0 take every row, hidden ones included.
std::vector<genned_sql> adm_gen_auth_sql(const naming_rules& names, int dbnum,
                                         platform::grid_model* grid, admobj* auth, int gen_mode,
                                         const std::string& auth_id, const std::string& grant_tmpl,
                                         const std::string& revoke_tmpl, status_text* status) {
    std::vector<genned_sql> stmts;
    if (!grid || !auth) return stmts;
    const conn_info* c = valid_dbnum(dbnum) ? &conns[dbnum] : nullptr;
    if (!auth_id.empty() && c && c->dbms_type == "3")
        adm_sqlline(stmts, "set current sqlid = '" + to_upper(auth_id) + "'", "o", 0, 0, 0);
    // Makes empty and N the same value and ignores case, so clearing a cell that was N does not
    // count as a change.
    auto norm = [](std::string v) { return v.empty() ? std::string("N") : to_upper(v); };
    for (int r = 1; r <= grid->row_count(); ++r) {
        if (!(gen_mode > 0 || (!grid->row_hidden(r) && grid->row_tag(r) == "alt"))) continue;
        std::vector<bool> done(static_cast<size_t>(auth->parm_count()) + 1, false);
        // Loads the row's keys before any statement is expanded. fullname is built when the "n"
        // parameter is met, so the "s" parameter has to come before it for the row's own schema to
        // be used.
        for (int k = 1; k <= auth->parm_count() && k <= grid->col_count(); ++k) {
            admparm& p = auth->parm(k);
            if (p.Special_Type == "a" || p.Special_Type == "an") continue;
            p.value = std::string(grid->cell(r, k));
            if (p.Special_Type == "s") auth->Schema = p.value;
            if (p.Special_Type == "n") {
                auth->Tname = p.value;
                auth->fullname = qualify_name(names, dbnum, auth->Schema, auth->Tname, true);
            }
        }
        for (int k = 1; k <= auth->parm_count() && k <= grid->col_count(); ++k) {
            if (auth->parm(k).Special_Type != "a" || done[static_cast<size_t>(k)]) continue;
            std::string cur = norm(std::string(grid->cell(r, k)));
            std::string loaded = norm(std::string(grid->cell_tag(r, k)));
            if (!(loaded != cur || (gen_mode > 0 && cur != "N"))) continue;
            std::string list = to_lower(auth->parm(k).parmname);
            // Collects the later privileges with the same old and new value into one statement. If
            // select and insert both go from N to Y, they share one GRANT, and done keeps insert
            // from being written again.
            for (int j = k + 1; j <= auth->parm_count() && j <= grid->col_count(); ++j) {
                if (auth->parm(j).Special_Type != "a" || done[static_cast<size_t>(j)]) continue;
                if (norm(std::string(grid->cell(r, j))) == cur &&
                    norm(std::string(grid->cell_tag(r, j))) == loaded) {
                    done[static_cast<size_t>(j)] = true;
                    list += ", " + to_lower(auth->parm(j).parmname);
                }
            }
            // The modes replace the compared values only after grouping, so a group still holds
            // privileges with equal loaded and current values.
            if (gen_mode == 1) loaded = "N";
            if (gen_mode == 2) {
                loaded = cur;
                cur = "N";
            }
            // From G to Y the privilege is revoked and then granted again, since a plain grant
            // would not take the grant option away. From Y to G no revoke is needed, and from Y to
            // N there is only the revoke.
            if (loaded == "G" || (loaded == "Y" && cur != "G")) {
                std::string s =
                    adm_gen(names, dbnum, replace_all(revoke_tmpl, "<auth>", list), auth);
                if (c && c->dbms_type == "3") s = adm_expand_public(s);
                adm_sqlline(stmts, s, "r", r, r, k);
            }
            if (cur == "G" || cur == "Y") {
                std::string t = replace_all(grant_tmpl, "<auth>", list);
                if (c && c->dbms_type == "I" && !auth_id.empty()) t += " as " + auth_id;
                if (cur == "G") {
                    // A template with a <grant> tag places the grant option itself and gets y or
                    // n; otherwise the standard clause is added at the end.
                    if (t.find("<grant>") != std::string::npos)
                        t = replace_all(t, "<grant>", "y");
                    else
                        t += " with grant option";
                } else {
                    t = replace_all(t, "<grant>", "n");
                }
                std::string s = adm_gen(names, dbnum, t, auth);
                if (c && c->dbms_type == "3") s = adm_expand_public(s);
                adm_sqlline(stmts, s, "g", r, r, k);
            }
        }
    }
    int sqlid = 0;
    // Sets the SQL id back to the user after the last statement. The two statements that switch it
    // are counted in sqlid, so that they alone do not pass for a change.
    if (!auth_id.empty() && c && c->dbms_type == "3") {
        adm_sqlline(stmts, "set current sqlid = user", "o", 0, 0, 0);
        sqlid = 2;
    }
    const int n = static_cast<int>(stmts.size());
    if (n - sqlid < 1) msgbox("Nothing changed");
    if (status)
        status->set_text((n == 0 ? std::string("No entries")
                                 : std::to_string(n) + (n == 1 ? " entry" : " entries")) +
                         " generated");
    return stmts;
}

}  // namespace vyx
