/*
 * Joins the explorer window to modules that reach it just through hooks: it fills in functions for
 * opening, showing and closing an explorer, refreshing it after object or favourites changes, and
 * finding an image's number. The hooks get a connection number, a file name or an image key, and
 * find an explorer through conns, where a null entry means none is open.
 */
#include <QMdiSubWindow>
#include <algorithm>

#include "admin/admin_actions.h"
#include "catalog/catalog_hooks.h"
#include "connect/connect_hooks.h"
#include "core/conn_table.h"
#include "explorer/database_properties_dialog.h"
#include "explorer/explorer_window.h"
#include "favorites/favorites_store.h"
#include "script/script_hooks.h"
#include "shell/main_window.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"

namespace vyx {

void register_explorer_windows() {
    // The constructor already reads conns[dbnum] for its menus, so that entry must be filled in
    // before this runs. add_child comes before Form_Load, which places the window and starts its
    // first queries.
    conn_hooks().create_explorer = [](int dbnum, int) {
        auto* w = new explorer_window(dbnum);
        if (main_window* m = main_mdi()) m->add_child(w);
        w->Form_Load();
    };
    script_hooks().connected = [](int dbnum) {
        if (!valid_dbnum(dbnum)) return;
        QWidget* e = conns[dbnum].explorer;
        if (!e) return;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(e->parentWidget())) sub->show();
        e->show();
    };
    // A DISCONNECT directive closed the connection: its explorer closes as
    // the user closes it, which tells every window; without an explorer
    // (or one that stays) the windows are told here.
    script_hooks().disconnecting = [](int dbnum) {
        if (main_window* m = main_mdi()) m->connection_closing(dbnum);
    };
    script_hooks().disconnected = [](int dbnum) {
        if (!valid_dbnum(dbnum)) return;
        if (QWidget* e = conns[dbnum].explorer; e && unload_form(e)) return;
        close_connection_for_windows(dbnum);
    };
    set_form_factory(
        "dbadbs", [] { return static_cast<QWidget*>(new database_properties_dialog(main_mdi())); });
    // Every explorer on the changed favourites file updates its folders.
    fav_changed_listener() = [](const std::string& file) {
        for (int d = 1; d <= max_connections; ++d)
            if (conn_in_use(d) && conns[d].fav_file == file)
                if (auto* e = qobject_cast<explorer_window*>(conns[d].explorer))
                    e->fav_folder_changed();
    };
    admin_hooks().objects_changed = [](int dbnum) {
        if (!valid_dbnum(dbnum)) return;
        if (auto* e = qobject_cast<explorer_window*>(conns[dbnum].explorer)) e->objects_changed();
    };
    // Gives a 1-based position and keeps 0 for a key that is not found: with the keys conn and
    // copy, copy is at offset 1 and yields 2.
    catalog_hooks().image_index = [](const std::string& key) {
        const std::vector<std::string> keys = su().keys();
        auto it = std::find(keys.begin(), keys.end(), key);
        return it == keys.end() ? 0 : static_cast<int>(it - keys.begin()) + 1;
    };
}

}  // namespace vyx
