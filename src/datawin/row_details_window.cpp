/*
 * Shows one row of a Data Display result as a list with a line per column, and turns the values
 * and ticks in it into an update, delete or insert. setvars starts a session, get_row_new loads
 * the row into snap_.items, show_items paints them and on_item_changed carries edits back;
 * statements are built from the items, not from the cells. mode_ decides what is shown and
 * allowed. Code that fills the grid must hold in_setup_, or its own writes would count as the
 * user's edits. The row is followed by its uid, since sorting moves row numbers.
 */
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
#include "datawin/preview_sql_window.h"
#include "exec/get_vals.h"
#include "odbc/parameters.h"
#include "odbc/transactions.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "qbuilder/qb_lists.h"
#include "shell/qt_host.h"
#include "viewers/viewers_ui.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/run_scope.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/toolbar_setup.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Both word lists are indexed by row_mode cast to int, 0 to 4, so their order must follow that
// enum. The two insert modes share a word, and display has no caption for the Update button
// because it changes nothing.
const char* const mode_words[] = {"Display", "Update", "Delete", "Insert", "Insert"};
const char* const changing_captions[] = {"", "Update", "Delete", "Insert", "Insert"};
const std::string unsaved_question =
    "You have some unsaved changes. Do you want to continue and lose the changes?";
// Reload current (or a mode change that reloads) after the row left the Data
// Display grid: deleted, or the grid filled afresh by Refresh.
const std::string row_gone_message =
    "The row shown is no longer in the Data Display window: choose a row there and open "
    "Row Details again";

// The grid row of the edit mode's empty new-row line, 0 when there is none:
// it is no row of the result.
std::int32_t new_row_line(data_display_window& w) {
    // The editor of the grid's edit mode is a direct child of the window, found by its object
    // name. When there is none, the grid has no new-row line and 0 is returned.
    const auto* e = w.findChild<data_editor*>("data_editor", Qt::FindDirectChildrenOnly);
    return e ? e->newrow_line() : 0;
}

// A line of text under the grid is shown only while it says something: an
// empty one left a blank strip along the window's bottom.
void set_line(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// The window's status on its line under the grid.
class line_status : public label_status {
  public:
    explicit line_status(QLabel* label) : label_status(label), label_(label) {}
    // Status text goes through set_line instead of straight to the label, so that clearing the
    // status also hides the line.
    void set_text(const std::string& text) override { set_line(label_, to_q(text)); }

  private:
    QLabel* label_;
};

// "Row n of m" among the result's rows, the new-row line left out.
std::string row_position(data_display_window& w, std::int32_t row) {
    // With five grid rows and the new-row line at 3, grid row 4 reads "Row 3 of 4": the line is
    // taken off the total, and off the position only when it lies above the row.
    const std::int32_t line = new_row_line(w);
    const std::int32_t rows = w.grid().row_count() - (line > 0 ? 1 : 0);
    const std::int32_t at = row - (line > 0 && line < row ? 1 : 0);
    return "Row " + std::to_string(at) + " of " + std::to_string(rows);
}

QTableWidgetItem* check_item(bool on) {
    auto* it = new QTableWidgetItem;
    // The item is not editable, so the user can flip the mark but cannot type text beside it.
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

namespace {

const std::string row_toolbar_id = "row";
// Each key named here must have an entry in toolbar_click, which ignores keys it does not know.
const std::string row_toolbar_default =
    "print,,cut,copy,paste,,refresh,,rowdisp,rowupd,rowdel,rowdup,rownew,,first,left,right,last,,"
    "quote,prop,key,getvals,text";

}  // namespace

row_details_window::row_details_window(data_display_window& owner)
    // A tool window: it stays above the main window its owner lies in.
    : QWidget(&owner, Qt::Tool), w_(owner) {
    setObjectName("dbarownew");
    // Closing deletes the window. After that find returns null and of builds a new one, with the
    // columns read afresh; settings kept in members do not outlive a close.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    load_columns();
    window_setpos(this, 3, row_slot, "row", false, false);
}

row_details_window::~row_details_window() = default;

row_details_window* row_details_window::find(data_display_window& owner) {
    // The object name set in the constructor is what identifies the window, and only direct
    // children count, so each Data Display window finds its own row editor and not that of
    // another.
    return owner.findChild<row_details_window*>("dbarownew", Qt::FindDirectChildrenOnly);
}

row_details_window& row_details_window::of(data_display_window& owner) {
    if (row_details_window* r = find(owner)) return *r;
    // The new window is owned by its Qt parent, the Data Display window, so the reference stays
    // good until the window is closed or its owner goes.
    return *new row_details_window(owner);
}

void row_details_window::build() {
    form_init(this, "dbarownew");
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    // Gives each menu action an object name. The rest of the class reaches the actions only by
    // these names, through item(), so a name changed here must be changed at its uses as well.
    auto add = [this](QMenu* menu, const char* name, const char* caption, QKeySequence keys,
                      auto fn) {
        QAction* a = menu->addAction(tr(caption), keys, this, fn);
        a->setObjectName(name);
        return a;
    };
    QAction* close_item = bar->addAction(tr("&Close"), this, &QWidget::close);
    close_item->setObjectName("menexit");
    QMenu* edit = bar->addMenu(tr("&Edit"));
    add(edit, "mencut", "Cu&t", QKeySequence::Cut, &row_details_window::mencut);
    add(edit, "mencopy", "&Copy", QKeySequence::Copy, &row_details_window::mencopy);
    add(edit, "menpaste", "&Paste", QKeySequence::Paste, &row_details_window::menpaste);
    add(edit, "menselall", "&Select all", QKeySequence::SelectAll, &row_details_window::menselall);
    edit->addSeparator();
    add(edit, "menextend", "&Extended Edit", QKeySequence(Qt::Key_F2),
        &row_details_window::menextend);
    add(edit, "menent", "Enter Key does NewLine", QKeySequence(), &row_details_window::menent)
        ->setCheckable(true);
    add(edit, "menresize", "Resize Row Heights", QKeySequence(Qt::CTRL | Qt::Key_H),
        &row_details_window::menresize);
    edit->addSeparator();
    add(edit, "menvals0", "&Get Values", QKeySequence(Qt::Key_F3), [this] { menvals('V'); });
    add(edit, "menvals1", "&Extended Get Values", QKeySequence(), [this] { menvals('X'); });
    add(edit, "menvals2", "Get C&onstants", QKeySequence(Qt::Key_F4), [this] { menvals('C'); });
    add(edit, "mendate", "Select Date", QKeySequence(), &row_details_window::mendate);
    add(edit, "menfile", "Load Value from File", QKeySequence(Qt::Key_F8),
        &row_details_window::menfile);
    // This separator and the two named further down have names so that they can be hidden together
    // with the commands they set apart; otherwise a bare line would remain in the menu.
    edit->addSeparator()->setObjectName("menfilex");
    add(edit, "menquotes", "&Show Quotes", QKeySequence(), &row_details_window::menquotes)
        ->setCheckable(true);
    add(edit, "menstype", "Show &Data Types", QKeySequence(Qt::CTRL | Qt::Key_T),
        &row_details_window::menstype)
        ->setCheckable(true);
    add(edit, "menpk", "Show Primary Key", QKeySequence(Qt::CTRL | Qt::Key_K),
        [this] { menpk(false); });
    add(edit, "mensetkey", "Set Key for Table", QKeySequence(), [this] { menpk(true); });
    edit->addSeparator()->setObjectName("menincx");
    add(edit, "meninc0", "Include All", QKeySequence(Qt::SHIFT | Qt::Key_F1),
        [this] { meninc(true); });
    add(edit, "meninc1", "Include None", QKeySequence(Qt::SHIFT | Qt::Key_F2),
        [this] { meninc(false); });
    edit->addSeparator()->setObjectName("menrunx");
    add(edit, "menrun", "&Run SQL", QKeySequence(Qt::Key_F5), &row_details_window::comupd);
    QMenu* print = bar->addMenu(tr("&Print"));
    add(print, "menprintd", "Print &Data", QKeySequence(Qt::CTRL | Qt::Key_P),
        &row_details_window::menprintd);
    QMenu* go = bar->addMenu(tr("&Goto "));
    add(go, "menfirst", "&First", QKeySequence(Qt::CTRL | Qt::Key_F),
        &row_details_window::goto_first_row);
    add(go, "comprev", "&Prev", QKeySequence(Qt::CTRL | Qt::Key_Q), &row_details_window::comprev);
    add(go, "comnext", "&Next", QKeySequence(Qt::CTRL | Qt::Key_N), &row_details_window::comnext);
    add(go, "menlast", "&Last", QKeySequence(Qt::CTRL | Qt::Key_L),
        &row_details_window::goto_last_row);
    add(go, "mengoto", "Goto Row", QKeySequence(Qt::CTRL | Qt::Key_G),
        &row_details_window::mengoto);
    go->addSeparator();
    add(go, "menreload", "&Reload current", QKeySequence(Qt::CTRL | Qt::Key_R),
        &row_details_window::menreload);
    rowmenu_ = bar->addMenu(tr("&Row"));
    rowmenu_->setObjectName("menmodet");
    const char* items[] = {"&Display mode", "&Update mode", "&Delete mode", "&Insert Dup",
                           "Insert &New"};
    const QKeySequence keys[] = {Qt::CTRL | Qt::Key_S, Qt::CTRL | Qt::Key_U, Qt::CTRL | Qt::Key_D,
                                 Qt::CTRL | Qt::Key_J, Qt::CTRL | Qt::Key_I};
    for (int i = 0; i < 5; ++i) {
        // The number at the end of the name is the row_mode value. set_buttons and
        // set_update_buttons build the same names to reach these items.
        const std::string name = "menmode" + std::to_string(i);
        add(rowmenu_, name.c_str(), items[i], keys[i], [this, i] {
            menmode(static_cast<row_mode>(i));
        })->setCheckable(true);
    }
    tranmenu_ = bar->addMenu(tr("&Transaction"));
    const char* tran_names[] = {"&Begin Transaction", "&Commit Transaction",
                                "&Rollback Transaction"};
    for (int i = 0; i < 3; ++i)
        tran_items_[i] = tranmenu_->addAction(tr(tran_names[i]), this, [this, i] { mentran(i); });
    bar->addAction(tr("&Options"), this, &row_details_window::menoptions)
        ->setObjectName("menoptions");
    QMenu* help = bar->addMenu(tr("&Help"));
    add(help, "menhelp", "H&elp", QKeySequence(Qt::Key_F1), &row_details_window::menhelp);
    layout->setMenuBar(bar);
    // The actions are added to the window as well as to the menus, so that their shortcuts belong
    // to the window itself and do not hang on the menu bar alone.
    for (QAction* a : bar->actions()) {
        addAction(a);
        if (QMenu* m = a->menu())
            for (QAction* sub : m->actions()) addAction(sub);
    }
    const std::pair<const char*, const char*> pictures[] = {
        {"mencut", "cut"},      {"mencopy", "copy"},      {"menpaste", "paste"},
        {"menrun", "run"},      {"menstype", "prop"},     {"menmode0", "rowdisp"},
        {"menmode1", "rowupd"}, {"menmode2", "rowdel"},   {"menmode3", "rowdup"},
        {"menmode4", "rownew"}, {"menreload", "refresh"}, {"menfirst", "first"},
        {"comprev", "left"},    {"comnext", "right"},     {"menlast", "last"},
        {"menhelp", "help"},    {"menextend", "text"},    {"menvals0", "getvals"},
        {"menquotes", "quote"}, {"menpk", "key"}};
    menu_flag_off(bar);
    // item() finds an action only once it exists, so the pictures are assigned after all the menus
    // are built.
    for (const auto& [name, key] : pictures) menu_set_picture(item(name), key);

    sm_ = new sm_toolbar(tr("Row Details"), this);
    layout->addWidget(sm_);
    connect(sm_, &sm_toolbar::tool_clicked, this, [this](sm_tool* tool) {
        run_step("sm_Click", "", [this, tool] { toolbar_click(tool->key()); });
    });
    toolbar_offer_customize(*sm_, this, [this] { menu_customize_toolbar(); });

    auto* middle = new QHBoxLayout;
    sg_ = new QTableWidget(0, c_count, this);
    sg_->setHorizontalHeaderLabels({tr("Column"), tr("Where"), tr("Upd"), tr("Type"), tr("Value")});
    sg_->horizontalHeader()->setStretchLastSection(true);
    sg_->verticalHeader()->setVisible(false);
    sg_->setWordWrap(true);
    // The type column starts hidden. Its hidden state is the only record of "Show Data Types":
    // set_checked reads it back from the grid to set the marks.
    sg_->setColumnHidden(c_type, true);
    delegate_ = new row_value_delegate(sg_);
    delegate_->on_text = [this](int row, const QString& text) { on_edit_text(row, from_q(text)); };
    // Enter moves down to the next column's value; on the last line the current cell stays where
    // it is.
    delegate_->on_enter = [this](int row) {
        if (row + 1 < sg_->rowCount()) sg_->setCurrentCell(row + 1, c_value);
    };
    sg_->setItemDelegateForColumn(c_value, delegate_);
    sg_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg_, &QWidget::customContextMenuRequested, this,
            [this, edit](const QPoint& at) { edit->popup(sg_->viewport()->mapToGlobal(at)); });
    middle->addWidget(sg_, 1);
    picted_ = new QWidget(this);
    auto* side = new QVBoxLayout(picted_);
    // The order of these buttons is fixed by the code that uses comex_ by number: 3 is the file
    // button and 4 the date button in on_current_changed. The captions and the functions below
    // must be kept in step.
    const char* side_names[] = {"Extended Edit",  "Get Values",  "Get Constants",
                                "Load from File", "Select Date", "Ext Get Vals"};
    const std::function<void()> side_runs[] = {[this] { menextend(); },  [this] { menvals('V'); },
                                               [this] { menvals('C'); }, [this] { menfile(); },
                                               [this] { mendate(); },    [this] { menvals('X'); }};
    for (int i = 0; i < 6; ++i) {
        comex_[i] = new QPushButton(tr(side_names[i]), picted_);
        comex_[i]->setObjectName(QString("comex%1").arg(i));
        connect(comex_[i], &QPushButton::clicked, this, side_runs[i]);
        side->addWidget(comex_[i]);
    }
    lblmode_ = new QLabel(tr("Tran mode"), picted_);
    side->addWidget(lblmode_);
    chktdate_ = new QCheckBox(tr("Add to_date"), picted_);
    chktdate_->setObjectName("chktdate");
    chktdate_->setVisible(false);
    side->addWidget(chktdate_);
    side->addStretch(1);
    middle->addWidget(picted_);
    layout->addLayout(middle, 1);

    // Each keep address receives the button that is made, so the members can be used only after
    // this call; the lines below and setup_buttons rely on them.
    layout->addLayout(button_row(
        this,
        {row_button{.caption = tr("Update"), .clicked = [this] { comupd(); }, .keep = &comupd_},
         row_button{.caption = tr("Preview SQL"),
                    .clicked = [this] { compreview(); },
                    .keep = &compreview_},
         row_button{
             .caption = tr("Check Number"), .clicked = [this] { comcheck(); }, .keep = &comcheck_},
         row_button{.caption = tr("Hint"), .clicked = [this] { comhow(); }, .keep = &comhow_},
         row_button{.caption = tr("Abort"),
                    .clicked = [this] { request_abort(this); },
                    .keep = &comabort_},
         row_button{.caption = tr("Close"), .clicked = [this] { close(); }, .keep = &comclose_}}));
    // Abort is usable only while a statement runs; comupd turns it on and off around the run.
    comabort_->setEnabled(false);
    // Esc does what Close does; while the row's statement runs Esc, the
    // close box and Close click Abort, and the window stays.
    close_stops_run(this, comabort_);
    statcols_ = new QLabel(this);
    statupd_ = new QLabel(this);
    statupd_->setWordWrap(true);
    layout->addWidget(statcols_);
    layout->addWidget(statupd_);
    statcols_->hide();
    statupd_->hide();
    status_ = std::make_unique<line_status>(statupd_);
    statupd_->installEventFilter(this);

    // These signals also fire when code fills the grid or moves the current cell, not only for the
    // user. They are connected last, so nothing in the building above reaches the handlers; later
    // fills are screened by in_setup_.
    connect(sg_, &QTableWidget::cellChanged, this, &row_details_window::on_item_changed);
    connect(sg_, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int prev_row, int) { on_current_changed(row, prev_row); });
    connect(chktdate_, &QCheckBox::toggled, this, [this](bool) {
        if (!ctx_.show_quotes) return;
        menquotes();
        menquotes();
    });
    show_toolbar();
}

QAction* row_details_window::item(const char* name) const {
    // The search covers the menus below this window and gives null for an unknown name. Many
    // callers use the result untested, so the names they pass must be ones set in build().
    return findChild<QAction*>(name);
}

void row_details_window::show_toolbar() {
    run_step("show_toolbar", "", [this] {
        tb_buttons_ = toolbar_get_saved(row_toolbar_id, row_toolbar_default, tb_captions_,
                                        caption_text_below);
        setup_toolbar_sm(*sm_, row_toolbar_id, tb_buttons_, tb_captions_);
    });
    // A toolbar that was just set up knows nothing of the current mode, so the marks, the enabled
    // states and the visibility are all applied again. commands_flag_ holds the value last given
    // to setup_buttons for this purpose.
    set_checked();
    set_mode_checked();
    set_move_mode();
    set_update_buttons();
    setup_buttons(commands_flag_);
}

void row_details_window::menu_customize_toolbar() {
    if (toolbar_customize(tb_buttons_, tb_captions_, row_toolbar_default, row_toolbar_id,
                          caption_text_below))
        show_toolbar();
}

void row_details_window::toolbar_click(const std::string& key) {
    // A tool runs the menu action for the same task instead of calling the method itself, so the
    // menu, the shortcut and the toolbar share one path.
    static const std::map<std::string, const char*> commands = {
        {"cut", "mencut"},      {"copy", "mencopy"},      {"paste", "menpaste"},
        {"print", "menprintd"}, {"refresh", "menreload"}, {"first", "menfirst"},
        {"left", "comprev"},    {"right", "comnext"},     {"last", "menlast"},
        {"text", "menextend"},  {"rowdisp", "menmode0"},  {"rowupd", "menmode1"},
        {"rowdel", "menmode2"}, {"rowdup", "menmode3"},   {"rownew", "menmode4"},
        {"quote", "menquotes"}, {"prop", "menstype"},     {"key", "menpk"},
        {"getvals", "menvals0"}};
    const auto it = commands.find(key);
    if (it == commands.end()) return;
    // A checkable item flips its own mark as it runs; the command sets the
    // marks itself.
    if (QAction* a = item(it->second)) a->trigger();
}

void row_details_window::load_columns() {
    const platform::grid_model& g = w_.grid();
    const int group = w_.data_display_window_dbgroup;
    for (std::int32_t col = 1; col <= g.col_count(); ++col) {
        const auto& gc = g.column(col);
        // Hidden columns are left out, so a position in columns_ is not a grid column number: with
        // grid column 2 hidden, columns_[1] describes grid column 3. Use grid_col to get back to
        // the grid.
        if (gc.hidden) continue;
        columns_.push_back(describe_row_column(w_.data_display_window_dbnum, group,
                                               w_.query.edit_table, col, gc.caption, gc.key,
                                               w_.col_info, w_.get_actual_colname(col)));
    }
}

row_context row_details_window::context() const {
    // The context is made anew for each use, so the connection, the table and the to_date box are
    // those of the moment. ctx_ itself holds only the window's own settings, such as show_quotes.
    row_context c = ctx_;
    c.dbnum = w_.data_display_window_dbnum;
    c.table = w_.query.edit_object;
    // The box counts while the mode shows it, also when the side panel
    // around it is hidden (delete mode).
    c.to_date = tdate_shown_ && chktdate_->isChecked();
    return c;
}

// Starts or restarts the window on the grid's current row in the given mode. The row is held and
// loaded first and menmode follows, because menmode in set-up works on the items already loaded.
void row_details_window::setvars(row_mode mode) {
    try {
        w_.set_row_window_open(true);
        const int dbnum = w_.data_display_window_dbnum;
        // While the Data Display grid is in its own edit mode the row editor only shows, so that
        // the two do not change the same result side by side.
        read_only_ = !valid_dbnum(dbnum) || !w_.data_display_window_dbsactive || w_.upd_mode();
        // A result of several statements (or a procedure) cannot be changed.
        allow_update_ = w_.upd_allowed && !w_.mult_results;
        // Makes the next get_pks look the key up again, since the window may be used again for a
        // later session.
        keys_loaded_ = false;
        has_made_changes_ = false;
        const std::int32_t current = w_.grid().current_row();
        hold_row(current >= 1 ? current : 1);
        // During set-up get_row_new does not ask about unsaved changes and menmode does not load
        // the row a second time. The mode must be set before the load, because it decides whether
        // a grid row or an empty one is read.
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
        // The flag must be cleared on failure too: left on, on_item_changed would drop every later
        // edit without a word.
        in_setup_ = false;
        report_error("row_setvars", e);
    }
}

void row_details_window::set_caption() {
    std::string cap = w_.data_display_window_dbname + " - " + w_.query_caption + " - " +
                      mode_words[static_cast<int>(mode_)] + " Row";
    if (has_made_changes_) cap += "*";
    setWindowTitle(to_q(cap));
}

std::string row_details_window::status_text() const {
    return status_->text();
}

void row_details_window::rows_fetched() {
    // The line is renewed only while it still shows the position, as when "Row 3 of 100" becomes
    // "Row 3 of 200" after a further fetch. A hint, a text length or a result message that has
    // replaced it is left alone.
    if (position_text_.empty() || status_text() != position_text_ || !shown_row_here()) return;
    position_text_ = row_position(w_, cur_row_);
    set_status(position_text_);
}

void row_details_window::set_status(const std::string& text) {
    status_->set_text(text);
}

void row_details_window::set_buttons() {
    // Delete counts as changing but not as editable: it has a where column and a statement to run,
    // but no values to enter, so the side panel with the value aids is hidden.
    const bool changing = mode_ != row_mode::display;
    const bool editable = changing && mode_ != row_mode::del;
    comupd_->setText(tr(changing_captions[static_cast<int>(mode_)]));
    comupd_->setEnabled(!read_only_);
    picted_->setVisible(editable);
    sg_->setColumnHidden(c_tick, !changing);
    sg_->setColumnHidden(c_upd, mode_ != row_mode::update);
    sg_->setHorizontalHeaderItem(
        c_tick, new QTableWidgetItem(is_insert_mode(mode_) ? tr("Include") : tr("Where")));
    // In display mode the transaction menu stays as long as the connection's txn_mode is set, so
    // that a transaction can still be ended from here.
    tranmenu_->menuAction()->setVisible(
        changing || (valid_dbnum(w_.data_display_window_dbnum) &&
                     conns[static_cast<std::size_t>(w_.data_display_window_dbnum)].txn_mode));
    show_tran_state();
    tdate_shown_ = changing && valid_dbnum(w_.data_display_window_dbnum) &&
                   conns[static_cast<std::size_t>(w_.data_display_window_dbnum)].dbms_type == "O";
    chktdate_->setVisible(tdate_shown_);
    setup_buttons(changing);
    comcheck_->setVisible(mode_ == row_mode::update || mode_ == row_mode::del);
    // The items belong to no exclusive group, and a clicked one has already flipped its own mark.
    // Setting all five leaves just the current mode checked, also when that mode was chosen again.
    for (int i = 0; i < 5; ++i)
        item(("menmode" + std::to_string(i)).c_str())->setChecked(i == static_cast<int>(mode_));
    set_mode_checked();
    set_update_buttons();
    set_move_mode();
    set_checked();
}

void row_details_window::setup_buttons(bool changing) {
    commands_flag_ = changing;
    const bool editable = changing && mode_ != row_mode::display && mode_ != row_mode::del;
    // An argument of -1 leaves that state as it is. A key the user took off the toolbar gives a
    // null tool and is passed over.
    auto tool = [this](const char* key, int enabled, int shown) {
        if (sm_tool* t = sm_->tool(key)) {
            if (enabled >= 0) t->set_enabled(enabled != 0);
            if (shown >= 0) t->set_visible(shown);
        }
    };
    item("menreload")->setEnabled(changing);
    for (QPushButton* b : {comupd_, compreview_, comabort_, comhow_, comclose_, comcheck_})
        b->setVisible(changing);
    item("mencut")->setEnabled(changing);
    item("menpaste")->setEnabled(changing);
    for (const char* key : {"cut", "paste", "getvals", "refresh"}) tool(key, editable, -1);
    for (const char* key : {"quote", "getvals"}) tool(key, -1, editable ? 1 : 0);
    for (const char* name : {"menquotes", "menvals0", "menvals1", "menvals2", "menfile"})
        item(name)->setEnabled(editable);
    for (const char* name : {"menrun", "menrunx", "menent"}) item(name)->setVisible(changing);
    // The two include commands serve both kinds of mode under different names: they choose the
    // columns of an insert and, as "Select All" and "Select None", those of an update.
    const bool inc = mode_ == row_mode::update || is_insert_mode(mode_);
    for (const char* name : {"meninc0", "meninc1", "menincx"}) item(name)->setVisible(inc);
    const bool upd = mode_ == row_mode::update;
    item("meninc0")->setText(upd ? tr("Select All") : tr("Include All"));
    item("meninc1")->setText(upd ? tr("Select None") : tr("Include None"));
    // Extended Edit shows a value only in display mode.
    const char* tip = changing ? "Extended Edit" : "Display Detail";
    if (sm_tool* t = sm_->tool("text")) {
        t->set_tooltip(tip);
        if (tb_captions_ != caption_images_only) t->set_caption(changing ? "Edit" : "Display");
    }
    item("menextend")->setText(tr(tip));
}

void row_details_window::set_update_buttons() {
    const bool rows = w_.grid().row_count() >= 1;
    // The entries follow row_mode. Insert new is the only one that needs no existing row, so it
    // stays available on an empty result; insert duplicate needs a row to copy.
    const bool on[] = {rows, rows && !read_only_, rows && !read_only_, rows && !read_only_,
                       !read_only_};
    const char* keys[] = {"rowdisp", "rowupd", "rowdel", "rowdup", "rownew"};
    for (int i = 0; i < 5; ++i) {
        item(("menmode" + std::to_string(i)).c_str())->setEnabled(on[i]);
        if (sm_tool* t = sm_->tool(keys[i])) t->set_enabled(on[i]);
    }
    // A result that cannot be changed offers no way to change it.
    rowmenu_->menuAction()->setVisible(allow_update_);
    // This goes by allow_update_, not by the mode, and in set_buttons it runs after setup_buttons,
    // so for a result that cannot be changed its hiding has the last word.
    for (const char* key :
         {"rowdisp", "rowupd", "rowdel", "rowdup", "rownew", "cut", "paste", "getvals"})
        if (sm_tool* t = sm_->tool(key)) t->set_visible(allow_update_ ? 1 : 0);
    for (const char* name : {"menvals0", "menvals1", "menfile", "menfilex", "menpaste", "mencut"})
        item(name)->setVisible(allow_update_);
}

void row_details_window::set_mode_checked() {
    const char* keys[] = {"rowdisp", "rowupd", "rowdel", "rowdup", "rownew"};
    for (int i = 0; i < 5; ++i)
        if (sm_tool* t = sm_->tool(keys[i])) t->set_checked(i == static_cast<int>(mode_));
}

void row_details_window::set_move_mode() {
    bool next = false, prev = false;
    if (mode_ != row_mode::insert_new) {
        // Called for its effect on cur_row_: the search below must start from where the row stands
        // now, not from where it stood when it was loaded.
        shown_row_here();
        next = next_counting_row(w_.grid(), cur_row_ + 1, 1, new_row_line(w_)) > 0;
        prev = next_counting_row(w_.grid(), cur_row_ - 1, -1, new_row_line(w_)) > 0;
    }
    // First shares its state with Prev and Last with Next, since each pair needs a row in the same
    // direction. In insert new both stay off, as no grid row is shown.
    const std::pair<const char*, bool> moves[] = {
        {"comnext", next}, {"menlast", next}, {"comprev", prev}, {"menfirst", prev}};
    const char* keys[] = {"right", "last", "left", "first"};
    for (int i = 0; i < 4; ++i) {
        item(moves[i].first)->setEnabled(moves[i].second);
        if (sm_tool* t = sm_->tool(keys[i])) t->set_enabled(moves[i].second);
    }
}

void row_details_window::set_checked() {
    const bool types = !sg_->isColumnHidden(c_type);
    item("menquotes")->setChecked(ctx_.show_quotes);
    item("menstype")->setChecked(types);
    if (sm_tool* t = sm_->tool("quote")) t->set_checked(ctx_.show_quotes);
    if (sm_tool* t = sm_->tool("prop")) t->set_checked(types);
}

bool row_details_window::check_changes() {
    // True means the caller may go on and discard the edits. No is the default answer, so a hasty
    // Enter keeps them.
    if (!has_made_changes_) return true;
    return ask(unsaved_question, msg_buttons::yes_no, msg_answer::no, msg_icon::information) ==
           msg_answer::yes;
}

// Loads the held row into snap_ and shows it. Each refusal returns false before snap_ is replaced,
// so the window keeps what it showed; load_row depends on this to go back to the old row.
bool row_details_window::get_row_new(bool set_where_check) {
    try {
        if (!in_setup_ && !check_changes()) return false;
        platform::grid_model& g = w_.grid();
        if (mode_ != row_mode::insert_new && !shown_row_here()) {
            msgbox(row_gone_message);
            return false;
        }
        if (mode_ != row_mode::insert_new && cur_row_ >= 1 && cur_row_ <= g.row_count() &&
            g.is_group_row(cur_row_)) {
            msgbox("Cannot display a Group-by header");
            return false;
        }
        has_made_changes_ = false;
        // The Data Display grid follows along, so its current row is the one shown here. Its
        // current column is kept.
        if (cur_row_ >= 1 && cur_row_ <= g.row_count()) g.set_current(cur_row_, g.current_col());
        const std::int32_t row = mode_ == row_mode::insert_new ? 0 : cur_row_;
        const std::vector<row_item> old = snap_.items;
        snap_ = load_row_items(w_.data_display_window_dbnum, g, row, columns_, mode_, context());
        // The ticks stay unless the load clears them.
        for (std::size_t i = 0; i < snap_.items.size() && i < old.size(); ++i) {
            snap_.items[i].tick = old[i].tick;
            snap_.items[i].upd = old[i].upd;
        }
        sql_form_ = false;
        if (mode_ == row_mode::update || mode_ == row_mode::del || mode_ == row_mode::insert_dup) {
            for (row_item& it : snap_.items)
                if (!ctx_.show_quotes)
                    it.value = to_sql_form(w_.data_display_window_dbnum, it, it.value);
            sql_form_ = true;
        }
        set_default_ticks(snap_.items, mode_, set_where_check);
        show_items();
        // No row is entered yet: the side panel's value aids wait for one.
        {
            // The old value is put back rather than false, because this may run inside a set-up
            // begun by setvars or menmode, which must stay in force until they end it.
            const bool was = in_setup_;
            in_setup_ = true;
            sg_->setCurrentCell(-1, -1);
            in_setup_ = was;
        }
        for (int i = 0; i <= 3; ++i) comex_[i]->setEnabled(false);
        comex_[4]->setVisible(false);
        set_caption();
        // The text is kept so that rows_fetched can tell whether the status line still shows it.
        // It is empty for a new row, which has no position.
        position_text_ = mode_ == row_mode::insert_new ? "" : row_position(w_, cur_row_);
        set_status(position_text_.empty() ? "Insert new row" : position_text_);
        set_move_mode();
        return true;
    } catch (const std::exception& e) {
        report_error("get_row_new", e);
        return false;
    }
}

void row_details_window::show_items() {
    const bool was = in_setup_;
    in_setup_ = true;
    // The list goes before the row count changes, because a removed line takes its cell widget
    // with it.
    remove_value_list();
    sg_->setRowCount(static_cast<int>(snap_.items.size()));
    for (int r = 0; r < static_cast<int>(snap_.items.size()); ++r) show_item(r);
    fit_rows();
    for (int c : {c_name, c_tick, c_upd}) sg_->resizeColumnToContents(c);
    in_setup_ = was;
}

void row_details_window::show_item(int r) {
    const row_item& it = snap_.items[static_cast<std::size_t>(r)];
    const bool editable = mode_ != row_mode::display && mode_ != row_mode::del;
    auto* name = text_item(it.col.caption, false);
    // key_ is filled by get_pks, so set_pk_cols has to come before show_items for the key columns
    // to stand out. The comparison is by table column, so an aliased key column is marked too.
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
    // The grid owns its items: setItem deletes the one it replaces, so no pointer to an old item
    // may be kept across this call.
    sg_->setItem(r, c_name, name);
    sg_->setItem(r, c_tick, check_item(it.tick));
    sg_->setItem(r, c_upd, check_item(it.upd));
    sg_->setItem(r, c_type, text_item(it.col.type_text, false));
    sg_->setItem(r, c_value, text_item(it.value, editable));
    set_cell_colour(r);
}

void row_details_window::set_pk_cols() {
    get_pks();
    for (row_item& it : snap_.items) {
        const bool key = std::any_of(key_.begin(), key_.end(), [&](const std::string& k) {
            return iequals(k, it.col.table_col);
        });
        // This overwrites the default ticks, so it has to run after set_default_ticks. With the
        // key "id" and the columns id, name and a row identifier, the first and last are ticked
        // and name is cleared. When no key is found, nothing is ticked.
        it.tick = key || false;
        if (it.col.is_rowid && !key_.empty()) it.tick = true;
    }
}

void row_details_window::get_pks() {
    if (keys_loaded_ || !valid_dbnum(w_.data_display_window_dbnum)) return;
    // Set before the lookup, so that a table without a key is asked about once a session and not
    // at each mode change; setvars clears it.
    keys_loaded_ = true;
    const std::string table = w_.query.edit_table;
    if (table.empty()) return;
    key_ = find_table_key(w_.data_display_window_dbnum, w_.query.edit_object).cols;
    if (key_.empty()) set_status("Could not find the Primary Key for " + table);
}

void row_details_window::set_cell_colour(int r) {
    QTableWidgetItem* v = sg_->item(r, c_value);
    if (!v || r < 0 || r >= static_cast<int>(snap_.items.size())) return;
    std::string warn;
    if (mode_ != row_mode::display)
        warn = value_warning(snap_.items[static_cast<std::size_t>(r)], from_q(v->text()),
                             ctx_.show_quotes);
    const bool was = in_setup_;
    // Setting the colour fires cellChanged as well. The flag keeps on_item_changed from being run
    // for a change that is no edit.
    in_setup_ = true;
    v->setForeground(warn.empty() ? palette().text() : QBrush(QColor(255, 0, 0)));
    in_setup_ = was;
    // The warning is added to the text already there. on_item_changed therefore writes the text
    // length first, and the user sees both.
    if (!warn.empty()) set_status(status_text() + warn);
}

void row_details_window::on_item_changed(int row, int col) {
    if (in_setup_ || row < 0 || row >= static_cast<int>(snap_.items.size())) return;
    row_item& it = snap_.items[static_cast<std::size_t>(row)];
    QTableWidgetItem* cell = sg_->item(row, col);
    if (!cell) return;
    if (col == c_tick) {
        // A tick goes into the item but does not set has_made_changes_: only an edited value
        // counts as unsaved.
        it.tick = cell->checkState() == Qt::Checked;
        return;
    }
    if (col == c_upd) {
        it.upd = cell->checkState() == Qt::Checked;
        return;
    }
    if (col != c_value || mode_ == row_mode::display) return;
    const std::string text = from_q(cell->text());
    // The signal comes for changes other than the text too. An equal text is no edit and must not
    // mark the row as changed or drop its chosen file.
    if (text == it.value) return;
    it.value = text;
    // A typed value is text: a file chosen before no longer applies.
    it.file.clear();
    tick_edited(row);
    has_made_changes_ = true;
    set_caption();
    show_text_length(text);
    set_cell_colour(row);
}

void row_details_window::remove_value_list() {
    if (value_list_) {
        // The grid deletes the list widget here, so the pointer is cleared at once;
        // value_list_shown and on_current_changed test it.
        sg_->removeCellWidget(value_list_row_, c_value);
        value_list_ = nullptr;
    }
    value_list_row_ = -1;
}

bool row_details_window::value_list_shown() const {
    return value_list_ != nullptr;
}

void row_details_window::on_current_changed(int row, int prev_row) {
    // A value list holds the values of the row it was made for: it never
    // stays on another row.
    if (row != prev_row && value_list_ && value_list_row_ != row) remove_value_list();
    if (in_setup_ || row < 0 || row >= static_cast<int>(snap_.items.size())) return;
    try {
        // Button 4, the date button, is left out because the entry rules below decide whether it
        // is seen at all. get_row_new turned the others off until a line was entered.
        for (int i : {0, 1, 2, 3, 5}) comex_[i]->setEnabled(true);
        const row_item& it = snap_.items[static_cast<std::size_t>(row)];
        const row_column& c = it.col;
        set_line(statcols_, to_q(c.caption + "   " + c.type_text + "   " + c.description));
        const row_entry_rules rules = row_entry(w_.data_display_window_dbnum, it, mode_);
        comex_[3]->setVisible(rules.load_file);
        item("mendate")->setEnabled(rules.select_date);
        comex_[4]->setVisible(rules.select_date);
        comex_[4]->setText(to_q(rules.date_caption));
        show_text_length(it.value);
        // A hint for the column takes the place of the text length set just above, so this order
        // matters.
        if (!rules.hint.empty()) set_status(rules.hint);
    } catch (const std::exception& e) {
        report_error("sg_rc", e);
    }
}

void row_details_window::show_text_length(const std::string& text) {
    set_status("Text length: " +
               plural_text("character", static_cast<std::int64_t>(char_count(text)), true));
}

// Switches the mode along one of three paths: the row is loaded afresh, or, in set-up or when the
// mode is chosen again, only ticks and key are set anew, or the items are kept with their edits
// and adapted to the new mode.
void row_details_window::menmode(row_mode mode) {
    try {
        const row_mode prev = mode_;
        const bool was_changing = prev == row_mode::update || prev == row_mode::insert_dup ||
                                  prev == row_mode::insert_new;
        const bool to_fresh =
            mode == row_mode::display || mode == row_mode::del || mode == row_mode::insert_new;
        if (!in_setup_ && was_changing && to_fresh && has_made_changes_) {
            if (!check_changes()) {
                // The clicked menu item has already flipped its mark. mode_ is still the old one
                // here, so this puts the marks back.
                set_buttons();
                return;
            }
            has_made_changes_ = false;
        }
        mode_ = mode;
        set_buttons();
        // Going to display, delete or insert new loads afresh, and so does leaving insert new,
        // whose values belong to no grid row. Going from update to insert duplicate does not, so a
        // changed row can be turned into a new one without typing it again.
        const bool reload =
            !in_setup_ && (prev == row_mode::insert_new || mode == row_mode::insert_new ||
                           mode == row_mode::display || mode == row_mode::del);
        if (reload) {
            const bool was = in_setup_;
            // With the flag set get_row_new does not put its own question about unsaved changes.
            in_setup_ = true;
            get_row_new(false);
            in_setup_ = was;
        } else if (in_setup_ || prev == mode) {
            // In set-up setvars has just loaded the row, so nothing is read again. The key columns
            // are looked up here and must be known before the items are painted.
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

void row_details_window::set_auto(bool inserting) {
    for (row_item& it : snap_.items) {
        if (!it.col.is_auto) continue;
        // The fetched value is kept in the item, so the switch can be undone: an id of 7 shows the
        // automatic text in insert duplicate and 7 again, in SQL form, back in update. For an
        // insert the column is also unticked, which leaves it to the database.
        it.value =
            inserting ? auto_value_text : to_sql_form(w_.data_display_window_dbnum, it, it.fetched);
        if (inserting) it.tick = false;
    }
}

// Builds the statement for the current mode from the items as they stand. A refusal by the builder
// is shown here, so callers just stop on false; display mode has no statement and returns false
// without a message.
bool row_details_window::build_statement(row_statement& st) {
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
    return ok;
}

void row_details_window::comupd() {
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
        // The callback lets the run switch Abort itself, so the button can follow the stretches in
        // which stopping is possible.
        row_run_result r = run_row_statement(w_.data_display_window_dbnum, st, mode_, status_.get(),
                                             [this](bool on) { comabort_->setEnabled(on); });
        comabort_->setEnabled(false);
        set_status(r.msg);
        // The result is on the status line already; a box comes up only for a failure. rfind with
        // position 0 tests just the start of the text, so a message that begins with "SQL executed
        // OK" gets no box even when ok is false.
        if (!r.ok && !r.msg.empty() && r.msg.rfind("SQL executed OK", 0) != 0) msgbox(r.msg);
        if (r.ok) {
            // After success the values in the window count as saved, though the row is not loaded
            // again. Moving on then brings no question.
            has_made_changes_ = false;
            set_caption();
        }
        const int dbnum = w_.data_display_window_dbnum;
        // When the user wants the reminder, rows changed in a still open transaction are pointed
        // out after each run, whether this statement succeeded or not.
        if (valid_dbnum(dbnum) && tran_prompt && conns[static_cast<std::size_t>(dbnum)].txn_mode &&
            conns[static_cast<std::size_t>(dbnum)].txn_rows > 0)
            msgbox(tran_message(4, dbnum));
    } catch (const std::exception& e) {
        report_error("comupd", e);
    }
}

void row_details_window::compreview() {
    if (mode_ == row_mode::display) return;
    row_statement st;
    if (!build_statement(st)) return;
    // The window lives on the stack and exec returns only when it is closed, so the callback can
    // rely on this object. The statement is moved into it and must not be used here afterwards.
    preview_sql_window prev(
        w_.data_display_window_dbnum, w_.query.edit_table, std::move(st),
        [this] {
            has_made_changes_ = false;
            set_caption();
        },
        this);
    prev.exec();
}

void row_details_window::comcheck() {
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

void row_details_window::comhow() {
    msgbox(row_hint_text(mode_));
}

std::int32_t row_details_window::data_row() const {
    // Gives the row's present place without touching cur_row_, unlike shown_row_here. A uid of 0
    // means that no data row is held, and the number is used as it is.
    return cur_uid_ == 0 ? cur_row_ : w_.grid().row_of_uid(cur_uid_);
}

void row_details_window::hold_row(std::int32_t row) {
    // Number and uid are set together, here and when load_row puts them back. The number serves
    // for moving, the uid for recognizing the row after the grid was sorted or rows were removed.
    cur_row_ = row;
    cur_uid_ = w_.grid().row_uid(row);
}

bool row_details_window::shown_row_here() {
    if (cur_uid_ == 0) return true;  // no data row: the number stands
    // If the row held at 5 was sorted to 2, cur_row_ becomes 2 and Next goes to 3. If the row is
    // gone, the number keeps its last value, so that moving on starts near the old place.
    const std::int32_t row = w_.grid().row_of_uid(cur_uid_);
    if (row > 0) cur_row_ = row;
    return row > 0;
}

void row_details_window::load_row(std::int32_t row) {
    const std::int32_t old = cur_row_;
    const std::uint64_t old_uid = cur_uid_;
    // The new row has to be held before the load, because get_row_new reads cur_row_. When the
    // load is refused, for instance because the user keeps the edits, both fields return to the
    // row still on show.
    hold_row(row);
    if (!get_row_new(false)) {
        cur_row_ = old;
        cur_uid_ = old_uid;
    }
}

void row_details_window::comnext() {
    if (mode_ == row_mode::insert_new) return;
    shown_row_here();  // from where the row stands now (or stood, when gone)
    if (std::int32_t r = next_counting_row(w_.grid(), cur_row_ + 1, 1, new_row_line(w_))) {
        load_row(r);
    } else {
        // With no row further down the last one is sought from the end, which also helps when the
        // grid has become shorter than the old position.
        goto_last_row();
    }
}

void row_details_window::comprev() {
    if (mode_ == row_mode::insert_new) return;
    shown_row_here();
    if (std::int32_t r = next_counting_row(w_.grid(), cur_row_ - 1, -1, new_row_line(w_))) {
        load_row(r);
    } else {
        goto_first_row();
    }
}

void row_details_window::goto_first_row() {
    if (mode_ == row_mode::insert_new) return;
    // Sought each time: a sort, filter or removal moves the rows.
    if (std::int32_t r = next_counting_row(w_.grid(), 1, 1, new_row_line(w_))) load_row(r);
}

void row_details_window::goto_last_row() {
    if (mode_ == row_mode::insert_new) return;
    // The search starts at the last grid row and goes up, passing the new-row line. When no row
    // qualifies the result is 0 and the window keeps what it shows.
    if (std::int32_t r = next_counting_row(w_.grid(), w_.grid().row_count(), -1, new_row_line(w_)))
        load_row(r);
}

void row_details_window::mengoto() {
    const std::int32_t rows = w_.grid().row_count();
    auto answer = current_host().input_box("Enter row number (1 to " + std::to_string(rows) + ")",
                                           "Goto Row", "");
    // A cancelled or empty box ends quietly; only a number that cannot be used brings the error
    // message.
    if (!answer || answer->empty()) return;
    const std::int32_t n = parse_row_number(*answer, rows);
    if (n == 0) {
        msgbox("Invalid row number", msg_icon::error);
        return;
    }
    // The number is a grid row, and the search starts on it and goes down. If 4 is entered and row
    // 4 does not count as a data row, the next one that does is loaded.
    if (std::int32_t r = next_counting_row(w_.grid(), n, 1, new_row_line(w_))) load_row(r);
}

void row_details_window::menreload() {
    // Unsaved edits are asked about inside the call. The false asks for no fresh where ticks,
    // unlike the load in setvars.
    get_row_new(false);
}

void open_dbarow(data_display_window& w, int upmoden) {
    try {
        // The clamp keeps the later cast to row_mode within its values: -1 becomes display and 7
        // becomes insert new.
        upmoden = std::clamp(upmoden, 0, 4);
        if (upmoden > 0 && !w.data_display_window_dbsactive) {
            msgbox("There is no connection to database " + w.data_display_window_dbname +
                   " - you can only display the row.");
            return;
        }
        if (w.fetching_data) {
            msgbox("Cannot do this while still fetching data");
            return;
        }
        // The row: a data row of the grid, never the new-row line at its end.
        platform::grid_model& g = w.grid();
        std::int32_t row = g.current_row();
        const auto* editor = w.findChild<data_editor*>("data_editor", Qt::FindDirectChildrenOnly);
        const std::int32_t line = editor ? editor->newrow_line() : 0;
        // With six grid rows and the new-row line at 6, a current row of 6 becomes 5. A line at 1
        // has no data row above it, so nothing is moved then.
        if (g.groups().empty() && line > 1 && line == g.row_count() && row >= line) row = line - 1;
        if (row > g.row_count()) row = g.row_count();
        if (row < 1 && g.row_count() > 0) row = 1;
        if (row >= 1 && g.is_group_row(row)) {
            msgbox("Option not valid on Group-by header");
            return;
        }
        if (w.has_filter() && row >= 1) {
            // The search goes down first and then up. With no visible row at all only insert new
            // goes on, since it needs none.
            std::int32_t shown = grid_next_visible_row(g, row);
            if (shown == 0) shown = grid_prev_visible_row(g, row);
            if (shown == 0 && upmoden < 4) {
                msgbox("Cannot perform this function, as there is no visible row");
                return;
            }
            if (shown > 0) row = shown;
        }
        // setvars takes its row from the grid's current row, so the row chosen here must be made
        // current first. The column is raised to at least 1, as the grid may have none selected.
        if (row >= 1 && row != g.current_row()) g.set_current(row, std::max(1, g.current_col()));
        // The row editor is made once and kept; changes it still holds are
        // given up only when the user says so.
        row_details_window* r = row_details_window::find(w);
        // The question is asked only when a window exists and holds edits. On No it is just
        // brought to the front, with its row, mode and edits as they were.
        if (!r || !r->has_made_changes() ||
            ask("You have a Data Display window open with unsaved changes. Do you want to "
                "continue and lose the changes?",
                msg_buttons::yes_no, msg_answer::no, msg_icon::information) == msg_answer::yes) {
            r = &row_details_window::of(w);
            r->setvars(static_cast<row_mode>(upmoden));
            w.setmode();
        }
        if (r->isMinimized()) r->showNormal();
        r->raise();
        r->activateWindow();
    } catch (const std::exception& e) {
        report_error("open_dbarow", e);
    }
}

void install_row_details() {
    const std::pair<const char*, row_mode> modes[] = {{"rowdisp", row_mode::display},
                                                      {"rowupd", row_mode::update},
                                                      {"rowdel", row_mode::del},
                                                      {"rowdup", row_mode::insert_dup},
                                                      {"rownew", row_mode::insert_new}};
    for (const auto& [key, mode] : modes)
        set_data_command(
            key, [m = mode](data_display_window& w) { open_dbarow(w, static_cast<int>(m)); });
    set_data_command("rows_fetched", [](data_display_window& w) {
        // find is used and not of, so a fetch never opens a row editor; it only tells one that is
        // already there.
        if (row_details_window* r = row_details_window::find(w)) r->rows_fetched();
    });
    // Edit Data > Extended Edit: the current cell of the result grid in the
    // column editor; a changed value goes into the cell as typed.
    set_data_command("extedit", [](data_display_window& w) {
        platform::grid_model& g = w.grid();
        const std::int32_t row = g.current_row(), col = g.current_col();
        if (row < 1 || col < 1 || row > g.row_count() || col > g.col_count() ||
            g.is_group_row(row)) {
            msgbox("Select a value first...");
            return;
        }
        const auto& gc = g.column(col);
        const row_column c = describe_row_column(
            w.data_display_window_dbnum, w.data_display_window_dbgroup, w.query.edit_table, col,
            gc.caption, gc.key, w.col_info, w.get_actual_colname(col));
        rowcol_request q;
        q.dbnum = w.data_display_window_dbnum;
        q.tabname = sql_object_name(user_naming_rules(), q.dbnum, w.query.edit_object);
        q.colname = c.table_col;
        q.coltypef = c.type_text;
        q.coldesc = c.description;
        q.coltype = c.sql_type;
        q.coltypec = c.type_class;
        q.type_name = c.type_name;
        q.collen = c.length;
        // The value can be changed only while the grid is in edit mode and the cell itself can be
        // written; otherwise the column editor is told that it is locked.
        q.locked = !w.upd_mode() || g.cell_read_only(row, col);
        std::string value(g.cell(row, col));
        // A new value goes in as an edit of the cell, so that edit mode
        // writes it back like a typed one.
        platform::grid_widget* view = w.grid_view();
        if (edit_column_value(&w, q, value) && view) {
            view->start_edit();
            // start_edit may be declined, so the text is set only when an editor is really open.
            // Ending with true keeps the new text instead of dropping it.
            if (view->editing()) {
                view->set_edit_text(value);
                view->end_edit(true);
            }
        }
    });
    set_data_command("row_window_focus", [](data_display_window& w) {
        if (row_details_window* r = row_details_window::find(w)) {
            r->raise();
            r->activateWindow();
        }
    });
}

}  // namespace vyx

#include "moc_row_details_window.cpp"
#include "sqltext/ident_quote.h"
