// The Data Display window: its controls, the hand-over of a result and the
// set-up for it.
#include "datawin/data_display_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "catalog/conn_database.h"
#include "catalog/select_columns.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/options.h"
#include "core/qt_status.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "datawin/datawin_state.h"
#include "datawin/lob_folder.h"
#include "datawin/sort_keys.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqltext/sql_types.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/run_scope.h"
#include "window_kit/shared_menus.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/window_fit.h"
#include "window_kit/window_helpers.h"

namespace vyx {

using namespace platform;

namespace {

// While rows are fetched the view is told of them first after this many
// milliseconds, then at doubling intervals up to the longest.
constexpr int first_fetch_show_ms = 200;
// With the first interval of 200 the ticks come after 200, 400, 800, 1600 and 3200 ms, and then
// every 3200 ms.
constexpr int max_fetch_show_ms = 3200;

// The map is built on first use, so a command can be installed from another file's static
// initialiser without depending on the order of initialisation.
std::map<std::string, data_command>& commands() {
    static std::map<std::string, data_command> map;
    return map;
}

// Runs one step of a sequence whose steps go on when one fails.
void step(const char* proc, const std::function<void()>& f) {
    run_step(proc, "", f);
}

// Crosses from the linked_window interface to the widget side of the same object. A null window,
// or one that is not a widget, gives null, which the window keeps as having no such owner.
QWidget* owner_widget(linked_window* w) {
    return dynamic_cast<QWidget*>(w);
}

}  // namespace

// An empty function removes the key instead of being stored, so whatever the map holds can be
// called. Installing a key again replaces its command.
void set_data_command(const std::string& key, data_command command) {
    if (command)
        commands()[key] = std::move(command);
    else
        commands().erase(key);
}

data_command get_data_command(const std::string& key) {
    auto it = commands().find(key);
    return it == commands().end() ? data_command() : it->second;
}

bool data_display_window::has_external(const std::string& key) const {
    return static_cast<bool>(get_data_command(key));
}

// Runs a copy of the command, so one that replaces or removes its own key while running does not
// destroy the function being executed. A key without a command does nothing.
void data_display_window::run_external(const std::string& key) {
    if (data_command c = get_data_command(key)) c(*this);
}

data_display_window::data_display_window(QWidget* parent) : QWidget(parent) {
    rel_joins.resize(static_cast<std::size_t>(relationship_capacity()) + 1);
    build_controls();
    build_menus();
}

data_display_window::~data_display_window() {
    // The workspace may activate another window while the base classes
    // delete this one's children.
    disconnect(activation_watch_);
    // The open statement and the long-value folder go with the window.
    inthstmt_.reset();
}

// Creates the controls and wires their signals. Each widget has this window or one of its children
// as parent, so Qt deletes them and the raw pointer members own nothing.
void data_display_window::build_controls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    menubar_ = new QMenuBar(this);
    outer->setMenuBar(menubar_);
    register_menus(this, menubar_);
    sm_ = new sm_toolbar(tr("Query Results"), this);
    outer->addWidget(sm_);
    comabort_ = new QPushButton(tr("Abort"), this);
    comabort_->setEnabled(false);
    connect(comabort_, &QPushButton::clicked, this, [this] { request_abort(this); });

    splitter_ = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(splitter_);
    auto* top_layout = new QVBoxLayout(top);
    top_layout->setContentsMargins(2, 2, 2, 2);
    sharpdata_ = new grid_widget(top);
    lblmsg_ = new QLabel(tr("Processing query - please wait"), top);
    lblmsg_->setAlignment(Qt::AlignCenter);
    lblmsg_->setVisible(false);
    top_layout->addWidget(sharpdata_, 1);
    top_layout->addWidget(lblmsg_, 1);
    // The grid's events pass through this window's eventFilter first, as do those of the message
    // line and the information panels below.
    sharpdata_->installEventFilter(this);

    frmrel_ = new QFrame(splitter_);
    frmrel_->setFrameShape(QFrame::StyledPanel);
    auto* rel_layout = new QVBoxLayout(frmrel_);
    auto* rel_top = new QHBoxLayout;
    rel_top->addWidget(new QLabel(tr("Table"), frmrel_));
    cmbrel_ = new QComboBox(frmrel_);
    cmbrel_->setMinimumContentsLength(30);
    rel_top->addWidget(cmbrel_);
    comsel_ = new QPushButton("...", frmrel_);
    comsel_->setFixedWidth(32);
    rel_top->addWidget(comsel_);
    lblrelname_ = new QLabel(frmrel_);
    rel_top->addWidget(lblrelname_, 1);
    chknew_ = new QCheckBox(tr("New"), frmrel_);
    rel_top->addWidget(chknew_);
    comrel_ = new QPushButton(tr("Copy to another window"), frmrel_);
    comrel_->setEnabled(false);
    rel_top->addWidget(comrel_);
    rel_layout->addLayout(rel_top);
    sgrel_ = new grid_widget(frmrel_);
    rel_layout->addWidget(sgrel_, 1);
    frmrel_->setVisible(false);
    // Fixes the order the stretch factors rely on: index 0 is the grid with its waiting label,
    // index 1 the related rows. Extra height is shared 3 to 2 while both are shown.
    splitter_->addWidget(top);
    splitter_->addWidget(frmrel_);
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 2);
    outer->addWidget(splitter_, 1);

    statmsg_ = new QStatusBar(this);
    statmsg_->setSizeGripEnabled(false);
    outer->addWidget(statmsg_);
    statmsg_->installEventFilter(this);
    statinfo_ = new QStatusBar(this);
    statinfo_->setSizeGripEnabled(false);
    // The null at element 0 makes the panels 1-based: loop index 0 becomes panel 1 and index 6
    // panel 7. Code that walks the vector must start at 1.
    panels_.push_back(nullptr);
    const int stretch[] = {6, 0, 1, 1, 1, 1, 2};
    for (int i = 0; i < 7; ++i) {
        auto* p = new QLabel(statinfo_);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        p->setMinimumWidth(i == 0 ? 200 : 60);
        statinfo_->addWidget(p, stretch[i]);
        p->installEventFilter(this);
        panels_.push_back(p);
    }
    panels_[2]->setVisible(false);
    outer->addWidget(statinfo_);
    msg_status_ = std::make_unique<bar_status>(statmsg_);
    // The table's index is read from the entry's item data, not from its place in the list. The
    // activated signal comes only from a choice by the user, so filling the box or setting its
    // index in code loads no rows.
    connect(cmbrel_, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { show_related_table(cmbrel_->itemData(i).toInt()); });
    connect(comsel_, &QPushButton::clicked, this, &data_display_window::menu_comsel);
    connect(comrel_, &QPushButton::clicked, this, &data_display_window::menu_comrel);
    connect_grid();
    fetch_timer_ = new QTimer(this);
    connect(fetch_timer_, &QTimer::timeout, this, [this] {
        grid_model& g = grid();
        // Redraw is normally off here while rows arrive. Switching it on lets the view catch up,
        // and switching it off again keeps the rows that follow from reaching the view one at a
        // time until the next tick.
        if (!g.redraw()) g.set_redraw(true);  // the rows so far, in one reset
        g.set_redraw(false);
        // The view's work for the new rows grows with the rows it holds:
        // a long fetch shows them at longer intervals (the status bar
        // counts them meanwhile).
        fetch_timer_->setInterval(std::min(fetch_timer_->interval() * 2, max_fetch_show_ms));
    });
}

void data_display_window::setup_grid() {
    grid_model& g = grid();
    g.edit_appearance().editable = false;
    g.edit_appearance().heading_sort = true;
    g.edit_appearance().cursor_wrap = cursor_wrap ? 1 : 0;
    auto colours = [&g](const std::string& style, grid_colour back,
                        std::optional<grid_colour> fore) {
        // Each style is set in a step of its own, so one that fails is reported and the remaining
        // colours are still applied.
        step("setup_grid", [&] {
            grid_style& s = g.edit_style(style);
            s.back = back;
            if (fore) s.fore = *fore;
        });
    };
    const grid_colour border = grid_colour::sys(system_colour::active_border);
    colours(style_name::current_cell, border, std::nullopt);
    colours(style_name::selection, border, colour_black);
    colours(style_name::inactive_selection, border, colour_black);
    // The program has one colour scheme: the standard colours always apply.
    colours(style_name::group_by_box, grid_colour::rgb(192, 192, 192),
            grid_colour::sys(system_colour::window));
    colours(style_name::frozen, grid_colour::sys(system_colour::button_face), std::nullopt);
    step("setup_grid", [&g] { g.edit_style(style_name::heading).font.bold = true; });
    // Numeric and date columns sort by their values, the null text last.
    g.set_typed_key([this](std::int32_t c) {
        // The key holds the number of the result column, which goes along when the column is
        // moved, so the grid position c is not used to look up the type. With three described
        // columns col_info has 4 elements and keys 1 to 3 are valid; any other key sorts as class
        // C. The lookup reads col_info when it is called, so it follows a new result.
        const std::int64_t k = val_int(grid().column(c).key);
        return typed_sort_key_fn(
            k >= 1 && k < static_cast<std::int64_t>(col_info.size())
                ? get_type_class(col_info[static_cast<std::size_t>(k)].sql_type)
                : 'C');
    });
}

// Prepares the form once, before any result is handed over. An exception in the main block is
// reported and leaves loaded_ false, because that flag is set last.
void data_display_window::Form_Load() {
    try {
        form_init(this, "dbadata");
        setup_grid();
        grid_init_styles(sgrel_->model(), true, true);
        tb_buttons_ = toolbar_get_saved(data_toolbar_id, data_toolbar_default, tb_captions_,
                                        caption_text_below);
        show_toolbar();
        lblmsg_->setVisible(true);
        window_setpos(this, 2, 4, "data", false, false);
        // The connection is kept so that the destructor can cut it before the child widgets go.
        // Activations during a fetch are skipped, among them the one fetch_begin causes itself;
        // show_and_focus calls Form_Activate afterwards.
        if (main_window* m = main_mdi())
            activation_watch_ = connect(m->mdi_area(), &QMdiArea::subWindowActivated, this,
                                        [this](QMdiSubWindow* sub) {
                                            if (sub && sub->widget() == this && !fetching_data)
                                                Form_Activate();
                                        });
        upd_mode_ = false;
        menu_flag_off(nullptr);
        step("data_load", [this] {
            if (QAction* totals = menu_item("mentotals")) totals->setVisible(beta_features);
        });
        loaded_ = true;
    } catch (const std::exception& e) {
        report_error("data_load", e);
    }
    // Stands outside the try block so that it runs after a failed load too. The grid stays hidden
    // until setvars or show_and_focus shows it.
    step("data_load", [this] { sharpdata_->setVisible(false); });
}

// ---- data_window ----

grid_model& data_display_window::grid() {
    return sharpdata_->model();
}

status_text& data_display_window::status_bar() {
    return *msg_status_;
}

std::string data_display_window::message_text() const {
    return msg_status_->text();
}

std::string data_display_window::status_panel(int n) const {
    // The range check also keeps the null element 0 from being read; a number outside 1 to 7 gives
    // an empty text.
    return n >= 1 && n <= 7 ? from_q(panels_[static_cast<std::size_t>(n)]->text()) : "";
}

void data_display_window::set_message(const std::string& text) {
    lblmsg_->setText(to_q(text.empty() ? "Processing query - please wait" : text));
}

void data_display_window::set_button_caption(const std::string& caption) {
    if (main_window* m = main_mdi())
        if (sm_tool* b = m->button_of(this)) {
            b->set_caption(caption);
            m->set_caption_length(b);
        }
}

// Gives up the window's hold on its folder of long values. Without a folder the message line is
// left untouched; otherwise its former text is lost.
void data_display_window::cleanup_lobfiles() {
    if (!lobs_) return;
    status_bar().set_text("Removing LOB files - please wait");
    lobs_.reset();
    status_bar().set_text("");
}

void data_display_window::fetch_begin() {
    // Must be set before the window is activated below, or the activation handler would run
    // Form_Activate in the middle of the fetch.
    fetching_data = true;
    // Passing the interval sets it back to 200 ms; the fetch before may have stretched it up to
    // 3200 ms.
    fetch_timer_->start(first_fetch_show_ms);
    // Inside the workspace the parent is the subwindow frame, which has to be shown as well as the
    // widget itself.
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->show();
    show();
    lblmsg_->setVisible(true);
    if (main_window* m = main_mdi())
        if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            m->mdi_area()->setActiveSubWindow(sub);
}

void data_display_window::fetch_end(bool) {
    fetching_data = false;
    fetch_timer_->stop();
}

void data_display_window::enable_abort(bool enabled) {
    comabort_->setEnabled(enabled);
}

void data_display_window::show_abort_place() {
    if (sm_tool* place = sm_->tool("place")) place->set_visible(1);
}

void data_display_window::check_font() {
    // The pending mark is cleared only after the font has been set, so later calls return at once
    // until something sets the mark again.
    if (data_font_is_default || !grid_font_pending) return;
    grid_set_font(grid(), data_font_name, static_cast<std::int16_t>(data_font_size), false, true);
    grid_font_pending = false;
}

// Replaces the statement kept for Get More Rows. The old one is released first unless st refers to
// the same object, and a null st leaves none open. The last line tests inthstmt_ because st has
// been moved from: more with a null statement still gives more_rows false.
void data_display_window::update_statement_state(bool more, stmt_ptr st) {
    if (inthstmt_ && inthstmt_.get() != st.get()) inthstmt_.reset();
    inthstmt_ = std::move(st);
    more_rows = more && inthstmt_ != nullptr;
}

void data_display_window::claim_lob_files(std::int32_t first_row, bool copy) {
    // The folder is made when first needed and kept for later batches, so the files of Get More
    // Rows join those of the rows before them.
    if (!lobs_) lobs_ = std::make_shared<lob_folder>();
    try {
        lobs_->claim(grid(), first_row, copy);
    } catch (const std::exception& e) {
        // The rows are already in the grid, so a failure here is reported and the hand-over goes
        // on.
        report_error("dbadata.lobfiles", e);
    }
}

void data_display_window::take_result(const result_handoff& h, stmt_ptr open_statement) {
    // A start row above 1 marks a continuation of the result already shown. Its columns, query and
    // captions stay; only the statement, the counts and the long-value files are brought up to
    // date.
    if (h.start_row > 1) {
        // Get More Rows: the rows went after the grid's rows or took their place.
        update_statement_state(h.more_rows, std::move(open_statement));
        fetched_rows = h.rows_fetched;
        rows_read = grid().row_count();
        // Files are claimed by grid row, while start_row counts rows of the result. If the new
        // rows replaced the old ones, result row 101 can stand in grid row 1, so the recorded grid
        // row takes precedence.
        claim_lob_files(more_first_row_ > 0 ? more_first_row_ : h.start_row, false);
        return;
    }
    // A new result: the previous statement (if any) goes.
    locked_ = h.locked;
    data_display_window_haslobfiles = h.has_lobfiles;
    data_display_window_lobfileseq = h.lobfileseq;
    queryname = h.queryname;
    querytime = h.querytime;
    diagrec = h.diagrec;
    num_parms = h.num_parms;
    set_owner_windows(owner_widget(h.owner_sql_window), owner_widget(h.qb_window));
    // Takes over the open statement and drops the one of the previous result, even when the new
    // result has none to keep open.
    update_statement_state(h.more_rows, std::move(open_statement));
    if (h.copy_qinfo) set_qinfo(h.qinfo);
    // The flag needs the query details of this hand-over: without them the result counts as no
    // plan, even if the query kept from before was one.
    plan_result_ = h.copy_qinfo && h.qinfo.stmt_kind == "EXP";
    take_columns(h.cols);
    startrow = h.start_row;
    sqlsave_entry = h.sqlsave_entry;
    parm_copy = h.parm_values;
    fetched_rows = h.rows_fetched;
    rows_read = grid().row_count();
    if (!h.multiple) {
        // The old folder has to go before claim_lob_files below, which would otherwise add the new
        // files to it. A hand-over marked multiple skips this and keeps both the folder and the
        // grouping.
        lobs_.reset();
        // A new result starts ungrouped (its columns are new).
        if (!grid().groups().empty()) grid().clear_groups();
    }
    if (h.has_lobfiles || h.multiple) claim_lob_files(1, false);
    // Comes last because setvars reads what was stored above: the query's database for the
    // connection name, queryname for the layout choice and the owner windows for the menu text.
    setvars(h.dbnum, h.group, h.secs_text, h.name, h.multiple, h.layout_file, false);
}

void data_display_window::show_and_focus() {
    show_form_in_front(this);
    sharpdata_->setVisible(true);
    grid().edit_appearance().visible = true;
    activateWindow();
    sharpdata_->setFocus();
    // Called directly because the activation handler ignores activations during a fetch, and a
    // window that is already active gets no new signal.
    Form_Activate();
    // Once laid out, a plan's lines take the window's width and wrap.
    if (plan_result_)
        QTimer::singleShot(0, this, [this] {
            // The call is queued, so the window may have taken another result by the time it runs;
            // the flag is therefore tested again. With this as context, Qt drops the call if the
            // window is destroyed first.
            if (plan_result_) fit_columns_to_view(sharpdata_);
        });
}

// ---- result_window ----

void data_display_window::set_locked(bool locked) {
    locked_ = locked;
}

void data_display_window::clear_owner_links() {
    set_owner_windows(nullptr, nullptr);
}

// Stores plain pointers without taking ownership. An owner that goes away first must be unlinked
// through clear_owner_links, since nothing resets them by itself.
void data_display_window::set_owner_windows(QWidget* owner_sql_window, QWidget* gui_window) {
    sql_window_ = owner_sql_window;
    gui_window_ = gui_window;
}

// Sets the window up for rows that belong to no connection. Any open statement is closed first,
// and the last argument makes the window display only, which keeps setvars from applying a layout.
void data_display_window::setvars_no_connection() {
    if (inthstmt_) close_query();
    queryname.clear();
    querytime.clear();
    setvars(0, 0, "0", "", false, "", true);
}

std::int16_t data_display_window::grid_col_count() const {
    return static_cast<std::int16_t>(sharpdata_->model().col_count());
}

void data_display_window::unload() {
    unload_form(this);
}

// ---- Set-up ----

void data_display_window::set_qinfo(const query_info& qi) {
    query = make_data_query(qi);
}

void data_display_window::setcols(std::int16_t num) {
    if (num <= 0) return;
    // The window's own descriptions of its columns (a saved results file's
    // headings) stay; a column it has none of is undescribed.
    std::vector<result_col> own = col_info;
    // One element more than num, since element 0 is unused. With three columns described and num 5
    // the vector grows from 4 to 6: columns 1 to 3 keep their descriptions, 4 and 5 get empty
    // ones. A smaller num cuts the list.
    own.resize(static_cast<std::size_t>(num) + 1);
    take_columns(own);
}

void data_display_window::take_columns(const std::vector<result_col>& described) {
    try {
        // Fewer than two elements means no column at all, and the present description is left as
        // it is.
        if (described.size() < 2) return;
        col_info = described;
        col_info[0] = result_col{};
        // Expressions and hidden columns belong to the previous columns. The expressions stay
        // empty until splitup_sql fills them for the new statement.
        col_exprs.assign(described.size(), "");
        hidden_cols.clear();
        hidden_cols_count = 0;
        data_display_window_colnum = static_cast<std::int16_t>(described.size() - 1);
    } catch (const std::exception& e) {
        report_error("dbadata.setcols", e);
    }
}

// Stores the facts of the result first, then refreshes buttons, menus and status, then deals with
// the layout. One try block covers it all, so an exception is reported and skips whatever steps
// are left.
void data_display_window::setvars(int dbnum, int dbgroup, const std::string& elap,
                                  const std::string& caption, bool mult,
                                  const std::string& layoutfile, bool piv_display) {
    try {
        data_display_window_dbnum = dbnum;
        data_display_window_dbgroup = dbgroup;
        // The connection as it was when the rows were read: on the database
        // they came from.
        if (dbnum > 0 && valid_dbnum(dbnum))
            data_display_window_dbname = conn_name_on(dbnum, query.database);
        data_display_window_dbsactive = dbnum > 0;
        query_caption = caption;
        elap_text = elap;
        // Twelve-hour clock in lower case: five past three in the afternoon reads 03:05 pm.
        data_display_window_rtime =
            from_q(QDateTime::currentDateTime().toString("hh:mm AP").toLower());
        display_only = piv_display;
        pivot_ = false;
        mult_results = mult;
        rel_shown = false;
        set_rel_buttons();
        // Changes are ruled out in read-only mode, or when the connection has perm_update 2.
        // Connection number 0 has no such entry, so only the mode decides there, and valid_dbnum
        // guards the index into conns.
        upd_allowed =
            !(read_only_mode || (dbnum != 0 && valid_dbnum(dbnum) &&
                                 conns[static_cast<std::size_t>(dbnum)].perm_update == 2));
        set_info();
        set_buttons();
        set_checked();
        setmode();
        show_expand_buttons();
        for (const char* item : {"menexp0", "menexp1"})
            if (QAction* a = menu_item(item)) a->setEnabled(false);
        sql_split_done_ = false;
        is_retrieved = false;
        upd_mode_ = false;
        key_col_count = 0;
        status_bar().set_text(status_bar().text() + open_cursor_msg());
        bool default_layout = false;
        layout_file = get_layout_filename(layoutfile, default_layout);
        // A layout counts only if its file exists, the window is not display only and the name is
        // not the default one.
        const bool show = fileexists(layout_file) && !display_only && !default_layout;
        set_layout_visible(show);
        // Having a layout does not yet apply it. The caller must have named the file, or the query
        // must have a name while layout_queries is on, or layout_tables must be on.
        if (show &&
            (!layoutfile.empty() || (!queryname.empty() && layout_queries) || layout_tables))
            apply_layout(layout_file, false);
        layout_from_grd = false;
        sharpdata_->setVisible(true);
        grid().edit_appearance().visible = true;
        if (QAction* go = menu_item("mengotosql")) {
            go->setText(sql_window_ ? tr("Go to SQL window") : tr("Go to Query-Builder window"));
            go->setVisible(sql_window_ || gui_window_);
        }
        doresize();
    } catch (const std::exception& e) {
        report_error("data_setvars", e);
    }
}

void data_display_window::set_upd_mode(bool on) {
    // The flag changes before the refresh, because the commands' states depend on edit mode.
    upd_mode_ = on;
    set_buttons();
    set_caption();
}

void data_display_window::set_row_window_open(bool open) {
    row_window_open_ = open;
}

// Splits the statement into its parts and gives each grid column the select-list expression behind
// it. If the split fails, the error is reported, and the where clause, the done mark and the
// column tags are still set from what is there.
void data_display_window::splitup_sql() {
    step("splitup_sql", [this] {
        std::string head, middle, tail;
        int count = 0;
        std::vector<std::string> items;
        sysq_ui ui;
        ui.stat = &status_bar();
        sql_splitup_into_parts(data_display_window_dbnum, query.qi, ui, head, middle, tail, count,
                               items);
        // Sized for the larger of the two counts, as they can differ: 5 columns with 3 items give
        // 6 elements, and columns 4 and 5 keep an empty expression.
        col_exprs.assign(
            static_cast<std::size_t>(std::max<int>(data_display_window_colnum, count)) + 1, "");
        // Moves the items from 0-based to 1-based places and stops at the end of items even if
        // count is higher.
        for (int i = 1; i <= count && static_cast<std::size_t>(i) <= items.size(); ++i)
            col_exprs[static_cast<std::size_t>(i)] = items[static_cast<std::size_t>(i - 1)];
        sql_head = head;
        sql_middle = middle;
        sql_tail = tail;
        select_item_count_ = std::min<std::int32_t>(count, data_display_window_colnum);
    });
    where_clause = query.qi.where_clause;
    sql_split_done_ = true;
    // Each column keeps the expression of the result column it shows, and
    // takes it along when it moves.
    for (std::int32_t c = 1; c <= grid().col_count(); ++c)
        step("splitup_sql", [this, c] {
            // A negative key is raised to 0 before the cast, since -1 would turn into a huge
            // unsigned index. Key 0, or one past the end of col_exprs, gives the column an empty
            // tag.
            const auto k =
                static_cast<std::size_t>(std::max<std::int64_t>(0, val_int(grid().column(c).key)));
            grid().edit_column(c).tag = k > 0 && k < col_exprs.size() ? col_exprs[k] : "";
        });
}

}  // namespace vyx

#include "moc_data_display_window.cpp"
