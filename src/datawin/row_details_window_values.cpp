// The Row Details window's commands on values: quotes, files, paste and
// extended edits, value lists, dates, printing, the clipboard, sizing, the
// key and the transaction.
#include "datawin/row_details_window.h"
#include "datawin/row_value_delegate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "core/clipboard.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/options.h"
#include "core/plural_text.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "datawin/column_editor_dialog.h"
#include "datawin/data_display_window.h"
#include "datawin/data_editor.h"
#include "datawin/datawin_state.h"
#include "datawin/preview_sql_window.h"
#include "exec/get_vals.h"
#include "odbc/parameters.h"
#include "odbc/transactions.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "qbuilder/qb_lists.h"
#include "shell/qt_host.h"
#include "sqltext/ident_quote.h"
#include "viewers/viewers_ui.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/toolbar_setup.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

// Converts every item's value in place when the quotes display is switched. The context is taken
// on both sides of the flip: quoting works with the one after it, unquoting with the one before
// it. Turning quotes off makes 'O''Brien' read O'Brien.
void row_details_window::menquotes() {
    try {
        const row_context before = context();
        ctx_.show_quotes = !ctx_.show_quotes;
        const row_context after = context();
        for (row_item& it : snap_.items)
            it.value = ctx_.show_quotes ? quote_value(after, it, it.value)
                                        : unquote_value(before, it, it.value);
        show_items();
        set_checked();
    } catch (const std::exception& e) {
        report_error("menq", e);
    }
}

// Puts a reference to a file into the current row, not the file's contents: the value becomes the
// marker followed by the path. Display and delete modes write no values, so they return at once,
// as does a table without a current row.
void row_details_window::menfile() {
    const int r = sg_->currentRow();
    if (r < 0 || r >= static_cast<int>(snap_.items.size()) || mode_ == row_mode::display ||
        mode_ == row_mode::del)
        return;
    row_item& it = snap_.items[static_cast<std::size_t>(r)];
    std::string initial;
    if (!it.file.empty()) initial = it.file;
    int index = 1;
    const std::string path =
        choose_open_file(initial, "All Files (*.*)|*.*", index, "Load Value from File");
    if (path.empty()) return;
    // The file is checked before the item is touched, so a missing or unreadable one leaves the
    // old value in place.
    if (const std::string problem = value_file_problem(path); !problem.empty()) {
        msgbox(problem, msg_icon::error);
        return;
    }
    // A filled file field decides how the item is written: value_expr makes it a parameter, and
    // quote_value and unquote_value leave its value alone.
    it.file = path;
    it.value = file_value_marker + path;
    // An update takes its SET columns from upd, an insert its columns from tick. Setting tick in
    // update mode would add the column to the Where condition instead.
    if (mode_ == row_mode::update)
        it.upd = true;
    else
        it.tick = true;
    has_made_changes_ = true;
    show_item(r);
    set_caption();
}

// An open cell editor takes the whole text at its cursor, replacing what is selected there.
// Without one, the text is cut into pieces that fill the Value cells downwards, one piece to a
// row.
void row_details_window::menpaste() {
    try {
        const std::string text = clipboard_get_text();
        if (QPlainTextEdit* ed = cell_editor()) {
            ed->textCursor().insertText(to_q(text));
            tick_upd(delegate_->editor_row);
            show_text_length(from_q(ed->toPlainText()));
            return;
        }
        const std::vector<std::string> pieces = split_paste_values(text);
        // Without a current row currentRow() is -1, and the paste starts at the first row. With
        // row 2 current, three pieces go to rows 2, 3 and 4; pieces past the last row are dropped.
        int r = std::max(sg_->currentRow(), 0);
        int written = 0;
        for (const std::string& p : pieces) {
            if (r >= static_cast<int>(snap_.items.size())) break;
            row_item& it = snap_.items[static_cast<std::size_t>(r)];
            it.value = p;
            // A file left from before would win over the pasted text when the statement is built.
            it.file.clear();
            it.upd = true;
            show_item(r);
            fit_rows(r);
            ++r;
            ++written;
        }
        if (written > 0) has_made_changes_ = true;
        set_caption();
        set_status(plural_text("cell", written) + " pasted");
    } catch (const std::exception& e) {
        msgbox(std::string("Error pasting text: ") + e.what());
    }
}

// Packs the column's description and the cell's text into a request for the column editor. The
// text is written back only when edit_column_value returns true; the cell is recoloured either
// way.
void row_details_window::menextend() {
    try {
        // Another column than Value does nothing; no cell at all asks for one.
        if (sg_->currentColumn() >= 0 && sg_->currentColumn() != c_value) return;
        const int r = sg_->currentRow();
        if (r < 0 || r >= static_cast<int>(snap_.items.size())) {
            msgbox("Select a value first...");
            return;
        }
        row_item& it = snap_.items[static_cast<std::size_t>(r)];
        rowcol_request q;
        q.dbnum = w_.data_display_window_dbnum;
        q.tabname = sql_object_name(user_naming_rules(), q.dbnum, w_.query.edit_object);
        q.colname = it.col.table_col;
        q.coltypef = it.col.type_text;
        q.coldesc = it.col.description;
        q.coltype = it.col.sql_type;
        q.coltypec = it.col.type_class;
        q.type_name = it.col.type_name;
        q.collen = it.col.length;
        // Display and delete modes write no new values, so the editor is told that the value is
        // locked.
        q.locked = mode_ == row_mode::display || mode_ == row_mode::del;
        q.show_quotes = ctx_.show_quotes;
        std::string value = from_q(sg_->item(r, c_value)->text());
        if (edit_column_value(this, q, value)) {
            set_value(r, value);
            if (mode_ == row_mode::update) sg_->item(r, c_upd)->setCheckState(Qt::Checked);
            fit_rows(r);
        }
        set_cell_colour(r);
    } catch (const std::exception& e) {
        report_error("menx", e);
    }
}

// Sets tick on all items at once. For an insert these are the columns to include, for an update or
// delete the Where columns; with all of them off, the build functions refuse to make a statement.
void row_details_window::meninc(bool all) {
    for (row_item& it : snap_.items) it.tick = all;
    show_items();
}

// Lays an editable drop-down list over the current Value cell. Kind C fills it with the constants
// for the column's type, X through get_vals_ext, and any other kind through get_vals_grid.
void row_details_window::menvals(char kind) {
    if (mode_ == row_mode::display) return;
    // An open editor is committed first, so that its text is already in the cell when the list
    // copies it below.
    end_edit();
    const int r = sg_->currentRow();
    if (r < 0 || r >= static_cast<int>(snap_.items.size())) return;
    // value_list_ and value_list_row_ keep track of a single list, so the former one has to go
    // before a new one is made.
    remove_value_list();
    auto* combo = new QComboBox(sg_);
    combo->setEditable(true);
    const row_item& it = snap_.items[static_cast<std::size_t>(r)];
    list_target list;
    list.clear = [combo] { combo->clear(); };
    list.add = [combo](const std::string& v) { combo->addItem(to_q(v)); };
    const int dbnum = w_.data_display_window_dbnum;
    const std::string table = sql_object_name(user_naming_rules(), dbnum, w_.query.edit_object);
    if (kind == 'C') {
        list.clear();
        for (const std::string& v : column_constant_list(dbnum, it.col.type_name)) list.add(v);
    } else if (kind == 'X') {
        get_vals_ext(dbnum, it.col.table_col, list, status_.get(), {}, table, &list,
                     it.col.type_name);
    } else {
        get_vals_grid(dbnum, it.col.table_col, list, status_.get(), {}, table, "", 200,
                      it.col.type_name);
    }
    // Because the box is editable, it keeps the cell's text even when the list has no such entry.
    combo->setCurrentText(sg_->item(r, c_value)->text());
    // Connected only after the list is filled and the text set: the first entry added to an empty
    // box becomes its current text and would otherwise overwrite the cell.
    connect(combo, &QComboBox::currentTextChanged, this,
            [this, r](const QString& t) { set_value(r, from_q(t)); });
    // The table takes ownership of the box here, so nothing in this method deletes it.
    sg_->setCellWidget(r, c_value, combo);
    value_list_ = combo;
    value_list_row_ = r;
}

// Gives the first row whose caption matches exactly, or -1. When two columns share a caption, the
// later one is not reachable this way.
int row_details_window::row_of(const std::string& caption) const {
    for (std::size_t i = 0; i < snap_.items.size(); ++i)
        if (snap_.items[i].col.caption == caption) return static_cast<int>(i);
    return -1;
}

// Writes through the table cell and not into snap_ directly. A position without a cell item is
// passed over.
void row_details_window::set_value(int row, const std::string& text) {
    if (QTableWidgetItem* v = sg_->item(row, c_value)) v->setText(to_q(text));
}

// If check_changes refuses, the event is ignored and the window stays open with nothing altered.
// Otherwise the Data Display window is told that the row window is gone, and the position is saved
// before the event is accepted.
void row_details_window::closeEvent(QCloseEvent* event) {
    if (!check_changes()) {
        event->ignore();
        return;
    }
    has_made_changes_ = false;
    w_.set_row_window_open(false);
    win_savepos(this, 3, row_slot, false);
    event->accept();
    // The Data Display window takes the focus back.
    w_.activateWindow();
    w_.setFocus();
}

// Offers a date picker that starts from the cell's text. The column's type class goes along as a
// lower-case letter, so D is passed as "d". An abandoned or empty choice leaves the cell as it is.
void row_details_window::mendate() {
    const int r = sg_->currentRow();
    if (r < 0 || r >= static_cast<int>(snap_.items.size()) || mode_ == row_mode::display ||
        mode_ == row_mode::del)
        return;
    try {
        const row_column& c = snap_.items[static_cast<std::size_t>(r)].col;
        const std::optional<std::string> picked =
            select_date(this, w_.data_display_window_dbnum,
                        std::string(1, static_cast<char>(std::tolower(c.type_class))), c.length,
                        from_q(sg_->item(r, c_value)->text()));
        if (!picked || picked->empty()) return;
        set_value(r, *picked);
        if (mode_ == row_mode::update) sg_->item(r, c_upd)->setCheckState(Qt::Checked);
    } catch (const std::exception& e) {
        report_error("mendate", e);
    }
}

// Copies the visible part of the table into a grid model, whose rows and columns count from 1.
// Entry i of table_cols is the table column behind grid column i + 1. With columns 0 to 3 and
// column 1 hidden it holds 0, 2, 3, so grid column 2 shows table column 2, under the key "3".
void row_details_window::shown_grid(platform::grid_model& g, std::vector<int>* table_cols) const {
    std::vector<int> cols;
    for (int c = 0; c < c_count; ++c) {
        if (sg_->isColumnHidden(c)) continue;
        g.add_column(std::to_string(c + 1), from_q(sg_->horizontalHeaderItem(c)->text()));
        cols.push_back(c);
    }
    for (int r = 0; r < sg_->rowCount(); ++r) {
        const std::int32_t row = g.add_row();
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const QTableWidgetItem* cell = sg_->item(r, cols[i]);
            if (!cell) continue;
            // The two check box columns are copied by their state, as 1 or 0, and not by their
            // text.
            const bool check = cols[i] == c_tick || cols[i] == c_upd;
            g.set_cell(
                row, static_cast<std::int32_t>(i + 1),
                check ? (cell->checkState() == Qt::Checked ? "1" : "0") : from_q(cell->text()));
        }
    }
    if (table_cols) *table_cols = std::move(cols);
}

void row_details_window::menprintd() {
    platform::grid_model g;
    shown_grid(g);
    print_grid_data(main_form(), g, from_q(windowTitle()));
}

// Returns the editor only while the view still uses it. Qt deletes a closed editor later, from the
// event loop, so the delegate's pointer alone does not prove that a cell is being edited.
QPlainTextEdit* row_details_window::cell_editor() const {
    QPlainTextEdit* ed = delegate_->editor.data();
    // The view holds its open editor under the cell's index.
    if (!ed || sg_->indexWidget(sg_->model()->index(delegate_->editor_row, c_value)) != ed)
        return nullptr;
    return ed;
}

// Ends editing with the signals the delegate itself would send. The commit must come before the
// close, or the typed text would be lost. Without an open editor nothing happens.
void row_details_window::end_edit() {
    if (QPlainTextEdit* ed = cell_editor()) {
        emit delegate_->commitData(ed);
        emit delegate_->closeEditor(ed, QAbstractItemDelegate::NoHint);
    }
}

// Sets the item's flag and its check box together, so that the table and the data behind the
// statements agree. A row outside the items is ignored.
void row_details_window::tick_upd(int row, bool include) {
    if (row < 0 || row >= static_cast<int>(snap_.items.size())) return;
    row_item& it = snap_.items[static_cast<std::size_t>(row)];
    (include ? it.tick : it.upd) = true;
    // Changing a check box makes the table report a changed cell; in_setup_ marks that change as
    // the program's own. The old state is put back instead of false, so a call made during setup
    // does not end it.
    const bool was = in_setup_;
    in_setup_ = true;
    if (QTableWidgetItem* c = sg_->item(row, include ? c_tick : c_upd))
        c->setCheckState(Qt::Checked);
    in_setup_ = was;
}

void row_details_window::tick_edited(int row) {
    tick_upd(row, is_insert_mode(mode_));
}

// Runs while a value is being typed: it ticks the row, shows the length and warns, but does not
// store the text in the item. Text equal to the stored value returns before anything is ticked.
void row_details_window::on_edit_text(int row, const std::string& text) {
    if (in_setup_ || row < 0 || row >= static_cast<int>(snap_.items.size()) ||
        mode_ == row_mode::display || mode_ == row_mode::del)
        return;
    try {
        row_item& it = snap_.items[static_cast<std::size_t>(row)];
        if (text == it.value) return;
        tick_edited(row);
        show_text_length(text);
        const std::string warn = value_warning(it, text, ctx_.show_quotes);
        // The warning is added to the status text already there, which is why value_warning starts
        // its messages with a full stop.
        if (!warn.empty()) set_status(status_text() + warn);
        if (QPlainTextEdit* ed = cell_editor()) {
            QPalette p = ed->palette();
            // The normal colour is set again as soon as the warning is gone, so red does not stay
            // on a corrected value.
            p.setColor(QPalette::Text,
                       warn.empty() ? palette().color(QPalette::Text) : QColor(255, 0, 0));
            ed->setPalette(p);
        }
    } catch (const std::exception& e) {
        report_error("sg_c", e);
    }
}

// Copies the selected text of an open editor, or else the selected cells. For cells, the table's
// selection is translated into the numbering of the grid that shown_grid builds.
void row_details_window::mencopy() {
    if (QPlainTextEdit* ed = cell_editor()) {
        // Qt separates the lines of selected text with U+2029, which other programs would not show
        // as a line break; it becomes a line feed.
        clipboard_copy_msg(
            from_q(ed->textCursor().selectedText().replace(QChar(0x2029), QChar(10))),
            status_.get());
        return;
    }
    std::vector<int> cols;
    platform::grid_model g;
    shown_grid(g, &cols);
    // Gives the grid column of a table column, counted from 1, or 0 when that column is hidden.
    auto grid_col = [&cols](int c) {
        const auto at = std::find(cols.begin(), cols.end(), c);
        return at == cols.end() ? 0 : static_cast<std::int32_t>(at - cols.begin() + 1);
    };
    std::vector<platform::grid_range> ranges;
    // Each range shrinks to its first and last visible columns. With column 1 of 0 to 3 hidden, a
    // selection of columns 1 to 3 becomes grid columns 2 to 3. A range of hidden columns alone is
    // left out.
    for (const QTableWidgetSelectionRange& r : sg_->selectedRanges()) {
        std::int32_t first = 0, last = 0;
        for (int c = r.leftColumn(); c <= r.rightColumn(); ++c)
            if (std::int32_t gc = grid_col(c)) {
                if (first == 0) first = gc;
                last = gc;
            }
        if (first > 0) ranges.push_back({r.topRow() + 1, r.bottomRow() + 1, first, last});
    }
    g.set_selection(ranges);
    // A hidden current column gives 0, which is no grid column, so the first one is used.
    if (sg_->currentRow() >= 0)
        g.set_current(sg_->currentRow() + 1, std::max(grid_col(sg_->currentColumn()), 1));
    grid_copy_cells(g, status_.get(), this, false, false);
}

// Works only inside an open editor; whole cells cannot be cut. The text goes to the clipboard
// before it is removed.
void row_details_window::mencut() {
    QPlainTextEdit* ed = cell_editor();
    if (!ed) return;
    QTextCursor c = ed->textCursor();
    const int start = c.selectionStart();
    clipboard_copy_msg(from_q(c.selectedText().replace(QChar(0x2029), QChar(10))), status_.get());
    c.removeSelectedText();
    c.setPosition(start);
    // textCursor() hands out a copy, so the editor's own cursor moves only when the changed copy
    // is set back.
    ed->setTextCursor(c);
    tick_upd(delegate_->editor_row);
    show_text_length(from_q(ed->toPlainText()));
    fit_rows(delegate_->editor_row);
}

// Selects the Value column alone, over all rows. An empty table is skipped because it has no last
// row to end the range.
void row_details_window::menselall() {
    sg_->clearSelection();
    if (sg_->rowCount() > 0)
        sg_->setRangeSelected(QTableWidgetSelectionRange(0, c_value, sg_->rowCount() - 1, c_value),
                              true);
    set_status(plural_text("cell", sg_->rowCount()) + " selected");
}

// Fits one row, or all of them when row is negative. A row past the end does nothing.
void row_details_window::fit_rows(int row) {
    // Rows follow their contents up to 10000 twips.
    const int most = platform::twips_to_px(sg_, 10000);
    const int first = row < 0 ? 0 : row, last = row < 0 ? sg_->rowCount() - 1 : row;
    for (int r = first; r <= last && r < sg_->rowCount(); ++r) {
        sg_->resizeRowToContents(r);
        if (sg_->rowHeight(r) > most) sg_->setRowHeight(r, most);
    }
}

// The open editor is committed first, so that the new text counts towards the row's height.
void row_details_window::menresize() {
    end_edit();
    fit_rows();
}

void row_details_window::menent() {
    delegate_->enter_newline = !delegate_->enter_newline;
    item("menent")->setChecked(delegate_->enter_newline);
}

void row_details_window::menoptions() {
    open_window("dbaoptions", window_request{"gen", w_.data_display_window_dbnum});
}

void row_details_window::menhelp() {
    std::int32_t hwnd = 0;
    show_help(20, hwnd);
}

// Hiding the type column also takes it out of printing and copying, since shown_grid skips hidden
// columns.
void row_details_window::menstype() {
    sg_->setColumnHidden(c_type, !sg_->isColumnHidden(c_type));
    set_checked();
}

// Reads the key again and, if there is none, asks whether to define one. With choose set, the
// question is skipped and the key dialog comes up directly.
void row_details_window::menpk(bool choose) {
    try {
        const std::string table = w_.query.edit_table;
        get_pks();
        if (!choose && key_.empty())
            choose =
                ask("Could not find the Primary Key for " + table +
                        "\r\nDo you want to define a Key for the table?",
                    msg_buttons::yes_no, msg_answer::no, msg_icon::information) == msg_answer::yes;
        // The dialog works on a copy, so key_ changes only when choose_key returns true.
        primary_key key;
        key.cols = key_;
        if (choose && catalog_hooks().choose_key &&
            catalog_hooks().choose_key(w_.data_display_window_dbnum, table, true, false, true, key))
            key_ = key.cols;
        // Only update and delete have Where columns to derive from the key; in the insert modes
        // the same tick means that a column is included.
        if (mode_ == row_mode::update || mode_ == row_mode::del) set_pk_cols();
        show_items();
    } catch (const std::exception& e) {
        report_error("menpk_Click", e);
    }
}

// The three items carry the indexes that mentran takes: 0 starts a transaction, 1 commits and 2
// rolls back. Starting is offered only outside a transaction, the other two only inside one.
void row_details_window::show_tran_state() {
    const int dbnum = w_.data_display_window_dbnum;
    if (!valid_dbnum(dbnum)) {
        lblmode_->setVisible(false);
        return;
    }
    const bool in_txn = conns[static_cast<std::size_t>(dbnum)].txn_mode;
    lblmode_->setVisible(in_txn);
    tran_items_[0]->setEnabled(!in_txn);
    tran_items_[1]->setEnabled(in_txn);
    tran_items_[2]->setEnabled(in_txn);
}

void row_details_window::mentran(int index) {
    const int dbnum = w_.data_display_window_dbnum;
    if (!valid_dbnum(dbnum)) return;
    conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    diag_answer answer;
    if (index == 0) {
        const std::string err = set_tran_mode(dbnum, "ON", true, &answer);
        if (!err.empty()) {
            msgbox(failure_text(answer, err));
            return;
        }
        msgbox(
            "System put into Transaction mode.\r\nChanges will not be committed until Commit or "
            "Rollback is selected.");
    } else {
        std::string err = index == 1 ? do_commit(dbnum, true, true, &answer)
                                     : do_rollback(dbnum, true, true, &answer);
        // With auto_commit on, finishing a transaction also leaves transaction mode. This is tried
        // only after the commit or rollback has succeeded, and its failure is reported in the same
        // way.
        if (err.empty() && auto_commit) err = set_tran_mode(dbnum, "OFF", true, &answer);
        if (!err.empty()) {
            msgbox(failure_text(answer, err));
            return;
        }
        // The counts of pending statements and rows start again only once the transaction has
        // really ended.
        c.txn_stmts = 0;
        c.txn_rows = 0;
    }
    show_tran_state();
}

// A click on a status text longer than 30 bytes shows it whole in a message box. The event is
// still passed on, so the label handles the click as usual.
bool row_details_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statupd_ && event->type() == QEvent::MouseButtonPress) {
        std::string text = status_text();
        if (text.size() > 30) show_msgbox(text, main_form());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vyx
