/*
 * Works out which panes an admin object window shows, fills and edits its key column pickers,
 * checks the entries, generates the SQL and reads back view columns and compilation errors. The
 * layout comes first: it gives each pane a style and a sub-object number, and the grid check later
 * looks styles up by that number. The picker functions share two grids, where choosing a column
 * hides its row in the available grid instead of deleting it, so that removal can show it again.
 * Generation works on the object's current parameter values and returns either statements or a
 * message. Problems with the user's input come back as text for the caller to show.
 */
#include "admin/admin_object_rules.h"

#include <algorithm>
#include <utility>

#include "admin/admin_ddl.h"
#include "admin/admin_object_model.h"
#include "admin/admin_query.h"
#include "admin/admin_template.h"
#include "admin/admin_values.h"
#include "admin/admin_window_open.h"
#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/primary_key.h"
#include "catalog/sysq_run.h"
#include "core/conn_table.h"
#include "core/encodings.h"
#include "core/errors.h"
#include "core/names.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/stmt_kind.h"
#include "exec/stmt_rules.h"
#include "odbc/columns.h"
#include "odbc/odbc_state.h"
#include "odbc/prepare.h"
#include "odbc/wait.h"
#include "platform/grid_model.h"

namespace vyx {

namespace {

// The mode's number is a 1-based position in the flags. A mode without a number, or a flag string
// too short for it, counts as 'y': with "yn", position 2 gives 'n' and position 3 gives 'y'.
char flag_at(const std::string& flags, const std::string& mode) {
    const int i = adm_mode_num(mode);
    return i >= 1 && static_cast<size_t>(i) <= flags.size() ? flags[static_cast<size_t>(i - 1)]
                                                            : 'y';
}

bool is_key_style(const std::string& s) {
    return s == "index" || s == "pk" || s == "unique" || s == "fk";
}

// "sql" belongs here for the choice of pane, but the layout treats it apart: it is the one text
// style that takes no sub-object number.
bool is_text_style(const std::string& s) {
    return s == "view" || s == "sumtab" || s == "cons" || s == "trig" || s == "sql";
}

// The style a definition without pane styles gets from its window kind or
// its text parameter.
std::string implied_style(const admobj* adm, const std::string& window_type) {
    // A key window kind wins even when the definition also has a text parameter.
    if (is_key_style(window_type)) return window_type;
    // The first parameter of type "ed" decides, and later ones are not looked at. The kind is
    // compared in lower case, and one that is not listed still gets a text pane, as "sql".
    for (const auto& p : adm->Parameters)
        if (p->Orig_Type == "ed") {
            const std::string kind = to_lower(adm->obj.empty() ? adm->objname : adm->obj);
            if (kind == "view") return "view";
            if (kind == "check" || kind == "constraint") return "cons";
            if (kind == "trigger") return "trig";
            return "sql";
        }
    return "";
}

}  // namespace

// Pass k from 1 up: sections without a sub-object carry 0, so 0 would match one of those. An empty
// result means that no shown section displays sub-object k.
std::string admin_object_plan::subobj_style(int k) const {
    for (const auto& s : sections)
        if (s.subobj == k) return s.style;
    return "";
}

admin_object_plan admin_object_layout(admobj* adm, const std::string& mode,
                                      const std::string& window_type, bool drop) {
    admin_object_plan plan;
    if (!adm) return plan;
    // The style is forced to "simple" whatever the definition says, so a drop gets no special
    // pane, key style, text style or help id.
    if (drop) {
        admin_object_section sec;
        sec.sectiono = 1;
        sec.name = adm->sections.empty() ? "main" : adm->sections.front()->SectionName;
        sec.style = "simple";
        plan.sections.push_back(std::move(sec));
        plan.fixed_height = true;
        return plan;
    }
    std::vector<admin_object_section> all;
    bool named = false;
    int n = 0;
    for (const auto& s : adm->sections) {
        admin_object_section sec;
        sec.sectiono = ++n;
        sec.name = s->SectionName;
        sec.style = s->style;
        // Noted before the mode is looked at, so a hidden section that names a style also stops
        // the implied style below.
        named |= is_key_style(sec.style) || is_text_style(sec.style) || sec.style == "grid";
        // A hidden section stays in the list as a placeholder with sub-object -1. That keeps the
        // front entry the definition's first section, so an implied style cannot slip onto a later
        // one.
        if (flag_at(s->showsection, mode) != 'n')
            all.push_back(std::move(sec));
        else
            all.push_back({sec.sectiono, sec.name, "", adm_pane::none, -1});
    }
    // Sub-object 0 means the first section is shown, as a hidden one has -1. When neither the
    // window kind nor a text parameter implies a style, an object with sub-objects falls back to a
    // grid.
    if (!named && !all.empty() && all.front().subobj == 0) {
        const std::string implied = implied_style(adm, window_type);
        if (!implied.empty())
            all.front().style = implied;
        else if (!adm->SubObjects.empty())
            all.front().style = "grid";
    }
    // Sub-objects are dealt out in section order to the panes that need one. With shown sections
    // simple, grid and fk, the numbers are 0, 1 and 2.
    int k = 0;
    for (auto& sec : all) {
        if (sec.subobj < 0) continue;  // not shown in the mode
        const std::string& st = sec.style;
        if (st == "grid") {
            sec.pane = adm_pane::grid;
            sec.subobj = ++k;
        } else if (is_key_style(st)) {
            sec.pane = adm_pane::key;
            sec.subobj = ++k;
            // The first key section sets the plan's key style, and with it the key word and help
            // id; a later key section keeps only its own style. Text styles follow the same rule.
            if (plan.key_style.empty()) plan.key_style = st;
        } else if (is_text_style(st)) {
            sec.pane = adm_pane::text;
            // An "sql" pane leaves the counter alone, so a grid section after it still gets the
            // next number.
            if (st != "sql") sec.subobj = ++k;
            if (plan.text_style.empty()) plan.text_style = st;
        }
        plan.sections.push_back(sec);
    }
    plan.tabbed = plan.sections.size() > 1;
    // This counts the definition's sections, not the shown ones: two sections with one hidden do
    // not give a fixed height. The style is tested after the implied one is applied, so a lone
    // section turned into a text pane does not qualify either.
    plan.fixed_height = adm->SubObjects.empty() && adm->sections.size() == 1 &&
                        !plan.sections.empty() && plan.sections.front().style == "simple";
    static const std::pair<const char*, const char*> words[] = {{"index", "Index"},
                                                                {"pk", "Primary Key"},
                                                                {"unique", "Unique Constraint"},
                                                                {"fk", "Foreign Key"}};
    for (const auto& [style, word] : words)
        if (plan.key_style == style) plan.key_word = word;
    if (!plan.key_style.empty()) plan.help_id = plan.key_style == "fk" ? 603 : 602;
    // Text styles are tested after key styles and override them: a plan with both "fk" and "view"
    // ends with 601. "cons" sets nothing, so it keeps the key's id, or 0.
    if (plan.text_style == "view" || plan.text_style == "sumtab") plan.help_id = 601;
    if (plan.text_style == "trig" || plan.text_style == "sql") plan.help_id = 604;
    return plan;
}

// ---- Key and index column pickers ----

void adm_set_name_list(platform::grid_model& grid, const std::vector<std::string>& names) {
    // The column is rebuilt only when the grid has another shape, so a refill leaves an existing
    // column and its width alone.
    if (grid.col_count() != 1 || grid.column(1).caption != "Column") {
        grid.remove_all_columns();
        grid.add_column("", "Column");
        grid.edit_column(1).width = 2000;
    }
    grid.set_row_count(static_cast<std::int32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto r = static_cast<std::int32_t>(i + 1);
        grid.set_cell(r, 1, names[i]);
        // Picking columns hides rows in this same grid, so each filled row is shown explicitly.
        // After a refill, adm_hide_chosen has to run again to hide the columns already in the key.
        grid.set_row_hidden(r, false);
    }
}

// Within an entry, chr(1) ends the name and what follows it is dropped: "ID", chr(1), "x", chr(2),
// "NAME" gives ID and NAME. The last entry may lack its chr(2), and two chr(2) in a row give an
// empty name.
std::vector<std::string> adm_linked_columns(const std::string& col_list) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < col_list.size()) {
        std::size_t end = col_list.find('\x02', at);
        if (end == std::string::npos) end = col_list.size();
        std::string name = col_list.substr(at, end - at);
        const std::size_t cell = name.find('\x01');
        if (cell != std::string::npos) name.resize(cell);
        out.push_back(std::move(name));
        at = end + 1;
    }
    return out;
}

bool adm_key_add(platform::grid_model& avail, platform::grid_model& key, const std::string& style,
                 const admobj* key_def, const platform::grid_model* ref) {
    const int a = avail.current_row();
    // A hidden row is already in the key, so refusing it keeps a column from being added twice.
    if (a < 1 || a > avail.row_count() || avail.row_hidden(a) || key.col_count() < 1) return false;
    const int r = key.add_row();
    key.set_cell(r, 1, avail.cell(a, 1));
    key.set_row_tag(r, adm_state::added);
    avail.set_row_hidden(a, true);
    if (a < avail.row_count()) avail.set_current(a + 1, 1);
    if (key.col_count() >= 2) {
        if (style == "fk") {
            // Pairing goes by position: the third key row takes the third referenced column. When
            // the referenced list is shorter, the cell is left unset.
            if (ref && ref->row_count() >= r) key.set_cell(r, 2, ref->cell(r, 1));
        } else if (style == "index") {
            // The definition's second parameter may supply another default order. ParmOK has to
            // come first, because parm does not check its index.
            std::string order = "Asc";
            if (key_def && key_def->ParmOK(2) && !key_def->parm(2).DefaultVal.empty())
                order = key_def->parm(2).DefaultVal;
            key.set_cell(r, 2, order);
        }
    }
    key.set_current(r, 1);
    return true;
}

bool adm_key_remove(platform::grid_model& avail, platform::grid_model& key) {
    const int a = key.current_row();
    if (a < 1 || a > key.row_count()) return false;
    const std::string name(key.cell(a, 1));
    for (int r = 1; r <= avail.row_count(); ++r)
        if (avail.cell(r, 1) == name) {
            avail.set_row_hidden(r, false);
            break;
        }
    // The whole row goes, with its referenced column, and the rows below keep theirs. After
    // removing B from A-1, B-2, C-3, C still stands with 3 in row 2; adm_fk_pair then gives it 2.
    key.remove_rows(a, 1);
    return true;
}

void adm_fk_pair(platform::grid_model& key, const platform::grid_model& ref) {
    // A key grid with one column has no place for a referenced name and is left alone. Otherwise
    // the second column is overwritten in every row, so pairs set by hand are lost.
    if (key.col_count() < 2) return;
    for (int r = 1; r <= key.row_count(); ++r)
        key.set_cell(r, 2, r <= ref.row_count() ? ref.cell(r, 1) : std::string_view());
}

// This only hides rows and never shows one again. Empty key cells are skipped, so a blank key row
// hides nothing.
void adm_hide_chosen(platform::grid_model& avail, const platform::grid_model& key) {
    for (int k = 1; k <= key.row_count(); ++k)
        for (int r = 1; r <= avail.row_count(); ++r)
            if (!key.cell(k, 1).empty() && avail.cell(r, 1) == key.cell(k, 1)) {
                avail.set_row_hidden(r, true);
                break;
            }
}

std::vector<std::string> adm_table_columns(const catalog_rules& rules, int dbnum,
                                           const std::string& fullname, status_text* status,
                                           table_columns* columns_out) {
    std::vector<std::string> out;
    // Cleared before the first return, so the caller does not keep the columns of an earlier table
    // when this read is not made.
    if (columns_out) *columns_out = table_columns{};
    if (fullname.empty() || !conn_in_use(dbnum)) return out;
    std::string catalog;
    sysq_ui ui;
    ui.stat = status;
    ui.rules = rules;
    table_columns columns =
        get_colinfo(dbnum, fullname, "", "", catalog, "", "", ui, true, false, false, "admsing");
    // The column array is indexed from 1. The names are copied out before the whole set is moved
    // to the caller below.
    for (int c = 1; c <= columns.count(); ++c)
        out.push_back(columns.cols[static_cast<std::size_t>(c)].col_name);
    if (columns_out) *columns_out = std::move(columns);
    return out;
}

std::vector<std::string> adm_table_pk(const catalog_rules& rules, int dbnum,
                                      const std::string& table, status_text* status) {
    if (table.empty() || !conn_in_use(dbnum)) return {};
    std::string creator, name, dbname, fullname = table;
    sysq_ui ui;
    ui.stat = status;
    ui.rules = rules;
    return get_primary_key(dbnum, creator, name, dbname, ui, false, fullname).cols;
}

std::string adm_no_pk_text(const std::string& table) {
    return "Cannot find Primary Key for " + table +
           ". Click on Specify Key to select the key columns.";
}

// ---- Checks and generation ----

std::string admin_object_check_grids(const admobj* adm, const admin_object_plan& plan, int ref_rows,
                                     const std::vector<bool>& grid_shown) {
    if (!adm) return "";
    int k = 0;
    for (const auto& s : adm->SubObjects) {
        ++k;
        const std::string style = plan.subobj_style(k);
        if (style != "grid" && !is_key_style(style)) continue;
        // The shown flags are indexed by sub-object, from 0, and a list that is too short counts
        // as not shown.
        const bool shown = static_cast<std::size_t>(k - 1) < grid_shown.size() && grid_shown[k - 1];
        if (s->mand && shown && s->sg && adm_used_rows(*s->sg) == 0 && s->subobj)
            return "You need to enter some data for " +
                   (s->subobj->title.empty() ? s->subobj->Caption : s->subobj->title);
        // Unlike the mandatory check, this one applies whether or not the grid is shown, and it
        // compares plain row counts. Three key rows against two referenced ones stop the
        // generation.
        if (style == "fk" && ref_rows >= 0 && s->sg && s->sg->row_count() != ref_rows)
            return "You must have the same number of Key columns and PK columns";
    }
    return "";
}

adm_generation admin_object_generate(int dbnum, int dbgroup, admobj* adm, const std::string& mode,
                                     const admin_object_gen_options& opt, status_text* status) {
    adm_generation out;
    if (!adm) return out;
    const naming_rules& names = opt.names;
    try {
        int pos = 0;
        std::string text = opt.drop ? "" : check_mand(adm, pos);
        // Numbers are checked only once the mandatory check has passed, so the user gets one
        // message at a time, with the parameter to focus where its number is valid.
        if (text.empty() && !opt.drop) text = check_num(adm, pos);
        if (!text.empty()) {
            out.message = text;
            out.focus_parm = adm->ParmOK(pos) ? pos : 0;
            return out;
        }
        // A password parameter's value is a secret: every log, trace and
        // history text hides it from now on.
        for (int n = 1; n <= adm->parm_count(); ++n)
            if (adm->parm(n).Orig_Type == "pw") {
                note_secret(adm->parm(n).value);
                // A quote is doubled inside an SQL literal, so the plain form alone would not
                // match there: o'k appears as o''k. Both forms are registered before any statement
                // is built.
                note_secret(replace_all(adm->parm(n).value, "'", "''"));  // as a literal
            }
        if (opt.drop) {
            if (adm->DelSQL.empty()) {
                out.message = "delete-sql not defined for " + adm->objname;
                return out;
            }
            if (opt.include_title)
                adm_sqlline(out.stmts, adm_comment_lines(names, dbnum, adm, "Drop ", ""), "c", 0, 0,
                            0);
            adm_sqlline(
                out.stmts,
                adm_gen(names, dbnum, adm_get_sql_obj(names, dbgroup, adm->DelSQL, adm), adm), "d",
                0, 0, 0);
        } else if (mode == "alt") {
            adm_gen_ddl_fg_alt(names, out.stmts, dbnum, dbgroup, adm, opt.include_title, false,
                               status);
        } else {
            const bool title =
                opt.include_title && (mode == "new" || mode == "redef" || opt.dialog);
            // The dialog turns redefinition off even with replace set. Elsewhere, "new" with
            // replace or "redef" turns it on, and force follows only if the definition also has
            // UseCreateReplace.
            const bool redefine =
                ((mode == "new" && opt.replace) || mode == "redef") && !opt.dialog;
            const bool force = redefine && adm->UseCreateReplace;
            adm_gen_ddl_fromgrid(names, out.stmts, dbnum, dbgroup, adm, title, redefine, false,
                                 mode, status, "p", 0, 0, 0, false, force);
        }
        if (out.stmts.empty())
            out.message = mode == "alt" ? "You haven't made any changes" : "There is no SQL to run";
    } catch (const std::exception& e) {
        // Statements built before the failure are discarded, so the caller cannot run half a
        // generation.
        out = {};
        report_error("admsing: gensql", e.what());
    }
    return out;
}

// ---- The text of a view ----

adm_view_columns adm_describe_view_text(int dbnum, const std::string& text) {
    adm_view_columns out;
    const std::string sql = trim_blanks(text);
    if (sql.empty()) {
        out.error = "Your View Text is blank";
        return out;
    }
    const std::string invalid = "Your View SQL is invalid\r\n";
    // The number is validated first because it indexes the connection table further down.
    if (!valid_dbnum(dbnum) || !conn_in_use(dbnum)) {
        out.error = invalid + "Not connected";
        return out;
    }
    // Only a query is described; nothing the text holds is run.
    const std::string kind = strictest_kind(dbnum, sql);
    if (kind != "SEL") {
        out.error = invalid + "The view text must be a query";
        return out;
    }
    const std::string refused = check_stmt_permission(dbnum, kind);
    if (!refused.empty()) {
        out.error = invalid + refused;
        return out;
    }
    stmt_ptr st;
    std::string prepared = sql;
    std::string err = prepare_sql(dbnum, conns[dbnum].profile_group, st, prepared, 0, false,
                                  nullptr, true, false, false, false);
    int cols = 0;
    // Describing needs a prepared statement, so a prepare error skips it and goes straight to the
    // message.
    if (err.empty() && st) err = describe_result(dbnum, *st, cols);
    if (err.empty())
        for (int c = 1; c <= cols; ++c) out.names.push_back(st->result.name(c));
    // Reached after success and failure alike, so the statement is finished on both paths. It has
    // to follow the loop above, which reads the names from the statement's result.
    finish_statement(dbnum, st, "admsing.ref.click", false);
    if (!err.empty())
        out.error = invalid + err;
    else if (cols <= 0)
        out.error = invalid + "The text gives no columns";
    return out;
}

// ---- Running one statement ----

std::string adm_exists_hint(const std::string& message) {
    return message +
           "\r\nThis indicates that your object already exists. Select \"Replace if Exists\" to "
           "replace the existing object, or exit then use the Alter button";
}

adm_compile_report adm_compile_errors(const std::string& message,
                                      const std::vector<adm_compile_error>& rows,
                                      const std::string& mode, int param_rows, int text_lines) {
    adm_compile_report rep;
    rep.text = message;
    bool first = true;
    for (const auto& row : rows) {
        int line = static_cast<int>(numeric_value(row.line));
        // Later rows take only this shift by one; the parameter rows are taken off for the first
        // error alone.
        if (line > 0) --line;
        const int pos = static_cast<int>(numeric_value(row.pos));
        bool param_err = false;
        if (first) {
            if (mode == "new") {
                if (line > param_rows)
                    line -= param_rows + 1;
                else
                    param_err = true;
            }
            // A line outside the text leaves both positions at -1. A reported position of 0 or 1
            // selects index 0.
            if (!param_err && line > 0 && line <= text_lines) {
                rep.first_line = line - 1;
                rep.first_pos = std::max(0, pos - 1);
            }
        }
        std::string row_text;
        if (param_err) {
            row_text = "Error with parameter " + std::to_string(line) + ": " + row.text;
            rep.param_row = line;
        } else {
            row_text = "Line " + std::to_string(line) + " position " + std::to_string(pos) + ": " +
                       row.text;
        }
        rep.text += "\r\n" + row_text;
        first = false;
    }
    return rep;
}

std::vector<adm_compile_error> adm_read_compile_errors(const catalog_rules& rules, int dbnum,
                                                       int dbgroup, admobj* adm,
                                                       status_text* status) {
    std::vector<adm_compile_error> out;
    // An empty result has several causes: no message query, no SQL for this connection and group,
    // a failed read, or no errors. The caller cannot tell them apart from the list.
    if (!adm || adm->Msg_Query.empty()) return out;
    const std::string sql = adm_get_sql2(rules.names, dbnum, dbgroup, adm->Msg_Query);
    if (sql.empty()) return out;
    sysq_ui ui;
    ui.stat = status;
    ui.rules = rules;
    sysq_rows rows;
    // The query gets the schema first and the name second, both in upper case whatever their case
    // in the object.
    if (!sysq_to_array(dbnum, sql, {to_upper(adm->Schema), to_upper(adm->Tname)}, ui, true, "",
                       rows))
        return out;
    // Columns are taken by position, so the message query has to select line, position and text in
    // that order.
    for (int r = 1; r <= rows.row_count(); ++r)
        out.push_back({rows.at(r, 1), rows.at(r, 2), rows.at(r, 3)});
    return out;
}

}  // namespace vyx
