/*
 * Shows one row of a result grid as a table with a line for each visible column, and lets the user
 * change, delete or insert it. snap_.items holds the working values and ticks; show_items draws
 * them into the cells, and edits come back through on_item_changed. After construction setvars
 * must run to load a row and choose a mode; menmode then changes the mode and get_row_new loads
 * other rows. in_setup_ is raised while show_items fills the table, so that its own writes are not
 * taken for edits. Statements are built from snap_.items, then run or previewed.
 */
#include "datawin/dbarownew.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cctype>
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
#include "datawin/datawin_state.h"
#include "datawin/dbadata.h"
#include "datawin/dbaprev.h"
#include "datawin/dbarowcol.h"
#include "exec/get_vals.h"
#include "odbc/parameters.h"
#include "odbc/transactions.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/forms.h"
#include "shell/window_utils.h"
#include "viewers/viewers_ui.h"

namespace vyx {
namespace {

// These are the table's column numbers, and c_count sets how many columns it gets. The header
// labels in build follow the same order, so a new entry needs a label at the same place.
enum grid_col { c_name = 0, c_tick, c_upd, c_type, c_value, c_count };

// Both lists are indexed by the number of a row_mode, so their order must follow that enum. The
// last two entries are the two insert modes, which share one word.
const char* const mode_words[] = {"Display", "Update", "Delete", "Insert", "Insert"};
const char* const changing_captions[] = {"", "Update", "Delete", "Insert", "Insert"};
const std::string unsaved_question =
    "You have some unsaved changes. Do you want to continue and lose the changes?";

QTableWidgetItem* check_item(bool on) {
    auto* it = new QTableWidgetItem;
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return it;
}

QTableWidgetItem* text_item(const std::string& text, bool editable) {
    auto* it = new QTableWidgetItem(to_q(text));
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) f |= Qt::ItemIsEditable;
    it->setFlags(f);
    return it;
}

}  // namespace

// The window is a child of its owner, which deletes it at the latest when the owner goes; closing
// deletes it sooner. The object name set here is what find looks for. No row is loaded yet: that
// waits for setvars.
dbarownew::dbarownew(dbadata& owner) : QWidget(&owner, Qt::Window), w_(owner) {
    setObjectName("dbarownew");
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    load_columns();
}

dbarownew::~dbarownew() = default;

dbarownew* dbarownew::find(dbadata& owner) {
    return owner.findChild<dbarownew*>("dbarownew", Qt::FindDirectChildrenOnly);
}

// Reuses the window already open for this owner, so that a second command changes its mode rather
// than opening another. A new one belongs to the owner through its Qt parent, so callers must not
// delete it.
dbarownew& dbarownew::of(dbadata& owner) {
    if (dbarownew* r = find(owner)) return *r;
    return *new dbarownew(owner);
}

void dbarownew::build() {
    form_init(this, "dbarownew");
    resize(560, 480);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    bar->addAction(tr("&Close"), this, &QWidget::close);
    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit->addAction(tr("&Paste"), QKeySequence::Paste, this, &dbarownew::menpaste);
    edit->addAction(tr("&Extended Edit"), QKeySequence(Qt::Key_F2), this, &dbarownew::menextend);
    edit->addAction(tr("&Get Values"), QKeySequence(Qt::Key_F3), this, [this] { menvals('V'); });
    edit->addAction(tr("&Extended Get Values"), this, [this] { menvals('X'); });
    edit->addAction(tr("Load Value from File"), QKeySequence(Qt::Key_F8), this,
                    &dbarownew::menfile);
    edit->addAction(tr("&Show Quotes"), this, &dbarownew::menquotes);
    edit->addAction(tr("Include All"), QKeySequence(Qt::SHIFT | Qt::Key_F1), this,
                    [this] { meninc(true); });
    edit->addAction(tr("Include None"), QKeySequence(Qt::SHIFT | Qt::Key_F2), this,
                    [this] { meninc(false); });
    edit->addAction(tr("&Run SQL"), QKeySequence(Qt::Key_F5), this, &dbarownew::comupd);
    edit->addAction(tr("Select Date"), this, &dbarownew::mendate);
    edit->addAction(tr("Show &Data Types"), QKeySequence(Qt::CTRL | Qt::Key_T), this,
                    &dbarownew::menstype);
    edit->addAction(tr("Show Primary Key"), QKeySequence(Qt::CTRL | Qt::Key_K), this,
                    [this] { menpk(false); });
    edit->addAction(tr("Set Key for Table"), this, [this] { menpk(true); });
    QMenu* print = bar->addMenu(tr("&Print"));
    print->addAction(tr("Print &Data"), QKeySequence(Qt::CTRL | Qt::Key_P), this,
                     &dbarownew::menprintd);
    QMenu* go = bar->addMenu(tr("&Goto "));
    go->addAction(tr("&First"), QKeySequence(Qt::CTRL | Qt::Key_F), this,
                  &dbarownew::goto_first_row);
    go->addAction(tr("&Prev"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &dbarownew::comprev);
    go->addAction(tr("&Next"), QKeySequence(Qt::CTRL | Qt::Key_N), this, &dbarownew::comnext);
    go->addAction(tr("&Last"), QKeySequence(Qt::CTRL | Qt::Key_L), this, &dbarownew::goto_last_row);
    go->addAction(tr("Goto Row"), QKeySequence(Qt::CTRL | Qt::Key_G), this, &dbarownew::mengoto);
    go->addAction(tr("&Reload current"), QKeySequence(Qt::CTRL | Qt::Key_R), this,
                  &dbarownew::menreload);
    QMenu* row = bar->addMenu(tr("&Row"));
    const char* items[] = {"&Display mode", "&Update mode", "&Delete mode", "&Insert Dup",
                           "Insert &New"};
    const QKeySequence keys[] = {Qt::CTRL | Qt::Key_S, Qt::CTRL | Qt::Key_U, Qt::CTRL | Qt::Key_D,
                                 Qt::CTRL | Qt::Key_J, Qt::CTRL | Qt::Key_I};
    // The position in items becomes the row_mode, so captions, keys and enum must stay in the same
    // order. The index is captured by value because the actions fire long after the loop has
    // ended.
    for (int i = 0; i < 5; ++i)
        row->addAction(tr(items[i]), keys[i], this,
                       [this, i] { menmode(static_cast<row_mode>(i)); });
    QMenu* tran = bar->addMenu(tr("&Transaction"));
    const char* tran_names[] = {"&Begin Transaction", "&Commit Transaction",
                                "&Rollback Transaction"};
    for (int i = 0; i < 3; ++i)
        tran_items_[i] = tran->addAction(tr(tran_names[i]), this, [this, i] { mentran(i); });
    layout->setMenuBar(bar);
    for (QAction* a : bar->actions()) addAction(a);

    auto* middle = new QHBoxLayout;
    sg_ = new QTableWidget(0, c_count, this);
    sg_->setHorizontalHeaderLabels({tr("Column"), tr("Where"), tr("Upd"), tr("Type"), tr("Value")});
    sg_->horizontalHeader()->setStretchLastSection(true);
    sg_->verticalHeader()->setVisible(false);
    sg_->setWordWrap(true);
    sg_->setColumnHidden(c_type, true);
    middle->addWidget(sg_, 1);
    picted_ = new QWidget(this);
    auto* side = new QVBoxLayout(picted_);
    auto side_button = [&](const char* text, auto fn) {
        auto* b = new QPushButton(tr(text), picted_);
        connect(b, &QPushButton::clicked, this, fn);
        side->addWidget(b);
    };
    side_button("Extended Edit", &dbarownew::menextend);
    side_button("Get Values", [this] { menvals('V'); });
    side_button("Load from File", &dbarownew::menfile);
    side_button("Ext Get Vals", [this] { menvals('X'); });
    comdate_ = new QPushButton(tr("Select Date"), picted_);
    connect(comdate_, &QPushButton::clicked, this, &dbarownew::mendate);
    side->addWidget(comdate_);
    lblmode_ = new QLabel(tr("Tran mode"), picted_);
    side->addWidget(lblmode_);
    chktdate_ = new QCheckBox(tr("Add to_date"), picted_);
    chktdate_->setVisible(false);
    side->addWidget(chktdate_);
    side->addStretch(1);
    middle->addWidget(picted_);
    layout->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    auto add_button = [&](QPushButton*& b, const char* text, auto fn) {
        b = new QPushButton(tr(text), this);
        connect(b, &QPushButton::clicked, this, fn);
        buttons->addWidget(b);
    };
    add_button(comupd_, "Update", &dbarownew::comupd);
    add_button(compreview_, "Preview SQL", &dbarownew::compreview);
    add_button(comcheck_, "Check Number", &dbarownew::comcheck);
    add_button(comhow_, "Hint", &dbarownew::comhow);
    // Abort stops nothing by itself: it raises the shared abort_flag, and the work in progress has
    // to look at it.
    add_button(comabort_, "Abort", [] { abort_flag = true; });
    add_button(comclose_, "Close", &QWidget::close);
    comabort_->setEnabled(false);
    layout->addLayout(buttons);
    statcols_ = new QLabel(this);
    statupd_ = new QLabel(this);
    statupd_->setWordWrap(true);
    layout->addWidget(statcols_);
    layout->addWidget(statupd_);
    status_ = std::make_unique<label_status>(statupd_);
    // The filter lets a click on the status label open its text in a message box; eventFilter does
    // the work.
    statupd_->installEventFilter(this);

    connect(sg_, &QTableWidget::cellChanged, this, &dbarownew::on_item_changed);
    connect(sg_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int prev_row, int) { on_current_changed(row, prev_row); });
    // Two calls leave show_quotes as it was, but the values are unquoted and quoted once more, so
    // the second pass writes them under the new state of the check box. With quotes off there is
    // nothing to redo.
    connect(chktdate_, &QCheckBox::toggled, this, [this](bool) {
        if (!ctx_.show_quotes) return;
        menquotes();
        menquotes();
    });
}

// Runs once, from the constructor, so the list of columns stays fixed for the life of the window.
// Hidden grid columns are left out but col keeps the grid's own number: with column 2 hidden, the
// second entry describes grid column 3.
void dbarownew::load_columns() {
    const platform::grid_model& g = w_.grid();
    const int group = w_.dbadata_dbgroup;
    for (std::int32_t col = 1; col <= g.col_count(); ++col) {
        const auto& gc = g.column(col);
        if (gc.hidden) continue;
        columns_.push_back(describe_row_column(w_.dbadata_dbnum, group, w_.query.edit_table, col,
                                               gc.caption, gc.key, w_.col_info,
                                               w_.get_actual_colname(col)));
    }
}

// Builds the settings for the statement and quoting helpers anew at each call, so that they follow
// the owner's current table and connection. Qt reports a check box as not visible while its window
// is hidden, so to_date is false until the window is shown.
row_context dbarownew::context() const {
    row_context c = ctx_;
    c.dbnum = w_.dbadata_dbnum;
    c.table = w_.query.edit_table;
    c.to_date = chktdate_->isVisible() && chktdate_->isChecked();
    return c;
}

// Entry point for each row command, on a new window and on one already open. mode_ is set before
// get_row_new because the load depends on it; menmode then sets the buttons and ticks for that
// mode. in_setup_ stays raised through both, which skips the question about unsaved changes and
// the second load in menmode.
void dbarownew::setvars(row_mode mode) {
    try {
        w_.set_row_window_open(true);
        const int dbnum = w_.dbadata_dbnum;
        read_only_ = !valid_dbnum(dbnum) || !w_.dbadata_dbsactive || w_.query.edit_table.empty();
        // The key and the last row found belong to the previous use of the window; clearing them
        // makes get_pks and goto_last_row look again.
        keys_loaded_ = false;
        last_row_ = 0;
        has_made_changes_ = false;
        const std::int32_t current = w_.grid().current_row();
        // Grid rows count from 1, so a grid without a current row starts at its first.
        cur_row_ = current >= 1 ? current : 1;
        in_setup_ = true;
        mode_ = mode == row_mode::insert_new ? row_mode::insert_new : mode;
        get_row_new(true);
        menmode(mode);
        in_setup_ = false;
        set_caption();
        show();
        raise();
        activateWindow();
    } catch (const std::exception& e) {
        // Left raised, the flag would make on_item_changed ignore what the user types from then
        // on.
        in_setup_ = false;
        report_error("row_setvars", e);
    }
}

void dbarownew::set_caption() {
    std::string cap = w_.dbadata_dbname + " - " + w_.query_caption + " - " +
                      mode_words[static_cast<int>(mode_)] + " Row";
    if (has_made_changes_) cap += "*";
    setWindowTitle(to_q(cap));
}

std::string dbarownew::status_text() const {
    return status_->text();
}

void dbarownew::set_status(const std::string& text) {
    status_->set_text(text);
}

// Fits the buttons and columns to mode_, which must be set beforehand. The tick column serves two
// purposes, Include in the insert modes and Where in the others, and is hidden in display mode.
// Upd shows only in update mode, and the side buttons only where values can be edited.
void dbarownew::set_buttons() {
    const bool changing = mode_ != row_mode::display;
    const bool editable = changing && mode_ != row_mode::del;
    comupd_->setVisible(changing);
    comupd_->setText(tr(changing_captions[static_cast<int>(mode_)]));
    compreview_->setVisible(changing);
    comhow_->setVisible(changing);
    comabort_->setVisible(changing);
    comcheck_->setVisible(mode_ == row_mode::update || mode_ == row_mode::del);
    comupd_->setEnabled(!read_only_);
    picted_->setVisible(editable);
    sg_->setColumnHidden(c_tick, !changing);
    sg_->setColumnHidden(c_upd, mode_ != row_mode::update);
    sg_->setHorizontalHeaderItem(
        c_tick, new QTableWidgetItem(is_insert_mode(mode_) ? tr("Include") : tr("Where")));
    show_tran_state();
    // valid_dbnum comes before the lookup in conns, since an invalid number must not be used as an
    // index.
    chktdate_->setVisible(changing && valid_dbnum(w_.dbadata_dbnum) &&
                          conns[static_cast<std::size_t>(w_.dbadata_dbnum)].dbms_type == "O");
}

// True means the caller may go on, either because nothing was changed or because the user accepts
// the loss. The changed flag is left for the caller to clear.
bool dbarownew::check_changes() {
    if (!has_made_changes_) return true;
    return ask(unsaved_question, msg_buttons::yes_no, msg_answer::no, msg_icon::information) ==
           msg_answer::yes;
}

// Loads the row cur_row_ points to into snap_, then applies quoting form and ticks and redraws.
// False means that the user kept the changes, the row is a group header or an error was reported;
// load_row uses this to put cur_row_ back.
bool dbarownew::get_row_new(bool set_where_check) {
    try {
        if (!in_setup_ && !check_changes()) return false;
        platform::grid_model& g = w_.grid();
        if (mode_ != row_mode::insert_new && cur_row_ >= 1 && cur_row_ <= g.row_count() &&
            g.is_group_row(cur_row_)) {
            msgbox("Cannot display a Group-by header");
            return false;
        }
        has_made_changes_ = false;
        if (cur_row_ >= 1 && cur_row_ <= g.row_count()) g.set_current(cur_row_, g.current_col());
        // Row 0 stands for no grid row: a new row has nothing to copy from.
        const std::int32_t row = mode_ == row_mode::insert_new ? 0 : cur_row_;
        // The old items are copied before the load replaces them. Ticks are then carried over by
        // position, which fits because snapshots are loaded from the same columns_; on the first
        // load old is empty and nothing is carried.
        const std::vector<row_item> old = snap_.items;
        snap_ = load_row_items(w_.dbadata_dbnum, g, row, columns_, mode_, context());
        // The ticks stay unless the load clears them.
        for (std::size_t i = 0; i < snap_.items.size() && i < old.size(); ++i) {
            snap_.items[i].tick = old[i].tick;
            snap_.items[i].upd = old[i].upd;
        }
        sql_form_ = false;
        if (mode_ == row_mode::update || mode_ == row_mode::del || mode_ == row_mode::insert_dup) {
            // Values are put in SQL form only while show_quotes is off. Display and insert new
            // skip the step and keep the values as loaded.
            for (row_item& it : snap_.items)
                if (!ctx_.show_quotes) it.value = to_sql_form(w_.dbadata_dbnum, it, it.value);
            sql_form_ = true;
        }
        set_default_ticks(snap_.items, mode_, set_where_check);
        show_items();
        set_caption();
        set_status(mode_ == row_mode::insert_new ? "Insert new row"
                                                 : "Row " + std::to_string(cur_row_) + " of " +
                                                       std::to_string(g.row_count()));
        return true;
    } catch (const std::exception& e) {
        report_error("get_row_new", e);
        return false;
    }
}

// Redraws the table from snap_.items, so changes to the items must be made before the call. The
// former in_setup_ is put back rather than cleared, because menmode and setvars call this with the
// flag already raised.
void dbarownew::show_items() {
    const bool was = in_setup_;
    in_setup_ = true;
    remove_value_list();
    sg_->setRowCount(static_cast<int>(snap_.items.size()));
    for (int r = 0; r < static_cast<int>(snap_.items.size()); ++r) show_item(r);
    sg_->resizeRowsToContents();
    for (int c : {c_name, c_tick, c_upd}) sg_->resizeColumnToContents(c);
    in_setup_ = was;
}

void dbarownew::show_item(int r) {
    const row_item& it = snap_.items[static_cast<std::size_t>(r)];
    const bool editable = mode_ != row_mode::display && mode_ != row_mode::del;
    auto* name = text_item(it.col.caption, false);
    // Key names are compared without regard to case, so a key ID also marks a column id. Bold blue
    // is used only in update and delete, the modes in which set_pk_cols ticks the key as the Where
    // condition.
    const bool key = std::any_of(key_.begin(), key_.end(), [&](const std::string& k) {
        return iequals(k, it.col.table_col);
    });
    if (key && (mode_ == row_mode::update || mode_ == row_mode::del)) {
        QFont f = name->font();
        f.setBold(true);
        name->setFont(f);
        name->setForeground(QColor(0, 0, 255));
    }
    name->setBackground(palette().button());
    sg_->setItem(r, c_name, name);
    sg_->setItem(r, c_tick, check_item(it.tick));
    sg_->setItem(r, c_upd, check_item(it.upd));
    sg_->setItem(r, c_type, text_item(it.col.type_text, false));
    sg_->setItem(r, c_value, text_item(it.value, editable));
    set_cell_colour(r);
}

// Overwrites the tick of each item, so earlier choices by hand are lost. With a key of ID and the
// columns id and name, id is ticked and name is not. A rowid column is ticked as well once a key
// is known; with no key at all, nothing stays ticked.
void dbarownew::set_pk_cols() {
    get_pks();
    for (row_item& it : snap_.items) {
        const bool key = std::any_of(key_.begin(), key_.end(), [&](const std::string& k) {
            return iequals(k, it.col.table_col);
        });
        it.tick = key || false;
        if (it.col.is_rowid && !key_.empty()) it.tick = true;
    }
}

void dbarownew::get_pks() {
    if (keys_loaded_ || !valid_dbnum(w_.dbadata_dbnum)) return;
    // Set before the lookup, so that a table without a key is searched once and not at each change
    // of mode. setvars clears it. A key picked in menpk also survives, because later calls return
    // before key_ is assigned.
    keys_loaded_ = true;
    const std::string table = w_.query.edit_table;
    if (table.empty()) return;
    key_ = find_table_key(w_.dbadata_dbnum, table);
    if (key_.empty()) set_status("Could not find the Primary Key for " + table);
}

// Shows a doubtful value in red and adds the warning to the end of the status text. Callers that
// set a status of their own must therefore do so first, as on_item_changed does with the text
// length.
void dbarownew::set_cell_colour(int r) {
    QTableWidgetItem* v = sg_->item(r, c_value);
    if (!v || r < 0 || r >= static_cast<int>(snap_.items.size())) return;
    std::string warn;
    if (mode_ != row_mode::display)
        warn = value_warning(snap_.items[static_cast<std::size_t>(r)], from_q(v->text()),
                             ctx_.show_quotes);
    const bool was = in_setup_;
    // A new colour counts as a change of the item in Qt and raises cellChanged, so the flag keeps
    // on_item_changed from reacting to it.
    in_setup_ = true;
    v->setForeground(warn.empty() ? palette().text() : QBrush(QColor(255, 0, 0)));
    in_setup_ = was;
    if (!warn.empty()) set_status(status_text() + warn);
}

// Carries an edit of a cell into snap_.items, from which the statements are built. Changes of a
// tick are stored without marking the row as changed; only a new value does that.
void dbarownew::on_item_changed(int row, int col) {
    if (in_setup_ || row < 0 || row >= static_cast<int>(snap_.items.size())) return;
    row_item& it = snap_.items[static_cast<std::size_t>(row)];
    QTableWidgetItem* cell = sg_->item(row, col);
    if (!cell) return;
    if (col == c_tick) {
        it.tick = cell->checkState() == Qt::Checked;
        return;
    }
    if (col == c_upd) {
        it.upd = cell->checkState() == Qt::Checked;
        return;
    }
    if (col != c_value || mode_ == row_mode::display) return;
    const std::string text = from_q(cell->text());
    // Cells rewritten with the text the item already holds stop here. This keeps a redraw from
    // clearing a chosen file or marking the row as changed.
    if (text == it.value) return;
    it.value = text;
    // A typed value is text: a file chosen before no longer applies.
    it.file.clear();
    // A typed value also selects its column: Include when inserting, Upd otherwise. The item is
    // set directly, so the flag can hold off the cellChanged that setCheckState raises. It can
    // simply be lowered afterwards, since this method is entered only with it down.
    in_setup_ = true;
    if (is_insert_mode(mode_)) {
        it.tick = true;
        sg_->item(row, c_tick)->setCheckState(Qt::Checked);
    } else {
        it.upd = true;
        sg_->item(row, c_upd)->setCheckState(Qt::Checked);
    }
    in_setup_ = false;
    has_made_changes_ = true;
    set_caption();
    set_status("Text length: " +
               plural_text("character", static_cast<std::int64_t>(char_count(text)), true));
    set_cell_colour(row);
}

// The table owns the combo box and deletes it on removal, so the pointer is cleared at once to
// avoid using it again. Calling this without a list is harmless.
void dbarownew::remove_value_list() {
    if (value_list_) {
        sg_->removeCellWidget(value_list_row_, c_value);
        value_list_ = nullptr;
    }
    value_list_row_ = -1;
}

bool dbarownew::value_list_shown() const {
    return value_list_ != nullptr;
}

void dbarownew::on_current_changed(int row, int prev_row) {
    // A value list holds the values of the row it was made for: it never
    // stays on another row.
    if (row != prev_row && value_list_ && value_list_row_ != row) remove_value_list();
    if (row < 0 || row >= static_cast<int>(snap_.items.size())) return;
    const row_column& c = snap_.items[static_cast<std::size_t>(row)].col;
    statcols_->setText(to_q(c.caption + "   " + c.type_text + "   " + c.description));
    // The date button shows for type names containing date or time. TIMESTAMP contains time and
    // gets its own caption, while DATETIME keeps Select Date, because the caption compares the
    // whole name.
    const std::string t = to_lower(c.type_text);
    const bool dated = t.find("date") != std::string::npos || t.find("time") != std::string::npos;
    comdate_->setVisible(dated);
    comdate_->setText(to_upper(c.type_text) == "TIMESTAMP" ? tr("Sel Timestamp")
                                                           : tr("Select Date"));
}

// Changes the mode in one of three ways: a fresh load, a redraw with new default ticks during
// setup or when the mode is picked again, or a switch that keeps the values. mode_ is set before
// any of them, because set_buttons, the ticks and the load all read it.
void dbarownew::menmode(row_mode mode) {
    try {
        const row_mode prev = mode_;
        const bool was_changing = prev == row_mode::update || prev == row_mode::insert_dup ||
                                  prev == row_mode::insert_new;
        const bool to_fresh =
            mode == row_mode::display || mode == row_mode::del || mode == row_mode::insert_new;
        // The question is asked only where the new mode would discard edits. Update to delete
        // asks; update to insert duplicate does not, because the edited values are carried along.
        if (!in_setup_ && was_changing && to_fresh && has_made_changes_) {
            if (!check_changes()) return;
            has_made_changes_ = false;
        }
        mode_ = mode;
        set_buttons();
        const bool reload =
            !in_setup_ && (prev == row_mode::insert_new || mode == row_mode::insert_new ||
                           mode == row_mode::display || mode == row_mode::del);
        if (reload) {
            // With the flag raised get_row_new loads without asking about unsaved changes, so the
            // user does not meet the same question twice.
            const bool was = in_setup_;
            in_setup_ = true;
            get_row_new(false);
            in_setup_ = was;
        } else if (in_setup_ || prev == mode) {
            set_default_ticks(snap_.items, mode_, false);
            if (mode_ == row_mode::update || mode_ == row_mode::del) set_pk_cols();
            show_items();
        } else {
            // Between update and insert duplicate the edited values stay.
            set_default_ticks(snap_.items, mode_, false);
            set_auto(is_insert_mode(mode_));
            if (mode_ == row_mode::update) set_pk_cols();
            show_items();
        }
        if (mode_ != row_mode::display)
            set_status("Click on HINT for pointers on how to use this window");
        set_caption();
    } catch (const std::exception& e) {
        report_error("menmode_Click", e);
    }
}

// Columns filled by the database show auto_value_text while inserting and are unticked, so Include
// is off for them. On leaving the insert mode the value is rebuilt from fetched, which still holds
// what the row was loaded with.
void dbarownew::set_auto(bool inserting) {
    for (row_item& it : snap_.items) {
        if (!it.col.is_auto) continue;
        it.value = inserting ? auto_value_text : to_sql_form(w_.dbadata_dbnum, it, it.fetched);
        if (inserting) it.tick = false;
    }
}

// Builds the statement for the current mode and shows the reason in a message box if that fails,
// so callers just return on false. Display mode gives false without a message.
bool dbarownew::build_statement(row_statement& st) {
    std::string err;
    const row_context ctx = context();
    bool ok = false;
    switch (mode_) {
        case row_mode::update:
            ok = build_row_update(ctx, snap_.items, st, err);
            break;
        case row_mode::del:
            ok = build_row_delete(ctx, snap_.items, st, err);
            break;
        case row_mode::insert_dup:
        case row_mode::insert_new:
            ok = build_row_insert(ctx, snap_.items, st, err);
            break;
        default:
            return false;
    }
    if (!ok) msgbox(err);
    // The statement is also left in the shared rowedit variables. The file list is cleared first,
    // otherwise files from an earlier statement would be kept with this one.
    rowedit_sql = st.sql;
    rowedit_pre_sql = st.parms_lines;
    rowedit_files.clear();
    for (const auto& f : st.files) rowedit_files.push_back({f.line, f.parmno, f.path});
    return ok;
}

// Builds and runs the statement for the current mode. Values remain marked as unsaved when the run
// fails, so that the user can correct them and try again or is asked before losing them.
void dbarownew::comupd() {
    try {
        if (w_.query.edit_table.empty()) {
            msgbox(
                "Sorry, unable to determine the name of the table you are changing. Use Preview "
                "SQL.");
            return;
        }
        if (mode_ == row_mode::display) return;
        row_statement st;
        if (!build_statement(st)) return;
        set_status("Running SQL...");
        comabort_->setEnabled(true);
        row_run_result r = run_row_statement(w_.dbadata_dbnum, st, mode_, status_.get(),
                                             [this](bool on) { comabort_->setEnabled(on); });
        comabort_->setEnabled(false);
        set_status(r.msg);
        // rfind from position 0 tests how the message begins. A result that is not ok but starts
        // with "SQL executed OK" stays in the status line; other failures get a box as well.
        if (!r.ok && !r.msg.empty() && r.msg.rfind("SQL executed OK", 0) != 0) msgbox(r.msg);
        if (r.ok) {
            has_made_changes_ = false;
            set_caption();
        }
        const int dbnum = w_.dbadata_dbnum;
        // Within a transaction that has changed rows, and with tran_prompt on, the user gets a
        // message about it. This is checked after failed runs too, as earlier statements may have
        // left rows pending.
        if (valid_dbnum(dbnum) && tran_prompt && conns[static_cast<std::size_t>(dbnum)].txn_mode &&
            conns[static_cast<std::size_t>(dbnum)].txn_rows > 0)
            msgbox(tran_message(4, dbnum));
    } catch (const std::exception& e) {
        report_error("comupd", e);
    }
}

void dbarownew::compreview() {
    if (mode_ == row_mode::display) return;
    row_statement st;
    if (!build_statement(st)) return;
    // dbaprev receives the connection and table but not st, so build_statement has to run first to
    // fill the shared rowedit variables. The callback clears the unsaved mark and takes the star
    // off the caption.
    dbaprev prev(
        w_.dbadata_dbnum, w_.query.edit_table,
        [this] {
            has_made_changes_ = false;
            set_caption();
        },
        this);
    prev.exec();
}

void dbarownew::comcheck() {
    if (w_.query.edit_table.empty()) {
        msgbox("Sorry, unable to determine the name of the table you are changing.");
        return;
    }
    try {
        msgbox(row_count_check(context(), snap_.items, status_.get(), {}));
    } catch (const std::exception& e) {
        report_error("do_update_check", e);
    }
}

void dbarownew::comhow() {
    msgbox(row_hint_text(mode_));
}

// cur_row_ must be set before the load, which reads it. If the load is refused the old number
// returns, so Next and Prev carry on from the row still shown.
void dbarownew::load_row(std::int32_t row) {
    const std::int32_t old = cur_row_;
    cur_row_ = row;
    if (!get_row_new(false)) cur_row_ = old;
}

void dbarownew::comnext() {
    if (mode_ == row_mode::insert_new) return;
    // A result of 0 means there is no further row in that direction, and the last row is loaded
    // instead. comprev does the same towards the first row.
    if (std::int32_t r = next_counting_row(w_.grid(), cur_row_ + 1, 1)) {
        load_row(r);
    } else {
        goto_last_row();
    }
}

void dbarownew::comprev() {
    if (mode_ == row_mode::insert_new) return;
    if (std::int32_t r = next_counting_row(w_.grid(), cur_row_ - 1, -1)) {
        load_row(r);
    } else {
        goto_first_row();
    }
}

void dbarownew::goto_first_row() {
    if (mode_ == row_mode::insert_new) return;
    if (first_row_ == 0) first_row_ = next_counting_row(w_.grid(), 1, 1);
    if (first_row_ > 0) load_row(first_row_);
}

void dbarownew::goto_last_row() {
    if (mode_ == row_mode::insert_new) return;
    // The search runs backwards from the end once and its result is kept until setvars resets it.
    // While it is 0, as in an empty grid, nothing is loaded and the next call searches again.
    if (last_row_ == 0) last_row_ = next_counting_row(w_.grid(), w_.grid().row_count(), -1);
    if (last_row_ > 0) load_row(last_row_);
}

void dbarownew::mengoto() {
    const std::int32_t rows = w_.grid().row_count();
    auto answer = current_host().input_box("Enter row number (1 to " + std::to_string(rows) + ")",
                                           "Goto Row", "");
    if (!answer || answer->empty()) return;
    // parse_row_number signals an unusable entry with 0, which no grid row has. Cancel and an
    // empty entry have already returned without a message.
    const std::int32_t n = parse_row_number(*answer, rows);
    if (n == 0) {
        msgbox("Invalid row number", msg_icon::error);
        return;
    }
    // The number is where the forward search starts, so if that row does not count the next one
    // that does is loaded. With none left the window stays on its row.
    if (std::int32_t r = next_counting_row(w_.grid(), n, 1)) load_row(r);
}

void dbarownew::menreload() {
    get_row_new(false);
}

void dbarownew::menquotes() {
    try {
        // Two contexts are needed because quotes must be removed under the settings they were
        // added with and added under the new ones. The flag is flipped between the two.
        const row_context before = context();
        ctx_.show_quotes = !ctx_.show_quotes;
        const row_context after = context();
        for (row_item& it : snap_.items)
            it.value = ctx_.show_quotes ? quote_value(after, it, it.value)
                                        : unquote_value(before, it, it.value);
        show_items();
    } catch (const std::exception& e) {
        report_error("menq", e);
    }
}

void dbarownew::menfile() {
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
    if (const std::string problem = value_file_problem(path); !problem.empty()) {
        msgbox(problem, msg_icon::error);
        return;
    }
    it.file = path;
    // The value must hold the marker text before show_item redraws the line. on_item_changed then
    // finds cell and item equal and returns; with a difference it would treat the text as typed
    // and clear the file.
    it.value = file_value_marker + path;
    // Display and delete have returned above, so the other branch is an insert, where the Include
    // tick selects the column.
    if (mode_ == row_mode::update)
        it.upd = true;
    else
        it.tick = true;
    has_made_changes_ = true;
    show_item(r);
    set_caption();
}

// Writes the pieces downwards, one value per line, from the current line or from the first if none
// is current. Pieces beyond the last line are dropped: three pieces from the third of four lines
// fill two, and the status counts 2. Pasting replaces a chosen file with the text.
void dbarownew::menpaste() {
    try {
        const std::string text = clipboard_get_text();
        const std::vector<std::string> pieces = split_paste_values(text);
        int r = std::max(sg_->currentRow(), 0);
        int written = 0;
        for (const std::string& p : pieces) {
            if (r >= static_cast<int>(snap_.items.size())) break;
            row_item& it = snap_.items[static_cast<std::size_t>(r)];
            it.value = p;
            it.file.clear();
            it.upd = true;
            show_item(r);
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

void dbarownew::menextend() {
    try {
        if (sg_->currentColumn() != c_value) return;
        const int r = sg_->currentRow();
        if (r < 0 || r >= static_cast<int>(snap_.items.size())) {
            msgbox("Select a value first...");
            return;
        }
        row_item& it = snap_.items[static_cast<std::size_t>(r)];
        rowcol_request q;
        q.dbnum = w_.dbadata_dbnum;
        q.tabname = w_.query.edit_table;
        q.colname = it.col.table_col;
        q.coltypef = it.col.type_text;
        q.coldesc = it.col.description;
        q.coltype = it.col.sql_type;
        q.coltypec = it.col.type_class;
        q.type_name = it.col.type_name;
        q.collen = it.col.length;
        // Display and delete open the column editor locked, so a value can be read in full there.
        q.locked = mode_ == row_mode::display || mode_ == row_mode::del;
        q.show_quotes = ctx_.show_quotes;
        std::string value = from_q(sg_->item(r, c_value)->text());
        if (edit_column_value(this, q, value)) {
            // The new text goes through the cell, so on_item_changed stores it and marks the row.
            // That method returns early for unchanged text, which is why Upd is ticked separately
            // below: accepting the editor selects the column in either case.
            set_value(r, value);
            if (mode_ == row_mode::update) sg_->item(r, c_upd)->setCheckState(Qt::Checked);
            sg_->resizeRowToContents(r);
        }
        set_cell_colour(r);
    } catch (const std::exception& e) {
        report_error("menx", e);
    }
}

void dbarownew::meninc(bool all) {
    for (row_item& it : snap_.items) it.tick = all;
    show_items();
}

// Puts an editable combo box over the value cell of the current line and fills it from the
// database. Only one such list exists at a time, so the previous one is removed first. Its line is
// remembered so that on_current_changed can take it away when the user moves on.
void dbarownew::menvals(char kind) {
    if (mode_ == row_mode::display) return;
    const int r = sg_->currentRow();
    if (r < 0 || r >= static_cast<int>(snap_.items.size())) return;
    remove_value_list();
    auto* combo = new QComboBox(sg_);
    combo->setEditable(true);
    const row_item& it = snap_.items[static_cast<std::size_t>(r)];
    list_target list;
    list.clear = [combo] { combo->clear(); };
    list.add = [combo](const std::string& v) { combo->addItem(to_q(v)); };
    const int dbnum = w_.dbadata_dbnum;
    const std::string table = w_.query.edit_table;
    if (kind == 'X')
        get_vals_ext(dbnum, it.col.table_col, list, status_.get(), {}, table, &list,
                     it.col.type_name);
    else
        get_vals_grid(dbnum, it.col.table_col, list, status_.get(), {}, table, "", 200,
                      it.col.type_name);
    // The cell's text is set before the signal is connected. In the other order, filling the list
    // would already write into the cell and mark the row as changed.
    combo->setCurrentText(sg_->item(r, c_value)->text());
    connect(combo, &QComboBox::currentTextChanged, this,
            [this, r](const QString& t) { set_value(r, from_q(t)); });
    sg_->setCellWidget(r, c_value, combo);
    value_list_ = combo;
    value_list_row_ = r;
}

// Finds the line by its exact caption. With duplicate captions the first one wins, and -1 means
// there is none.
int dbarownew::row_of(const std::string& caption) const {
    for (std::size_t i = 0; i < snap_.items.size(); ++i)
        if (snap_.items[i].col.caption == caption) return static_cast<int>(i);
    return -1;
}

// Writes to the cell and not to the item, so that on_item_changed does the storing, ticking and
// marking as for typed text. While in_setup_ is raised the item would therefore stay unchanged.
void dbarownew::set_value(int row, const std::string& text) {
    if (QTableWidgetItem* v = sg_->item(row, c_value)) v->setText(to_q(text));
}

void dbarownew::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps the window open with its edits. The owner is told only once closing
    // is certain, because Qt deletes the window after the event is accepted.
    if (!check_changes()) {
        event->ignore();
        return;
    }
    has_made_changes_ = false;
    w_.set_row_window_open(false);
    event->accept();
}

void dbarownew::mendate() {
    const int r = sg_->currentRow();
    if (r < 0 || r >= static_cast<int>(snap_.items.size()) || mode_ == row_mode::display ||
        mode_ == row_mode::del)
        return;
    try {
        const row_column& c = snap_.items[static_cast<std::size_t>(r)].col;
        const std::optional<std::string> picked = select_date(
            this, w_.dbadata_dbnum, std::string(1, static_cast<char>(std::tolower(c.type_class))),
            c.length, from_q(sg_->item(r, c_value)->text()));
        // No date picked, or an empty one, leaves the cell alone and Upd unticked.
        if (!picked || picked->empty()) return;
        set_value(r, *picked);
        if (mode_ == row_mode::update) sg_->item(r, c_upd)->setCheckState(Qt::Checked);
    } catch (const std::exception& e) {
        report_error("mendate", e);
    }
}

// Copies the table into a temporary grid and prints that with the window title. Columns hidden on
// screen are left out: update mode without types gives Column, Where, Upd and Value, display mode
// just Column and Value.
void dbarownew::menprintd() {
    platform::grid_model g;
    const bool tick = !sg_->isColumnHidden(c_tick);
    const bool upd = !sg_->isColumnHidden(c_upd);
    const bool types = !sg_->isColumnHidden(c_type);
    g.add_column("1", "Column");
    if (tick) g.add_column("2", is_insert_mode(mode_) ? "Include" : "Where");
    if (upd) g.add_column("3", "Upd");
    if (types) g.add_column("4", "Type");
    const std::int32_t value_col = g.add_column("5", "Value");
    for (int r = 0; r < sg_->rowCount(); ++r) {
        const std::int32_t row = g.add_row();
        // col moves on only for columns that were added, so these tests must keep the order of the
        // add_column calls above. Ticks are printed as 1 or 0.
        std::int32_t col = 1;
        g.set_cell(row, col++, from_q(sg_->item(r, c_name)->text()));
        if (tick)
            g.set_cell(row, col++, sg_->item(r, c_tick)->checkState() == Qt::Checked ? "1" : "0");
        if (upd)
            g.set_cell(row, col++, sg_->item(r, c_upd)->checkState() == Qt::Checked ? "1" : "0");
        if (types) g.set_cell(row, col++, from_q(sg_->item(r, c_type)->text()));
        g.set_cell(row, value_col, from_q(sg_->item(r, c_value)->text()));
    }
    print_grid_data(main_form(), g, from_q(windowTitle()));
}

void dbarownew::menstype() {
    sg_->setColumnHidden(c_type, !sg_->isColumnHidden(c_type));
}

// Marks the table's key, or has the user define one. With choose false and no key found the user
// is asked first; with choose true the window for choosing comes at once. Without a choose_key
// hook, or if it returns false, the present key_ stays.
void dbarownew::menpk(bool choose) {
    try {
        const std::string table = w_.query.edit_table;
        get_pks();
        if (!choose && key_.empty())
            choose =
                ask("Could not find the Primary Key for " + table +
                        "\r\nDo you want to define a Key for the table?",
                    msg_buttons::yes_no, msg_answer::no, msg_icon::information) == msg_answer::yes;
        if (choose && catalog_hooks().choose_key &&
            catalog_hooks().choose_key(w_.dbadata_dbnum, table, true, false, true)) {
            key_.clear();
            // The chosen columns are counted from 1: a count of 2 reads entries 1 and 2. key_ is
            // emptied first so that the old key's columns do not mix with the new ones.
            for (int i = 1; i <= key_count[3]; ++i)
                key_.push_back(key_cols[3][static_cast<std::size_t>(i)]);
        }
        if (mode_ == row_mode::update || mode_ == row_mode::del) set_pk_cols();
        show_items();
    } catch (const std::exception& e) {
        report_error("menpk_Click", e);
    }
}

// Begin can be picked only outside a transaction, Commit and Rollback only inside one. The indexes
// are those of tran_names in build. Without a valid connection just the label is hidden, as there
// is no state to read.
void dbarownew::show_tran_state() {
    const int dbnum = w_.dbadata_dbnum;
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

// Index 0 begins a transaction, 1 commits and 2 rolls back. The helpers return an empty string on
// success; a failure shows last_sql_error and returns before the counters are reset or the menu
// refreshed.
void dbarownew::mentran(int index) {
    const int dbnum = w_.dbadata_dbnum;
    if (!valid_dbnum(dbnum)) return;
    conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    if (index == 0) {
        if (!set_tran_mode(dbnum, "ON", true).empty()) {
            msgbox(last_sql_error);
            return;
        }
        msgbox(
            "System put into Transaction mode.\r\nChanges will not be committed until Commit or "
            "Rollback is selected.");
    } else {
        const std::string err =
            index == 1 ? do_commit(dbnum, true, true) : do_rollback(dbnum, true, true);
        if (!err.empty()) {
            msgbox(last_sql_error);
            return;
        }
        // Transaction mode ends after a commit or rollback only when auto_commit is on. Otherwise
        // it stays on and the next statement counts from zero again.
        if (auto_commit && !set_tran_mode(dbnum, "OFF", true).empty()) {
            msgbox(last_sql_error);
            return;
        }
        c.txn_stmts = 0;
        c.txn_rows = 0;
    }
    show_tran_state();
}

bool dbarownew::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statupd_ && event->type() == QEvent::MouseButtonPress) {
        std::string text = status_text();
        // Texts of up to 30 bytes are not opened in a box. The event goes on to the base class
        // either way, so the label still gets its click.
        if (text.size() > 30) show_msgbox(text, main_form());
    }
    return QWidget::eventFilter(watched, event);
}

// Registers the row commands by key, so that callers need just the key and a data window. It has
// to run before any of these commands can be used.
void install_row_details() {
    const std::pair<const char*, row_mode> modes[] = {{"rowdisp", row_mode::display},
                                                      {"rowupd", row_mode::update},
                                                      {"rowdel", row_mode::del},
                                                      {"rowdup", row_mode::insert_dup},
                                                      {"rownew", row_mode::insert_new}};
    // The lambda takes its own copy of the mode, because modes and the loop variables are gone by
    // the time a command runs.
    for (const auto& [key, mode] : modes)
        set_data_command(key, [m = mode](dbadata& w) { dbarownew::of(w).setvars(m); });
    // Edit Data > Extended Edit: the current cell of the result grid in the
    // column editor; a changed value goes into the cell as typed.
    set_data_command("extedit", [](dbadata& w) {
        platform::grid_model& g = w.grid();
        const std::int32_t row = g.current_row(), col = g.current_col();
        // Rows and columns count from 1, so 0 means no current cell. The range is checked before
        // is_group_row is asked about the row.
        if (row < 1 || col < 1 || row > g.row_count() || col > g.col_count() ||
            g.is_group_row(row)) {
            msgbox("Select a value first...");
            return;
        }
        const auto& gc = g.column(col);
        const row_column c =
            describe_row_column(w.dbadata_dbnum, w.dbadata_dbgroup, w.query.edit_table, col,
                                gc.caption, gc.key, w.col_info, w.get_actual_colname(col));
        rowcol_request q;
        q.dbnum = w.dbadata_dbnum;
        q.tabname = w.query.edit_table;
        q.colname = c.table_col;
        q.coltypef = c.type_text;
        q.coldesc = c.description;
        q.coltype = c.sql_type;
        q.coltypec = c.type_class;
        q.type_name = c.type_name;
        q.collen = c.length;
        // The editor is locked unless the window is in update mode and the cell itself can be
        // written.
        q.locked = !w.upd_mode() || g.cell_read_only(row, col);
        std::string value(g.cell(row, col));
        // A new value goes in as an edit of the cell, so that edit mode
        // writes it back like a typed one.
        platform::grid_widget* view = w.grid_view();
        if (edit_column_value(&w, q, value) && view) {
            view->start_edit();
            // start_edit may not open an editor, so this is checked before the text is set;
            // without one the new value is dropped and the cell keeps its old one.
            if (view->editing()) {
                view->set_edit_text(value);
                view->end_edit(true);
            }
        }
    });
    set_data_command("row_window_focus", [](dbadata& w) {
        // Uses find and not of, so that a request for focus never opens a row window that was not
        // there.
        if (dbarownew* r = dbarownew::find(w)) {
            r->raise();
            r->activateWindow();
        }
    });
}

}  // namespace vyx
