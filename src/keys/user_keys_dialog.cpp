/*
 * Edits a connection's key file through a grid that works as a copy of it. load_pks fills the grid
 * from the file, Add New, Delete and a double click on Cols change the grid alone, and Save writes
 * it back through pk_write_from_grid and then loads it again. The Save button doubles as the sign
 * of unsaved changes: the edits enable it, and loading at start or after Save is followed by
 * disabling it.
 */
#include "keys/user_keys_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "catalog/catalog_hooks.h"
#include "catalog/primary_key.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/pick_values.h"
#include "core/text_helpers.h"
#include "keys/key_store.h"
#include "platform/qt_text.h"
#include "sqltext/naming_rules.h"
#include "window_kit/form_kinds.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

user_keys_dialog::user_keys_dialog(QWidget* parent, int dbnum) : QDialog(parent), dbnum_(dbnum) {
    setObjectName("dbapkuser");
    const conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    setWindowTitle(to_q("User-Defined Keys for " + c.conn_name + " (" + c.key_file + ")"));
    auto* layout = new QVBoxLayout(this);
    lblmsg_ = new QLabel(
        tr("You can use this window to define Unique Keys for your tables and views. This is "
           "useful in cases when these keys cannot be defined to the database."),
        this);
    lblmsg_->setWordWrap(true);
    sgpk_ = new QTableWidget(0, 3, this);
    sgpk_->setObjectName("sgpk");
    sgpk_->setHorizontalHeaderLabels({tr("Table"), tr("Database"), tr("Cols")});
    // The Database column is hidden when the connection has no owner_prefix, but its cells are
    // still filled, compared and written, so code that reads column 1 works either way.
    sgpk_->setColumnHidden(1, c.owner_prefix.empty());
    sgpk_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgpk_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgpk_->horizontalHeader()->setStretchLastSection(true);
    comok_ = new QPushButton(tr("Save"), this);
    comok_->setDefault(true);
    auto* comadd = new QPushButton(tr("Add New"), this);
    auto* comdelete = new QPushButton(tr("Delete"), this);
    auto* comhelp = new QPushButton(tr("Help"), this);
    auto* comcancel = new QPushButton(tr("Close"), this);
    layout->addWidget(lblmsg_);
    layout->addWidget(sgpk_);
    layout->addLayout(button_row(this, {comok_, comadd, comdelete, comhelp, comcancel}));
    connect(comhelp, &QPushButton::clicked, this, [] {
        std::int32_t hwnd = 0;
        show_help(29, hwnd);
    });
    connect(comok_, &QPushButton::clicked, this, [this] {
        pk_write_from_grid();
        // Loading again shows what the file now holds, since pk_write_records drops rows without a
        // table or columns.
        load_pks();
        comok_->setEnabled(false);
    });
    connect(comadd, &QPushButton::clicked, this, &user_keys_dialog::add_new);
    connect(comdelete, &QPushButton::clicked, this, &user_keys_dialog::delete_row);
    connect(comcancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a Cols cell changes that key's columns.
    connect(sgpk_, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        // Table and Database cannot be edited in place; a row with a wrong table is deleted and
        // added again.
        if (col == 2) change_cols(row);
    });
    resize(640, 420);
    load_pks();
    // Must follow the first load, because Save stays off until the grid differs from the file.
    comok_->setEnabled(false);
}

void user_keys_dialog::append_row(const std::string& table, const std::string& db,
                                  const std::string& cols) {
    const int r = sgpk_->rowCount();
    sgpk_->insertRow(r);
    sgpk_->setItem(r, 0, new QTableWidgetItem(to_q(table)));
    sgpk_->setItem(r, 1, new QTableWidgetItem(to_q(db)));
    sgpk_->setItem(r, 2, new QTableWidgetItem(to_q(cols)));
}

// Throws away the grid's rows and reads the file again, so unsaved edits are lost. A file that
// could not be read and lines that could not be read are told to the user in separate messages;
// the readable lines are shown in file order.
void user_keys_dialog::load_pks() {
    try {
        sgpk_->setRowCount(0);
        key_file_lines file = pk_read_file(conns[static_cast<std::size_t>(dbnum_)].key_file);
        if (!file.error.empty()) msgbox(file.error, msg_icon::warning);
        for (const auto& l : file.lines)
            if (l.readable) append_row(l.record.table, l.record.db, l.record.cols);
        std::vector<std::string> problems = file.problems();
        // The user is warned here because the grid holds no trace of these lines, and saving
        // writes nothing but the grid's rows.
        if (!problems.empty()) {
            std::string text =
                "These lines of the key file cannot be read. They are not shown, "
                "and Save leaves them out:";
            for (const auto& p : problems) text += "\r\n" + p;
            msgbox(text, msg_icon::warning);
        }
        sgpk_->resizeColumnsToContents();
    } catch (const std::exception& e) {
        report_error("load_pks", e);
    }
}

// Turns each grid row into one record, in row order, and lets pk_write_records replace the whole
// file. An error text is shown together with the file's path.
void user_keys_dialog::pk_write_from_grid() {
    try {
        std::vector<key_record> records;
        auto text = [this](int r, int c) {
            QTableWidgetItem* item = sgpk_->item(r, c);
            // QTableWidget returns null for a cell without an item; such a cell counts as empty
            // text.
            return item ? from_q(item->text()) : std::string();
        };
        for (int r = 0; r < sgpk_->rowCount(); ++r)
            records.push_back({text(r, 0), text(r, 1), text(r, 2)});
        std::string error = pk_write_records(dbnum_, records);
        if (!error.empty())
            msgbox("Unable to write to " + conns[static_cast<std::size_t>(dbnum_)].key_file +
                       "\r\n" + error,
                   msg_icon::warning);
    } catch (const std::exception& e) {
        report_error("pk_write", e);
    }
}

// Opens the column chooser with the columns in cols ticked and returns the new list as text. An
// empty result means that no chooser is installed or that the user cancelled, and the callers then
// change nothing.
std::string user_keys_dialog::get_pks(const std::string& tname, const std::string& cols) {
    primary_key key = key_from_cols(cols);
    auto& choose = catalog_hooks().choose_key;
    // The three false arguments keep the chooser from asking to save or saving by itself, since
    // here the file is written by the Save button.
    if (!choose || !choose(dbnum_, tname, false, false, false, key)) return "";
    return pk_cols_text(key);
}

// Adds a row for the table under the connection's current database. A row with the same table and
// database is refused with a message and selected instead; empty columns are refused silently,
// because they come from a cancelled chooser.
bool user_keys_dialog::add_key(const std::string& table, const std::string& cols) {
    const std::string db = conns[static_cast<std::size_t>(dbnum_)].database;
    for (int r = 0; r < sgpk_->rowCount(); ++r)
        if (sgpk_->item(r, 0) && from_q(sgpk_->item(r, 0)->text()) == table && sgpk_->item(r, 1) &&
            from_q(sgpk_->item(r, 1)->text()) == db) {
            msgbox("An entry for this table already exists", msg_icon::warning);
            sgpk_->setCurrentCell(r, 0);
            return false;
        }
    if (cols.empty()) return false;
    append_row(table, db, cols);
    sgpk_->resizeColumnsToContents();
    comok_->setEnabled(true);
    return true;
}

void user_keys_dialog::add_new() {
    try {
        pick_request p;
        p.dbnum = dbnum_;
        p.title = "Select Table";
        p.single = true;
        const std::optional<pick_answer> picked = run_object_picker(p);
        if (!picked || picked->name.empty()) return;
        const std::string table = user_key_name(user_naming_rules(), dbnum_, picked->name);
        const std::string db = conns[static_cast<std::size_t>(dbnum_)].database;
        // The duplicate is looked for before the chooser opens, so the user does not pick columns
        // that would then be refused.
        for (int r = 0; r < sgpk_->rowCount(); ++r)
            if (from_q(sgpk_->item(r, 0)->text()) == table &&
                from_q(sgpk_->item(r, 1)->text()) == db) {
                // The column text is not used on this path: add_key meets the same row first and
                // returns.
                add_key(table, "x");  // says so and selects the row
                return;
            }
        add_key(table, get_pks(table, ""));
    } catch (const std::exception& e) {
        report_error("comadd", e);
    }
}

void user_keys_dialog::change_cols(int row) {
    const std::string cols =
        get_pks(from_q(sgpk_->item(row, 0)->text()), from_q(sgpk_->item(row, 2)->text()));
    // An empty answer leaves the row and the Save button as they were.
    if (cols.empty()) return;
    sgpk_->item(row, 2)->setText(to_q(cols));
    comok_->setEnabled(true);
}

void user_keys_dialog::delete_row() {
    // currentRow is -1 when no cell is current, for example in an empty grid.
    if (sgpk_->currentRow() < 0) return;
    sgpk_->removeRow(sgpk_->currentRow());
    comok_->setEnabled(true);
}

}  // namespace vyx

#include "moc_user_keys_dialog.cpp"
