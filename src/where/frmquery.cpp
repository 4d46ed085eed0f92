/*
 * Lets the user build a search condition for one table: a grid row for each column, several search
 * cells beside each name, and an editable box with the resulting SQL. An opener sets the
 * connection, table and use, then calls setvars, which loads the columns and recalls the last
 * search. Cell edits run gen_sql, which refills the box, and search sends the box's text to the
 * Data Display window or, when comefrom is "E", leaves it in search_result. The filling_ flag
 * mutes the change handlers during bulk updates. One window exists at a time, and it deletes
 * itself when finished.
 */
#include "where/frmquery.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/type_text.h"
#include "datawin/dbadata.h"
#include "exec/get_vals.h"
#include "platform/qt_text.h"
#include "shell/form_setup.h"
#include "shell/forms.h"
#include "sqltext/sql_literals.h"
#include "sqltext/sql_types.h"
#include "sqltext/type_list.h"
#include "viewers/viewers_ui.h"
#include "where/search_sql.h"

namespace vyx {

namespace {

QPointer<frmquery> the_window;

// Everything except 'D' and 'T' falls to "s"; select_date's button is shown only for the classes
// D, T and S.
const char* date_kind(char cls) {
    return cls == 'D' ? "d" : cls == 'T' ? "t" : "s";
}

}  // namespace

// Builds and wires the widgets only. The grid stays empty until setvars, since the opener sets
// dbnum and Tname after construction.
frmquery::frmquery(QWidget* parent) : QDialog(parent) {
    setObjectName("frmquery");
    form_init(this, "frmquery");
    search_result.clear();

    auto* bar = new QMenuBar(this);
    bar->addAction(tr("&Close"), this, &QWidget::close);
    QMenu* clear = bar->addMenu(tr("Clear"));
    QAction* all = clear->addAction(tr("All searches"));
    connect(all, &QAction::triggered, this, [this] { clear_search(true); });
    QAction* one = clear->addAction(tr("Selected search"));
    one->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    addAction(one);
    connect(one, &QAction::triggered, this, [this] { clear_search(false); });

    sg_ = new QTableWidget(this);
    sg_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    txtexample_ = new QPlainTextEdit(this);
    txtexample_->setReadOnly(true);
    lstvals_ = new QListWidget(this);
    lstvals_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstvals_->hide();
    txtsql_ = new QPlainTextEdit(this);
    txtsql_->setMaximumHeight(90);
    lblstatus_ = new QLabel(this);
    lblstatus_->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(sg_, 3);
    auto* side = new QVBoxLayout;
    side->addWidget(txtexample_);
    side->addWidget(lstvals_);
    top->addLayout(side, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        // Buttons in a QDialog are auto-default otherwise, and Enter pressed while editing could
        // trigger one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(tr("Search"), [this] { search(); })->setObjectName("comok");
    button(tr("Show All Rows"), [this] { show_all_rows(); })->setObjectName("comall");
    button(tr("Values"), [this] { get_values(); })->setObjectName("comvals");
    comdate_ = button(tr("Select Date"), [this] { select_date(); });
    comdate_->setObjectName("comdate");
    button(tr("Clear Search"), [this] { clear_search(false); })->setObjectName("comclear");
    // Only raises the shared flag. The button is visible just while get_values runs its query.
    comabort_ = button(tr("Abort"), [] { abort_flag = true; });
    comabort_->hide();
    button(tr("Close"), [this] { close(); })->setObjectName("comexit");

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

    connect(sg_, &QTableWidget::cellChanged, this, [this](int, int col) {
        // Skips bulk fills and the name column. Other changes made by code do pass, which is why
        // pick_values and select_date need no gen_sql call of their own.
        if (filling_ || col < 1) return;
        fit_columns();
        gen_sql();
    });
    connect(sg_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { row_changed(row); });
    // However the window ends (Close, Search in hand-back use, Esc, the
    // close box), the search is kept and the window goes.
    connect(this, &QDialog::finished, this, [this] {
        win_savepos(this, 3, 26, false);
        save_info();
        if (f) {
            // detach_window sets f to null, so the pointer is kept here to activate the Data
            // Display window afterwards.
            dbadata* d = f;
            detach_window();
            d->activateWindow();
        }
        // deleteLater destroys the window only once control is back in an event loop, and the
        // QPointer stays set until then. Clearing it now makes search_window create a new window
        // instead of returning this finished one.
        if (the_window == this) the_window = nullptr;
        deleteLater();
    });
    connect(lstvals_, &QListWidget::itemSelectionChanged, this, [this] { pick_values(); });
    connect(lstvals_, &QListWidget::itemDoubleClicked, this, [this] {
        // The cell change rebuilds the condition synchronously, so the search that follows already
        // uses the picked values.
        pick_values();
        search();
    });
}

frmquery::~frmquery() = default;

// Panels count from 1: name, type and remarks of the current column. Other numbers give an empty
// string.
std::string frmquery::status_panel(int n) const {
    return n >= 1 && n <= 3 ? from_q(panels_[n - 1]->text()) : "";
}

void frmquery::setup_grid() {
    filling_ = true;
    sg_->clear();
    sg_->setRowCount(0);
    sg_->setColumnCount(1 + search_columns);
    QStringList heads{tr("Column")};
    for (int i = 1; i <= search_columns; ++i) heads << tr("Search") + QString::number(i);
    sg_->setHorizontalHeaderLabels(heads);
    sg_->verticalHeader()->hide();
    filling_ = false;
}

// Makes one grid row per table column. Entries of colinfo count from 1 and grid rows from 0, so
// row r belongs to entry r + 1 throughout this class. Slot 0 means no column info was obtained;
// the grid then stays without rows.
void frmquery::load_cols() {
    lblstatus_->clear();
    label_status status(lblstatus_);
    sysq_ui ui{&status, nullptr};
    std::string catalog;
    colinfo_slot_ = get_colinfo(dbnum, Tname, "", "", catalog, "", "", ui, false, false, false, "");
    if (colinfo_slot_ == 0) return;
    const auto slot = static_cast<std::size_t>(colinfo_slot_);
    const int n = colinfo_count[slot];
    if (n == 0) {
        lblstatus_->setText(to_q("Unable to find column info for " + Tname + " " + last_sql_error));
        return;
    }
    const int group = valid_dbnum(dbnum) ? conns[dbnum].profile_group : 0;
    filling_ = true;
    sg_->setRowCount(n);
    for (int i = 1; i <= n; ++i) {
        const col_info& c = colinfo[slot][static_cast<std::size_t>(i)];
        auto* item = new QTableWidgetItem(to_q(c.col_name));
        // The name cell is read back as the column name for the condition, the value query and
        // set_condition, so the user must not alter it.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        const int code = search_type_code(group, c.col_type);
        // The type class and type code travel with the name cell under these two roles; gen_sql,
        // row_changed, get_values and select_date read them from there.
        item->setData(Qt::UserRole, QChar(get_type_class(code)));
        item->setData(Qt::UserRole + 1, code);
        sg_->setItem(i - 1, 0, item);
        for (int s = 1; s <= search_columns; ++s) sg_->setItem(i - 1, s, new QTableWidgetItem);
    }
    filling_ = false;
}

// Restores the texts only for the table they were saved from, matching by row position. The
// smaller row count limits the loop: with 12 saved rows and 10 columns now, the first 10 are
// restored.
void frmquery::recall_saved_info() {
    if (Tname != saved_search_table) return;
    filling_ = true;
    const int rows = std::min<int>(sg_->rowCount(), static_cast<int>(saved_search_cells.size()));
    for (int r = 0; r < rows; ++r)
        for (int s = 1; s <= search_columns; ++s)
            set_cell_text(
                r, s,
                saved_search_cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(s - 1)]);
    filling_ = false;
}

// Copies the search cells to the shared state that recall_saved_info reads. A grid without rows
// clears the saved table name, so that the old cells are not offered again for that table.
void frmquery::save_info() {
    if (sg_->rowCount() == 0) {
        saved_search_table.clear();
        return;
    }
    saved_search_table = Tname;
    saved_search_cells.assign(static_cast<std::size_t>(sg_->rowCount()), {});
    for (int r = 0; r < sg_->rowCount(); ++r)
        for (int s = 1; s <= search_columns; ++s)
            saved_search_cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(s - 1)] =
                cell_text(r, s);
}

// Prepares the window for the table now in Tname and may be called again for another one. The
// order matters: the rows must exist before saved texts can return to them, and the condition is
// generated last because the recall runs with the change handler muted.
void frmquery::setvars() {
    try {
        lstvals_->hide();
        txtexample_->show();
        // Forces row_changed to refresh the panels and examples even when the new table starts on
        // the row number shown before.
        last_row_ = -1;
        grid_error_.clear();
        setup_grid();
        load_cols();
        recall_saved_info();
        if (sg_->rowCount() > 0) {
            // rowno counts from 1: 3 selects grid row 2, while 0 or a number past the end selects
            // the first row.
            const int row = rowno >= 1 && rowno <= sg_->rowCount() ? rowno - 1 : 0;
            sg_->setCurrentCell(row, 1);
            // setCurrentCell signals only a real change of cell, so the refresh is requested
            // directly; if the signal did come, last_row_ makes this second call return at once.
            row_changed(row);
        }
        fit_columns();
        gen_sql();
        setWindowTitle(to_q("Search table " + Tname));
    } catch (const std::exception& e) {
        report_error("frmquery_setvars", e);
    }
}

// Ends the tie to the Data Display window and tells it that no filter window is showing. Does
// nothing more when there is no such window.
void frmquery::detach_window() {
    if (f) f->showing_filter_window = false;
    f = nullptr;
}

// Puts "=" and the value, exactly as given, into the first search cell of the first row whose
// trimmed name equals column; the caller supplies any quoting. An unknown column changes nothing.
void frmquery::set_condition(const std::string& column, const std::string& value) {
    try {
        for (int r = 0; r < sg_->rowCount(); ++r) {
            if (trim(cell_text(r, 0)) != column) continue;
            set_cell_text(r, 1, "=" + value);
            sg_->setCurrentCell(r, 1);
            // Keeps up to five rows of context above the target: row 12 scrolls row 7 to the top,
            // row 3 scrolls to row 0.
            sg_->scrollToItem(sg_->item(std::max(0, r - 5), 0), QAbstractItemView::PositionAtTop);
            fit_columns();
            gen_sql();
            return;
        }
    } catch (const std::exception& e) {
        report_error("frmquery_setcond", e);
    }
}

// Rebuilds the condition from the whole grid, including rows with empty search cells. A good
// result replaces whatever the user typed into the condition box; a bad one is kept in
// grid_error_, which blocks search until the grid is corrected.
void frmquery::gen_sql() {
    try {
        std::vector<search_row> rows;
        for (int r = 0; r < sg_->rowCount(); ++r) {
            search_row row;
            row.column = cell_text(r, 0);
            if (QTableWidgetItem* it = sg_->item(r, 0)) {
                row.type_class = static_cast<char>(it->data(Qt::UserRole).toChar().toLatin1());
                row.type_code = it->data(Qt::UserRole + 1).toInt();
            }
            for (int s = 1; s <= search_columns; ++s)
                row.texts[static_cast<std::size_t>(s - 1)] = cell_text(r, s);
            rows.push_back(std::move(row));
        }
        // The qualifier is needed because the member of the same name hides the free function.
        const search_condition c = vyx::gen_sql(dbnum, rows);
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

void frmquery::row_changed(int row) {
    try {
        // Moving between cells of one row must not go on, since the code below hides the value
        // list the user may be picking from.
        if (row == last_row_) return;
        last_row_ = row;
        QTableWidgetItem* it = row >= 0 ? sg_->item(row, 0) : nullptr;
        // Without a current row the class falls back to 'C', which gives its examples and hides
        // the date button.
        const char cls = it ? static_cast<char>(it->data(Qt::UserRole).toChar().toLatin1()) : 'C';
        if (it && colinfo_slot_ > 0 &&
            row + 1 <= colinfo_count[static_cast<std::size_t>(colinfo_slot_)]) {
            const col_info& c =
                colinfo[static_cast<std::size_t>(colinfo_slot_)][static_cast<std::size_t>(row + 1)];
            panels_[0]->setText(to_q(c.col_name));
            panels_[1]->setText(to_q(get_type_text(c.col_type, c.col_len, c.col_scale)));
            panels_[2]->setText(to_q(c.col_remarks));
        }
        // A grid error stays visible while the user moves to the row that needs correcting.
        if (grid_error_.empty()) lblstatus_->clear();
        lstvals_->hide();
        txtexample_->show();
        txtexample_->setPlainText(to_q(search_examples(cls)));
        comdate_->setVisible(cls == 'D' || cls == 'T' || cls == 'S');
    } catch (const std::exception& e) {
        report_error("sg_RowColChange", e);
    }
}

void frmquery::fit_columns() {
    sg_->resizeColumnsToContents();
    for (int c = 0; c < sg_->columnCount(); ++c) {
        const int w = static_cast<int>(sg_->columnWidth(c) * 1.4);
        // Widths get 40 percent extra within limits: 30 becomes 42 and is raised to 55, while 200
        // becomes 280, which a search column keeps and the name column cuts to 200.
        sg_->setColumnWidth(c, std::clamp(w, 55, c == 0 ? 200 : 400));
    }
}

// Gives 0 when the name column or no cell is current; callers take that as no search column.
int frmquery::current_search_col() const {
    const int c = sg_->currentColumn();
    return c >= 1 && c <= search_columns ? c : 0;
}

std::string frmquery::cell_text(int row, int col) const {
    const QTableWidgetItem* it = sg_->item(row, col);
    return it ? from_q(it->text()) : "";
}

// Changing the text signals cellChanged, which rebuilds the condition each time. Callers that
// write many cells set filling_ first and call gen_sql once at the end.
void frmquery::set_cell_text(int row, int col, const std::string& text) {
    QTableWidgetItem* it = sg_->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        sg_->setItem(row, col, it);
    }
    it->setText(to_q(text));
}

// Uses the text of the condition box, so edits made there by hand count. An error left by the last
// gen_sql stops it, because the box then still holds an older condition.
void frmquery::search() {
    try {
        if (!grid_error_.empty()) {
            msgbox(grid_error_, msg_icon::warning);
            return;
        }
        const std::string cond = trim(from_q(txtsql_->toPlainText()));
        save_info();
        if (comefrom == "E") {
            // An empty result tells the caller that the window was closed without a search, so a
            // search with no condition returns "*" instead.
            search_result = cond.empty() ? "*" : cond;
            close();
            return;
        }
        if (!f) return;
        lblstatus_->setText(tr("Searching...."));
        f->frmquery_showdata(cond, true);
        lblstatus_->clear();
    } catch (const std::exception& e) {
        report_error("frmquery_comok", e);
    }
}

// Ignores the condition and any grid error and leaves the search cells as they are, so the user
// can return to the same search.
void frmquery::show_all_rows() {
    if (comefrom == "E") {
        search_result = "*";
        close();
        return;
    }
    if (!f) return;
    lblstatus_->setText(tr("Displaying all rows...."));
    f->frmquery_showdata("", true);
    lblstatus_->clear();
}

// Empties every search cell, or only the current search column. With the name column current, the
// single-column form does nothing.
void frmquery::clear_search(bool all) {
    const int col = current_search_col();
    if (!all && col == 0) return;
    filling_ = true;
    for (int r = 0; r < sg_->rowCount(); ++r)
        for (int s = 1; s <= search_columns; ++s)
            if (all || s == col) set_cell_text(r, s, "");
    filling_ = false;
    fit_columns();
    gen_sql();
}

void frmquery::get_values() {
    const int row = sg_->currentRow();
    QTableWidgetItem* it = row >= 0 ? sg_->item(row, 0) : nullptr;
    if (!it || colinfo_slot_ == 0) return;
    txtexample_->hide();
    lstvals_->show();
    // pick_values later needs this code to write the chosen values as literals of the column's
    // type.
    vals_type_code_ = it->data(Qt::UserRole + 1).toInt();
    comabort_->show();
    comabort_->setEnabled(true);
    label_status status(lblstatus_);
    const col_info& c =
        colinfo[static_cast<std::size_t>(colinfo_slot_)][static_cast<std::size_t>(row + 1)];
    // A copy of its own, so the type does not depend on the shared column table while the query
    // runs.
    const std::string type = c.col_type;
    // Keeps pick_values out while the list is cleared and filled; a selection change at that point
    // would overwrite the current search cell.
    filling_ = true;
    list_target list{[this] { lstvals_->clear(); },
                     [this](const std::string& v) { lstvals_->addItem(to_q(v)); }};
    get_vals(
        dbnum, from_q(it->text()), list, &status, [this](bool on) { comabort_->setEnabled(on); },
        Tname, "", 500, type);
    filling_ = false;
    comabort_->hide();
}

// Writes the selection into the current search cell, replacing its text. One value gives the bare
// literal, the literals 10 and 20 give "in (10,20)", and an empty selection empties the cell.
void frmquery::pick_values() {
    if (filling_) return;
    const int col = current_search_col();
    const int row = sg_->currentRow();
    if (col == 0 || row < 0) return;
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
}

void frmquery::select_date() {
    try {
        const int row = sg_->currentRow();
        QTableWidgetItem* it = row >= 0 ? sg_->item(row, 0) : nullptr;
        if (!it || colinfo_slot_ == 0) return;
        const char cls = static_cast<char>(it->data(Qt::UserRole).toChar().toLatin1());
        const col_info& c =
            colinfo[static_cast<std::size_t>(colinfo_slot_)][static_cast<std::size_t>(row + 1)];
        const std::optional<std::string> picked =
            vyx::select_date(this, dbnum, date_kind(cls), c.col_len, "");
        // Leaving the date window without a choice keeps the cell's present text.
        if (!picked || picked->empty()) return;
        const int col = current_search_col();
        if (col == 0) return;
        set_cell_text(row, col,
                      "=" + get_sql_literal(dbnum, *picked, it->data(Qt::UserRole + 1).toInt(), 0,
                                            true, false));
    } catch (const std::exception& e) {
        report_error("comdate_Click", e);
    }
}

// Saves the search each time the window loses activation, so the shared copy is current while the
// user works elsewhere with this window still open.
void frmquery::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) save_info();
    QDialog::changeEvent(event);
}

// Returns the open window or creates one. A new window has no table yet, so the caller sets its
// fields and calls setvars before showing it.
frmquery* search_window() {
    if (!the_window) the_window = new frmquery(main_form());
    return the_window;
}

// Never creates a window: the result is null when none is open, and callers must check for that.
frmquery* current_search_window() {
    return the_window;
}

// Runs the window modally and returns the condition, "*" for all rows, or an empty string when it
// was closed without a search. The result passes through search_result because the window
// schedules its own deletion on finishing.
std::string search_table_handback(int dbnum, const std::string& table) {
    frmquery* q = search_window();
    // The window cannot be shown modally while it is open for a Data
    // Display window: that use ends first.
    if (q->isVisible()) {
        q->close();
        // Closing cleared the_window, so this call creates a fresh window; the old pointer must
        // not be used any more.
        q = search_window();
    }
    // Cleared after the earlier use has ended and before the new one starts, so no older condition
    // can be returned.
    search_result.clear();
    q->dbnum = dbnum;
    q->comefrom = "E";
    q->detach_window();
    q->Tname = table;
    q->rowno = 0;
    q->setvars();
    q->exec();
    return search_result;
}

}  // namespace vyx
