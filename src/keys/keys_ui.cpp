/*
 * Connects the key dialogs to the rest of the program by installing two lambdas: one behind the
 * catalog's choose_key hook, one for the window opened under the name dbapkuser.
 */
#include "keys/keys_ui.h"

#include "catalog/catalog_hooks.h"
#include "keys/specify_key_dialog.h"
#include "keys/user_keys_dialog.h"
#include "shell/qt_host.h"
#include "window_kit/forms.h"

namespace vyx {

void register_key_windows() {
    catalog_hooks().choose_key = [](int dbnum, const std::string& table, bool called_by_data,
                                    bool ask_to_save, bool auto_save, primary_key& key) {
        specify_key_dialog dlg(main_form(), dbnum, table, called_by_data, ask_to_save, auto_save,
                               key);
        dlg.exec();
        // key is written only after a successful OK, so a cancelled chooser leaves the caller's
        // key as it was.
        if (dlg.pk_chosen) key = dlg.chosen;
        return dlg.pk_chosen;
    };
    register_window("dbapkuser", [](const window_request& r) {
        user_keys_dialog dlg(main_form(), r.dbnum);
        dlg.exec();
    });
}

}  // namespace vyx
