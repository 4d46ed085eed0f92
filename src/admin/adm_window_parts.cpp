#include "admin/adm_window_parts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include "admin/adm_object.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "odbc/transactions.h"
#include "platform/grid_model.h"
#include "platform/qt_text.h"
#include "sqlwin/sql_editor.h"
#include "stmttools/dbalog.h"

namespace vyx {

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
    f.abort->setEnabled(false);
    f.remove = new QPushButton(to_q(remove_caption), f.frame);
    f.remove->hide();
    for (QPushButton* b : {f.run, f.exit, f.preview, f.refresh, f.abort, f.remove})
        bl->addWidget(b);
    bl->addStretch(1);
    QObject::connect(f.run, &QPushButton::clicked, w, a.run);
    QObject::connect(f.preview, &QPushButton::clicked, w, a.preview);
    QObject::connect(f.exit, &QPushButton::clicked, w, [w] { w->close(); });
    QObject::connect(f.refresh, &QPushButton::clicked, w, a.refresh);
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
    w->addAction(prev);
    w->addAction(run);
    QObject::connect(prev, &QAction::triggered, w, a.preview);
    QObject::connect(run, &QAction::triggered, w, a.run);
    m.transaction = w->menuBar()->addMenu("&Transaction");
    const char* const tr[] = {"Begin &Transaction", "&Commit", "&Rollback"};
    for (int i = 0; i < 3; ++i) {
        m.items[i] = m.transaction->addAction(tr[i]);
        QObject::connect(m.items[i], &QAction::triggered, w, [t = a.transaction, i] { t(i); });
    }
    return m;
}

void adm_show_value(QWidget* c, const admparm& p, const std::string& v) {
    if (auto* b = dynamic_cast<QCheckBox*>(c)) {
        b->setChecked(v == "1" || iequals(v, "y"));
    } else if (auto* cb = dynamic_cast<QComboBox*>(c)) {
        QString shown = to_q(v);
        for (int i = 1; i <= p.num_datavals; ++i)
            if (p.dataval_array_passval.get(i) == v || p.dataval_array_dbsval.get(i) == v)
                shown = to_q(p.dataval_array_dispval.get(i));
        cb->setCurrentText(shown);
    } else if (auto* t = dynamic_cast<QLineEdit*>(c)) {
        t->setText(to_q(v));
    } else if (auto* e = dynamic_cast<sql_editor*>(c)) {
        const bool ro = e->isReadOnly();
        e->setReadOnly(false);
        e->set_text(v);
        e->setReadOnly(ro);
    }
}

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

void adm_set_tran_menu(int dbnum, QAction* const (&items)[3]) {
    if (!valid_dbnum(dbnum)) return;
    const bool in_txn = conns[dbnum].txn_mode;
    items[0]->setEnabled(!in_txn);
    items[1]->setEnabled(in_txn);
    items[2]->setEnabled(in_txn);
}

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
    o.on_close = [g = QPointer<const QObject>(guard), done = std::move(on_done)](
                     const std::string&, const std::vector<std::string>& results) {
        if (g) done(results);
    };
    if (dbalog* log = dbalog::instance(true)) log->loadgrid(o);
}

}  // namespace vyx
