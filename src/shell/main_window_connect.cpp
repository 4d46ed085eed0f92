// The connect entry of the main window: every "Open Database Connection"
// ends here.
#include <QLabel>
#include <QMdiSubWindow>

#include "connect/dbms_info.h"
#include "connect/password_crypt.h"
#include "connect/recent_list.h"
#include "connect/sign_on.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"
#include "platform/qt_text.h"
#include "shell/free_slot.h"
#include "shell/main_window.h"
#include "shell/server_wait_box.h"
#include "shell/sign_on_window.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"

namespace vyx {

void tell_dbs_list_changed() {
    for (QWidget* f : loaded_forms())
        if (auto* w = dynamic_cast<dbs_list_form*>(f)) w->dbs_list_changed();
}

int get_free_dbslot() {
    int slot = 0;
    for (int d = 1; d <= max_connections && !slot; ++d)
        if (conns[static_cast<size_t>(d)].conn_name.empty()) slot = d;
    tell_dbs_list_changed();
    if (!slot)
        msgbox("Limit of " + std::to_string(max_connections) +
               " opened databases has been reached");
    return slot;
}

void main_window::database_connect(int recent_connect_id) {
    last_connect_opened_ = false;
    int slot = 0;
    try {
        slot = get_free_dbslot();
        if (!slot) return;
        newtab = nullptr;
        if (!startup_data_file.empty()) {
            const std::string file = startup_data_file;
            startup_data_file.clear();
            open_file_database(slot, file);
        } else if (recent_connect_id != 0) {
            if (recent_connect_id < 1 || recent_connect_id >= static_cast<int>(recent_conns.size()))
                throw std::out_of_range("recent entry " + std::to_string(recent_connect_id));
            const recent_conn& e = recent_conns[static_cast<size_t>(recent_connect_id)];
            do_conn_args a;
            a.dbnum = slot;
            a.prompt_mode = e.prompt_mode;
            // No window handle: unixODBC reads one as its own window record
            // (ODBCINSTWND), never as a toolkit window.
            if (!e.conn_str.empty()) {
                // The entry's name names the connection; its saved password
                // goes back into the connection string it was taken out of.
                a.conn_str = recent_conn_string(e).value_or(e.conn_str);
                a.dsn = e.name;
            } else {
                a.dsn = e.name;
                a.uid = e.uid;
                a.pwd = decrypt_password(e.pwd).value_or("");
                a.database = e.database;
                a.connect_as = e.connect_as;
            }
            // A server that does not answer holds the program only until
            // Cancel or the login timeout.
            sign_on_result result;
            {
                const server_wait_box waiting(this, "Connecting to " + e.name + "...");
                a.cancelled = waiting.cancelled();
                result = do_conn(a);
            }
            if (!result.error.empty())
                msgbox("Error connecting to " + e.name + "\r\n" + result.error);
        } else {
            sign_on_window dlg(this);
            dlg.dbnum = slot;
            dlg.load();
            dlg.exec();
        }
        last_connect_opened_ = conn_in_use(slot);
        if (last_connect_opened_ && !newtab && conns[static_cast<size_t>(slot)].explorer)
            newtab = conns[static_cast<size_t>(slot)].explorer;
        if (newtab) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(newtab->parentWidget())) sub->show();
            newtab->show();
            // The new connection's explorer comes to the front, not the
            // window that was active before the sign-on.
            set_form_focus(form_handle(newtab));
        }
        if (last_connect_opened_) set_caption(slot);
        refresh_connection_status();
    } catch (const std::exception& e) {
        report_error("database_connect", e, std::to_string(slot));
    }
}

void main_window::refresh_connection_status() {
    count_connections();
    std::string text;
    for (int d = 1; d <= max_connections; ++d) {
        const conn_info& c = conns[static_cast<size_t>(d)];
        if (c.conn_name.empty()) continue;
        if (!text.empty()) text += "   ";
        text += c.conn_name;
        if (!c.dbms_name.empty())
            text += " (" + c.dbms_name + " " + shown_version(c.dbms_ver) + ")";
    }
    conn_label_->setText(text.empty() ? tr("Not connected") : to_q("Connected: " + text));
}

}  // namespace vyx
