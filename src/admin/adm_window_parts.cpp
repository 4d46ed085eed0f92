/*
 * Supplies the behaviour that admin windows have in common: the button row, the menus, showing
 * parameter values, transaction checks, opening the run window and editing in a subgrid. A window
 * hands in its own actions as callbacks, and the buttons and menu bar entries are connected with
 * that window as context, so they stop with it. Transaction state is read from the shared conns
 * table, and Abort works through the shared abort_flag. Subgrid wiring keeps its settings in one
 * shared object, because several signal handlers need the same edit record and status text.
 */
#include "admin/adm_window_parts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "admin/adm_object.h"
#include "admin/admin_table.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/state.h"
#include "core/status_text.h"
#include "core/text_basics.h"
#include "odbc/transactions.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/window_utils.h"
#include "sqlwin/sql_editor.h"
#include "stmttools/dbalog.h"
#include "viewers/viewers_ui.h"

namespace vyx {
namespace {

// Event filter that reports when a control is entered and can take over its double click. With
// on_click set, a mouse release also counts, since clicking a control that already has the focus
// sends no FocusIn.
class parm_events : public QObject {
  public:
    parm_events(QObject* parent, std::function<void()> focus, bool on_click,
                std::function<void()> dbl)
        : QObject(parent), focus_(std::move(focus)), dbl_(std::move(dbl)), on_click_(on_click) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (focus_ && (e->type() == QEvent::FocusIn ||
                       (on_click_ && e->type() == QEvent::MouseButtonRelease)))
            focus_();
        if (e->type() == QEvent::MouseButtonDblClick && dbl_) {
            dbl_();
            // Consumes the double click, so the control's own reaction, such as selecting a word,
            // does not happen as well.
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

  private:
    std::function<void()> focus_, dbl_;
    bool on_click_;
};

}  // namespace

adm_frame adm_make_button_frame(QMainWindow* w, QWidget* parent, const std::string& remove_caption,
                                const adm_frame_actions& a) {
    adm_frame f;
    f.frame = new QFrame(parent);
    auto* bl = new QHBoxLayout(f.frame);
    f.run = new QPushButton("Run ", f.frame);
    f.exit = new QPushButton("Exit", f.frame);
    f.preview = new QPushButton("Preview SQL", f.frame);
    f.refresh = new QPushButton("Refresh", f.frame);
    f.abort = new QPushButton("Abort", f.frame);
    // Abort starts disabled and Remove hidden; the window that owns the frame enables or shows
    // them when they apply.
    f.abort->setEnabled(false);
    f.remove = new QPushButton(to_q(remove_caption), f.frame);
    f.remove->hide();
    for (QPushButton* b : {f.run, f.exit, f.preview, f.refresh, f.abort, f.remove})
        bl->addWidget(b);
    bl->addStretch(1);
    QObject::connect(f.run, &QPushButton::clicked, w, a.run);
    QObject::connect(f.preview, &QPushButton::clicked, w, a.preview);
    // Goes through close(), so the window's closeEvent can still refuse.
    QObject::connect(f.exit, &QPushButton::clicked, w, [w] { w->close(); });
    QObject::connect(f.refresh, &QPushButton::clicked, w, a.refresh);
    // Only raises the flag. Work in progress stops when the code doing it looks at the flag.
    QObject::connect(f.abort, &QPushButton::clicked, w, [] { abort_flag = true; });
    QObject::connect(f.remove, &QPushButton::clicked, w, a.remove);
    return f;
}

adm_run_menus adm_add_run_menus(QMainWindow* w, const adm_frame_actions& a) {
    adm_run_menus m;
    m.script = w->menuBar()->addMenu("&Script");
    QAction* prev = m.script->addAction("&Preview");
    prev->setShortcut(QKeySequence(Qt::Key_F4));
    QAction* run = m.script->addAction("&Run");
    run->setShortcut(QKeySequence(Qt::Key_F5));
    // Adding the actions to the window itself keeps F4 and F5 working even while the menu bar is
    // hidden.
    w->addAction(prev);
    w->addAction(run);
    QObject::connect(prev, &QAction::triggered, w, a.preview);
    QObject::connect(run, &QAction::triggered, w, a.run);
    m.transaction = w->menuBar()->addMenu("&Transaction");
    const char* const tr[] = {"Begin &Transaction", "&Commit", "&Rollback"};
    for (int i = 0; i < 3; ++i) {
        m.items[i] = m.transaction->addAction(tr[i]);
        // The callback gets 0 for begin, 1 for commit and 2 for rollback, the same order
        // adm_set_tran_menu relies on.
        QObject::connect(m.items[i], &QAction::triggered, w, [t = a.transaction, i] { t(i); });
    }
    return m;
}

// Picks the way to show v by the control's actual type; a control of another type is left
// untouched.
void adm_show_value(QWidget* c, const admparm& p, const std::string& v) {
    if (auto* b = dynamic_cast<QCheckBox*>(c)) {
        b->setChecked(v == "1" || iequals(v, "y"));
    } else if (auto* cb = dynamic_cast<QComboBox*>(c)) {
        // A value that equals a choice's pass value or database value is replaced by its display
        // text: with pass value "T" and display text "Table", "T" shows as "Table". The last match
        // wins, and without a match v itself is used.
        QString shown = to_q(v);
        for (int i = 1; i <= p.num_datavals; ++i)
            if (p.dataval_array_passval.get(i) == v || p.dataval_array_dbsval.get(i) == v)
                shown = to_q(p.dataval_array_dispval.get(i));
        cb->setCurrentText(shown);
    } else if (auto* t = dynamic_cast<QLineEdit*>(c)) {
        t->setText(to_q(v));
    } else if (auto* e = dynamic_cast<sql_editor*>(c)) {
        // The read-only state is lifted while the text is set and then put back as it was.
        const bool ro = e->isReadOnly();
        e->setReadOnly(false);
        e->set_text(v);
        e->setReadOnly(ro);
    }
}

// Keeps one blank line at the end for entering a new row. The last row counts as that line only if
// its tag and all its cells are empty: three rows with a blank, untagged third stay three, while
// text in that row brings a fourth. An empty grid gets its first row.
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

// Begin is available only outside a transaction, commit and rollback only inside one. An invalid
// dbnum leaves the items as they are.
void adm_set_tran_menu(int dbnum, QAction* const (&items)[3]) {
    if (!valid_dbnum(dbnum)) return;
    const bool in_txn = conns[dbnum].txn_mode;
    items[0]->setEnabled(!in_txn);
    items[1]->setEnabled(in_txn);
    items[2]->setEnabled(in_txn);
}

// Asks only when a transaction is open and has changed rows; otherwise closing is allowed without
// a question. Anything but a yes keeps the window open, and no is the default. The validity test
// comes first so that conns is not indexed with a bad number.
bool adm_close_allowed(int dbnum) {
    return !(valid_dbnum(dbnum) && conns[dbnum].txn_mode && conns[dbnum].txn_rows > 0 &&
             ask(tran_message(4, dbnum) + "\r\nDo you still want to exit?", msg_buttons::yes_no,
                 msg_answer::no, msg_icon::warning) != msg_answer::yes);
}

void adm_open_run_window(int dbnum, const std::vector<std::string>& texts, const QObject* guard,
                         std::function<void(const std::vector<std::string>&)> on_done) {
    run_window_open o;
    o.from = run_window_open::source::items;
    o.items = texts;
    o.dbnum = dbnum;
    o.autorun = true;
    o.stop_on_drops = true;
    o.exec_direct = true;
    o.from_object_window = true;
    // on_done is called only if guard still exists when the run window closes, so it may use that
    // object.
    o.on_close = [g = QPointer<const QObject>(guard), done = std::move(on_done)](
                     const std::string&, const std::vector<std::string>& results) {
        if (g) done(results);
    };
    // If there is no log window to be had, nothing is run and on_done is never called.
    if (dbalog* log = dbalog::instance(true)) log->loadgrid(o);
}

void adm_show_description(status_text& status, const admobj* o, int parmno) {
    if (!o || !o->ParmOK(parmno)) return;
    const admparm& p = o->parm(parmno);
    // A list parameter of special type "s" gets a fixed hint in place of its own description.
    status.set_text(p.parmtype == "l" && p.Special_Type == "s"
                        ? "Select a schema from the drop-down box, or enter a new one"
                        : p.Desc);
}

// Calls focus when the control is entered, and gives line edits a double click that opens their
// text in a larger editor. The owner is held as a plain pointer and must outlive the control.
void adm_watch_control(QWidget* control, QWidget* owner, std::function<void()> focus,
                       bool on_click) {
    std::function<void()> dbl;
    if (auto* t = qobject_cast<QLineEdit*>(control))
        dbl = [owner, t] {
            // Checked at each double click, as the field may have been locked since it was wired.
            if (t->isReadOnly() || !t->isEnabled()) return;
            std::string text = from_q(t->text());
            if (open_text_detail(owner, text)) t->setText(to_q(text));
        };
    if (auto* b = qobject_cast<QCheckBox*>(control)) {
        // clicked also covers toggling by keyboard. Turning on_click off keeps one mouse click
        // from being reported by the signal and the filter both. focus is copied here, since it is
        // moved into the filter below.
        QObject::connect(b, &QCheckBox::clicked, control, focus);
        on_click = false;
    }
    control->installEventFilter(
        new parm_events(control, std::move(focus), on_click, std::move(dbl)));
}

void adm_add_help_menu(QMainWindow* w, std::function<std::int32_t()> topic) {
    QMenu* help = w->menuBar()->addMenu("&Help");
    QAction* menh = help->addAction("H&elp");
    menh->setShortcut(QKeySequence(Qt::Key_F1));
    w->addAction(menh);
    QObject::connect(menh, &QAction::triggered, w, [topic = std::move(topic)] {
        std::int32_t hwnd = 0;
        // The topic is asked for when help is called, so it can depend on what the window shows at
        // that time.
        show_help(topic(), hwnd);
    });
}

void adm_wire_subgrid(QMainWindow* w, platform::grid_widget* g, adm_subgrid_wiring wiring) {
    // The handlers below each hold a share, so the settings live as long as any of them is
    // connected.
    auto wr = std::make_shared<adm_subgrid_wiring>(std::move(wiring));
    QObject::connect(g, &platform::grid_widget::before_edit, w,
                     [g, wr](std::int32_t row, std::int32_t col, bool&) {
                         admobj* o = wr->subobj();
                         if (!o) return;
                         // The column number doubles as the parameter number of the subobject.
                         if (o->ParmOK(col) && !o->parm(col).Desc.empty())
                             wr->status->set_text(o->parm(col).Desc);
                         // The window's hook runs before the old value is recorded, so a change it
                         // makes to the cell is part of what is remembered.
                         if (wr->before_edit) wr->before_edit(o, row, col);
                         *wr->edit = {row, col, std::string(g->model().cell(row, col))};
                     });
    QObject::connect(g, &platform::grid_widget::rows_moved, w,
                     [g, wr](std::int32_t from, std::int32_t to) {
                         platform::grid_model& m = g->model();
                         // The rows have moved: the row now at "to" came from "from".
                         if (adm_row_move_allowed(*wr->mode, m, to, from > to ? from : from + 1))
                             return;
                         wr->status->set_text(wr->move_refused);
                         // The signal comes after the move, so a refused one is undone by the
                         // reverse move: a row dragged from 2 to 5 goes back with move_row(5, 2).
                         m.move_row(to, from);
                     });
    const auto copy = [w, g, wr] { grid_copy_cells(g->model(), wr->status, w, false, false); };
    // Pastes by the same steps as a typed edit: before_update can cancel, the old value is
    // recorded, then the cell is set and after_edit is sent. Without a subobject, a valid current
    // cell or an editable visible column it does nothing.
    const auto paste = [g, wr] {
        platform::grid_model& m = g->model();
        const int row = m.current_row(), col = m.current_col();
        if (!wr->subobj() || row < 1 || row > m.row_count() || col < 1 || col > m.col_count() ||
            !m.appearance().editable || m.column(col).read_only || m.column(col).hidden)
            return;
        const std::string text = from_q(QApplication::clipboard()->text());
        bool cancel = false;
        emit g->before_update(row, col, text, cancel);
        if (cancel) return;
        *wr->edit = {row, col, std::string(m.cell(row, col))};
        m.set_cell(row, col, text);
        emit g->after_edit(row, col);
    };
    // After the view's own handling of the keys.
    QObject::connect(g, &platform::grid_widget::key_down, w, [g, copy, paste](int key, int shift) {
        // While a cell editor is open, it handles these keys itself.
        if (shift != 2 || (key != Qt::Key_C && key != Qt::Key_V) || g->editing()) return;
        // A zero timer runs once the current event is done, and with g as context it is dropped if
        // the grid goes away first.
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
