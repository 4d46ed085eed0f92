/*
 * Runs the Search Table window, a grid with one row per table column and five search cells in each
 * row. setvars builds it from the table's columns and the kept search; after that, changed cells
 * go through gen_sql, which writes the condition box or shows an error. Search passes the box's
 * text to the Data Display window, or to hand_answer when hand_back opened the window modally.
 * filling_ holds back signal handlers while code fills the grid or the value list. The opener sets
 * dbnum, Tname and table_parts before calling setvars.
 */
#include "where/search_table_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/type_text.h"
#include "datawin/data_display_window.h"
#include "exec/get_vals.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_literals.h"
#include "sqltext/sql_types.h"
#include "sqltext/type_list.h"
#include "viewers/viewers_ui.h"
#include "where/search_sql.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/run_scope.h"
#include "window_kit/shared_menus.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

namespace {

QPointer<search_table_window> the_window;

// The window's help topic, for its menu and its Help button.
constexpr std::int32_t help_topic = 58;

const char* date_kind(char cls) {
    return cls == 'D' ? "d" : cls == 'T' ? "t" : "s";
}

}  // namespace

search_table_window::search_table_window(QWidget* parent) : QDialog(parent) {
    setObjectName("frmquery");
    form_init(this, "frmquery");

    auto* bar = new QMenuBar(this);
    bar->addAction(tr("&Close"), this, &QWidget::close);
    QMenu* clear = bar->addMenu(tr("Clear"));
    QAction* all = clear->addAction(tr("All searches"));
    connect(all, &QAction::triggered, this, [this] { clear_search(true); });
    QAction* one = clear->addAction(tr("Selected search"));
    one->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // Added to the dialog as well as the menu, so that Ctrl+D works without the menu being open.
    addAction(one);
    connect(one, &QAction::triggered, this, [this] { clear_search(false); });
    add_help_menu(bar, this, help_topic);

    sg_ = new platform::grid_widget(this);
    txtexample_ = new QPlainTextEdit(this);
    txtexample_->setReadOnly(true);
    lstvals_ = new QListWidget(this);
    lstvals_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstvals_->hide();
    txtsql_ = new QPlainTextEdit(this);
    txtsql_->setMaximumHeight(90);
    lblstatus_ = new QLabel(this);
    lblstatus_->setWordWrap(true);
    // A label has no click signal; the filter lets eventFilter see the mouse release.
    lblstatus_->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(sg_, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(txtexample_);
    side->addWidget(lstvals_);
    top->addLayout(side, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        // Buttons in a QDialog are auto-default, so without this Enter could press one while the
        // user works in the grid.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(tr("Search"), [this] { search(); })->setObjectName("comok");
    button(tr("Show All Rows"), [this] { show_all_rows(); })->setObjectName("comall");
    comdate_ = button(tr("Select Date"), [this] { select_date(); });
    comdate_->setObjectName("comdate");
    button(tr("Clear Search"), [this] { clear_search(false); })->setObjectName("comclear");
    comabort_ = button(tr("Abort"), [this] { request_abort(this); });
    comabort_->hide();
    // Esc closes the window; while the values are read (Abort is shown only
    // then) Esc and the close box click Abort, and the window stays.
    close_stops_run(this, comabort_);
    button(tr("Close"), [this] { close(); })->setObjectName("comexit");
    button(tr("Help"), [this] { help(); })->setObjectName("comhelp");

    auto* status = new QStatusBar(this);
    for (QLabel*& p : panels_) {
        p = new QLabel(this);
        status->addWidget(p, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addLayout(top, 1);
    layout->addWidget(new QLabel(tr("Condition:"), this));
    layout->addWidget(txtsql_);
    layout->addLayout(buttons);
    layout->addWidget(lblstatus_);
    layout->addWidget(status);
    resize(760, 460);
    window_setpos(this, 3, 26, "query", false, true);

    connect(sg_, &platform::grid_widget::after_edit, this, [this](std::int32_t, std::int32_t col) {
        if (filling_ || col < 2) return;
        fit_columns();
        gen_sql();
    });
    connect(sg_, &platform::grid_widget::row_col_change, this,
            [this](std::int32_t, std::int32_t) { row_changed(sg_->model().current_row()); });
    // Each search cell's button opens the column's values.
    connect(sg_, &platform::grid_widget::cell_button_click, this,
            [this](std::int32_t row, std::int32_t col) {
                // The current cell is set first, because get_values and later pick_values work on
                // the current row and column.
                sg_->model().set_current(row, col);
                row_changed(row);
                get_values();
            });
    // However the window ends (Close, Search in hand-back use, Esc, the
    // close box), the search is kept and the window goes.
    connect(this, &QDialog::finished, this, [this] {
        win_savepos(this, 3, 26, false);
        save_info();
        if (f) {
            // detach_window sets f to null, so the pointer is kept in d for the activation.
            data_display_window* d = f;
            detach_window();
            d->activateWindow();
        }
        // Cleared now and not at the deletion, which deleteLater puts off: a search_window call in
        // between must make a new window.
        if (the_window == this) the_window = nullptr;
        // Deletion waits for the event loop, since this runs inside the dialog's own signal and
        // hand_back may still be in exec.
        deleteLater();
    });
    connect(lstvals_, &QListWidget::itemSelectionChanged, this, [this] { pick_values(); });
    connect(lstvals_, &QListWidget::itemDoubleClicked, this, [this] {
        pick_values();
        search();
    });
}

search_table_window::~search_table_window() = default;

std::string search_table_window::status_panel(int n) const {
    return n >= 1 && n <= 3 ? from_q(panels_[n - 1]->text()) : "";
}

// Empties the grid and lays out its columns; load_cols adds the rows afterwards. heads and widths
// are parallel lists of six entries, the name and Search1 to Search5.
void search_table_window::setup_grid() {
    filling_ = true;
    platform::grid_model& g = sg_->model();
    g.set_row_count(0);
    grid_init_styles(g, true, true);
    std::string heads = "Column", widths = "1500";
    for (int i = 1; i <= search_columns; ++i) {
        heads += ",Search" + std::to_string(i);
        widths += ",1200";
    }
    grid_set_columns(g, heads, widths, false);
    g.edit_column(1).read_only = true;
    for (int i = 1; i <= search_columns; ++i)
        g.edit_column(i + 1).kind = platform::cell_kind::button;
    platform::grid_appearance& look = g.edit_appearance();
    look.editable = true;
    look.min_col_width = 800;
    look.max_col_width = 3000;
    row_types_.clear();
    filling_ = false;
}

// Asks by the typed name when table_parts has no name, otherwise by schema and name; get_values
// makes the same choice. If no columns come back, the grid keeps the zero rows left by setup_grid,
// which must therefore run first.
void search_table_window::load_cols() {
    lblstatus_->clear();
    label_status status(lblstatus_);
    sysq_ui ui{&status, nullptr};
    std::string catalog;
    catalog = table_parts.catalog;
    table_cols_ =
        table_parts.name.empty()
            ? get_colinfo(dbnum, Tname, "", "", catalog, "", "", ui, false, false, false, "")
            : get_colinfo(dbnum, "", table_parts.schema, table_parts.name, catalog, "", "", ui,
                          false, false, false, "");
    if (table_cols_.conn.empty()) return;
    const int n = table_cols_.count();
    if (n == 0) {
        lblstatus_->setText(
            to_q("Unable to find column info for " + Tname + " " + table_cols_.error));
        return;
    }
    const int group = valid_dbnum(dbnum) ? conns[dbnum].profile_group : 0;
    filling_ = true;
    platform::grid_model& g = sg_->model();
    g.set_row_count(n);
    // Slot 0 is a filler: grid rows, cols and row_types_ are counted from 1, so n columns need n +
    // 1 entries.
    row_types_.assign(static_cast<std::size_t>(n) + 1, {'C', 0});
    for (int i = 1; i <= n; ++i) {
        const col_info& c = table_cols_.cols[static_cast<std::size_t>(i)];
        g.set_cell(i, 1, c.col_name);
        const int code = search_type_code(group, c.col_type);
        row_types_[static_cast<std::size_t>(i)] = {get_type_class(code), code};
    }
    filling_ = false;
}

std::string search_table_window::conn_name() const {
    return valid_dbnum(dbnum) ? conns[dbnum].conn_name : "";
}

// Texts come back by row position, not by column name, so this relies on the columns being listed
// in the same order as before. It needs the rows made by load_cols; min covers a table whose
// column count has changed.
void search_table_window::recall_saved_info() {
    if (Tname != saved_search.table || conn_name() != saved_search.conn) return;
    filling_ = true;
    const int rows =
        std::min<int>(sg_->model().row_count(), static_cast<int>(saved_search.cells.size()));
    for (int r = 1; r <= rows; ++r)
        for (int s = 1; s <= search_columns; ++s)
            set_cell_text(r, s,
                          saved_search.cells[static_cast<std::size_t>(r - 1)]
                                            [static_cast<std::size_t>(s - 1)]);
    filling_ = false;
}

// Replaces the one kept search, whatever table it was for; a grid without rows clears it.
void search_table_window::save_info() {
    const int rows = sg_->model().row_count();
    if (rows == 0) {
        saved_search = kept_search{};
        return;
    }
    saved_search.conn = conn_name();
    saved_search.table = Tname;
    saved_search.cells.assign(static_cast<std::size_t>(rows), {});
    for (int r = 1; r <= rows; ++r)
        for (int s = 1; s <= search_columns; ++s)
            saved_search.cells[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(s - 1)] =
                cell_text(r, s);
}

// The order matters: setup_grid empties the grid, load_cols makes the rows, recall_saved_info
// fills them, and gen_sql at the end builds the condition from the recalled texts.
void search_table_window::setvars() {
    try {
        lstvals_->hide();
        txtexample_->show();
        // No row has this number, so row_changed refreshes the panels and examples even when the
        // new table starts on the same row as the old one.
        last_row_ = -1;
        grid_error_.clear();
        setup_grid();
        load_cols();
        recall_saved_info();
        const int rows = sg_->model().row_count();
        if (rows > 0) {
            // The opener's rowno picks the starting row; 0 or a number past the end gives row 1.
            const int row = rowno >= 1 && rowno <= rows ? rowno : 1;
            sg_->model().set_current(row, 2);
            row_changed(row);
        }
        sg_->apply_appearance();
        fit_columns();
        gen_sql();
        setWindowTitle(to_q("Search table " + Tname));
    } catch (const std::exception& e) {
        report_error("frmquery_setvars", e);
    }
}

// Resets the Data Display window's flag before dropping the pointer. Outside hand-back use, search
// and show_all_rows do nothing once f is null.
void search_table_window::detach_window() {
    if (f) f->showing_filter_window = false;
    f = nullptr;
}

void search_table_window::set_condition(const std::string& column, const std::string& value) {
    try {
        for (int r = 1; r <= sg_->model().row_count(); ++r) {
            // Index 0 is the column-name cell. The first row with that name is used, and an
            // unknown name changes nothing.
            if (trim(cell_text(r, 0)) != column) continue;
            // The "=" keeps the value from being read as a pattern or a range: "=A*" matches the
            // star itself.
            set_cell_text(r, 1, "=" + value);
            sg_->end_edit(false);
            sg_->model().set_current(r, 2);
            // Leaves up to five rows in view above the match: row 12 puts row 7 on top, row 3 puts
            // row 1 there.
            sg_->model().set_top_row(std::max(1, r - 5));
            fit_columns();
            gen_sql();
            return;
        }
    } catch (const std::exception& e) {
        report_error("frmquery_setcond", e);
    }
}

// Rebuilds the condition from the whole grid, so code that changes cells calls this once at the
// end. On success it replaces what the user typed by hand in the condition box.
void search_table_window::gen_sql() {
    try {
        std::vector<search_row> rows;
        for (int r = 1; r <= sg_->model().row_count(); ++r) {
            search_row row;
            row.column = cell_text(r, 0);
            std::tie(row.type_class, row.type_code) = row_type(r);
            for (int s = 1; s <= search_columns; ++s)
                row.texts[static_cast<std::size_t>(s - 1)] = cell_text(r, s);
            rows.push_back(std::move(row));
        }
        // Qualified, because the member of the same name hides the free function.
        const search_condition c = vyx::gen_sql(user_naming_rules(), dbnum, rows);
        // Kept for search, which refuses to run while it is set, and for row_changed, which then
        // leaves the message in place.
        grid_error_ = c.error;
        if (!c.ok()) {
            lblstatus_->setText(to_q(c.error));
            return;  // the condition box keeps its last sound condition
        }
        lblstatus_->clear();
        txtsql_->setPlainText(to_q(c.sql));
    } catch (const std::exception& e) {
        report_error("frmquery_gensql", e);
    }
}

void search_table_window::row_changed(int row) {
    try {
        // Moves within a row end here, so a value list opened for the row stays visible while
        // another of its cells is chosen.
        if (row == last_row_) return;
        last_row_ = row;
        const bool known = row >= 1 && row <= sg_->model().row_count();
        const char cls = known ? row_type(row).first : 'C';
        if (known && row <= table_cols_.count()) {
            const col_info& c = table_cols_.cols[static_cast<std::size_t>(row)];
            panels_[0]->setText(to_q(c.col_name));
            panels_[1]->setText(to_q(get_type_text(c.col_type, c.col_len, c.col_scale)));
            panels_[2]->setText(to_q(c.col_remarks));
        }
        if (grid_error_.empty()) lblstatus_->clear();
        lstvals_->hide();
        txtexample_->show();
        txtexample_->setPlainText(to_q(search_examples(cls)));
        comdate_->setVisible(cls == 'D' || cls == 'T' || cls == 'S');
    } catch (const std::exception& e) {
        report_error("sg_RowColChange", e);
    }
}

void search_table_window::fit_columns() {
    sg_->model().autosize_columns(1.4);
}

// Grid column 2 is Search1, so 2 to 6 give 1 to 5; the name column gives 0, which callers take as
// no search cell.
int search_table_window::current_search_col() const {
    const int c = sg_->model().current_col() - 1;
    return c >= 1 && c <= search_columns ? c : 0;
}

// search is one less than the grid column: 0 is the name, 1 to 5 the search cells. A row out of
// range reads as empty, and set_cell_text ignores it.
std::string search_table_window::cell_text(int row, int search) const {
    const platform::grid_model& g = sg_->model();
    if (row < 1 || row > g.row_count()) return "";
    return std::string(g.cell(row, search + 1));
}

void search_table_window::set_cell_text(int row, int search, const std::string& text) {
    platform::grid_model& g = sg_->model();
    if (row >= 1 && row <= g.row_count()) g.set_cell(row, search + 1, text);
}

// row_types_ has one entry more than there are rows, so row < size() admits the last row. A row
// outside it counts as text.
std::pair<char, int> search_table_window::row_type(int row) const {
    return row >= 1 && row < static_cast<int>(row_types_.size())
               ? row_types_[static_cast<std::size_t>(row)]
               : std::pair<char, int>{'C', 0};
}

// Takes the text of the condition box and not the grid, so edits made there count. A bad cell
// blocks the search, since the box may still show the condition from before the error.
void search_table_window::search() {
    try {
        if (!grid_error_.empty()) {
            msgbox(grid_error_, msg_icon::warning);
            return;
        }
        const std::string cond = trim(from_q(txtsql_->toPlainText()));
        save_info();
        if (comefrom == "E") {
            // "*" stands for a search without a condition, because hand_back returns "" when the
            // window closes without a search. The answer goes out before close, which ends exec.
            if (hand_answer) hand_answer(cond.empty() ? "*" : cond);
            close();
            return;
        }
        if (!f) return;
        lblstatus_->setText(tr("Searching...."));
        f->search_table_window_showdata(cond, true);
        lblstatus_->clear();
    } catch (const std::exception& e) {
        report_error("frmquery_comok", e);
    }
}

// Does not look at grid_error_, so the rows can be shown while a cell is bad.
void search_table_window::show_all_rows() {
    if (comefrom == "E") {
        if (hand_answer) hand_answer("*");
        close();
        return;
    }
    if (!f) return;
    lblstatus_->setText(tr("Displaying all rows...."));
    f->search_table_window_showdata("", true);
    lblstatus_->clear();
}

// Without all, clears the current search column in each row, not just the current cell. One
// gen_sql after the loop also removes an error that a cleared cell had caused.
void search_table_window::clear_search(bool all) {
    const int col = current_search_col();
    if (!all && col == 0) return;
    filling_ = true;
    for (int r = 1; r <= sg_->model().row_count(); ++r)
        for (int s = 1; s <= search_columns; ++s)
            if (all || s == col) set_cell_text(r, s, "");
    filling_ = false;
    fit_columns();
    gen_sql();
}

void search_table_window::connection_closed(int closed) {
    let_go_of_connection(dbnum, closed, this);
}

void search_table_window::get_values() {
    if (!connection_open(dbnum)) return;
    const int row = sg_->model().current_row();
    if (row < 1 || row > sg_->model().row_count() || row > table_cols_.count()) return;
    txtexample_->hide();
    lstvals_->show();
    // Remembered for pick_values, which turns the chosen texts into literals of this type.
    vals_type_code_ = row_type(row).second;
    comabort_->show();
    comabort_->setEnabled(true);
    label_status status(lblstatus_);
    const std::string type = table_cols_.cols[static_cast<std::size_t>(row)].col_type;
    // Clearing the list can change its selection; without this, pick_values would run and empty
    // the cell.
    filling_ = true;
    list_target list{[this] { lstvals_->clear(); },
                     [this](const std::string& v) { lstvals_->addItem(to_q(v)); }};
    get_vals(
        dbnum, cell_text(row, 0), list, &status, [this](bool on) { comabort_->setEnabled(on); },
        table_parts.name.empty() ? quote_typed_table(user_naming_rules(), dbnum, Tname)
                                 : sql_object_name(user_naming_rules(), dbnum, table_parts),
        "", 500, type);
    filling_ = false;
    comabort_->hide();
}

// Rewrites the cell from the whole selection: none empties it, one gives its literal, and two such
// as 1 and 2 give "in (1,2)". The order is that of the list, not of the clicks.
void search_table_window::pick_values() {
    if (filling_) return;
    const int col = current_search_col();
    const int row = sg_->model().current_row();
    if (col == 0 || row < 1) return;
    std::vector<std::string> lits;
    for (int i = 0; i < lstvals_->count(); ++i)
        if (lstvals_->item(i)->isSelected())
            lits.push_back(get_sql_literal(dbnum, from_q(lstvals_->item(i)->text()),
                                           vals_type_code_, 0, true, false));
    std::string text;
    if (lits.size() == 1) text = lits[0];
    if (lits.size() > 1) {
        for (const std::string& l : lits) text += (text.empty() ? "" : ",") + l;
        text = "in (" + text + ")";
    }
    set_cell_text(row, col, text);
    fit_columns();
    gen_sql();
}

void search_table_window::select_date() {
    try {
        const int row = sg_->model().current_row();
        if (row < 1 || row > sg_->model().row_count() || row > table_cols_.count()) return;
        const auto [cls, code] = row_type(row);
        const col_info& c = table_cols_.cols[static_cast<std::size_t>(row)];
        const std::optional<std::string> picked =
            vyx::select_date(this, dbnum, date_kind(cls), c.col_len, "");
        if (!picked || picked->empty()) return;
        const int col = current_search_col();
        if (col == 0) return;
        // gen_sql reads this literal again: cell_builder takes its quotes off and checks the date,
        // or keeps a TO_DATE expression as it stands.
        set_cell_text(row, col, "=" + get_sql_literal(dbnum, *picked, code, 0, true, false));
        fit_columns();
        gen_sql();
    } catch (const std::exception& e) {
        report_error("comdate_Click", e);
    }
}

void search_table_window::help() {
    std::int32_t hwnd = 0;
    show_help(help_topic, hwnd);
}

void search_table_window::status_line_clicked() {
    std::string text = from_q(lblstatus_->text());
    // A longer text may not fit in the line, so a click shows it in full; 30 characters or fewer
    // do nothing.
    if (text.size() > 30) show_msgbox(text, this);
}

bool search_table_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblstatus_ && event->type() == QEvent::MouseButtonRelease) status_line_clicked();
    return QDialog::eventFilter(watched, event);
}

void search_table_window::changeEvent(QEvent* event) {
    // The event comes on gaining and on losing activation; the second test picks the loss, so the
    // kept search is current when the user turns to another window.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) save_info();
    QDialog::changeEvent(event);
}

// Returns the existing window or creates it under the main form; current_search_window creates
// nothing and may return null.
search_table_window* search_window() {
    if (!the_window) the_window = new search_table_window(main_form());
    return the_window;
}

search_table_window* current_search_window() {
    return the_window;
}

namespace {

// Runs the window as a modal dialog and returns the condition it was closed with, or "*" for a
// search without one.
std::string hand_back(int dbnum, const std::string& table, const object_name& parts) {
    search_table_window* q = search_window();
    // The window cannot be shown modally while it is open for a Data
    // Display window: that use ends first.
    if (q->isVisible()) {
        // Closing fires finished, which clears the_window, so the next search_window call makes a
        // fresh window.
        q->close();
        q = search_window();
    }
    // "" when the window closes without a search.
    std::string answer;
    // Holds a reference to the local answer, so it must not be called once this function has
    // returned; it is reset below for that reason.
    q->hand_answer = [&answer](const std::string& a) { answer = a; };
    q->dbnum = dbnum;
    q->comefrom = "E";
    q->detach_window();
    q->Tname = table;
    q->table_parts = parts;
    q->rowno = 0;
    q->setvars();
    const QPointer<search_table_window> open = q;
    q->exec();
    // finished has called deleteLater, so the dialog may be gone by now; the QPointer tells.
    if (open) open->hand_answer = nullptr;
    return answer;
}

}  // namespace

// Empty parts make load_cols and get_values work from the typed table name.
std::string search_table_handback(int dbnum, const std::string& table) {
    return hand_back(dbnum, table, {});
}

// The parts find the table; the shown name becomes Tname, used for the title and as the key of the
// kept search.
std::string search_object_handback(int dbnum, const object_name& table) {
    return hand_back(dbnum, shown_object_name(user_naming_rules(), dbnum, table), table);
}

}  // namespace vyx

#include "moc_search_table_window.cpp"
