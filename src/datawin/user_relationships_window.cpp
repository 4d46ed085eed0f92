/*
 * Shows one connection's relationship file as a grid and writes it back as a whole on Save. The
 * constructor builds and loads the grid; typing, the table picker and the join dialog then change
 * cells only, so nothing reaches the file until save() collects the rows. Whether there is
 * anything to save is held solely in the enabled state of the Save button. After a write the grid
 * is filled from the file again, and closing goes through reject(), which offers to save first.
 */
#include "datawin/user_relationships_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "catalog/grid_fill.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/pick_values.h"
#include "core/text_basics.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqltext/udr_lines.h"
#include "window_kit/form_kinds.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// The grid's columns.
enum col : int {
    // Grid columns count from 1, while headings and the cells array in load_udrs() count from 0:
    // c_num is 5 and its heading is headings[4]. A new column needs the same place in all three,
    // and col_count must go on naming the last one.
    c_from = 1,
    c_to,
    c_from_cols,
    c_to_cols,
    c_num,
    c_join,
    c_database,
    c_fk,
    c_desc,
    c_generic,
    c_where,
    col_count = c_where
};

const char* const headings[] = {"From Table",  "To Table",  "From Cols", "To Cols",
                                "Num Cols",    "Join Type", "Database",  "FK Join?",
                                "Description", "Generic?",  "Where"};

// Check box cells hold text: empty, "0" and "False" mean off, and other text, such as "1" or
// "True", means on. The comparison is exact, so save() trims the cell first.
bool checked(const std::string& v) {
    return !v.empty() && v != "0" && v != "False";
}

}  // namespace

// The static is created by the first call, whichever source file makes it, and is returned by
// reference so that another module can install its dialog by assignment.
udr_join_dialog_fn& udr_join_dialog() {
    static udr_join_dialog_fn dialog;
    return dialog;
}

// dbnum must be a connection in use, because conns[dbnum] is read straight away;
// show_relationship_editor() checks this before it constructs the window.
user_relationships_window::user_relationships_window(QWidget* owner, int dbnum_in,
                                                     const std::string& tname,
                                                     bool from_query_builder_window, bool add)
    : QDialog(owner),
      dbnum(dbnum_in),
      Tname(tname),
      called_from_query_builder_window(from_query_builder_window),
      addmode(add) {
    setObjectName("dbaudr");
    form_init(this, "dbaudr");
    const conn_info& c = conns[dbnum];
    setWindowTitle(
        to_q("User Defined Relationships for database " + c.conn_name + " (" + c.udr_file + ")"));
    auto* layout = new QVBoxLayout(this);
    lblmsg = new QLabel(this);
    lblmsg->setWordWrap(true);
    lblmsg->setText(
        tr("You can use this window to define relationships between your tables and views. This is "
           "used by:\na) the GUI Query Builder. These become Known Relationships and can be added "
           "to your query with the Add all Related Tables button\nb) the Link to Related Tables "
           "function of the Data Display window"));
    layout->addWidget(lblmsg);
    sgjoins = new platform::grid_widget(this);
    layout->addWidget(sgjoins, 1);
    comok = new QPushButton(tr("Save"), this);
    comadd = new QPushButton(tr("Add New"), this);
    comedit = new QPushButton(tr("Edit"), this);
    comdelete = new QPushButton(tr("Delete"), this);
    comhelp = new QPushButton(tr("Help"), this);
    comcancel = new QPushButton(tr("Close"), this);
    layout->addLayout(
        button_row(this, {comok, comadd, comedit, comdelete, row_stretch, comhelp, comcancel}));
    comok->setDefault(true);
    // Without the join dialog the column lists are typed into their cells.
    const bool join_dialog = static_cast<bool>(udr_join_dialog());
    comedit->setVisible(join_dialog);
    comedit->setEnabled(false);

    platform::grid_model& g = sgjoins->model();
    grid_init_styles(g, true, true);
    for (int i = 0; i < col_count; ++i) g.add_column(headings[i], headings[i]);
    g.edit_appearance().editable = true;
    // For the Query Builder both table names stay editable. Otherwise they are read-only, and in
    // add mode their cells are buttons that open the picker through cell_button_click.
    for (int i : {c_from, c_to})
        if (!called_from_query_builder_window) {
            g.edit_column(i).read_only = true;
            if (addmode) g.edit_column(i).kind = platform::cell_kind::button;
        }
    if (addmode && join_dialog)
        for (int i : {c_from_cols, c_to_cols}) g.edit_column(i).kind = platform::cell_kind::button;
    // The count follows from the column lists, and save() works it out anew from them, so the user
    // neither sees nor edits it.
    g.edit_column(c_num).hidden = true;
    g.edit_column(c_num).read_only = true;
    g.edit_column(c_join).has_dropdown = true;
    g.edit_column(c_join).dropdown = {"Inner", "Left", "Right", "Full"};
    // The database name matters only for a connection with an owner prefix; for the others save()
    // writes it empty.
    g.edit_column(c_database).hidden = c.owner_prefix.empty();
    g.edit_column(c_database).has_dropdown = true;
    g.edit_column(c_database).dropdown_editable = true;
    if (!c.database.empty()) g.edit_column(c_database).dropdown = {c.database};
    g.edit_column(c_fk).kind = platform::cell_kind::check_box;
    g.edit_column(c_generic).kind = platform::cell_kind::check_box;
    // Hidden but still filled, so that save() can write the text back instead of losing it.
    g.edit_column(c_where).hidden = true;

    connect(comok, &QPushButton::clicked, this, [this] { save(); });
    connect(comadd, &QPushButton::clicked, this, [this] { add_new(); });
    connect(comdelete, &QPushButton::clicked, this, [this] { delete_row(); });
    connect(comedit, &QPushButton::clicked, this, [this] {
        const platform::grid_model& m = sgjoins->model();
        if (m.row_count() < 1 || m.current_row() < 1 || m.current_row() > m.row_count()) return;
        get_joins(m.current_row());
        set_changed(true);
    });
    connect(sgjoins, &platform::grid_widget::row_col_change, this,
            [this](std::int32_t, std::int32_t) { comedit->setEnabled(true); });
    connect(comhelp, &QPushButton::clicked, this, [] {
        std::int32_t hwnd = 0;
        show_help(209, hwnd);
    });
    connect(comcancel, &QPushButton::clicked, this, &user_relationships_window::reject);
    connect(sgjoins, &platform::grid_widget::before_edit, this,
            [this](std::int32_t row, std::int32_t col, bool& cancel) {
                const platform::grid_model& m = sgjoins->model();
                if ((col == c_from_cols || col == c_to_cols) &&
                    (trim(std::string(m.cell(row, c_from))).empty() ||
                     trim(std::string(m.cell(row, c_to))).empty())) {
                    msgbox("Select the table names first");
                    cancel = true;
                }
            });
    connect(sgjoins, &platform::grid_widget::after_edit, this,
            [this](std::int32_t, std::int32_t) { set_changed(true); });
    // save() writes the rows in grid order, so sorting changes the file's order and counts as a
    // change.
    connect(sgjoins, &platform::grid_widget::after_sort, this,
            [this](std::int32_t) { set_changed(true); });
    connect(sgjoins, &platform::grid_widget::cell_button_click, this,
            [this](std::int32_t row, std::int32_t col) {
                const platform::grid_model& m = sgjoins->model();
                if (col == c_from) get_table(c_from, row, "");
                if (col == c_to) get_table(c_to, row, std::string(m.cell(row, c_from)));
                if (col == c_from_cols || col == c_to_cols) get_joins(row);
            });
    comadd->setEnabled(addmode);
    load_udrs(true);
    // A new button starts enabled, which would read as unsaved changes, so the flag is cleared
    // once the load is done.
    set_changed(false);
    resize(900, 480);
}

bool user_relationships_window::changed() const {
    return comok->isEnabled();
}

void user_relationships_window::set_changed(bool on) {
    comok->setEnabled(on);
}

// Replaces the grid's rows with the file's records, so edits not yet saved are lost; save()
// therefore copies the rows it must keep before it calls this.
void user_relationships_window::load_udrs(bool do_resize) {
    try {
        platform::grid_model& g = sgjoins->model();
        g.set_redraw(false);
        g.set_row_count(0);
        std::unique_ptr<udr_reader> in = read_udr(dbnum);
        join_rec r;
        std::int32_t n = 0;
        // A true result ends the loop: it means that no further record was read into r.
        while (!read_udr_one(in.get(), r)) {
            const std::int32_t row = g.add_row();
            const std::string cells[] = {r.from_table,
                                         r.to_table,
                                         udr_cols_text(r.from_cols, r.num_cols),
                                         udr_cols_text(r.to_cols, r.num_cols),
                                         std::to_string(r.num_cols),
                                         r.join_type,
                                         r.database_name,
                                         r.fk_join ? "1" : "0",
                                         r.description,
                                         r.generic ? "1" : "0",
                                         r.where_text};
            for (int c = 0; c < col_count; ++c) g.set_cell(row, c + 1, cells[c]);
            g.set_row_key(row, std::to_string(++n));
            // Starts the next record empty, so that no column or text of this relationship can
            // carry over into it.
            r = join_rec{};
        }
        if (do_resize) grid_autosize_cols(g, 1.1);
        g.set_redraw(true);
        sgjoins->apply_appearance();
    } catch (const std::exception& e) {
        report_error("load_udrs", e);
    }
}

// First sorts the rows into records to write and refused ones, then writes all records in one
// call, then reloads the grid and puts the refused rows back at its end. The result tells reject()
// whether the window may close.
bool user_relationships_window::save() {
    platform::grid_model& g = sgjoins->model();
    std::vector<join_rec> recs;
    struct kept_row {
        std::vector<std::string> cells;
    };
    std::vector<kept_row> refused;
    for (std::int32_t row = 1; row <= g.row_count(); ++row) {
        const auto cell = [&g, row](int c) { return trim(std::string(g.cell(row, c))); };
        // A row without both tables and both column lists is passed over with no message. As the
        // grid is reloaded after the write, such a row is gone from it afterwards.
        if (cell(c_from).empty() || cell(c_to).empty() || cell(c_from_cols).empty() ||
            cell(c_to_cols).empty())
            continue;
        join_rec r;
        r.from_table = cell(c_from);
        r.to_table = cell(c_to);
        r.join_type = cell(c_join).empty() ? "Inner" : cell(c_join);
        const int nf = udr_cols_parse(cell(c_from_cols), r.from_cols);
        const int nt = udr_cols_parse(cell(c_to_cols), r.to_cols);
        // Columns are paired by position, so two From columns against one To column cannot be
        // stored. The row's cells are copied untrimmed, since the reload below empties the grid.
        if (nf != nt) {
            msgbox("Row " + std::to_string(row) + " (" + r.from_table + " to " + r.to_table +
                   "): From Cols and To Cols must name the same number of columns. The row is "
                   "not saved.");
            kept_row k;
            for (int c = 1; c <= col_count; ++c) k.cells.push_back(std::string(g.cell(row, c)));
            refused.push_back(k);
            continue;
        }
        r.num_cols = static_cast<std::int16_t>(nf);
        r.database_name = conns[dbnum].owner_prefix.empty() ? "" : cell(c_database);
        r.fk_join = checked(cell(c_fk));
        // A semicolon is stored as a comma: "old; unused" becomes "old, unused".
        r.description = replace_all(cell(c_desc), ";", ",");
        r.generic = checked(cell(c_generic));
        // Keeps the text on one line. Each carriage return and each line feed becomes a space, so
        // a CR LF pair leaves two.
        r.where_text =
            replace_all(replace_all(std::string(g.cell(row, c_where)), "\r", " "), "\n", " ");
        recs.push_back(r);
    }
    // A non-empty result means that the write failed. Returning before the reload keeps the user's
    // rows in the grid and Save enabled for another try.
    if (!udr_write_all(dbnum, recs).empty()) return false;
    load_udrs(false);
    // A refused row stays for the user to mend.
    for (const kept_row& k : refused) {
        const std::int32_t row = g.add_row();
        for (int c = 1; c <= col_count; ++c)
            g.set_cell(row, c, k.cells[static_cast<std::size_t>(c - 1)]);
        g.set_row_key(row, "*");
    }
    sgjoins->apply_appearance();
    // With a refused row left, Save stays enabled and the result is false, which also keeps the
    // window open when reject() made the call.
    set_changed(!refused.empty());
    return refused.empty();
}

// Changes the cell only when a name was picked; on cancel it keeps its old text. tabname serves
// the title alone, as in "Select Table to join to ORDERS". For the Query Builder it returns at
// once, because there the names are typed.
void user_relationships_window::get_table(int col, std::int32_t row, const std::string& tabname) {
    if (called_from_query_builder_window) return;
    pick_request r;
    r.dbnum = dbnum;
    r.title = "Select Table" + (tabname.empty() ? "" : " to join to " + tabname);
    r.showdblist = true;
    const std::optional<pick_answer> picked = run_object_picker(r);
    if (!picked || picked->name.empty()) return;
    sgjoins->model().set_cell(row, col, picked->name);
    set_changed(true);
}

// Hands the dialog a copy of the row's pairs and join type and writes them back only on OK, so a
// cancel leaves the cells alone. Both table names must be filled in first.
void user_relationships_window::get_joins(std::int32_t row) {
    try {
        platform::grid_model& g = sgjoins->model();
        if (row < 1 || row > g.row_count() || !udr_join_dialog()) return;
        udr_join_edit e;
        e.from_table = trim(std::string(g.cell(row, c_from)));
        e.to_table = trim(std::string(g.cell(row, c_to)));
        if (e.from_table.empty() || e.to_table.empty()) {
            msgbox("Select the table names first");
            return;
        }
        udr_cols_parse(std::string(g.cell(row, c_from_cols)), e.from_cols);
        // The pair count passed to the dialog is that of the To list; after OK the dialog's own
        // count governs both lists.
        e.num_cols = udr_cols_parse(std::string(g.cell(row, c_to_cols)), e.to_cols);
        e.join_type = trim(std::string(g.cell(row, c_join)));
        if (!udr_join_dialog()(dbnum, e, this)) return;
        g.set_cell(row, c_from_cols, udr_cols_text(e.from_cols, e.num_cols));
        g.set_cell(row, c_to_cols, udr_cols_text(e.to_cols, e.num_cols));
        g.set_cell(row, c_num, std::to_string(e.num_cols));
        g.set_cell(row, c_join, e.join_type);
        sgjoins->apply_appearance();
        set_changed(true);
    } catch (const std::exception& e) {
        report_error("get_joins", e);
    }
}

// Adds the row first and then asks step by step: From table unless Tname gives it, To table,
// column pairs. Each step looks at the cell again, because the picker may have been cancelled; the
// row then stays in the grid incomplete, to be finished by hand.
void user_relationships_window::add_new() {
    try {
        platform::grid_model& g = sgjoins->model();
        const std::int32_t row = g.add_row();
        g.set_row_key(row, "*");
        g.set_cell(row, c_from, Tname);
        g.set_cell(row, c_join, "Inner");
        if (!conns[dbnum].owner_prefix.empty()) g.set_cell(row, c_database, conns[dbnum].database);
        if (Tname.empty()) get_table(c_from, row, "");
        if (!trim(std::string(g.cell(row, c_from))).empty())
            get_table(c_to, row, std::string(g.cell(row, c_from)));
        if (!trim(std::string(g.cell(row, c_to))).empty() && udr_join_dialog()) get_joins(row);
        g.set_cell(row, c_generic, "0");
        g.set_cell(row, c_fk, "0");
        g.set_current(row, c_from_cols);
        sgjoins->apply_appearance();
        set_changed(true);
    } catch (const std::exception& e) {
        report_error("comadd", e);
    }
}

// Takes the row out of the grid only; the file keeps the relationship until the next save().
void user_relationships_window::delete_row() {
    platform::grid_model& g = sgjoins->model();
    const std::int32_t row = g.current_row();
    if (row < 1 || row > g.row_count()) return;
    g.remove_rows(row, 1);
    set_changed(true);
}

// The Close button comes here, and QDialog sends Esc and the title bar's close here too. Returning
// without the base call keeps the window open, which happens when the user wanted to save and
// save() did not write everything. Answering no drops the changes.
void user_relationships_window::reject() {
    if (changed() &&
        ask("You have unsaved changes. Do you want to save these before exiting?",
            msg_buttons::yes_no, msg_answer::no, msg_icon::information) == msg_answer::yes) {
        if (!save()) return;
    }
    QDialog::reject();
}

void show_relationship_editor(int dbnum, const std::string& tname,
                              bool called_from_query_builder_window, bool addmode, QWidget* owner) {
    // The constructor indexes conns with dbnum, so a connection not in use must be turned away
    // before the window is built.
    if (!conn_in_use(dbnum)) return;
    user_relationships_window w(owner ? owner : main_form(), dbnum, tname,
                                called_from_query_builder_window, addmode);
    w.exec();
}

}  // namespace vyx

#include "moc_user_relationships_window.cpp"
