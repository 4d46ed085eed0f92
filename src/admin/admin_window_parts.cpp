/*
 * Gives the admin windows their common machinery: loading an object's definition, building the
 * buttons and menus, previewing and confirming statements, running them, and wiring parameter
 * controls and sub-object grids. open_object comes first, since the defaults, the caption and the
 * drop question read the admobj it makes. build_frame must come before add_run_menus, which
 * connects the actions kept there, and before anything that writes to statmsg. Statements pass
 * through a preview or a question, then run singly in run_statement or together in the Run window,
 * and after_run takes in the results. The flags unrun_work, closed and previewed carry state
 * between these steps.
 */
#include "admin/admin_window_parts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "admin/admin_actions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_table.h"
#include "admin/admin_values.h"
#include "admin/admin_window_open.h"
#include "connect/conn_actions.h"
#include "core/conn_table.h"
#include "core/encodings.h"
#include "core/host.h"
#include "core/state.h"
#include "core/status_text.h"
#include "core/text_basics.h"
#include "odbc/transactions.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqlwin/sql_editor.h"
#include "stmttools/run_window.h"
#include "viewers/viewers_ui.h"
#include "window_kit/run_scope.h"
#include "window_kit/shared_menus.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Event filter for one parameter control: reports that the user has come to it, and takes over its
// double-click when dbl is given. Either function may be empty, which turns that part off.
class parm_events : public QObject {
  public:
    parm_events(QObject* parent, std::function<void()> focus, bool on_click,
                std::function<void()> dbl)
        : QObject(parent), focus_(std::move(focus)), dbl_(std::move(dbl)), on_click_(on_click) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The focus report only listens: the event still goes on to the control below. With
        // on_click a mouse release reports too, which covers a click into a control that already
        // has the focus.
        if (focus_ && (e->type() == QEvent::FocusIn ||
                       (on_click_ && e->type() == QEvent::MouseButtonRelease)))
            focus_();
        if (e->type() == QEvent::MouseButtonDblClick && dbl_) {
            // Returning true keeps the double-click from the control, so its own handling, such as
            // selecting a word, doesn't happen. Without dbl the event passes through.
            dbl_();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    std::function<void()> focus_, dbl_;
    bool on_click_;
};

}  // namespace

adm_window_core::adm_window_core() = default;
adm_window_core::~adm_window_core() = default;

// Loads the definition of the action and hands it the passed values. On failure the user has been
// told and adm is empty, while dbgroup, dbnum and otype are already set and the mode fields keep
// their former values; the caller must not go on to use adm.
bool adm_window_core::open_object(int dbg, int dbn, int action_number, const adm_pass_values& pass,
                                  const std::string& mode, const std::string& object_type) {
    dbgroup = dbg;
    dbnum = dbn;
    otype = object_type;
    adm = std::make_unique<admobj>();
    if (!adm->get_parms(dbg, dbn, action_number)) {
        msgbox("VYX admin component cannot find definition of object ");
        adm.reset();
        return false;
    }
    // Only now is there a loaded definition for the passed values to go into.
    adm_pass_parms(adm.get(), pass);
    passed_mode = mode;
    mode_num = adm_mode_num(mode);
    dropping = adm_is_drop(dbg, action_number, mode);
    return true;
}

// Sets the defaults for a new object, then blanks the name again when its DefaultVal holds "<$".
// Value, original value, Tname and fullname are cleared together, so that no part of the object
// keeps a name the others have lost.
void adm_window_core::new_object_defaults() {
    adm_get_obj_def(user_naming_rules(), dbnum, adm.get(), false);
    if (!adm || !adm->ParmOK(adm->Name_Parmno)) return;
    admparm& p = adm->parm(adm->Name_Parmno);
    if (p.DefaultVal.find("<$") == std::string::npos) return;
    p.value.clear();
    p.Original_Value.clear();
    adm->Tname.clear();
    adm->fullname.clear();
}

// Adds the title line and the word-wrapped description below it to top. The widgets are children
// of central, so they go when it goes.
void adm_window_core::build_title(QWidget* central, QVBoxLayout* top) {
    title_row = new QHBoxLayout;
    lbltitle = new QLabel(central);
    title_row->addWidget(lbltitle);
    title_row->addStretch(1);
    com = new QPushButton("...", central);
    com->setFixedWidth(33);
    lblselt = new QLabel("Select", central);
    title_row->addWidget(com);
    title_row->addWidget(lblselt);
    top->addLayout(title_row);
    txtdesc = new QLabel(central);
    txtdesc->setWordWrap(true);
    top->addWidget(txtdesc);
}

// Builds the button row, makes central the window's central widget and sets up the status bar and
// File menu. window must be set before the call. The actions are moved into actions_ because
// add_run_menus connects the same preview and run functions to its menu items.
void adm_window_core::build_frame(QWidget* central, QVBoxLayout* top,
                                  const std::string& remove_caption, adm_frame_actions actions) {
    actions_ = std::move(actions);
    QMainWindow* w = window;
    frame1 = new QFrame(central);
    comrun = new QPushButton("Run ", frame1);
    comexit = new QPushButton("Exit", frame1);
    comprev = new QPushButton("Preview SQL", frame1);
    comref = new QPushButton("Refresh", frame1);
    comabort = new QPushButton("Abort", frame1);
    // Abort can be clicked only while run_statement has a statement under way.
    comabort->setEnabled(false);
    comdelcol = new QPushButton(to_q(remove_caption), frame1);
    comdelcol->hide();
    frame1->setLayout(
        button_row(frame1, {comrun, comexit, comprev, comref, comabort, comdelcol, row_stretch}));
    QObject::connect(comrun, &QPushButton::clicked, w, actions_.run);
    QObject::connect(comprev, &QPushButton::clicked, w, actions_.preview);
    QObject::connect(comexit, &QPushButton::clicked, w, [w] { w->close(); });
    QObject::connect(comref, &QPushButton::clicked, w, actions_.refresh);
    QObject::connect(comabort, &QPushButton::clicked, w, [w] { request_abort(w); });
    // While a statement runs Esc and the close box click Abort and the
    // window stays.
    close_stops_run(w, comabort);
    QObject::connect(comdelcol, &QPushButton::clicked, w, actions_.remove);
    top->addWidget(frame1);
    w->setCentralWidget(central);
    // run_statement, check_grid_row and run_several all write through statmsg, so none of them may
    // be called before this point.
    statmsg = std::make_unique<bar_status>(w->statusBar());
    // Inside the workspace the main window's bar shows these menus.
    register_menus(w, w->menuBar());
    QMenu* file = w->menuBar()->addMenu("&File");
    QObject::connect(file->addAction("&Close"), &QAction::triggered, w, [w] { w->close(); });
}

void adm_window_core::add_run_menus() {
    QMainWindow* w = window;
    mens = w->menuBar()->addMenu("&Script");
    QAction* prev = mens->addAction("&Preview");
    prev->setShortcut(QKeySequence(Qt::Key_F4));
    QAction* run = mens->addAction("&Run");
    run->setShortcut(QKeySequence(Qt::Key_F5));
    menrun = run;
    // Adding the actions to the window as well as to the menu ties F4 and F5 to the window itself,
    // so the keys don't depend on where the menu is shown.
    w->addAction(prev);
    w->addAction(run);
    QObject::connect(prev, &QAction::triggered, w, actions_.preview);
    QObject::connect(run, &QAction::triggered, w, actions_.run);
    ment = w->menuBar()->addMenu("&Transaction");
    const char* const tr[] = {"Begin &Transaction", "&Commit", "&Rollback"};
    for (int i = 0; i < 3; ++i) {
        mentrans[i] = ment->addAction(tr[i]);
        // The index serves both as the place in mentrans and as the action number given to
        // do_tran_action: 0 begins, 1 commits, 2 rolls back. setmode follows because the
        // transaction state may have changed.
        QObject::connect(mentrans[i], &QAction::triggered, w, [this, i] {
            do_tran_action(dbnum, i);
            setmode();
        });
    }
}

// Takes in the result words of a run. One "OK" is enough to report changed objects, but unrun_work
// is cleared only when every result is "OK": after "OK", "Error" the explorer hook is called and
// closing still warns. An empty list returns at once, so the all_of tests below never succeed on
// nothing.
void adm_window_core::after_run(const std::vector<std::string>& results) {
    const bool any_ok = std::find(results.begin(), results.end(), "OK") != results.end();
    if (!any_ok) return;
    if (std::all_of(results.begin(), results.end(), [](const std::string& r) { return r == "OK"; }))
        unrun_work = false;
    // After a complete drop there is nothing left to drop, so both ways to run it are turned off.
    // menrun is null in a window that has not called add_run_menus.
    if (dropping && std::all_of(results.begin(), results.end(),
                                [](const std::string& r) { return r == "OK"; })) {
        comrun->setEnabled(false);
        if (menrun) menrun->setEnabled(false);
    }
    if (admin_hooks().objects_changed) admin_hooks().objects_changed(dbnum);
}

// Begin is enabled outside a transaction, Commit and Rollback inside one. mentrans is filled by
// add_run_menus; before that the call does nothing.
void adm_window_core::setmode() {
    if (!valid_dbnum(dbnum) || !mentrans[0]) return;
    const bool in_txn = conns[dbnum].txn_mode;
    mentrans[0]->setEnabled(!in_txn);
    mentrans[1]->setEnabled(in_txn);
    mentrans[2]->setEnabled(in_txn);
}

void adm_window_core::set_caption() {
    window->setWindowTitle(to_q(adm_window_caption(dbnum, adm.get(), passed_mode, dropping)));
}

void adm_window_core::show_generated(const std::vector<genned_sql>& stmts) {
    // A password typed into a password parameter shows as asterisks.
    std::string text = mask_secrets(adm_statements_text(stmts));
    show_msgbox(text, window, "Generated SQL", false, true, false, false, nullptr, true, dbnum,
                true);
}

// Remembers the run texts, not the masked text on display, because run_confirmed compares against
// run texts.
void adm_window_core::preview_generated(const std::vector<genned_sql>& stmts) {
    previewed = adm_run_texts(stmts);
    show_generated(stmts);
}

// Asks before running unless exactly these statements, in number, order and wording, were the last
// ones previewed or confirmed. Any edit that changes a generated text therefore brings the
// question back. After a No, previewed stays as it was, so the next attempt asks again.
bool adm_window_core::run_confirmed(const std::vector<genned_sql>& stmts) {
    const std::vector<std::string> texts = adm_run_texts(stmts);
    if (texts == previewed) return true;
    show_generated(stmts);
    if (ask("Run these statements?", msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
        return false;
    previewed = texts;
    return true;
}

// Puts the drop question with the object's kind, its name and every statement to be run. The kind
// is objname, or title when that is empty, in lower case; the name is fullname, or else Tname, and
// is left out when both are empty. No is the default answer.
bool adm_window_core::drop_confirmed(const std::vector<genned_sql>& stmts) {
    if (!adm) return false;
    std::string what = to_lower(adm->objname.empty() ? adm->title : adm->objname);
    const std::string name = adm->fullname.empty() ? adm->Tname : adm->fullname;
    if (!name.empty()) what += " " + name;
    std::string text;
    for (const std::string& t : adm_run_texts(stmts)) text += "\r\n" + t;
    return ask("Do you really want to drop " + what + "?\r\n" + text, msg_buttons::yes_no,
               msg_answer::no) == msg_answer::yes;
}

// Runs one statement with Abort enabled for its duration and returns the call with its results.
// The call's status points at statmsg, which the window owns, so the returned call must not use it
// after the window is gone.
sql_call adm_window_core::run_statement(const std::string& text) {
    sql_call c = new_sql_call(dbnum, text, "N");
    c.status = statmsg.get();
    c.exec_direct = true;
    comabort->setEnabled(true);
    do_sql(c);
    // closed is looked at again after do_sql, so that a window that was closed meanwhile has its
    // button left alone.
    if (!closed) comabort->setEnabled(false);
    return c;
}

// Checks a grid row that the user is leaving; false means the message is in the status bar and the
// cursor is on its way back. Without a definition, with a row out of range or with an untagged
// row, such as the blank line for new rows, there is nothing to check and the result is true.
// checking is set just while adm_row_check works, so handlers set off by it can tell.
bool adm_window_core::check_grid_row(platform::grid_widget* g, const admobj* o, int row,
                                     int back_col) {
    platform::grid_model& m = g->model();
    if (!o || row < 1 || row > m.row_count() || m.row_tag(row).empty()) return true;
    int col = 0;
    checking = true;
    const std::string msg = adm_row_check(m, o, row, col);
    checking = false;
    if (msg.empty()) return true;
    statmsg->set_text(msg);
    // adm_row_check has put the offending column in col; a back_col above 0 takes its place.
    if (back_col > 0) col = back_col;
    returning_row = row;
    // The move back waits until the current event is finished, since the grid may still be
    // changing its current cell. With g as the context, the timer is dropped if the grid is
    // destroyed first.
    QTimer::singleShot(0, g, [g, row, col] { g->model().set_current(row, col); });
    return false;
}

// Asks up to two questions, first about an open transaction with changed rows, then about typed
// changes that were not run. closed is set only after both have passed, because run_statement and
// run_several take it to mean that the window must no longer be touched.
bool adm_window_core::close_allowed() {
    if (valid_dbnum(dbnum) && conns[dbnum].txn_mode && conns[dbnum].txn_rows > 0 &&
        ask(tran_message(4, dbnum) + "\r\nDo you still want to exit?", msg_buttons::yes_no,
            msg_answer::no, msg_icon::warning) != msg_answer::yes)
        return false;
    if (unrun_work &&
        ask("The changes typed in this window have not been run.\r\nDo you still want to exit?",
            msg_buttons::yes_no, msg_answer::no, msg_icon::warning) != msg_answer::yes)
        return false;
    closed = true;
    return true;
}

// Shows a value in whichever kind of control the parameter has; a control of another kind, or a
// null one, is left alone.
void adm_show_value(QWidget* c, const admparm& p, const std::string& v) {
    if (auto* b = dynamic_cast<QCheckBox*>(c)) {
        b->setChecked(v == "1" || iequals(v, "y"));
    } else if (auto* cb = dynamic_cast<QComboBox*>(c)) {
        QString shown = to_q(v);
        // The fixed list counts from 1, and v may be given in its passed or its database form;
        // either is turned into the display text. If several items match, the last one wins, and a
        // value that is not listed is shown as it stands.
        for (int i = 1; i <= p.num_datavals; ++i)
            if (p.dataval_array_passval.get(i) == v || p.dataval_array_dbsval.get(i) == v)
                shown = to_q(p.dataval_array_dispval.get(i));
        cb->setCurrentText(shown);
    } else if (auto* t = dynamic_cast<QLineEdit*>(c)) {
        t->setText(to_q(v));
    } else if (auto* e = dynamic_cast<sql_editor*>(c)) {
        // The editor is unlocked just for set_text and then gets its former state back, so showing
        // a value never makes a read-only text editable.
        const bool ro = e->isReadOnly();
        e->setReadOnly(false);
        e->set_text(v);
        e->setReadOnly(ro);
    }
}

// Keeps an empty line at the end of the grid for a new row. The last row counts as that line only
// if it has no tag and all its cells are empty: with three rows where row 3 is untagged but has
// text in it, a fourth is added. An empty grid gets its first row.
void adm_ensure_new_row_line(platform::grid_model& m) {
    const int n = m.row_count();
    bool has_line = false;
    if (n >= 1 && m.row_tag(n).empty()) {
        has_line = true;
        for (int c = 1; c <= m.col_count(); ++c)
            if (!m.cell(n, c).empty()) has_line = false;
    }
    if (!has_line) m.add_row();
}

// Loads the texts into the Run window, starts them and returns the error of the current statement
// if the run has stopped on one. "" means only that no such error is known yet: the window may not
// have opened, or the run may still be going. on_done must be callable; it gets the results when
// the Run window closes.
std::string adm_open_run_window(int dbnum, const std::vector<std::string>& texts,
                                const QObject* guard,
                                std::function<void(const std::vector<std::string>&)> on_done) {
    run_window_open o;
    o.from = run_window_open::source::items;
    o.items = texts;
    o.dbnum = dbnum;
    o.autorun = true;
    o.stop_on_drops = true;
    o.exec_direct = true;
    o.from_object_window = true;
    // The Run window can outlive the window that opened it. The QPointer turns null when guard is
    // destroyed, and the results are then dropped instead of reaching a dead object.
    o.on_close = [g = QPointer<const QObject>(guard), done = std::move(on_done)](
                     const std::string&, const std::vector<std::string>& results) {
        if (g) done(results);
    };
    run_window* log = run_window::instance(true);
    if (!log || !log->loadgrid(o)) return "";
    const run_script& s = log->script();
    if (s.running || s.cur_row < 1 || s.cur_row > s.sglog.row_count() ||
        s.sglog.cell(s.cur_row, col_run) != "Error")
        return "";
    const std::string msg(s.sglog.cell(s.cur_row, col_result));
    // A failed row without a message still has to give a non-empty answer, as callers read "" as
    // no failure.
    return msg.empty() ? std::string("Failed") : msg;
}

void adm_window_core::run_several(const std::vector<std::string>& texts,
                                  std::function<void(const std::vector<std::string>&)> on_done) {
    // The window is passed as the guard, so on_done may use it freely. closed is tested before the
    // status bar is written, in case the window was closed during the run.
    const std::string failed = adm_open_run_window(dbnum, texts, window, std::move(on_done));
    if (failed.empty() || closed) return;
    statmsg->set_text(failed);
    msgbox("The run stopped at a statement that failed:\r\n" + failed +
               "\r\n\r\nThe Run window shows the statements: Skip passes over the failed one, "
               "Run runs it again.",
           msg_icon::warning);
}

// Shows the parameter's Desc, except for a parameter of type "l" with Special_Type "s", which gets
// the fixed schema hint. An invalid parameter number leaves the status as it is.
void adm_show_description(status_text& status, const admobj* o, int parmno) {
    if (!o || !o->ParmOK(parmno)) return;
    const admparm& p = o->parm(parmno);
    status.set_text(p.parmtype == "l" && p.Special_Type == "s"
                        ? "Select a schema from the drop-down box, or enter a new one"
                        : p.Desc);
}

void adm_watch_control(QWidget* control, QWidget* owner, std::function<void()> focus,
                       bool on_click) {
    std::function<void()> dbl;
    // Only line edits get the double-click detail window. It works on a copy of the text, written
    // back only when open_text_detail returns true; a read-only or disabled field doesn't open it.
    if (auto* t = qobject_cast<QLineEdit*>(control))
        dbl = [owner, t] {
            if (t->isReadOnly() || !t->isEnabled()) return;
            std::string text = from_q(t->text());
            if (open_text_detail(owner, text)) t->setText(to_q(text));
        };
    // The filter would see the mouse release before the box has changed, whereas clicked comes
    // after it and also answers the keyboard. on_click is turned off so that one click isn't
    // reported twice.
    if (auto* b = qobject_cast<QCheckBox*>(control)) {
        QObject::connect(b, &QCheckBox::clicked, control, focus);
        on_click = false;
    }
    control->installEventFilter(
        new parm_events(control, std::move(focus), on_click, std::move(dbl)));
}

// Connects a sub-object grid to its window: descriptions, the record of the cell being edited, row
// moves, and copy and paste. The wiring is held by a shared pointer in each handler and so lives
// as long as they do, but the status, mode and edit it points to must outlast the grid's signals.
void adm_wire_subgrid(QMainWindow* w, platform::grid_widget* g, adm_subgrid_wiring wiring) {
    auto wr = std::make_shared<adm_subgrid_wiring>(std::move(wiring));
    QObject::connect(g, &platform::grid_widget::before_edit, w,
                     [g, wr](std::int32_t row, std::int32_t col, bool&) {
                         admobj* o = wr->subobj();
                         if (!o) return;
                         if (o->ParmOK(col) && !o->parm(col).Desc.empty())
                             wr->status->set_text(o->parm(col).Desc);
                         // The caller's hook runs before the cell is recorded, so the record holds
                         // the text as the hook left it.
                         if (wr->before_edit) wr->before_edit(o, row, col);
                         *wr->edit = {row, col, std::string(g->model().cell(row, col))};
                     });
    // The signal comes after the move, so a refused one has to be undone: a row dragged from 5 to
    // 2 is moved from 2 back to 5.
    QObject::connect(g, &platform::grid_widget::rows_moved, w,
                     [g, wr](std::int32_t from, std::int32_t to) {
                         platform::grid_model& m = g->model();
                         // The rows have moved: the row now at "to" came from "from".
                         if (adm_row_move_allowed(*wr->mode, m, to, from > to ? from : from + 1))
                             return;
                         wr->status->set_text(wr->move_refused);
                         m.move_row(to, from);
                     });
    const auto copy = [w, g, wr] { grid_copy_cells(g->model(), wr->status, w, false, false); };
    // Pastes the clipboard into the current cell as if it had been typed. Read-only and hidden
    // columns, and grids that are not editable, are passed over.
    const auto paste = [g, wr] {
        platform::grid_model& m = g->model();
        const int row = m.current_row(), col = m.current_col();
        if (!wr->subobj() || row < 1 || row > m.row_count() || col < 1 || col > m.col_count() ||
            !m.appearance().editable || m.column(col).read_only || m.column(col).hidden)
            return;
        const std::string text = from_q(QApplication::clipboard()->text());
        bool cancel = false;
        // set_cell alone would bypass the handlers of a typed edit, so the signals are sent by
        // hand: before_update may cancel the paste, and after_edit follows the change.
        emit g->before_update(row, col, text, cancel);
        if (cancel) return;
        *wr->edit = {row, col, std::string(m.cell(row, col))};
        // The old text has been put into the edit record just above; after this call the grid no
        // longer has it.
        m.set_cell(row, col, text);
        emit g->after_edit(row, col);
    };
    // After the view's own handling of the keys.
    QObject::connect(g, &platform::grid_widget::key_down, w, [g, copy, paste](int key, int shift) {
        // While a cell editor is open the keys belong to it, so that copy and paste work on the
        // text inside the cell.
        if (shift != 2 || (key != Qt::Key_C && key != Qt::Key_V) || g->editing()) return;
        QTimer::singleShot(0, g, key == Qt::Key_C ? std::function<void()>(copy) : paste);
    });
    auto* menu = new QMenu(g);
    menu->setObjectName("GridEd");
    QObject::connect(menu->addAction("Copy"), &QAction::triggered, g, copy);
    QObject::connect(g, &platform::grid_widget::mouse_up, w, [menu](int button, int, int, int) {
        if (button == 2) menu->popup(QCursor::pos());
    });
}

}  // namespace vyx
