/*
 * Logic behind the admin windows, working on an admobj definition and on grid models.
 * adm_read_values fills a definition from the database, adm_plan_section says which controls show
 * it, and the change functions record what the user does as changed flags, row tags and cell tags.
 * The generate functions turn that state into statements, and adm_accept_results writes the
 * outcome of running them back into the same tags. The row tag is the state shared by all grid
 * code: empty for a row not yet typed in, otherwise added, existing, altered or deleted. The mode
 * string ("new", "redef", "alt" or "prop") chooses the rules at nearly every step.
 */
#include "admin/admin_table.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "admin/admin_ddl.h"
#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_object_model.h"
#include "admin/admin_text.h"
#include "admin/admin_values.h"
#include "admin/admin_window_open.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/names.h"
#include "core/profile_types.h"
#include "core/text_basics.h"
#include "exec/query_runners.h"
#include "platform/grid_model.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_scanner.h"
#include "sqltext/type_list.h"

namespace vyx {
namespace {

// The character of a per-mode show string for the mode (1-based position).
char show_flag(const std::string& flags, const std::string& mode) {
    // A mode with no number, or one past the end of the string, gives a blank, which callers do
    // not take for 'n'. With flags "yn", mode number 2 gives 'n' and mode number 3 gives ' ', so a
    // short string leaves the parameter shown.
    const int i = adm_mode_num(mode);
    return i >= 1 && static_cast<size_t>(i) <= flags.size() ? flags[static_cast<size_t>(i - 1)]
                                                            : ' ';
}

// The prefix test takes in "lx" as well, so a caller that treats "lx" differently has to test for
// it first, as adm_plan_section does.
bool is_list_type(const std::string& t) {
    return !t.empty() && (t[0] == 'l' || t == "k");
}

bool blank(std::string_view s) {
    return trim_blanks(std::string(s)).empty();
}

// Hidden columns are looked at too, so a value in a column the user cannot see keeps the row from
// counting as blank.
bool row_is_blank(const platform::grid_model& g, int row) {
    for (int c = 1; c <= g.col_count(); ++c)
        if (!blank(g.cell(row, c))) return false;
    return true;
}

// The values a fixed "(...)" list passes: the pass value of each item, its
// display text where it has none.
std::vector<std::string> pass_values(const admparm& p) {
    // An item with neither a pass value nor a display text still takes its place as an empty
    // entry, so the result has num_datavals entries in definition order.
    std::vector<std::string> out;
    for (int i = 1; i <= p.num_datavals; ++i) {
        std::string v = p.dataval_array_passval.get(i);
        if (v.empty()) v = p.dataval_array_dispval.get(i);
        out.push_back(v);
    }
    return out;
}

}  // namespace

// ---- Parameter sections ----

std::vector<adm_control_plan> adm_plan_section(int dbnum, admobj* obj, int sectiono,
                                               const std::string& mode, bool ignore_sections,
                                               bool no_parent) {
    std::vector<adm_control_plan> out;
    if (!obj) return out;
    // k counts skipped parameters too, because parmno has to be the 1-based number that
    // obj->parm() takes. combo numbers only the "lx" controls of this plan.
    int k = 0, combo = 0;
    for (auto& pp : obj->Parameters) {
        admparm& p = *pp;
        ++k;
        // With sectiono 1 a parameter of section 3 is taken, while with sectiono 0 it is passed
        // over. Parameters passed over here keep the control_index of the page they are on.
        if (!ignore_sections && p.SectionNo != sectiono &&
            !(sectiono >= 1 && p.SectionNo >= 1))  // every numbered section on the one page
            continue;
        // Reset before the visibility tests, so that a parameter which is now hidden does not keep
        // the index of a control from an earlier plan.
        p.control_index = -1;
        p.extended_combo_id = 0;
        if (show_flag(p.showparm, mode) == 'n' ||
            ((mode == "alt" || mode == "prop") && p.source.empty())) {
            p.is_displayed = false;
            continue;
        }
        if (p.Special_Type == "p" && no_parent) continue;
        // The condition is evaluated after the cheaper tests on the definition, so parameters
        // already ruled out do not reach it.
        if (!adm_showif_or_empty(dbnum, p.ShowIf)) {
            p.is_displayed = false;
            continue;
        }
        p.is_displayed = true;
        bool locked = (mode == "alt" && !p.Can_Alter) || p.ReadOnly || mode == "prop";
        if (mode == "redef" && sectiono == 0) locked = true;
        // Each plan starts again from Orig_Type because the next lines may overwrite parmtype with
        // "t". Without this, a list shown locked in one mode would stay plain text when planned
        // again for a mode that lets it be changed.
        p.parmtype = p.Orig_Type;
        // A locked list needs no choices, so it becomes plain text; this also keeps it from
        // getting an extended combo number below.
        if (is_list_type(p.parmtype) && locked) p.parmtype = "t";
        // An "ed" parameter is planned as "ed" only when the object has an EdIndex of 0 or more;
        // otherwise it falls back to a text control.
        if (p.parmtype == "ed" && obj->EdIndex < 0) p.parmtype = "t";
        adm_control_plan c;
        c.parmno = k;
        c.locked = locked;
        c.desc = p.Desc;
        if (p.parmtype == "c")
            c.kind = "c";
        else if (p.parmtype == "lx")
            c.kind = "lx";
        else if (is_list_type(p.parmtype))
            c.kind = "l";
        else if (p.parmtype == "ed")
            c.kind = "ed";
        else
            c.kind = "t";
        if (c.kind == "lx") p.extended_combo_id = ++combo;
        c.label = p.parmname;
        // The star marks mandatory parameters only in the modes where generate checks them before
        // it makes any statement.
        if (p.mand && (mode == "new" || mode == "redef")) c.label += "*";
        // A type such as "objview" has no kind of its own and so arrives here as "t"; the text
        // after "obj" becomes the picker type, here "view". A locked control gets no picker.
        if (c.kind == "t" && p.parmtype.rfind("obj", 0) == 0 && mode != "prop" && !locked) {
            c.picker = true;
            c.picker_type = p.parmtype.substr(3);
        }
        out.push_back(std::move(c));
    }
    return out;
}

bool adm_has_general_page(int dbnum, admobj* obj, const std::string& mode) {
    if (!obj) return false;
    for (const auto& s : obj->sections)
        if (s->SectionName == "adv") return true;
    // A definition that names no "adv" section still shows what it holds
    // beside the schema and the name.
    std::vector<int> saved;
    // adm_plan_section sets control_index to -1 on what it plans, and this plan is only counted
    // and thrown away. The indexes are saved and put back so that controls already on the window
    // stay tied to their parameters.
    for (const auto& p : obj->Parameters) saved.push_back(p->control_index);
    // Section 1 stands for all numbered sections, so one visible parameter with a SectionNo of 1
    // or more is enough for the page.
    const bool any = !adm_plan_section(dbnum, obj, 1, mode, false, false).empty();
    for (size_t i = 0; i < saved.size(); ++i) obj->Parameters[i]->control_index = saved[i];
    return any;
}

// Evaluates the enabling conditions of the object's own parameters and of its sub-object columns.
// The two lists differ: parms holds only parameters that have a condition, columns holds an entry
// for every column of each sub-object that has both a definition and a grid.
adm_enabled_state adm_eval_enabled(const naming_rules& names, int dbnum, admobj* obj,
                                   const std::string& mode) {
    adm_enabled_state st;
    if (!obj) return st;
    auto eval = [&](admobj* o, admparm& p, bool& enabled) {
        bool evaluated = false;
        if (!p.Enabled.empty()) {
            enabled = adm_check_cond(adm_gen(names, dbnum, p.Enabled, o));
            evaluated = true;
        }
        if (mode == "alt" && !p.Alt_Enabled.empty()) {
            // Evaluated after Enabled and written to the same flag, so in alt mode Alt_Enabled
            // decides when both conditions are given.
            enabled = adm_check_cond(adm_gen(names, dbnum, p.Alt_Enabled, o));
            evaluated = true;
        }
        return evaluated;
    };
    int k = 0;
    for (auto& p : obj->Parameters) {
        ++k;
        bool enabled = true;
        // A parameter without a condition is left out of the result and keeps its Is_Enabled as it
        // was.
        if (!eval(obj, *p, enabled)) continue;
        p->Is_Enabled = enabled;
        st.parms.emplace_back(k, enabled);
    }
    for (auto& s : obj->SubObjects) {
        if (!s->subobj || !s->sg) continue;
        int n = 0;
        for (auto& q : s->subobj->Parameters) {
            ++n;
            bool enabled = true;
            // The return value is not needed here: a column without a condition is reported as
            // enabled. The condition is generated against the sub-object, not the parent, so it
            // sees the columns' own values.
            eval(s->subobj.get(), *q, enabled);
            st.columns.push_back({s->sg, n, enabled});
        }
    }
    return st;
}

// ---- Value changes ----

adm_value_change adm_change_value(const naming_rules& names, int dbnum, admobj* obj, int n,
                                  const std::string& value, bool setting_up,
                                  const std::string& mode) {
    adm_value_change ch;
    if (!obj || !obj->ParmOK(n)) return ch;
    ch.valid = true;
    admparm& p = obj->parm(n);
    // Values put in while the window is being set up are not the user's changes, so they leave the
    // changed flag alone.
    if (!setting_up && p.value != value) p.changed = true;
    p.value = value;
    if (n == obj->Schema_Parmno) {
        obj->Schema = p.value;
        ch.name_changed = true;
    }
    if (n == obj->Name_Parmno) {
        obj->Tname = p.value;
        ch.name_changed = true;
    }
    // fullname is built from both parts, so a change of either the schema or the name rebuilds it.
    // An empty name gives an empty fullname, even when a schema is set.
    if (ch.name_changed)
        obj->fullname = obj->Tname.empty()
                            ? std::string()
                            : qualify_name(names, dbnum, obj->Schema, obj->Tname, true);
    ch.caption_changed = p.in_caption || ch.name_changed;
    ch.enabler = p.Special_Type == "e";
    // Only alt mode has an original to compare with. In other modes, and during set-up, the colour
    // stays at its default and the changed flag is not cleared.
    if (mode != "alt" || setting_up) return ch;
    if (p.parmtype == "c") {
        // Originals of "c" parameters may be held as "Y", "N" or empty, while the comparison below
        // works on "1" and "0". An original of "Y" becomes "1", so switching the value to "0" and
        // back to "1" ends as unchanged.
        if (p.Original_Value.empty() || p.Original_Value == "N") p.Original_Value = "0";
        if (p.Original_Value == "Y") p.Original_Value = "1";
    }
    if (p.value != p.Original_Value) {
        ch.colour = adm_colour::changed;
    } else {
        ch.colour = adm_colour::normal;
        // Putting the original value back takes the parameter out of the changes again, whatever
        // values it had in between.
        p.changed = false;
    }
    return ch;
}

// Makes the present values the new baseline: later calls of adm_change_value compare with these,
// so a value equal to the one accepted here counts as unchanged.
void adm_accept_values(admobj* obj) {
    if (!obj) return;
    for (auto& p : obj->Parameters) {
        p->changed = false;
        p->Original_Value = p->value;
    }
}

// The parameters are not touched; each pair gives a parameter number and the recased text for the
// caller to apply. Only parameters with Special_Type "n" or "s" are included, even when recasing
// changes nothing.
std::vector<std::pair<int, std::string>> adm_names_in_case(const admobj* obj, int style) {
    std::vector<std::pair<int, std::string>> out;
    if (!obj) return out;
    int k = 0;
    for (const auto& p : obj->Parameters) {
        ++k;
        if (p->Special_Type == "n" || p->Special_Type == "s")
            out.emplace_back(k, change_case(p->value, style));
    }
    return out;
}

// ---- Sub-object grids ----

void adm_setup_subgrid(int dbgroup, platform::grid_model& grid, admobj* def,
                       const std::string& mode, bool type_list) {
    grid.remove_all_columns();
    grid.set_row_count(0);
    if (!def) return;
    int k = 0;
    // One column is added per parameter, in order, so column c belongs to parameter c.
    // adm_start_typed_row, adm_row_edited and the statement code index both by the same number,
    // which is why hidden parameters get a column too.
    for (const auto& pp : def->Parameters) {
        const admparm& p = *pp;
        ++k;
        const int c = grid.add_column(std::to_string(k), p.parmname);
        platform::grid_column& col = grid.edit_column(c);
        col.hidden = show_flag(p.showparm, mode) == 'n' || p.Special_Type == "an";
        col.read_only = p.ReadOnly;
        col.width = 1400;
        if (p.num_datavals > 0) {
            col.has_dropdown = true;
            col.dropdown = pass_values(p);
        }
        // A query list is filled when its drop-down is first opened
        // (adm_set_gr_combo); the type names at once.
        if (!p.DataVals.empty() && p.DataVals[0] == '<' && mode != "prop") col.has_dropdown = true;
        // A parameter named "type" gets the type names only when type_list is set and the mode is
        // not "prop"; one whose DataVals is "coltype" gets them in every mode.
        if ((type_list && iequals(p.parmname, "type") && mode != "prop") || p.DataVals == "coltype")
            adm_load_type_list(dbgroup, col);
        // The grid has no rows yet: the column fits its heading, which shows
        // whole, and keeps the width above when the heading is shorter.
        const platform::twips set = col.width;
        grid.autosize_columns(1.0, c, c);
        grid.edit_column(c).width = std::max(set, grid.column(c).width);
    }
    if (grid.col_count() > 0) grid.edit_column(1).frozen = true;
}

// Fills a column's drop-down with the DDL type names of a profile group. Entries are counted from
// 1. A group out of range leaves the list empty, but the column can still be typed in, which a
// type with its size, such as "varchar(20)", needs.
void adm_load_type_list(int dbgroup, platform::grid_column& col) {
    col.has_dropdown = true;
    col.dropdown_editable = true;
    col.dropdown.clear();
    if (dbgroup >= 1 && dbgroup < static_cast<int>(prof_type_count.size()))
        for (int t = 1; t <= prof_type_count[dbgroup]; ++t)
            col.dropdown.push_back(prof_types[dbgroup][t].ddl_name);
    col.width = 2000;
}

bool adm_set_gr_combo(const naming_rules& names, int dbnum, int dbgroup, admobj* obj, admparm* parm,
                      platform::grid_column& col, status_text* status) {
    if (!parm || parm->DataVals.empty()) return false;
    // The type names come from the profile tables and need no query, so this case returns before
    // the general loader.
    if (parm->DataVals == "coltype") {
        adm_load_type_list(dbgroup, col);
        return true;
    }
    std::vector<std::string> items;
    // adm_load_combo writes through these two callbacks, so the values collect in items and reach
    // the column in one step at the end.
    const list_target t{[&items] { items.clear(); },
                        [&items](const std::string& v) { items.push_back(v); }};
    adm_load_combo(names, dbnum, dbgroup, t, parm->DataVals, status, obj, parm, nullptr,
                   parm->parmname);
    // For a fixed "(...)" list the pass values replace whatever the loader gave, since the cell
    // text is what goes into the statements. This matches the list adm_setup_subgrid puts in.
    if (parm->DataVals[0] == '(') items = pass_values(*parm);
    col.has_dropdown = true;
    col.dropdown = std::move(items);
    // False means the list came out empty; the column is marked as having a drop-down even then.
    return !col.dropdown.empty();
}

adm_grid_permissions adm_subgrid_permissions(const admobj* def, const std::string& mode) {
    adm_grid_permissions g;
    if (mode == "new" || mode == "redef") return {true, true, true};
    if (mode != "alt" || !def) return g;
    // Without a first AddSQL statement no row can be added. Where rows can be added they can also
    // be edited and removed, even with no AltSQL or DelSQL, because a row that exists only in the
    // grid must still be open to correction.
    g.add = !def->AddSQL.get(1).empty();
    g.remove = !def->DelSQL.empty() || g.add;
    g.edit = !def->AltSQL.empty() || g.add;
    return g;
}

void adm_add_state_styles(platform::grid_model& grid) {
    // The "new" style stands for the whole set, so calling this again on the same grid changes
    // nothing.
    if (grid.has_style("new")) return;
    const auto yellow = platform::grid_colour::rgb(255, 255, 0);
    grid.edit_style("new").back = yellow;
    grid.edit_style("del").back = yellow;
    grid.edit_style("del").font.strikethrough = true;
    grid.edit_style("alt").back = yellow;
    grid.edit_style("ro").back = platform::grid_colour::rgb(224, 224, 224);
}

// Columns are found by their captions, ignoring case, so renaming one of these parameters in a
// definition detaches the size handling. A column not found is tested for as 0 by the functions
// that take the result. If a caption occurs twice, the last one counts.
adm_type_cols adm_find_type_cols(const platform::grid_model& grid) {
    adm_type_cols t;
    for (int c = 1; c <= grid.col_count(); ++c) {
        const std::string cap = to_lower(grid.column(c).caption);
        if (cap == "type") t.type = c;
        if (cap == "length") t.length = c;
        if (cap == "scale") t.scale = c;
        if (cap == "nulls") t.nulls = c;
    }
    return t;
}

namespace {

// The size a type is written with: "varchar(20)" gives {"20"}, "decimal(10, 2)"
// gives {"10", "2"}; none for a type without one or with other words in its
// brackets (enum('a','b')).
std::vector<std::string> written_size(const std::string& type) {
    const size_t open = type.find('(');
    // The search for ")" starts at the "(", so a stray bracket earlier in the text is not taken
    // for the closing one.
    const size_t close = type.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) return {};
    const std::string inside = type.substr(open + 1, close - open - 1);
    std::vector<std::string> parts;
    // The test is <= so that the piece after a last comma is looked at too: "10," gives "10" and
    // then an empty piece, which makes the whole size invalid. Empty brackets fail in the same
    // way.
    for (size_t start = 0; start <= inside.size();) {
        size_t comma = inside.find(',', start);
        if (comma == std::string::npos) comma = inside.size();
        const std::string part = trim(inside.substr(start, comma - start));
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return {};
        parts.push_back(part);
        start = comma + 1;
    }
    // Length and scale are all a row can hold, so three or more numbers count as no size.
    return parts.size() <= 2 ? parts : std::vector<std::string>{};
}

}  // namespace

void adm_set_type_na(int dbgroup, platform::grid_model& grid, const adm_type_cols& cols, int row,
                     const std::string& mode) {
    // All three columns have to be present; a grid without a scale column, for instance, is left
    // as it is.
    if (!cols.type || !cols.length || !cols.scale || row < 1 || row > grid.row_count()) return;
    // In prop mode a size that does not apply shows as empty instead of "n/a".
    const std::string marker = mode == "prop" ? "" : "n/a";
    const std::string type(grid.cell(row, cols.type));
    // A type typed with its size shows that size, not the one the row took
    // from the row above it.
    const std::vector<std::string> size = written_size(type);
    const int t = find_type_index(dbgroup, type);
    // For a type not in the profile's list there is no telling whether it takes a length or a
    // scale, so both cells are opened. A written size is still spread over them, and a single
    // number clears the scale: a size of (20) gives length "20" and scale "".
    if (t < 1 || t > prof_type_count[dbgroup]) {
        grid.set_cell_read_only(row, cols.length, false);
        grid.set_cell_read_only(row, cols.scale, false);
        if (!size.empty()) {
            grid.set_cell(row, cols.length, size[0]);
            grid.set_cell(row, cols.scale, size.size() > 1 ? size[1] : "");
        }
        return;
    }
    // Index of the next written number to hand out. Columns that take a size use the numbers in
    // turn: "decimal(10, 2)" gives length 10 and scale 2, while a type with a scale but no length
    // gets its first number as the scale.
    int size_part = 0;
    auto one = [&](int col, bool takes) {
        if (takes) {
            grid.set_cell_read_only(row, col, false);
            if (size_part < static_cast<int>(size.size()))
                grid.set_cell(row, col, size[size_part++]);
            else if (grid.cell(row, col) == marker)
                grid.set_cell(row, col, "");
        } else {
            // The old size is overwritten, not just locked, so that a length belonging to the
            // previous type does not stay in the row.
            grid.set_cell(row, col, marker);
            grid.set_cell_read_only(row, col, true);
        }
    };
    // Length goes before scale because both calls draw on size_part.
    one(cols.length, prof_types[dbgroup][t].has_length);
    one(cols.scale, prof_types[dbgroup][t].has_scale);
}

// Writes the length and scale cells into the type text and returns whether the text changed.
// "varchar" with length 20 becomes "varchar(20)"; "decimal(10,2) unsigned" with 12 and 4 becomes
// "decimal(12,4) unsigned".
bool adm_size_into_type(platform::grid_model& grid, const adm_type_cols& cols, int row) {
    if (!cols.type || !cols.length || row < 1 || row > grid.row_count()) return false;
    const std::string type = trim(std::string(grid.cell(row, cols.type)));
    const std::string length = trim(std::string(grid.cell(row, cols.length)));
    const std::string scale = cols.scale ? trim(std::string(grid.cell(row, cols.scale))) : "";
    const auto number = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
    };
    // A length cell holding "n/a" is no number, so types without a length pass through unchanged.
    if (type.empty() || !number(length)) return false;
    const size_t open = type.find('(');
    // Brackets that hold something other than a size, as in enum('a','b'), are part of the type
    // and must not be replaced.
    if (open != std::string::npos && written_size(type).empty()) return false;
    const std::string base = trim(type.substr(0, open));
    // Words after the size, such as " unsigned", are kept with their leading blank. Without
    // brackets there is no tail, and base is the whole type.
    const std::string tail =
        open == std::string::npos ? std::string() : type.substr(type.find(')', open) + 1);
    const std::string sized =
        base + "(" + length + (number(scale) ? "," + scale : std::string()) + ")" + tail;
    if (sized == type) return false;
    grid.set_cell(row, cols.type, sized);
    return true;
}

void adm_copy_row_above(platform::grid_model& grid, const std::vector<int>& cols, int row) {
    if (row < 2 || row > grid.row_count()) return;
    // Column numbers of 0 are skipped, which lets the overload below pass on columns that
    // adm_find_type_cols did not find.
    for (int c : cols)
        if (c > 0 && c <= grid.col_count()) grid.set_cell(row, c, grid.cell(row - 1, c));
}

void adm_copy_row_above(platform::grid_model& grid, const adm_type_cols& cols, int row) {
    adm_copy_row_above(grid, std::vector<int>{cols.type, cols.length, cols.scale}, row);
}

void adm_start_typed_row(const naming_rules& names, int dbnum, platform::grid_model& grid,
                         admobj* def, int row, int col) {
    // Fills the other cells of a row in which the user begins to type. A column with a default
    // takes that default, the rest repeat the row above, and the cell being typed in is left
    // alone. In row 1 the copying does nothing, so only the defaults are set.
    if (!def || row < 1 || row > grid.row_count()) return;
    std::vector<int> above;
    for (int k = 1; k <= def->parm_count() && k <= grid.col_count(); ++k) {
        if (k == col) continue;
        if (def->parm(k).DefaultVal.empty())
            above.push_back(k);
        else
            grid.set_cell(row, k, adm_gen(names, dbnum, def->parm(k).DefaultVal, def));
    }
    adm_copy_row_above(grid, above, row);
}

int adm_used_rows(const platform::grid_model& grid) {
    int n = 0;
    // A tag alone is enough, so a row that was tagged and then emptied still counts, as does one
    // marked deleted. The blank line kept for typing has neither tag nor text and does not count.
    for (int r = 1; r <= grid.row_count(); ++r)
        if (!grid.row_tag(r).empty() || !row_is_blank(grid, r)) ++n;
    return n;
}

void adm_row_edited(const naming_rules& names, int dbnum, int dbgroup, const std::string& mode,
                    platform::grid_model& grid, admobj* def, const adm_type_cols& cols, int row,
                    int col, const std::string& old_value) {
    if (!def || row < 1 || row > grid.row_count()) return;
    // The state before this edit. The tests below depend on it, so the row tag of a new row is set
    // only after the defaults and the styles have been dealt with.
    const std::string state(grid.row_tag(row));
    // Every typed row, the first or a later one, starts from the defaults in
    // the cells it has not taken from the row above: a mandatory flag left
    // empty on a later row (MariaDB's Auto increment) would hold the user in
    // that row, and a new column is not part of the primary key because the
    // one above it is.
    if (state.empty())
        for (int k = 1; k <= def->parm_count() && k <= grid.col_count(); ++k)
            if (k != col && !def->parm(k).DefaultVal.empty() && blank(grid.cell(row, k)))
                grid.set_cell(row, k, adm_gen(names, dbnum, def->parm(k).DefaultVal, def));
    // Runs after the defaults are in, so a default length given to a type that takes none is
    // replaced by the marker.
    if (cols.type > 0 && col == cols.type) adm_set_type_na(dbgroup, grid, cols, row, mode);
    if (mode == "alt") {
        if (state.empty()) {
            // The whole row is coloured because all of it will be added, whereas an edit to an
            // existing row colours only the cell that changed.
            for (int c = 1; c <= grid.col_count(); ++c) grid.set_cell_style(row, c, "new");
        } else if ((state == adm_state::existing || state == adm_state::altered) &&
                   grid.cell(row, col) != old_value) {
            // Leaving a cell with its old text does not count as a change. The cell tag "alt"
            // records which columns were altered; adm_toggle_delete restores the marks from it and
            // adm_accept_results clears them one by one. A deleted row gets neither tag.
            grid.set_row_tag(row, adm_state::altered);
            grid.set_cell_style(row, col, "alt");
            grid.set_cell_tag(row, col, "alt");
        }
    }
    if (state.empty()) grid.set_row_tag(row, adm_state::added);
    // An "e" column can change whether other columns apply, so the read-only cells of this row are
    // worked out again after the edit.
    if (def->ParmOK(col) && def->parm(col).Special_Type == "e")
        adm_set_ro_one(names, dbnum, mode, &grid, def, row);
}

std::string adm_row_check(platform::grid_model& grid, const admobj* def, int row, int& col) {
    col = 0;
    if (!def || row < 1 || row > grid.row_count()) return "";
    const int keep_row = grid.current_row(), keep_col = grid.current_col();
    // The two checks are given no row, so the row is made current for them first. A grid with no
    // current column starts at column 1.
    grid.set_current(row, std::max(1, keep_col));
    std::string msg = check_mand_gr(&grid, def, col);
    if (msg.empty()) msg = check_num_gr(&grid, def, col);
    // The former position comes back only when both checks pass. After a failure the grid stays on
    // the faulty row, and col tells the caller which cell to go to.
    if (msg.empty()) grid.set_current(keep_row, keep_col);
    return msg;
}

// "D" begins Delete and "Und" begins Undelete; an empty result means neither applies. A row added
// in this window can be deleted even when the definition has no DelSQL, since nothing has to be
// run for it, so that test stands first.
std::string adm_delete_prefix(const std::string& mode, const admobj* def,
                              const std::string& state) {
    if (mode == "redef" || state == adm_state::added) return "D";
    if (mode != "alt" || !def || def->DelSQL.empty()) return "";
    if (state == adm_state::existing || state == adm_state::altered) return "D";
    if (state == adm_state::deleted) return "Und";
    return "";
}

std::string adm_toggle_delete(const naming_rules& names, int dbnum, const std::string& mode,
                              platform::grid_model& grid, admobj* def, int row) {
    if (row < 1 || row > grid.row_count()) return "";
    const std::string state(grid.row_tag(row));
    // Such a row exists only in the grid, so it is taken out at once. The rows below move up, and
    // row numbers held by a caller from before the call no longer fit.
    if (state == adm_state::added || state.empty()) {
        grid.remove_rows(row, 1);
        return "";
    }
    if (state == adm_state::deleted) {
        grid.set_row_tag(row, adm_state::existing);
        grid.set_row_style(row, "Normal");
        for (int c = 1; c <= grid.col_count(); ++c) grid.set_cell_style(row, c, "");
        adm_set_ro_one(names, dbnum, mode, &grid, def, row);
        // The cell tags outlast the delete mark. They bring back the colours of cells altered
        // before the delete, and one such cell makes the row altered again; without this its
        // changes would be left out as if the row were untouched.
        bool marked = false;
        for (int c = 1; c <= grid.col_count(); ++c)
            if (grid.cell_tag(row, c) == "alt") {
                grid.set_cell_style(row, c, "alt");
                marked = true;
            }
        if (marked) grid.set_row_tag(row, adm_state::altered);
        return "D";
    }
    if (!def || def->DelSQL.empty()) return "";
    grid.set_row_tag(row, adm_state::deleted);
    grid.set_row_style(row, "del");
    for (int c = 1; c <= grid.col_count(); ++c) grid.set_cell_style(row, c, "del");
    return "Und";
}

bool adm_row_move_allowed(const std::string& mode, const platform::grid_model& grid, int from,
                          int to) {
    // In alt mode only added rows can move, and only onto added or empty rows or past the last
    // row, so the columns already in the table keep their order. In the other modes any row may
    // move.
    if (mode != "alt") return true;
    if (grid.row_tag(from) != adm_state::added) return false;
    if (to > grid.row_count()) return true;
    const std::string target(grid.row_tag(to));
    return target == adm_state::added || target.empty();
}

// ---- Related objects ----

int adm_relobj_tab(const std::string& obj_name) {
    // Names are matched exactly, case included, and several share a tab, such as "constraint" and
    // "check" on 6. A name not in the table gives 0.
    static const std::pair<const char*, int> tabs[] = {
        {"pk", 3},   {"index", 4}, {"fk", 5},       {"constraint", 6}, {"check", 6},
        {"view", 7}, {"alias", 8}, {"synonyms", 8}, {"synonym", 8},    {"trigger", 9}};
    for (const auto& [name, tab] : tabs)
        if (obj_name == name) return tab;
    return 0;
}

void adm_setup_relobj_grid(platform::grid_model& grid, const admrelobj& rel) {
    grid.remove_all_columns();
    grid.set_row_count(0);
    for (int k = 1; k <= relobj_details_col; ++k) {
        // The last column holds the flattened details of each object. It gets no heading and is
        // therefore hidden, like any display column the definition leaves unnamed. All columns are
        // still made, so relobj_details_col is the same number in every grid.
        const std::string head = k < relobj_details_col ? rel.disp_col.get(k) : "";
        const int c = grid.add_column(std::to_string(k), head);
        grid.edit_column(c).hidden = head.empty();
        grid.edit_column(c).read_only = true;
    }
    adm_add_state_styles(grid);
}

void adm_fill_relobj_list(const catalog_rules& rules, int src_dbnum, int dbgroup, admobj* adm,
                          admrelobj* rel, const std::string& mode, status_text* status) {
    if (!adm || !rel || !rel->sg) return;
    platform::grid_model& g = *rel->sg;
    long rows = 0;
    int cols = 0;
    // The list comes back as one string: each row ends with a NUL and each field with the
    // character 1. The row "ix1", 1, "a,b", 1 puts "ix1" in column 1 and "a,b" in column 2.
    const std::string list =
        adm_get_relobject_list2_obj(rules, src_dbnum, dbgroup, adm, rel, rows, cols, status);
    g.set_row_count(0);
    std::size_t at = 0;
    for (long r = 1; r <= rows && at < list.size(); ++r) {
        const std::size_t end = list.find('\0', at);
        const std::string row = list.substr(at, end - at);
        at = end == std::string::npos ? list.size() : end + 1;
        const int gr = g.add_row();
        // For a table being made, the listed objects are ones still to be created with it, so they
        // are tagged as added. Otherwise they are already in the database.
        g.set_row_tag(gr,
                      mode == "new" || mode == "redef" ? adm_state::added : adm_state::existing);
        std::size_t f = 0;
        for (int c = 1; c < relobj_details_col && f <= row.size(); ++c) {
            const std::size_t e = row.find('\x01', f);
            // A field counts only when its end character is there, so text after the last one is
            // dropped. The details column is left empty, which makes adm_relobj_details read the
            // object when it is first wanted.
            if (e == std::string::npos) break;
            g.set_cell(gr, c, row.substr(f, e - f));
            f = e + 1;
        }
    }
}

void adm_relobj_details(const catalog_rules& rules, int dbnum, int src_dbnum, int dbgroup,
                        admrelobj* rel, int row, bool read, const std::string& mode) {
    if (!rel || !rel->sg || !rel->relobj) return;
    platform::grid_model& g = *rel->sg;
    if (row < 1 || row > g.row_count()) return;
    admobj* ro = rel->relobj.get();
    // The details are read once per row and then kept in the hidden column. In new and redef modes
    // nothing is read unless the caller asks for it, and a row whose cell already holds an entry
    // is not read again, so the user's edits to it survive.
    if ((mode == "prop" || mode == "alt" || read) && g.cell(row, relobj_details_col).empty()) {
        for (int k = 1; k <= 4 && k <= g.col_count(); ++k) {
            const int c = rel->pass_col.get(k);
            // Up to four cells of the row identify the object to read; pass_col says which column
            // feeds each of the four object parameters, and 0 leaves that parameter alone.
            if (c > 0) ro->ObjParms.set(k, std::string(g.cell(row, c)));
        }
        adm_get_object_values_obj(rules, dbgroup, src_dbnum, ro, nullptr);
        adm_popsub(rules.names, dbnum, ro, "prop");
        g.set_cell(row, relobj_details_col, flatten_entry(ro));
    }
    // There is one relobj for all rows of the grid, so it holds only the row loaded last. Call
    // this for a row before using rel->relobj as that row's object.
    unflatten_entry(ro, std::string(g.cell(row, relobj_details_col)), true);
}

// Returns the caption for what the button does next: "Undelete" after marking a row, "Delete"
// after taking the mark off or when the object may not be deleted, and an empty text when the row
// has gone from view.
std::string adm_relobj_delete(const naming_rules& names, int dbnum, admrelobj* rel, int row) {
    if (!rel || !rel->sg) return "";
    platform::grid_model& g = *rel->sg;
    if (row < 1 || row > g.row_count()) return "";
    const std::string state(g.row_tag(row));
    if (state == adm_state::existing) {
        if (!adm_relobj_deletable(g, row)) return "Delete";
        g.set_row_tag(row, adm_state::deleted);
        g.set_row_style(row, "del");
        return "Undelete";
    }
    if (state == adm_state::deleted) {
        g.set_row_tag(row, adm_state::existing);
        g.set_row_style(row, "Normal");
        return "Delete";
    }
    // An added row is hidden rather than removed, so the numbers of the other rows stay the same.
    g.set_row_hidden(row, true);
    if (rel->relobj) adm_get_obj_def(names, dbnum, rel->relobj.get(), true);
    return "";
}

int adm_relobj_take_entry(admrelobj* rel, int row, const std::string& entry,
                          const std::string& mode) {
    if (!rel || !rel->sg) return 0;
    platform::grid_model& g = *rel->sg;
    // A row number outside the grid, such as 0, means a new entry and adds a row. The number of
    // the row used is returned.
    const int r = row >= 1 && row <= g.row_count() ? row : g.add_row();
    g.set_cell(r, relobj_details_col, entry);
    g.set_row_tag(r, adm_state::added);
    g.set_current(r, 1);
    admobj* ro = rel->relobj.get();
    if (ro) unflatten_entry(ro, entry, true);
    // The visible cells are filled by matching each heading with a parameter name, ignoring case,
    // and the first match wins. A heading that matches no parameter leaves its cell as it was.
    for (int k = 1; k < relobj_details_col && ro; ++k) {
        const std::string head = rel->disp_col.get(k);
        if (head.empty()) continue;
        for (const auto& p : ro->Parameters)
            if (iequals(p->parmname, head)) {
                g.set_cell(r, k, p->value);
                break;
            }
    }
    if (mode == "alt") g.set_row_style(r, "new");
    return r;
}

std::string adm_copy_duplicate_warning(const std::string& dbms_type, const std::string& mode,
                                       bool same_connection, const int (&rows_per_list)[7]) {
    if (dbms_type == "S" || dbms_type == "A" || dbms_type == "Y") return "";
    if (mode != "new" || !same_connection) return "";
    static const char* const kinds[7] = {"Primary Key", "Index", "Foreign Key", "Check Constraint",
                                         "View",        "Alias", "Trigger"};
    std::string list;
    // rows_per_list has to follow the order of kinds. Counts of {1, 0, 2, 0, 0, 0, 0} give
    // "Primary Key, Foreign Key", once the last comma and blank are cut off below.
    for (int i = 0; i < 7; ++i)
        if (rows_per_list[i] > 0) list += std::string(kinds[i]) + ", ";
    if (list.empty()) return "";
    list.resize(list.size() - 2);
    return "Warning: VYX has copied a number of " + list +
           " definitions\r\nYou should review/amend these to prevent VYX trying to create "
           "duplicate objects";
}

std::string adm_relobj_col_list(const platform::grid_model& cols) {
    std::string out;
    // Every name is followed by the character 2, the last one included. Hidden rows are left out
    // because they stand for columns no longer wanted.
    for (int r = 1; r <= cols.row_count(); ++r)
        if (cols.col_count() >= 1 && !blank(cols.cell(r, 1)) && !cols.row_hidden(r))
            out += std::string(cols.cell(r, 1)) + '\x02';
    return out;
}

bool adm_relobj_deletable(const platform::grid_model& grid, int row) {
    for (int c = 1; c <= grid.col_count() && c <= relobj_details_col; ++c)
        if (grid.cell(row, c) == "(unknown)") return false;
    return true;
}

// ---- Reading ----

std::string adm_read_values(const catalog_rules& rules, int dbgroup, int dbnum, int src_dbnum,
                            admobj* adm, const std::string& mode, status_text* status) {
    if (!adm) return "VYX admin component cannot find definition of object ";
    // A source of 0 means the object is read from the connection it is shown for.
    if (src_dbnum == 0) src_dbnum = dbnum;
    adm_read_options opt;
    // Only alt mode compares with original values, so only there are they set along with the
    // values.
    opt.set_original = mode == "alt";
    // An invalid connection number takes dbgroup and so goes the direct way below; past that
    // branch src_dbnum is a valid index into conns.
    const int src_group = valid_dbnum(src_dbnum) ? conns[src_dbnum].profile_group : dbgroup;
    if (src_group == dbgroup) {
        adm_get_object_values_obj(rules, dbgroup, src_dbnum, adm, status, opt);
        return "";
    }
    // The source belongs to another profile group, so its catalog needs its own definition. The
    // table is read into a temporary object of that group, and adm_copy_entry then carries the
    // values over into adm. This way is for tables only.
    adm_ensure_loaded(src_dbnum);
    const int action = adm_get_act_for_obj(src_dbnum, src_group, "table");
    auto src = std::make_unique<admobj>();
    if (action == 0 || !src->get_parms(src_group, src_dbnum, action)) {
        const std::string text = "VYX admin component cannot find definition of object table" +
                                 std::string(" in database ") + conns[src_dbnum].conn_name;
        msgbox(text);
        return text;
    }
    // These four parameters say which table to read, so they have to be in place before the values
    // are read.
    for (int k = 1; k <= 4; ++k) src->ObjParms.set(k, adm->ObjParms.get(k));
    adm_get_object_values_obj(rules, src_group, src_dbnum, src.get(), status, opt);
    adm_copy_entry(rules.names, src_dbnum, dbnum, src.get(), adm);
    return "";
}

// ---- Statements ----

namespace {

// Blanks run together and letters in lower case, for comparing the head of
// two generated statements.
std::string statement_head(std::string_view text) {
    // Leading blanks are dropped, and each later run of blanks, line ends included, becomes one
    // blank: "  ALTER" and "TABLE T" on two lines become "alter table t". A run at the end leaves
    // one blank.
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

// The text after head and " add " when text begins so (blanks and case
// aside); "" otherwise.
std::string added_element(const std::string& text, const std::string& head) {
    // The head is matched against the original text, not a normalised copy, so the element comes
    // back with its own case and spacing. With head "alter table T", the text "ALTER TABLE T add
    // primary key (a)" gives "primary key (a)".
    const std::string want = statement_head(head) + " add";
    const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t at = 0, matched = 0;
    while (at < text.size() && is_blank(text[at])) ++at;
    while (matched < want.size() && at < text.size()) {
        // One blank in the wanted head matches any run of blanks or line ends in the text, but at
        // least one has to be there.
        if (want[matched] == ' ') {
            if (!is_blank(text[at])) return "";
            while (at < text.size() && is_blank(text[at])) ++at;
        } else {
            if (want[matched] !=
                static_cast<char>(std::tolower(static_cast<unsigned char>(text[at]))))
                return "";
            ++at;
        }
        ++matched;
    }
    // A blank must follow "add", so a longer word that merely begins with it does not match.
    if (matched < want.size() || at >= text.size() || !is_blank(text[at])) return "";
    std::string element = trim_blanks(text.substr(at));
    // "add column" adds a column, which a related object never does.
    if (statement_head(element).rfind("column ", 0) == 0) return "";
    return element;
}

// A table made together with its keys and constraints: each statement of a
// related object that adds an element to the table being created ("alter
// table T add primary key (...)", "... add constraint ... foreign key ...")
// becomes an element of the table's CREATE, so that the table is never
// without them (MariaDB refuses an auto_increment column that is no key).
// Statements of other forms keep their place after the CREATE.
void fold_elements_into_create(const naming_rules& names, int dbnum, admobj* adm,
                               std::vector<genned_sql>& stmts) {
    // AltSQL supplies the "alter table T" head that the statements are recognised by; without it
    // nothing is folded.
    if (!adm || adm->AltSQL.empty()) return;
    const std::string head = adm_gen(names, dbnum, adm->AltSQL, adm);
    if (trim_blanks(head).empty()) return;
    const sql_dialect dialect = dialect_of(dbnum);
    std::size_t create = stmts.size(), close = std::string::npos;
    for (std::size_t i = 0; i < stmts.size(); ++i) {
        const std::string& text = stmts[i].text;
        // Only the first "p" statement is considered: the loop ends there whether or not it is a
        // CREATE TABLE with a bracketed list. create stays at stmts.size() when none is found.
        if (stmts[i].kind != "p") continue;
        if (statement_head(text).rfind("create table ", 0) != 0) break;
        const std::size_t open = sql_find(text, "(", 0, dialect);
        if (open == std::string::npos) break;
        close = sql_find(text, ")", open + 1, dialect, {.parens = true});
        if (close != std::string::npos) create = i;
        break;
    }
    if (create == stmts.size()) return;
    std::vector<bool> folded(stmts.size(), false);
    for (std::size_t i = create + 1; i < stmts.size(); ++i) {
        if (stmts[i].kind != "r") continue;
        const std::string element = added_element(stmts[i].text, head);
        if (element.empty()) continue;
        const std::string piece = ", " + element;
        // The piece goes in just before the closing bracket, and close moves on by its length, so
        // elements keep the order of their statements. In "create table T (a int)" the bracket is
        // at 21; adding ", primary key (a)", 17 characters, puts it at 38.
        stmts[create].text.insert(close, piece);
        close += piece.size();
        // Folded statements are only marked here and dropped after the loop, so the indexes used
        // in it stay right.
        folded[i] = true;
        // The title block of the folded statement goes with it.
        if (stmts[i - 1].kind == "c" && i - 1 > create) folded[i - 1] = true;
    }
    std::vector<genned_sql> kept;
    for (std::size_t i = 0; i < stmts.size(); ++i)
        if (!folded[i]) kept.push_back(std::move(stmts[i]));
    stmts = std::move(kept);
}

// The generators append to the generation's own list of statements.
adm_generation generate(const naming_rules& names, int dbnum, int dbgroup, admobj* adm,
                        const std::string& mode, bool include_title, status_text* status,
                        bool needs_columns) {
    adm_generation out;
    if (!adm) return out;
    // These checks are for making a whole object. An alteration goes straight to its generator,
    // which works from what has changed.
    if (mode == "new" || mode == "redef") {
        int pos = 0;
        std::string text = check_mand(adm, pos);
        if (text.empty()) text = check_num(adm, pos);
        if (text.empty() && needs_columns) {
            // The first sub-object is taken to be the list of columns. If it has no grid there is
            // nothing to count, and the check is passed over.
            const admsubobj* cols = adm->SubObjects.empty() ? nullptr : adm->SubObjects[0].get();
            if (cols && cols->sg && adm_used_rows(*cols->sg) == 0) {
                text = "Your table must have some columns";
                pos = 0;
            }
        }
        if (!text.empty()) {
            out.message = text;
            // Tells the window which parameter to go to; 0 means that the message belongs to no
            // single parameter.
            out.focus_parm = adm->ParmOK(pos) ? pos : 0;
            return out;
        }
    }
    if (mode == "new") {
        // A trial run into a list that is thrown away. Its return value names the mandatory
        // parameters still missing, so the user hears of them before any statement reaches
        // out.stmts.
        std::vector<genned_sql> scratch;
        const std::string missing =
            adm_gen_ddl_fromgrid(names, scratch, dbnum, dbgroup, adm, include_title, false, true,
                                 mode, status, "p", 0, 0, 0, true, false);
        if (!missing.empty()) {
            out.message = "The following mandatory parameters have not been given\r\n" + missing;
            return out;
        }
    }
    if (mode == "new" || mode == "redef")
        adm_gen_ddl_fromgrid(names, out.stmts, dbnum, dbgroup, adm, include_title, mode == "redef",
                             true, mode, status, "p", 0, 0, 0, false, false);
    else
        adm_gen_ddl_fg_alt(names, out.stmts, dbnum, dbgroup, adm, include_title, true, status);
    // Comes after the generation is complete, because the related objects' statements have to be
    // in the list before they can be folded into the CREATE.
    if (mode == "new" || mode == "redef") fold_elements_into_create(names, dbnum, adm, out.stmts);
    // Having nothing to run is reported as a message, so the caller can tell it from a result with
    // statements.
    if (out.stmts.empty())
        out.message = mode == "alt" ? "You haven't made any changes" : "There is no SQL to run";
    return out;
}

}  // namespace

namespace {

// An exception from the generators ends here: it is reported under the given label, and the caller
// gets a result with neither statements nor message. Statements gathered before the failure are
// dropped, so half a script is not handed out.
adm_generation generate_reported(const naming_rules& names, int dbnum, int dbgroup, admobj* adm,
                                 const std::string& mode, bool include_title, status_text* status,
                                 bool needs_columns, const char* label) {
    try {
        return generate(names, dbnum, dbgroup, adm, mode, include_title, status, needs_columns);
    } catch (const std::exception& e) {
        report_error(label, e.what());
        return {};
    }
}

}  // namespace

// Differs from adm_generate_object in requiring at least one used row in the column grid when the
// table is made new or redefined, and in the label errors are reported under.
adm_generation adm_generate_table(const naming_rules& names, int dbnum, int dbgroup, admobj* adm,
                                  const std::string& mode, bool include_title,
                                  status_text* status) {
    return generate_reported(names, dbnum, dbgroup, adm, mode, include_title, status, true,
                             "admtab: gensql");
}

adm_generation adm_generate_object(const naming_rules& names, int dbnum, int dbgroup, admobj* adm,
                                   const std::string& mode, bool include_title,
                                   status_text* status) {
    return generate_reported(names, dbnum, dbgroup, adm, mode, include_title, status, false,
                             "gensql");
}

// Title blocks, kind "c", are not run. The order of what remains matters: adm_accept_results
// expects its results in the order of these texts.
std::vector<std::string> adm_run_texts(const std::vector<genned_sql>& stmts) {
    std::vector<std::string> out;
    for (const auto& s : stmts)
        if (s.kind != "c") out.push_back(s.text);
    return out;
}

std::string adm_statements_text(const std::vector<genned_sql>& stmts) {
    return adm_genned_sql_text(stmts, false);
}

adm_acceptance adm_accept_results(const naming_rules& names, int dbnum, const std::string& mode,
                                  admobj* adm, const std::vector<genned_sql>& stmts,
                                  const std::vector<std::string>& results) {
    adm_acceptance out;
    if (mode != "alt" || !adm) return out;
    // i counts only the statements that are run, in step with adm_run_texts. For kinds c, p, c, r,
    // results[0] belongs to the "p" and results[1] to the "r".
    size_t i = 0;
    for (const auto& s : stmts) {
        if (s.kind == "c") continue;
        // A statement with no result, as when the run ended early, counts as not done and keeps
        // its marks, so it is generated again next time.
        const bool ok = i < results.size() && results[i] == "OK";
        ++i;
        if (!ok) continue;
        if (s.kind == "p") {
            // The meaning of ref_no depends on the kind: a parameter number for "p", the 1-based
            // number of the sub-object for "s" and of the related object for "r".
            const int p = static_cast<int>(s.ref_no);
            if (!adm->ParmOK(p)) continue;
            adm->parm(p).changed = false;
            // The value now in the database becomes the original, so the next generation does not
            // write the same change again.
            adm->parm(p).Original_Value = adm->parm(p).value;
            out.parms.push_back(p);
        } else if (s.kind == "s") {
            out.hide_delete_button = true;
            if (s.ref_no < 1 || s.ref_no > static_cast<long>(adm->SubObjects.size())) continue;
            admsubobj& so = *adm->SubObjects[static_cast<size_t>(s.ref_no - 1)];
            if (!so.sg) continue;
            platform::grid_model& g = *so.sg;
            const int r = s.row_no;
            if (r < 1 || r > g.row_count()) continue;
            // Copied before the tag is rewritten, because the branches below depend on the state
            // the statement was made for.
            const std::string state(g.row_tag(r));
            if (state == adm_state::added) {
                g.set_row_style(r, "Normal");
                for (int c = 1; c <= g.col_count(); ++c) g.set_cell_style(r, c, "");
                g.set_row_tag(r, adm_state::existing);
                // The row now exists in the database, so its read-only cells are worked out again
                // under the rules for existing rows.
                adm_set_ro_one(names, dbnum, mode, &g, so.subobj.get(), r);
            } else if (state == adm_state::deleted) {
                // Hidden, not removed: later statements still carry row numbers from when they
                // were generated, and removing a row would make them point at the wrong one.
                g.set_row_hidden(r, true);
            } else if (s.col_no > 0) {
                g.set_cell_style(r, s.col_no, "Normal");
                g.set_cell_tag(r, s.col_no, adm_state::existing);
                // An alteration is accepted one column at a time. If two cells were altered and
                // only the first statement succeeded, the second keeps its "alt" tag and the row
                // stays altered; it becomes existing when the last such tag is gone.
                bool marked = false;
                for (int c = 1; c <= g.col_count(); ++c) marked |= g.cell_tag(r, c) == "alt";
                if (!marked) g.set_row_tag(r, adm_state::existing);
            }
        } else if (s.kind == "r") {
            if (s.ref_no < 1 || s.ref_no > static_cast<long>(adm->RelObjects.size())) continue;
            admrelobj& rel = *adm->RelObjects[static_cast<size_t>(s.ref_no - 1)];
            if (!rel.sg || s.row_no < 1 || s.row_no > rel.sg->row_count()) continue;
            platform::grid_model& g = *rel.sg;
            if (g.row_tag(s.row_no) == adm_state::deleted) {
                g.set_row_hidden(s.row_no, true);
                if (rel.relobj) adm_get_obj_def(names, dbnum, rel.relobj.get(), true);
                // Reports the related list whose loaded object has been dropped, so that the
                // caller can clear what it shows of it.
                out.relobjs_cleared.push_back(static_cast<int>(s.ref_no));
            } else {
                // Whether it was added or already there, the object now exists in the database as
                // shown.
                g.set_row_tag(s.row_no, adm_state::existing);
            }
            g.set_row_style(s.row_no, "Normal");
        }
    }
    return out;
}

}  // namespace vyx
