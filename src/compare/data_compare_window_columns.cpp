// The Data Compare window's input side: the Columns tab with the two column
// grids that pair the sides' columns, the key marks in them, and the option
// buttons and check boxes that enable the boxes they govern.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/primary_key.h"
#include "compare/data_compare_window.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/qt_status.h"
#include "core/splitters.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/type_text.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqltext/ident_quote.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

// Columns of the column grids.
constexpr std::int32_t col_key = 1, col_compare = 2, col_name = 3, col_type = 4;

// An empty cell counts as not ticked, so a blank row from insert_entry reads as off. Text other
// than "0" and "False" counts as ticked.
bool ticked(const platform::grid_model& g, std::int32_t row, std::int32_t col) {
    const std::string_view v = g.cell(row, col);
    return !v.empty() && v != "0" && v != "False";
}

// The text of a side's source: the table, or the query.
std::string source_text(const data_compare_window& w, int index) {
    const auto i = static_cast<std::size_t>(index);
    // The check box alone decides: text left in the box of the other kind is ignored. A box
    // holding just blanks gives "", which load_sgcols takes as no source.
    return w.chkquery[i]->isChecked() ? trim_blanks(from_q(w.txtquery[i]->toPlainText()))
                                      : trim_blanks(from_q(w.txttab[i]->text()));
}

}  // namespace

// Both grids are made in one loop. Their handlers look sgcols up when they fire, so the handler of
// side 0 can refer to the grid of side 1 before that grid exists. ss has to be there first, as it
// becomes the parent of the page.
QWidget* data_compare_window::build_columns_tab() {
    auto* page = new QWidget(ss);
    auto* grid = new QGridLayout(page);
    for (int s = 0; s < 2; ++s) {
        sgcols[s] = new platform::grid_widget(page);
        platform::grid_model& g = sgcols[s]->model();
        grid_init_styles(g, true, true);
        grid_set_columns(g, "Key,Compare?,Column,Type", "600,1000,2000,1500", false);
        for (std::int32_t c : {col_key, col_compare})
            g.edit_column(c).kind = platform::cell_kind::check_box;
        // Names and types come from load_sgcols or set_column_grid; the user edits the check
        // boxes.
        for (std::int32_t c : {col_name, col_type}) g.edit_column(c).read_only = true;
        platform::grid_appearance& look = g.edit_appearance();
        look.editable = true;
        // Columns are paired by row number, so sorting one grid by a heading would pair unrelated
        // columns.
        look.heading_sort = false;
        look.min_row_height = min_row_height;
        g.edit_style("notcomp").fore = platform::grid_colour::rgb(128, 128, 128);
        grid->addWidget(sgcols[s], 0, s);
        // A Key tick rewrites this side's key box. Any edit then restyles both grids, because a
        // Compare? tick changes the look of the whole pair. Exceptions are caught here since they
        // must not escape from a slot into Qt's event loop.
        connect(sgcols[s], &platform::grid_widget::after_edit, this,
                [this, s](std::int32_t, std::int32_t col) {
                    try {
                        if (col == col_key) keys_from_column_grid(s);
                        set_sgcols_style();
                    } catch (const std::exception& e) {
                        report_error("sgcols_edit", e);
                    }
                });
        // A click takes the other grid to the partner row, if it has that many rows. The other
        // grid keeps its current column, or gets column 1 when it has none.
        connect(sgcols[s], &platform::grid_widget::click, this, [this, s] {
            const std::int32_t row = sgcols[s]->model().current_row();
            platform::grid_model& other = sgcols[1 - s]->model();
            if (row > 0 && row <= other.row_count())
                other.set_current(row, std::max<std::int32_t>(1, other.current_col()));
        });
    }
    // The Compare-to rows are moved to pair them with the Compare rows; the
    // flag of a pair lives in the Compare grid.
    platform::grid_model& g2 = sgcols[1]->model();
    // load_sgcols and set_column_grid still write this hidden column, but set_sgcols_style and
    // column_lists read the flag from grid 0.
    g2.edit_column(col_compare).hidden = true;
    g2.edit_appearance().row_drag = true;
    connect(sgcols[1], &platform::grid_widget::rows_moved, this, [this] { set_sgcols_style(); });

    comref[0] = new QPushButton(tr("Refresh Cols"), page);
    comref[1] = new QPushButton(tr("Refresh Cols"), page);
    cominsert[0] = new QPushButton(tr("Insert Entry"), page);
    cominsert[1] = new QPushButton(tr("Delete Entry"), page);
    grid->addLayout(button_row(page, {comref[0], row_stretch}), 1, 0);
    grid->addLayout(button_row(page, {comref[1], cominsert[0], cominsert[1], row_stretch}), 1, 1);
    for (int s = 0; s < 2; ++s)
        connect(comref[s], &QPushButton::clicked, this, [this, s] {
            // Reloading sets the Key cells to "0", so the ticks are put back from the key box,
            // whose text is taken before the reload. Passing false avoids a new key lookup. The
            // rows are rebuilt from the database, so cleared Compare? ticks and moved rows go back
            // to their starting state.
            const std::string keys = from_q(txtpk[s]->text());
            changed_table(s, false);
            set_pks_in_column_grid(s, keys);
        });
    connect(cominsert[0], &QPushButton::clicked, this, [this] { insert_entry(); });
    connect(cominsert[1], &QPushButton::clicked, this, [this] { delete_entry(); });
    return page;
}

// The controls must exist before this runs, since the connections are made on the pointers held at
// that moment.
void data_compare_window::connect_option_events() {
    for (std::size_t i = 0; i < optgen.size(); ++i)
        connect(optgen[i], &QRadioButton::toggled, this, [this] { enable_boxes(); });
    for (QCheckBox* c : {chksepfiles, chkrpt})
        connect(c, &QCheckBox::toggled, this, [this] { enable_boxes(); });
    // Two-pass needs the difference file: its tick goes with it.
    connect(chktwopass, &QCheckBox::toggled, this, [this](bool on) {
        // This works both ways: clearing two-pass clears the difference file tick as well.
        // enable_boxes then sets the delay box to match.
        chkgendiff->setChecked(on);
        enable_boxes();
    });
    // "..." of each file box: a script file, or a text file.
    const std::array<QLineEdit*, 6> boxes{txtgenfile,   txtrptfile,   txtgensep[0],
                                          txtgensep[1], txtgensep[2], txtdifffile};
    // The index ties each box to its button in comfsel, so both must keep the order script,
    // report, three separate files, difference file. set_sep_enab counts on the same order.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        QLineEdit* box = boxes[i];
        connect(comfsel[i], &QPushButton::clicked, this, [box, i] {
            file_dialog_request r;
            r.save = true;
            r.filter = i == 0 ? "sql Files (*.sql)|*.sql|All Files (*.*)|*.*"
                              : "txt Files (*.txt)|*.txt|All Files (*.*)|*.*";
            r.file_name = from_q(box->text());
            // A cancelled dialog gives no answer, and the box keeps its text.
            if (auto answer = current_host().choose_file(r)) box->setText(to_q(answer->path));
        });
    }
    const std::array<std::pair<QPushButton*, QLineEdit*>, 6> views{{{comviews, txtgenfile},
                                                                    {combview, txtrptfile},
                                                                    {comsepview[0], txtgensep[0]},
                                                                    {comsepview[1], txtgensep[1]},
                                                                    {comsepview[2], txtgensep[2]},
                                                                    {cpmdiffview, txtdifffile}}};
    // The init-capture copies the pointer under its own name, as capturing a structured binding
    // directly is not portable. The text is read at the click, so the path opened is the one in
    // the box then.
    for (const auto& [button, box] : views)
        connect(button, &QPushButton::clicked, this,
                [box = box] { edit_file(from_q(box->text())); });
}

// Button 0 of optgen turns the script boxes off, and either of the other two turns them on.
// Disabling chksepfiles does not clear its tick, which is why set_sep_enab tests the button again
// as well as the tick.
void data_compare_window::enable_boxes() {
    const bool gen = !optgen[0]->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(txtgenfile), static_cast<QWidget*>(comfsel[0]),
                       static_cast<QWidget*>(chksepfiles)})
        w->setEnabled(gen);
    const bool rpt = chkrpt->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(txtrptfile), static_cast<QWidget*>(comfsel[1]),
                       static_cast<QWidget*>(chkrptshow)})
        w->setEnabled(rpt);
    txtdelay->setEnabled(chktwopass->isChecked());
    set_sep_enab();
}

void data_compare_window::set_sep_enab() {
    const bool on = chksepfiles->isChecked() && !optgen[0]->isChecked();
    for (std::size_t i = 0; i < 3; ++i) {
        txtgensep[i]->setEnabled(on);
        // Slots 0 and 1 of comfsel belong to the script and the report, so separate file i uses
        // slot i + 2. The deletes file, i = 2, has slot 4.
        comfsel[i + 2]->setEnabled(on);
        comsepview[i]->setEnabled(on);
    }
}

void data_compare_window::tab_switch() {
    // The results tab is known by its position, so adding or moving a tab in front of it means
    // changing this number.
    const bool results = ss->currentIndex() == 3;
    // The actions start as null pointers, so the tests allow a tab change before the menus are
    // built.
    if (mennonmatch) mennonmatch->setEnabled(results);
    if (mencopy) mencopy->setEnabled(results);
}

// Table emp on connection prod gives "emp in database prod"; a query appears flattened and in
// quotes, followed by "against prod". The caption is a copy of what the controls say now, so it
// has to be set again after they change.
void data_compare_window::set_grid_caption(int index) {
    const auto i = static_cast<std::size_t>(index);
    const std::string db = from_q(cmbdbs[i]->currentText());
    const std::string caption =
        chkquery[i]->isChecked()
            ? "\"" + flatten_text(trim_blanks(from_q(txtquery[i]->toPlainText())), 20) +
                  "\" against " + db
            : from_q(txttab[i]->text()) + " in database " + db;
    sgcols[i]->model().edit_appearance().caption = caption;
}

void data_compare_window::load_sgcols(int index) {
    const auto i = static_cast<std::size_t>(index);
    try {
        platform::grid_model& g = sgcols[i]->model();
        // The rows go first, so each early return below leaves an empty grid instead of the
        // columns of the previous source.
        g.set_row_count(0);
        const std::string text = source_text(*this, index);
        // A query text that starts with "Enter", in that exact case, counts as no query at all.
        if (chkquery[i]->isChecked() && (text.empty() || text.rfind("Enter", 0) == 0)) return;
        if (text.empty()) return;
        const int dbnum = find_dbs(from_q(cmbdbs[i]->currentText()));
        if (dbnum < 1) return;
        // A typed table name is a name, whatever it holds.
        const std::string name = chkquery[i]->isChecked()
                                     ? "(" + text + ")"
                                     : quote_typed_table(user_naming_rules(), dbnum, text);
        std::string catalog;
        const table_columns columns =
            get_colinfo(dbnum, name, "", "", catalog, "", "", sysq_ui{status_.get(), nullptr}, true,
                        false, false, "", true);
        status_->set_text("");
        // A result without a connection ends quietly, while one with a connection but no columns
        // shows its error text. The grid is empty in both cases.
        if (columns.conn.empty()) return;
        if (columns.empty()) {
            msgbox(columns.error);
            return;
        }
        g.set_row_count(columns.count());
        // cols is counted from 1 like the grid rows, so row r takes cols[r]. Rows start as
        // compared and not key; the key ticks are the callers' to put in afterwards.
        for (std::int32_t r = 1; r <= columns.count(); ++r) {
            const col_info& c = columns.cols[static_cast<std::size_t>(r)];
            g.set_cell(r, col_key, "0");
            g.set_cell(r, col_compare, "1");
            g.set_cell(r, col_name, c.col_name);
            g.set_cell(r, col_type, get_type_text(c.col_type, c.col_len, c.col_scale));
        }
        set_grid_caption(index);
    } catch (const std::exception& e) {
        report_error("load_sgcols", e);
    }
}

// The list "ID,*NOTE" gives two rows, ID to be compared and NOTE not. A lone "*", which
// column_lists writes for a blank partner, leaves an empty item and so keeps the gap in the
// pairing. Key ticks are reset, so set_pks_in_column_grid has to come after this call.
void data_compare_window::set_column_grid(int index, const std::string& collist) {
    const auto i = static_cast<std::size_t>(index);
    const int dbnum = find_dbs(from_q(cmbdbs[i]->currentText()));
    std::vector<std::string> items;
    const int n = split_simple(collist, ",", 1000, items, true, false, true);
    platform::grid_model& g = sgcols[i]->model();
    g.set_row_count(n);
    for (std::int32_t r = 1; r <= n; ++r) {
        std::string item = items[static_cast<std::size_t>(r)];
        const bool compared = item.rfind('*', 0) != 0;
        if (!compared) item = trim_blanks(item.substr(1));
        g.set_cell(r, col_key, "0");
        g.set_cell(r, col_compare, compared ? "1" : "0");
        g.set_cell(r, col_name, unquote_ident(dbnum, item));
        // The list carries no types, so this cell stays blank until load_sgcols reads the columns
        // from the database.
        g.set_cell(r, col_type, "");
    }
    set_grid_caption(index);
}

void data_compare_window::set_pks_in_column_grid(int index, const std::string& pklist) {
    const auto i = static_cast<std::size_t>(index);
    const int dbnum = find_dbs(from_q(cmbdbs[i]->currentText()));
    // A key given in parentheses, as specs write it, is the same list.
    std::string list = trim_blanks(pklist);
    // The size test keeps front and back off an empty string and stops a single parenthesis from
    // matching both ends. "(A,B)" becomes "A,B".
    if (list.size() >= 2 && list.front() == '(' && list.back() == ')')
        list = list.substr(1, list.size() - 2);
    std::vector<std::string> items;
    const int n = split_simple(list, ",", 50, items, true, false, true);
    std::vector<std::string> names;
    for (int k = 1; k <= n; ++k)
        names.push_back(unquote_ident(dbnum, items[static_cast<std::size_t>(k)]));
    platform::grid_model& g = sgcols[i]->model();
    for (std::int32_t r = 1; r <= g.row_count(); ++r) {
        // Names are compared exactly, case included, after the list's quoting is removed. A row
        // not in the list loses its tick, and a listed name without a row is passed over.
        const std::string name(g.cell(r, col_name));
        const bool key = std::find(names.begin(), names.end(), name) != names.end();
        g.set_cell(r, col_key, key ? "1" : "0");
    }
}

void data_compare_window::keys_from_column_grid(int index) {
    const auto i = static_cast<std::size_t>(index);
    const platform::grid_model& g = sgcols[i]->model();
    // The key takes the order of the rows, not the order of ticking. With no row ticked the box is
    // emptied.
    std::string list;
    for (std::int32_t r = 1; r <= g.row_count(); ++r)
        if (ticked(g, r, col_key)) list = append_sep(list, std::string(g.cell(r, col_name)), ",");
    txtpk[i]->setText(to_q(list));
}

// Rows pair by number, so this must run after any change to the rows or flags of either grid. It
// also changes data: see the blank partner below.
void data_compare_window::set_sgcols_style() {
    platform::grid_model& g1 = sgcols[0]->model();
    platform::grid_model& g2 = sgcols[1]->model();
    for (std::int32_t r = 1; r <= g1.row_count(); ++r) {
        bool compared = r <= g2.row_count();
        // A Compare column facing a blank row cannot be compared, so its tick is cleared. The tick
        // does not return by itself when a named row is later moved there.
        if (compared && g2.cell(r, col_name).empty()) g1.set_cell(r, col_compare, "0");
        if (!ticked(g1, r, col_compare)) compared = false;
        const char* style = compared ? "" : "notcomp";
        g1.set_row_style(r, style);
        if (r <= g2.row_count()) g2.set_row_style(r, style);
    }
    // Compare-to rows past the end of the Compare grid have no partner. With 5 rows against 7,
    // rows 6 and 7 turn grey.
    for (std::int32_t r = g1.row_count() + 1; r <= g2.row_count(); ++r)
        g2.set_row_style(r, "notcomp");
}

// The two lists pair item by item, so their order is the row order. If ID faces ID and an unticked
// NOTE faces a blank row, they come out as "ID,*NOTE" and "ID,*", given names that need no quotes.
// The star in both lists comes from the Compare grid's flag.
void data_compare_window::column_lists(std::string& cols1, std::string& cols2) const {
    cols1.clear();
    cols2.clear();
    const int db1 = find_dbs(from_q(cmbdbs[0]->currentText()));
    const int db2 = find_dbs(from_q(cmbdbs[1]->currentText()));
    const platform::grid_model& g1 = sgcols[0]->model();
    const platform::grid_model& g2 = sgcols[1]->model();
    for (std::int32_t r = 1; r <= g1.row_count(); ++r) {
        const std::string prefix = ticked(g1, r, col_compare) ? "" : "*";
        cols1 = append_sep(cols1,
                           prefix + quote_name(user_naming_rules(), db1,
                                               std::string(g1.cell(r, col_name)), false, true),
                           ",");
        // A shorter Compare-to grid ends cols2 early. Its rows beyond the Compare grid are not
        // visited, so they appear in neither list.
        if (r > g2.row_count()) continue;
        const std::string name(g2.cell(r, col_name));
        cols2 = append_sep(
            cols2,
            prefix + (name.empty() ? "" : quote_name(user_naming_rules(), db2, name, false, true)),
            ",");
    }
}

void data_compare_window::changed_table(int index, bool get_pks) {
    // The columns must be loaded before the key: set_pk_list ticks existing rows, and a later load
    // would reset those ticks.
    load_sgcols(index);
    if (get_pks) {
        // get_pk_for_table returns early for a query or an unknown connection, so the old key has
        // to be cleared here.
        txtpk[static_cast<std::size_t>(index)]->clear();
        get_pk_for_table(index, true);
    }
    set_sgcols_style();
}

void data_compare_window::changed_database(int index) {
    // Loading options changes the combos too, and a lookup then could replace the key being loaded
    // or open the chooser.
    if (loading_options) return;
    if (find_dbs(from_q(cmbdbs[static_cast<std::size_t>(index)]->currentText())) < 1) return;
    get_pk_for_table(index, true);
}

void data_compare_window::get_pk_for_table(int index, bool prompt_if_not_found) {
    const auto i = static_cast<std::size_t>(index);
    // A query's key is the user's to give; a table left in the hidden box
    // is not the side's source.
    if (chkquery[i]->isChecked()) return;
    const std::string t = trim_blanks(from_q(txttab[i]->text()));
    const std::string d = from_q(cmbdbs[i]->currentText());
    const int dbnum = find_dbs(d);
    if (t.empty() || dbnum < 1) return;
    side_key& held = side_keys_[i];
    // The held key is reused while connection and table match, ignoring case. An empty key does
    // not count as held, so a table without one is looked up again, and may prompt again, on each
    // call.
    if (!(!held.key.cols.empty() && iequals(held.conn, d) && iequals(held.table, t))) {
        // The key of the table the typed name names in a statement.
        std::string owner, name, catalog, full = t;
        held = side_key{d, t,
                        get_primary_key(dbnum, owner, name, catalog,
                                        sysq_ui{status_.get(), nullptr}, false, full)};
        if (debug_on) write_debug("dbadcomp", t, owner + " " + name + " " + catalog);
        if (held.key.cols.empty() && prompt_if_not_found) {
            // The window is shown before the chooser opens. The chooser's result goes into
            // side_keys_[i], the entry that held refers to, so set_pk_list below picks it up.
            show();
            query_pk_for_table(index);
        }
    }
    set_pk_list(index);
}

// This updates side_keys_ but not the key box or the ticks; a caller that wants them changed runs
// set_pk_list afterwards.
void data_compare_window::query_pk_for_table(int index) {
    const auto i = static_cast<std::size_t>(index);
    const int dbnum = find_dbs(from_q(cmbdbs[i]->currentText()));
    if (dbnum < 1) return;
    std::string n;
    if (!chkquery[i]->isChecked()) {
        n = trim_blanks(from_q(txttab[i]->text()));
        if (n.empty()) return;
        // The table's current key, for the chooser to show ticked.
        std::string owner, name, catalog, full = n;
        side_keys_[i] = side_key{conns[dbnum].conn_name, n,
                                 get_primary_key(dbnum, owner, name, catalog,
                                                 sysq_ui{status_.get(), nullptr}, true, full)};
        if (debug_on) write_debug("dbadatacompPK", n, owner + " " + name + " " + catalog);
    } else {
        const std::string q = trim_blanks(from_q(txtquery[i]->toPlainText()));
        if (q.empty()) return;
        n = "(" + q + ")";
    }
    std::string catalog;
    const std::string what =
        chkquery[i]->isChecked() ? n : quote_typed_table(user_naming_rules(), dbnum, n);
    // The columns are fetched just to learn whether the source has any, and are then dropped.
    if (!get_colinfo(dbnum, what, "", "", catalog, "", "", sysq_ui{status_.get(), nullptr}, true,
                     false, false, "", true)
             .empty()) {
        // The program installs the chooser at start-up.
        auto& choose = catalog_hooks().choose_key;
        primary_key key;
        // A query is held under its text in parentheses, so a key chosen for another query or
        // table is not offered here.
        if (iequals(side_keys_[i].table, n)) key = side_keys_[i].key;
        // The held key is replaced only when the chooser returns true. With no chooser installed,
        // nothing happens.
        if (choose && choose(dbnum, n, false, true, false, key))
            side_keys_[i] = side_key{conns[dbnum].conn_name, n, key};
        return;
    }
    msgbox("Cannot find table " + n + " in database " + conns[dbnum].conn_name,
           msg_icon::information);
}

void data_compare_window::set_pk_list(int index) {
    const auto i = static_cast<std::size_t>(index);
    const int dbnum = find_dbs(from_q(cmbdbs[i]->currentText()));
    std::string list;
    // The key box gets quoted names, while the column grid holds bare ones; set_pks_in_column_grid
    // removes the quotes before matching. An empty key clears both the box and the ticks.
    for (const std::string& col : side_keys_[i].key.cols)
        list = append_sep(list, quote_name(user_naming_rules(), dbnum, col), ",");
    txtpk[i]->setText(to_q(list));
    set_pks_in_column_grid(index, list);
}

void data_compare_window::insert_entry() {
    try {
        platform::grid_model& g = sgcols[1]->model();
        // The position is kept within 1 and row_count + 1: an empty grid gives row 1, and a
        // current row of 7 in a 3-row grid gives 4. The blank row shifts the pairing, which
        // set_sgcols_style then shows.
        const std::int32_t r = std::max<std::int32_t>(1, g.current_row());
        g.insert_rows(std::min(r, g.row_count() + 1), 1);
        set_sgcols_style();
    } catch (const std::exception& e) {
        report_error("comabove", e);
    }
}

void data_compare_window::delete_entry() {
    try {
        platform::grid_model& g = sgcols[1]->model();
        const std::int32_t r = g.current_row();
        // With no current row there is nothing to delete. Otherwise the rows below move up and
        // face different Compare columns, hence the restyling.
        if (r <= 0 || r > g.row_count()) return;
        g.remove_rows(r, 1);
        set_sgcols_style();
    } catch (const std::exception& e) {
        report_error("comabove", e);
    }
}

}  // namespace vyx
