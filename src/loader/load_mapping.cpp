/*
 * Keeps the two grids a load is set up with: the target table's columns, and the mapping that
 * gives each of them a load spec. Row r of one grid pairs with row r of the other, so both are
 * walked by the same index. The init functions come first, as the later code addresses cells by
 * column position. Source names, types and samples then arrive through load_source_cols, specs are
 * laid out and evaluated against them, and gather_mapping flattens both grids into the delimited
 * lists of load_options, which put_mapping turns back into rows.
 */
#include "loader/load_mapping.h"

#include <algorithm>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "core/conn_table.h"
#include "core/date_format.h"
#include "core/names.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/type_text.h"
#include "loader/load_column_spec.h"
#include "loader/load_options.h"
#include "loader/load_text.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_types.h"
#include "sqltext/type_list.h"

namespace vyx {

namespace {

using platform::grid_model;

// Columns start read-only; the init functions open the few that the user may edit afterwards.
void add_col(grid_model& g, const std::string& key, const std::string& caption, bool hidden) {
    const std::int32_t c = g.add_column(key, caption);
    platform::grid_column& col = g.edit_column(c);
    col.hidden = hidden;
    col.read_only = true;
}

std::string cell(const grid_model& g, std::int32_t row, std::int32_t col) {
    return std::string(g.cell(row, col));
}

// n of a spec that is nothing but "<n>"; 0 otherwise.
int plain_ref(const std::string& spec) {
    // "<>" is too short to hold a number and gives 0, the same answer as for a spec that mixes a
    // reference with other text, such as "<1>-<2>".
    if (spec.size() < 3 || spec.front() != '<' || spec.back() != '>') return 0;
    const std::string inner = spec.substr(1, spec.size() - 2);
    // At most six digits, so that std::stoi cannot throw for a number out of range.
    if (inner.empty() || inner.size() > 6 ||
        inner.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoi(inner);
}

// Numbers the mapping rows by their place.
void number_rows(grid_model& map) {
    for (std::int32_t r = 1; r <= map.row_count(); ++r)
        map.set_cell(r, map_col::rownum, std::to_string(r));
}

}  // namespace

// With enlarge_only the list of names never shrinks: five source names and a sample of three
// replace the first three and keep the other two. Types and samples are blanked for the whole
// length first, so no sample value of an earlier source stays beside a kept name.
void load_source_cols::take(const load_sample& s, bool enlarge_only) {
    if (!enlarge_only) {
        names = s.names;
        types = s.types;
        samples = s.samples;
    } else {
        const std::size_t n = std::max(names.size(), s.names.size());
        names.resize(n);
        types.assign(n, std::string());
        samples.assign(n, std::string());
        // Slot 0 is not used: source column n sits at index n, which is how "<n>" finds it.
        for (std::size_t i = 1; i < s.names.size(); ++i) {
            names[i] = s.names[i];
            samples[i] = s.samples[i];
        }
    }
    col_count = s.col_count;
}

// The columns must be added in the order the tgt_col positions expect. The hidden class and length
// are not shown but are read back from the cells by default_extra and gather_mapping.
void init_target_grid(grid_model& tab) {
    tab.remove_all_columns();
    tab.set_row_count(0);
    add_col(tab, "include", "Include", false);
    tab.edit_column(tgt_col::include).kind = platform::cell_kind::check_box;
    tab.edit_column(tgt_col::include).read_only = false;
    add_col(tab, "name", "Name", false);
    add_col(tab, "type", "Type", false);
    add_col(tab, "class", "", true);
    add_col(tab, "len", "", true);
    tab.edit_appearance().caption = "Columns in Target Table";
    tab.edit_appearance().heading_sort = false;
}

// Only the spec can be typed into; field, type and sample are derived from it by evaluate_sample.
void init_mapping_grid(grid_model& map) {
    map.remove_all_columns();
    map.set_row_count(0);
    add_col(map, "field", "Field Name", false);
    add_col(map, "type", "Type", false);
    add_col(map, "spec", "Load Spec", false);
    map.edit_column(map_col::spec).read_only = false;
    add_col(map, "sample", "Sample of Data", false);
    add_col(map, "rownum", "", true);
    platform::grid_appearance& look = map.edit_appearance();
    look.editable = true;
    look.heading_sort = false;
    look.row_drag = true;
}

// Returns the error text, or "" when the grid was filled and also when there is no table name or
// connection to look up, in which case the grid keeps its rows. A table that is not found leaves
// the grid empty, since the rows are dropped before the lookup.
std::string fill_target_grid(grid_model& tab, int dbnum, const std::string& tname,
                             status_text* status) {
    if (tname.empty() || dbnum <= 0) return "";
    tab.set_row_count(0);
    std::string cat;
    const table_columns columns =
        get_colinfo(dbnum, quote_typed_table(user_naming_rules(), dbnum, tname), "", "", cat, "",
                    "", sysq_ui{status, nullptr}, true, false, false, "load_sgtab", true);
    if (columns.empty()) return "Cannot find table " + tname;
    const int group = conns[dbnum].profile_group;
    const int n = columns.count();
    tab.set_redraw(false);
    tab.set_row_count(n);
    for (int d = 1; d <= n; ++d) {
        const col_info& ci = columns.cols[static_cast<std::size_t>(d)];
        // The class is looked up by the bare type name: "decimal(10,2)" becomes "decimal".
        std::string bare = trim_blanks(ci.col_type.substr(0, ci.col_type.find('(')));
        // A column the server numbers itself starts unticked, so the load leaves it out unless the
        // user ticks it.
        tab.set_cell(d, tgt_col::include, ci.col_auto ? "0" : "1");
        tab.set_cell(d, tgt_col::name, ci.col_name);
        tab.set_cell(d, tgt_col::type, get_type_text(ci.col_type, ci.col_len, ci.col_scale));
        tab.set_cell(d, tgt_col::cls,
                     std::string(1, get_type_class(col_type_rev(group, bare, false))));
        tab.set_cell(d, tgt_col::len, std::to_string(ci.col_len));
    }
    tab.set_redraw(true);
    tab.autosize_columns(1.4);
    return "";
}

// Makes the target columns follow the mapping, row by row, in name and type. Rows that were there
// already keep their tick.
void target_from_mapping(grid_model& tab, const grid_model& map) {
    const std::int32_t m = tab.row_count();
    tab.set_redraw(false);
    if (map.row_count() != m) tab.set_row_count(map.row_count());
    // m is the count before the resize: with 3 rows grown to 5, only rows 4 and 5 are ticked here,
    // and a grid that shrank has none to tick.
    for (std::int32_t r = m + 1; r <= tab.row_count(); ++r) tab.set_cell(r, tgt_col::include, "1");
    for (std::int32_t r = 1; r <= std::min(tab.row_count(), map.row_count()); ++r) {
        tab.set_cell(r, tgt_col::name, map.cell(r, map_col::field));
        tab.set_cell(r, tgt_col::type, map.cell(r, map_col::type));
    }
    tab.set_redraw(true);
    tab.autosize_columns(1.4);
}

// The saved list never gets shorter. With five saved specs and three grid rows, the first three
// are copied and the last two go back to "<4>" and "<5>". An empty grid leaves the list alone, so
// clearing the mapping does not lose the specs.
void save_mapping(const grid_model& map, std::vector<std::string>& saved) {
    const auto rows = static_cast<std::size_t>(map.row_count());
    if (rows == 0) return;
    if (rows > saved.size()) saved.resize(rows);
    for (std::size_t i = 0; i < saved.size(); ++i)
        saved[i] = i < rows ? cell(map, static_cast<std::int32_t>(i) + 1, map_col::spec)
                            : "<" + std::to_string(i + 1) + ">";
}

// Lays out the mapping again from the saved specs, and returns the row count used. For an existing
// table that count is raised to at least one row per target column; a table to be created takes
// just the rows asked for.
int rebuild_mapping(grid_model& map, const grid_model& tab, const load_source_cols& src,
                    std::vector<std::string>& saved, int rows, bool create_table) {
    if (!create_table && rows < tab.row_count()) rows = tab.row_count();
    map.set_redraw(false);
    map.set_row_count(rows);
    for (std::int32_t i = 1; i <= rows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Saved specs count from 0 and grid rows from 1. A row with no saved spec takes the source
        // column of its own number.
        map.set_cell(i, map_col::spec,
                     k <= saved.size() ? saved[k - 1] : "<" + std::to_string(i) + ">");
        map.set_cell(i, map_col::rownum, std::to_string(i));
        // Must follow the spec's cell being set, as the evaluation reads the spec from the grid.
        evaluate_sample(map, src, i);
    }
    map.set_redraw(true);
    save_mapping(map, saved);
    map.autosize_columns(1.4);
    return rows;
}

// Relies on the row key evaluate_sample left, which is the source column's number. A row whose
// spec was no plain reference has an empty key, which reads as 0, so its field name is left as it
// is.
void refresh_field_names(grid_model& map, const load_source_cols& src) {
    for (std::int32_t r = 1; r <= map.row_count(); ++r) {
        const int n = plain_ref("<" + std::string(map.row_key(r)) + ">");
        if (n >= 1 && n <= src.count())
            map.set_cell(r, map_col::field, src.names[static_cast<std::size_t>(n)]);
    }
}

// A row of 0 or less means the whole grid; a row past the end does nothing.
void evaluate_sample(grid_model& map, const load_source_cols& src, std::int32_t row) {
    const std::int32_t first = row > 0 ? row : 1;
    const std::int32_t last = row > 0 ? row : map.row_count();
    for (std::int32_t r = first; r <= last && r <= map.row_count(); ++r) {
        const std::string spec = cell(map, r, map_col::spec);
        const int n = plain_ref(spec);
        // A reference beyond the source's columns is treated like an expression: field, type and
        // key are blanked, and the expansion below decides what the sample shows.
        if (n >= 1 && n <= src.count()) {
            map.set_cell(r, map_col::field, src.names[static_cast<std::size_t>(n)]);
            map.set_cell(r, map_col::type, src.types[static_cast<std::size_t>(n)]);
            map.set_row_key(r, std::to_string(n));
        } else {
            map.set_cell(r, map_col::field, "");
            map.set_cell(r, map_col::type, "");
            map.set_row_key(r, "");
        }
        // A spec that cannot be expanded shows its error in its own sample cell, so the remaining
        // rows are still evaluated.
        try {
            const column_value v = expand_load_spec(spec, src.samples);
            map.set_cell(r, map_col::sample, v.ok() ? v.value : v.error);
        } catch (const std::exception& e) {
            map.set_cell(r, map_col::sample, e.what());
        }
    }
}

// A row outside the grid means the end: with 4 rows, row 0 inserts at 5. Returns the row really
// used.
std::int32_t insert_mapping_row(grid_model& map, std::int32_t row) {
    number_rows(map);
    if (row < 1 || row > map.row_count()) row = map.row_count() + 1;
    map.insert_rows(row, 1);
    // Every row below the new one has moved down by one, so the numbers are written again.
    number_rows(map);
    map.set_current(row, map_col::spec);
    return row;
}

bool delete_mapping_row(grid_model& map, std::int32_t row) {
    if (row < 1 || row > map.row_count()) return false;
    map.remove_rows(row, 1);
    number_rows(map);
    return true;
}

// Gives constants to the target columns that have no mapping row yet. Rows the mapping had before
// the call are not touched, which is why their count is taken before the grid grows.
void default_extra(grid_model& map, const grid_model& tab, int dbnum) {
    const std::int32_t a = map.row_count();
    if (a < tab.row_count()) map.set_row_count(tab.row_count());
    number_rows(map);
    // Read once, so that all the date and time defaults of one call show the same moment.
    const date_parts now_parts = local_parts(now());
    const conn_info* c = dbnum >= 1 && dbnum <= 20 ? &conns[dbnum] : nullptr;
    const std::string dfmt = c && !c->date_fmt.empty() ? c->date_fmt : "yyyy-mm-dd";
    const std::string tfmt = c && !c->time_fmt.empty() ? c->time_fmt : "hh:nn:ss";
    for (std::int32_t f = a + 1; f <= map.row_count(); ++f) {
        if (!cell(map, f, map_col::spec).empty()) continue;
        const std::string cls = cell(tab, f, tgt_col::cls);
        std::string spec;
        // Any other class, a blank one included, keeps an empty spec.
        if (cls == "N" || cls == "Y")
            spec = "0";
        else if (cls == "D")
            spec = format_date_parts(now_parts, dfmt);
        else if (cls == "T")
            spec = format_date_parts(now_parts, tfmt);
        else if (cls == "S")
            spec = format_date_parts(now_parts, dfmt + " " + tfmt);
        map.set_cell(f, map_col::spec, spec);
        // The default is plain text, so it serves as its own sample without being expanded.
        map.set_cell(f, map_col::sample, spec);
    }
}

// Returns "" when the lists are complete, otherwise a message for the user. The lists are built as
// the rows are walked, so after a message they may hold only part of the columns and are not to be
// used.
std::string gather_mapping(const grid_model& tab, const grid_model& map, int dbnum, bool check,
                           gathered_columns& out, load_options& o) {
    o.tabcols.clear();
    o.tabcols_types.clear();
    o.tabcols_lens.clear();
    if (tab.row_count() > 0) {
        out = gathered_columns{};
        int included = 0;
        for (std::int32_t j = 1; j <= tab.row_count(); ++j) {
            if (cell(tab, j, tgt_col::include) == "0" || cell(tab, j, tgt_col::include).empty())
                continue;
            ++included;
            std::string name = cell(tab, j, tgt_col::name);
            // Numbered by grid row, not by ticked column: a nameless third row is "Col3" even when
            // the first two are unticked.
            if (name.empty()) name = "Col" + std::to_string(j);
            // The list is read back by the load spec's rule for names, which
            // takes double quotes whatever the DBMS quotes names with (a
            // MariaDB `x"y` would read as a quote that swallows the columns
            // after it).
            name = quote_name(user_naming_rules(), dbnum, name, false, true);
            o.tabcols += name + ",";
            const std::string type = cell(tab, j, tgt_col::type);
            const auto len = static_cast<std::int32_t>(val_long(cell(tab, j, tgt_col::len)));
            out.classes.push_back(cell(tab, j, tgt_col::cls));
            out.lens.push_back(len);
            out.types.push_back(type);
            o.tabcols_types += type + ",";
            o.tabcols_lens += std::to_string(len) + ",";
            // Without check a ticked column may lack a mapping row; the second loop then stops at
            // the shorter grid and gives it no spec.
            if (check && j > map.row_count())
                return "Column " + name + " does not have a Load Spec (see the Mapping tab)";
        }
        if (included == 0)
            return "There are no selected columns in your Target Table (see the Mapping tab)";
        // Drops the last comma of the names. At least one column was added by now, so the string
        // is not empty.
        o.tabcols.pop_back();
    }
    o.loadcols.clear();
    o.loadcols_names.clear();
    o.loadcols_types.clear();
    for (std::int32_t k = 1; k <= std::min(tab.row_count(), map.row_count()); ++k) {
        if (cell(tab, k, tgt_col::include) == "0" || cell(tab, k, tgt_col::include).empty())
            continue;
        // Specs are joined with "^", the separator put_mapping splits them by: "<1>" and "<3>"
        // become "<1>^<3>^".
        o.loadcols += cell(map, k, map_col::spec) + "^";
        o.loadcols_names += cell(map, k, map_col::field) + ",";
        o.loadcols_types += cell(map, k, map_col::type) + ",";
    }
    return "";
}

// Rebuilds the rows from the lists gather_mapping writes. Unticked columns were never written to
// them, so every row that comes back is ticked.
void put_mapping(const load_options& o, grid_model& tab, grid_model& map) {
    const std::vector<std::string> names = split_load_list(o.tabcols);
    const std::vector<std::string> types = split_load_list(o.tabcols_types);
    const std::vector<std::string> lens = split_load_list(o.tabcols_lens);
    // The target grid is cut to the number of names but not extended, which keeps names[k] in
    // range below.
    tab.set_row_count(
        std::min<std::int32_t>(tab.row_count(), static_cast<std::int32_t>(names.size())));
    for (std::int32_t r = 1; r <= tab.row_count(); ++r) {
        const auto k = static_cast<std::size_t>(r - 1);
        tab.set_cell(r, tgt_col::include, "1");
        tab.set_cell(r, tgt_col::name, names[k]);
        tab.set_cell(r, tgt_col::type, k < types.size() ? types[k] : "");
        // The lists carry no type class, so it stays blank, and default_extra would find no
        // default for such a row.
        tab.set_cell(r, tgt_col::cls, "");
        tab.set_cell(r, tgt_col::len, k < lens.size() ? lens[k] : "");
    }
    const std::vector<std::string> specs = split_load_list(o.loadcols, '^');
    const std::vector<std::string> fields = split_load_list(o.loadcols_names);
    const std::vector<std::string> ftypes = split_load_list(o.loadcols_types);
    map.set_row_count(static_cast<std::int32_t>(specs.size()));
    for (std::int32_t r = 1; r <= map.row_count(); ++r) {
        const auto k = static_cast<std::size_t>(r - 1);
        map.set_cell(r, map_col::spec, specs[k]);
        // A list shorter than the specs leaves its cells blank instead of being read past its end.
        map.set_cell(r, map_col::field, k < fields.size() ? fields[k] : "");
        map.set_cell(r, map_col::type, k < ftypes.size() ? ftypes[k] : "");
        map.set_cell(r, map_col::sample, "");
        map.set_cell(r, map_col::rownum, std::to_string(r));
    }
}

}  // namespace vyx
