/*
 * Shows the six DB2 snapshot monitor switches as check boxes and changes them through the DB2
 * command line. refresh reads the state by query into the boxes; update_switches turns the boxes
 * into a command and runs it against the instance that the user names. The box order ties together
 * mon_switch_names, the query's columns and mon_switches_command.
 */
#include "monitor/monitor_switches_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/admin_query.h"
#include "connect/conn_actions.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "core/text_basics.h"
#include "monitor/monitor.h"
#include "platform/qt_text.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

monitor_switches_window::monitor_switches_window(int dbnum, QWidget* parent)
    : QDialog(parent), dbnum_(dbnum) {
    setWindowTitle("DB2 Monitor Switches");
    auto* v = new QVBoxLayout(this);
    for (int i = 0; i < 6; ++i) {
        chkflag[static_cast<size_t>(i)] = new QCheckBox(mon_switch_names[i], this);
        v->addWidget(chkflag[static_cast<size_t>(i)]);
    }
    comupd = new QPushButton("Update", this);
    comref = new QPushButton("Refresh", this);
    comhelp = new QPushButton("Help", this);
    comclose = new QPushButton("Close", this);
    v->addLayout(button_row(this, {comupd, comref, comhelp, comclose}));
    statmsg = new QLabel(this);
    v->addWidget(statmsg);
    connect(comupd, &QPushButton::clicked, this, &monitor_switches_window::update_switches);
    connect(comref, &QPushButton::clicked, this, &monitor_switches_window::refresh);
    connect(comhelp, &QPushButton::clicked, this, [] {
        std::int32_t hwnd = 0;
        show_help(702, hwnd);
    });
    connect(comclose, &QPushButton::clicked, this, &QDialog::close);
    refresh();
}

void monitor_switches_window::refresh() {
    label_status s(statmsg);
    const adm_result r = adm_run_query(dbnum_, mon_switches_query, {}, &s);
    if (!r.ok) {
        statmsg->setText(to_q(r.error));
        return;
    }
    // Expects one row of seven columns; with another shape the boxes keep their state.
    if (r.rows.size() != 1 || r.rows[0].size() != 7) return;
    // Column 0 of the row is skipped, so box 0 takes column 1 and box 5 takes column 6. A value of
    // 1 ticks the box.
    for (size_t i = 0; i < 6; ++i) chkflag[i]->setChecked(numeric_value(r.rows[0][i + 1]) == 1);
}

void monitor_switches_window::update_switches() {
    try {
        const std::optional<std::string> name = current_host().input_box(
            "In order to set the monitor switches, VYX must attach to the Instance running your "
            "database. Please enter the instance name. This can be found by running the command "
            "'List Node Directory' in a DB2 Command window",
            "", conns[dbnum_].mon_switches);
        if (!name || name->empty()) return;
        // Remembered in upper case as the next default, before the confirmation, so it is kept
        // even if the user then cancels. The command below gets the name as typed.
        conns[dbnum_].mon_switches = to_upper(*name);
        bool on[6];
        for (size_t i = 0; i < 6; ++i) on[i] = chkflag[i]->isChecked();
        const std::string cmd = mon_switches_command(on);
        // Cancel is the default, since the change lasts no longer than the command window that is
        // about to open.
        if (ask("VYX is changing the Monitor Switches by opening a DB2 Command window. This "
                "change only remains in effect while this window is open. Please keep the DB2 "
                "Command window open until you no longer need these Monitor Switches.",
                msg_buttons::ok_cancel, msg_answer::cancel, msg_icon::information,
                702) != msg_answer::ok)
            return;
        // Progress text goes to the status label. The boxes are not read again afterwards; Refresh
        // does that.
        run_db2_clp(
            dbnum_, cmd, [this](const std::string& t) { statmsg->setText(to_q(t)); }, false, *name,
            false);
    } catch (const std::exception& e) {
        report_error("comupd_Click", e.what());
    }
}

void open_monitor_switches(int dbnum, QWidget* owner) {
    // Created on the heap because show returns at once; WA_DeleteOnClose frees the window when the
    // Close button calls close.
    auto* w = new monitor_switches_window(dbnum, owner);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

}  // namespace vyx

#include "moc_monitor_switches_window.cpp"
