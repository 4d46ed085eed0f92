/*
 * Shows the stored explain plans of one connection, lets the user step through and delete them
 * and, on DB2 UDB, comment on them or run the DB2 tools. The text of the current item in cmbexpl
 * is the plan id that the queries work with. load_cmbexpl fills that list, and choose_plan then
 * refreshes cost, plan rows and statement text in turn. The SQL comes from the plan_queries
 * functions, driven by the plan_store fetched once in the constructor. The global expl_query_index
 * picks which of the profile's explain queries fills the grid.
 */
#include "proctools/explain_plan_window.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <exception>

#include "catalog/sysq_run.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/history_entry.h"
#include "core/host.h"
#include "core/options.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "exec/history_file.h"
#include "exec/query_runners.h"
#include "odbc/prepare.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_table_view.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "proctools/grid_rows.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_fit.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

// Builds the widgets and connects their signals before it reads any plan, because load_cmbexpl
// already uses the status bar, both grids and the Abort button. The history entry is copied, so
// get_sql can use it after the caller's object is gone.
explain_plan_window::explain_plan_window(int dbnum, const sql_hist_entry& explained,
                                         QWidget* parent)
    : QDialog(parent), dbnum_(dbnum), explained_(explained) {
    setWindowTitle(tr("Explain Plan"));
    store_ = plan_store_of(dbnum);
    is_oracle_ = store_.dbms == "O";
    is_db2udb_ = store_.dbms == "D";
    // A cost can be shown when the profile names a cost query, or when plan_cost_sql has a
    // built-in one, which it has for DB2 UDB and Oracle. The profile is consulted only for a group
    // above 0.
    show_cost_ = (store_.group > 0 && prof_hdr[store_.group].explaincost_query > 0) || is_db2udb_;
    show_cost_ = show_cost_ || is_oracle_;

    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    top->setMenuBar(bar);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(tr("Plan"), this));
    cmbexpl = new QComboBox(this);
    cmbexpl->setMinimumWidth(220);
    row1->addWidget(cmbexpl);
    comleft = new QPushButton("<", this);
    comright = new QPushButton(">", this);
    for (QPushButton* b : {comleft, comright}) {
        b->setFixedWidth(28);
        row1->addWidget(b);
    }
    label2 = new QLabel(tr("Cost"), this);
    txtcost = new QLineEdit(this);
    txtcost->setReadOnly(true);
    txtcost->setMaximumWidth(140);
    row1->addWidget(label2);
    row1->addWidget(txtcost);
    row1->addStretch();
    lblq = new QLabel(tr("Query"), this);
    cmbq = new QComboBox(this);
    row1->addWidget(lblq);
    row1->addWidget(cmbq);
    top->addLayout(row1);
    lblmsg = new QLabel(this);
    lblmsg->setWordWrap(true);
    top->addWidget(lblmsg);

    auto* vsplit = new QSplitter(Qt::Vertical, this);
    split_ = new QSplitter(Qt::Horizontal, vsplit);
    sgex = new platform::grid_widget(split_);
    sgdet = new platform::grid_widget(split_);
    txtsql = new QPlainTextEdit(vsplit);
    txtsql->setReadOnly(true);
    vsplit->addWidget(split_);
    vsplit->addWidget(txtsql);
    vsplit->setSizes({400, 120});
    top->addWidget(vsplit, 1);

    auto* frmsql = new QGroupBox(this);
    auto* fl = new QHBoxLayout(frmsql);
    const char* captions[] = {"SQL", "Optimised SQL", "Comments"};
    for (int i = 0; i < 3; ++i) {
        optsql[i] = new QRadioButton(tr(captions[i]), frmsql);
        fl->addWidget(optsql[i]);
        // A change of choice toggles two buttons, one off and one on; only the one going on
        // reloads the text. The slot uses comset, which is created after this loop, so no button
        // may be checked before that.
        connect(optsql[i], &QRadioButton::toggled, this, [this](bool on) {
            if (!on) return;
            const bool comments = optsql[2]->isChecked();
            txtsql->setReadOnly(!comments);
            comset->setEnabled(comments);
            get_sql(current_id());
        });
    }
    comset = new QPushButton(tr("Set"), frmsql);
    comset->setEnabled(false);
    fl->addWidget(comset);
    top->addWidget(frmsql);
    // On other systems the group is hidden and SQL stays the checked choice, so the text remains
    // read-only and Set disabled.
    frmsql->setVisible(is_db2udb_);

    comdelthis[0] = new QPushButton(tr("Delete this Plan"), this);
    comdelthis[1] = new QPushButton(tr("Delete all Plans except this"), this);
    comadv = new QPushButton(tr("Run DB2 Index Advisor"), this);
    comex = new QPushButton(tr("Run DB2 Explain Formatter"), this);
    comabort = new QPushButton(tr("Abort"), this);
    comabort->setEnabled(false);
    comok = new QPushButton(tr("OK"), this);
    comadv->setVisible(is_db2udb_);
    comex->setVisible(is_db2udb_);
    top->addLayout(
        button_row(this, {comdelthis[0], comdelthis[1], comadv, comex, comabort, comok}));
    statmsg = new QStatusBar(this);
    statmsg->setSizeGripEnabled(false);
    top->addWidget(statmsg);
    status_ = std::make_unique<bar_status>(statmsg);
    view_long_status_on_click(statmsg);

    QMenu* file = bar->addMenu(tr("&File"));
    // Worked out when printing, not here, so the heading carries the statement on show at that
    // moment.
    auto title = [this] {
        return "Explain plan for " + compact_sql(from_q(txtsql->toPlainText()), 80, false);
    };
    QAction* pg = file->addAction(tr("Print &Grid"), this, [this, title] {
        print_grid_data(main_form(), sgex->model(), title());
    });
    pg->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    menu_set_picture(pg, "print");
    file->addAction(tr("Print &Detail Grid"), this,
                    [this, title] { print_grid_data(main_form(), sgdet->model(), title()); });
    file->addAction(tr("&Close"), this, close_unless_running(comabort, [this] { accept(); }));
    addAction(pg);
    QMenu* view = bar->addMenu(tr("&View"));
    menvd = view->addAction(tr("Detail Grid"));
    menvd->setCheckable(true);
    // Set before the toggled signal is connected, so the grid's visibility has to be applied
    // separately.
    menvd->setChecked(expl_detail_visible);
    sgdet->setVisible(expl_detail_visible);
    add_help_menu(bar, this, 260);
    connect(menvd, &QAction::toggled, this, [this](bool on) {
        expl_detail_visible = on;
        sgdet->setVisible(on);
    });

    label2->setVisible(show_cost_);
    txtcost->setVisible(show_cost_);
    form_init(this, "dbaexpl");
    grid_init_styles(sgex->model(), true, true);
    grid_init_styles(sgdet->model(), true, true);
    grid_set_columns(sgdet->model(), "Column,Value", "2000,2000", false);
    // The items of cmbq stand in the order of explain_queries, so an item's index is also the
    // index plan_rows_sql expects. With fewer than two queries there is nothing to choose and the
    // box stays empty and hidden.
    const std::vector<explain_query_def> qs = explain_queries(store_.group);
    const bool many = qs.size() >= 2;
    lblq->setVisible(many);
    cmbq->setVisible(many);
    if (many)
        for (const explain_query_def& q : qs) cmbq->addItem(to_q(q.title));
    // Fires the toggled slot above. The plan list is still empty, so current_id gives "" and
    // get_sql returns without a query. From here on one of the three buttons is checked, as
    // text_kind expects.
    optsql[0]->setChecked(true);

    // An index change made by code reloads the plan too, so the arrow buttons need only move the
    // index. load_cmbexpl blocks this signal while it refills the list.
    connect(cmbexpl, &QComboBox::currentIndexChanged, this, &explain_plan_window::choose_plan);
    connect(comleft, &QPushButton::clicked, this,
            [this] { cmbexpl->setCurrentIndex(std::max(0, cmbexpl->currentIndex() - 1)); });
    // Clamped at the last item: with 5 plans, index 3 goes to 4, and 4 stays at 4 without
    // signalling a change.
    connect(comright, &QPushButton::clicked, this, [this] {
        cmbexpl->setCurrentIndex(std::min(cmbexpl->count() - 1, cmbexpl->currentIndex() + 1));
    });
    // activated comes from the user's choice only, so filling cmbq starts no query. The plan stays
    // the same but is read again with the other explain query.
    connect(cmbq, &QComboBox::activated, this, [this](int i) {
        expl_query_index = i;
        choose_plan(cmbexpl->currentIndex());
    });
    connect(sgex, &platform::grid_widget::row_col_change, this,
            [this](std::int32_t, std::int32_t) { fill_detail(); });
    for (platform::grid_widget* g : {sgex, sgdet})
        connect(g, &platform::grid_widget::double_click, this, [g] {
            const platform::grid_model& m = g->model();
            // Grid rows and columns count from 1; a double click without a current cell is
            // ignored.
            if (!has_row(m, m.current_row()) || m.current_col() < 1) return;
            std::string t(m.cell(m.current_row(), m.current_col()));
            // Only text of 11 bytes or more opens a message box; shorter values do nothing.
            if (t.size() > 10) msgbox(t);
        });
    connect(comdelthis[0], &QPushButton::clicked, this, [this] { delete_plans(false); });
    connect(comdelthis[1], &QPushButton::clicked, this, [this] { delete_plans(true); });
    connect(comset, &QPushButton::clicked, this, &explain_plan_window::set_comments);
    connect(comadv, &QPushButton::clicked, this, [this] { run_tool(db2_tool::advisor); });
    connect(comex, &QPushButton::clicked, this, [this] { run_tool(db2_tool::formatter); });
    connect(comabort, &QPushButton::clicked, this, [this] { request_abort(this); });
    // Esc closes the window; while the plans are read (Abort is offered only
    // then) Esc and the close box click Abort, and the window stays.
    close_stops_run(this, comabort);
    connect(comok, &QPushButton::clicked, this,
            close_unless_running(comabort, [this] { accept(); }));
    resize(900, 600);
    // The destructor passes the same 3 and 11 to win_savepos, so change both calls together.
    window_setpos(this, 3, 11, "", false, true);

    // The index outlives the window, so it is set back to the first query, which is also the item
    // cmbq starts on.
    expl_query_index = 0;
    load_cmbexpl();
    // choose_plan does this too, but is not reached when the store has no plans; this call then
    // disables both arrows.
    set_lr();
}

explain_plan_window::~explain_plan_window() {
    win_savepos(this, 3, 11, false);
    form_unloaded(this);
}

std::string explain_plan_window::status() const {
    return status_->text();
}
void explain_plan_window::say(const std::string& text) {
    status_->set_text(text);
}
// The id is the item's text as the list query returned it, and "" when the list is empty.
std::string explain_plan_window::current_id() const {
    return from_q(cmbexpl->currentText());
}

// Relies on the button order SQL, Optimised SQL, Comments: when neither the first nor the last is
// checked, the middle one is meant.
plan_text_kind explain_plan_window::text_kind() const {
    if (optsql[0]->isChecked()) return plan_text_kind::sql;
    if (optsql[2]->isChecked()) return plan_text_kind::comments;
    return plan_text_kind::optimised;
}

void explain_plan_window::load_cmbexpl() {
    // Without the block, adding the first item would make it current and start choose_plan while
    // the list is still being filled. It lasts to the end of the method, which is why
    // choose_plan(0) is called directly.
    const QSignalBlocker block(cmbexpl);
    cmbexpl->clear();
    const std::string sql = plan_list_sql(store_);
    // The callback switches Abort on and off around this run; the other disp_colinfo_array calls
    // here pass an empty one.
    const query_answer plans = disp_colinfo_array(
        dbnum_, sql, status_.get(), [this](bool on) { comabort->setEnabled(on); }, true);
    // query_answer cells are addressed column first, then row, both from 1, so cell(1, r) is the
    // id in row r. The grid models take the row first.
    for (int r = 1; r <= plans.rows; ++r) cmbexpl->addItem(to_q(plans.cell(1, r)));
    // An error does not discard the rows that did arrive: they are listed and the message goes to
    // the status bar.
    if (!plans.error.empty()) say(plans.error);
    if (cmbexpl->count() > 0) {
        cmbexpl->setCurrentIndex(0);
        choose_plan(0);
    }
}

// An index outside the list, such as the -1 of an empty box, changes nothing. Each of the three
// loading steps catches its own standard exceptions, so a failed cost query does not keep the rows
// and the text from being read.
void explain_plan_window::choose_plan(int index) {
    if (index < 0 || index >= cmbexpl->count()) return;
    const std::string id = from_q(cmbexpl->itemText(index));
    if (show_cost_) get_cost(id);
    get_explain(id);
    get_sql(id);
    set_lr();
}

// Index -1 (no plan) disables both arrows. With 3 plans, index 0 allows only >, index 1 both and
// index 2 only <.
void explain_plan_window::set_lr() {
    comleft->setEnabled(cmbexpl->currentIndex() > 0);
    comright->setEnabled(cmbexpl->currentIndex() >= 0 &&
                         cmbexpl->currentIndex() < cmbexpl->count() - 1);
}

void explain_plan_window::get_cost(const std::string& id) {
    try {
        // Cleared first, so that the previous plan's cost does not stay on show when this query
        // fails or finds nothing.
        txtcost->clear();
        const std::string sql = plan_cost_sql(store_, id);
        if (!sql.empty()) {
            const query_answer cost = disp_colinfo_array(dbnum_, sql, status_.get(), {}, true);
            if (cost.has_first()) {
                const QLocale loc;
                // format_plan_cost takes one char for each separator; a comma and a point stand in
                // when the locale names none. An empty cost cell counts as 0.
                txtcost->setText(to_q(format_plan_cost(
                    cost.cell(1, 1).empty() ? "0" : cost.cell(1, 1),
                    from_q(loc.groupSeparator()).empty() ? ',' : from_q(loc.groupSeparator())[0],
                    from_q(loc.decimalPoint()).empty() ? '.' : from_q(loc.decimalPoint())[0])));
            }
        }
        // The empty alternative matters as well: it removes a hint left by the plan chosen before.
        lblmsg->setText(is_oracle_ && txtcost->text().isEmpty()
                            ? "The COST is blank because Oracle is using RULES-based optimisation, "
                              "rather than COST-based. See HELP for a discussion on this."
                            : "");
    } catch (const std::exception& e) {
        report_error("get_cost", e);
    }
}

void explain_plan_window::get_explain(const std::string& id) {
    try {
        const std::string sql = plan_rows_sql(store_, expl_query_index, id);
        platform::grid_model& g = sgex->model();
        // Explain queries can differ in their columns, so the old columns go along with the rows.
        // When plan_rows_sql has no query for the index, the grid simply stays empty.
        g.set_row_count(0);
        g.remove_all_columns();
        if (!sql.empty()) {
            sysq_ui ui;
            ui.stat = status_.get();
            const std::string err = sysq_to_grid(dbnum_, sql, 100, g, ui);
            if (!err.empty()) say(err);
        }
        fit_columns_to_view(sgex);
        if (g.row_count() > 0) g.set_current(1, 1);
        // Called for an empty result too, so that the detail grid does not keep the values of the
        // previous plan.
        fill_detail();
    } catch (const std::exception& e) {
        report_error("get_explain", e);
    }
}

// Turns the current plan row on its side: column c becomes detail row c, with the caption in
// column 1 and the value in column 2. For row 3 of a 12-column plan there are 12 detail rows, and
// detail row 5 holds the caption of column 5 and cell (3, 5).
void explain_plan_window::fill_detail() {
    const platform::grid_model& g = sgex->model();
    platform::grid_model& d = sgdet->model();
    const std::int32_t r = g.current_row();
    if (!has_row(g, r)) {
        d.set_row_count(0);
        return;
    }
    d.set_row_count(g.col_count());
    for (std::int32_t c = 1; c <= g.col_count(); ++c) {
        d.set_cell(c, 1, g.column(c).caption);
        d.set_cell(c, 2, g.cell(r, c));
    }
    fit_columns_to_view(sgdet);
}

// On DB2 UDB the text is read from the explain tables, in the kind the radio buttons select. For
// other systems it comes from explained_ when the id is that entry's, and otherwise from the
// history by plan id.
void explain_plan_window::get_sql(const std::string& id) {
    try {
        txtsql->clear();
        // Reached while the list is empty, for instance when the constructor checks the SQL
        // button.
        if (id.empty()) return;
        if (!is_db2udb_) {
            txtsql->setPlainText(
                to_q(id == explained_.expl ? explained_.sql : history_explainid(id)));
            return;
        }
        const query_answer text =
            disp_colinfo_array(dbnum_, plan_text_sql(text_kind(), id), status_.get(), {}, false);
        if (text.has_first()) txtsql->setPlainText(to_q(text.cell(1, 1)));
    } catch (const std::exception& e) {
        report_error("get_sql", e);
    }
}

void explain_plan_window::delete_plans(bool all_but_this) {
    const std::string err = execute_direct(
        dbnum_, plan_delete_sql(store_, current_id(), all_but_this), false, true, false);
    if (!err.empty()) {
        msgbox("Delete failed\r\n" + err);
        return;
    }
    say("Plan(s) deleted OK");
    // Reads the list again, so it drops the deleted ids and moves to the first remaining plan.
    // After a failure the old list is kept.
    load_cmbexpl();
}

// txtsql holds the comments here, because Set is enabled only while the Comments button is
// checked.
void explain_plan_window::set_comments() {
    const std::string err = execute_direct(
        dbnum_, plan_comment_sql(from_q(txtsql->toPlainText()), current_id()), true, true, false);
    if (!err.empty()) {
        msgbox("Comments cannot be updated.\r\n" + err);
        return;
    }
    flash_done(comset);
}

// The advisor works on the statement text, the formatter on the plan's source name and schema;
// run_db2_tool gets empty strings for whatever the chosen tool does not use.
void explain_plan_window::run_tool(db2_tool tool) {
    try {
        const std::string refusal = db2_tool_refusal(dbnum_);
        if (!refusal.empty()) {
            msgbox(refusal);
            return;
        }
        std::string sql, schema, source;
        if (tool == db2_tool::advisor) {
            // The advisor needs the original statement, not the optimised text or the comments. If
            // another button was checked, the toggled slot runs get_sql before this call returns,
            // so txtsql is already up to date on the next line.
            optsql[0]->setChecked(true);
            sql = from_q(txtsql->toPlainText());
            if (trim(sql).empty()) {
                msgbox("Unable to determine SQL");
                return;
            }
        } else {
            const query_answer instance =
                disp_colinfo_array(dbnum_,
                                   "SELECT SOURCE_NAME,SOURCE_SCHEMA from EXPLAIN_INSTANCE where "
                                   "explain_time='" +
                                       current_id() + "'",
                                   status_.get(), {}, true);
            // Both columns are read below, so an answer without a row or a second column ends here
            // with the query's own message.
            if (instance.rows < 1 || instance.cols < 2) {
                msgbox(instance.error);
                return;
            }
            source = instance.cell(1, 1);
            schema = instance.cell(2, 1);
        }
        busy_cursor busy;
        const db2_tool_result r = run_db2_tool(dbnum_, tool, sql, current_id(), schema, source);
        // run_db2_tool waits for the tool to end; the busy cursor is dropped before a message box
        // asks for input.
        busy.release();
        std::string text = r.output;
        // output carries the error message when ok is false and the tool's report when it is true.
        if (!r.ok) {
            msgbox(text, msg_icon::warning);
            return;
        }
        show_msgbox(text, this,
                    tool == db2_tool::advisor ? "DB2 Index Advisor" : "DB2 Explain Formatter",
                    false, true, false, false, nullptr, false, 0, true);
    } catch (const std::exception& e) {
        msgbox(std::string("Error during processing") + e.what());
    }
}

}  // namespace vyx

#include "moc_explain_plan_window.cpp"
