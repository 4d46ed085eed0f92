/*
 * Connects the viewer windows to the hooks and factories through which the rest of the program
 * opens them, and starts the program for a "View as" copy. Registration has to run before the
 * first use of those hooks. view_as_open has view_as_prepare make the copy, then hands it to the
 * desktop or to the entry's own program, and shows a message on failure.
 */
#include "viewers/viewers_ui.h"

#include <QProcess>
#include <QStringList>

#include "core/hooks.h"
#include "core/host.h"
#include "loader/load_run.h"
#include "platform/qt_text.h"
#include "viewers/extended_values_dialog.h"
#include "viewers/find_replace_window.h"
#include "viewers/value_viewer_window.h"
#include "viewers/view_as_run.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/window_utils.h"

namespace vyx {

void register_viewer_windows() {
    install_vals_dialog();
    set_msgbox_viewer([](const viewer_request& r) {
        value_viewer_window w(r, main_form());
        w.exec();
    });
    hooks().show_text = [](const std::string& text, const std::string& caption, bool fixed) {
        // The hook's text is const, so the window works on this copy and the caller's string
        // cannot change.
        std::string t = text;
        show_msgbox(t, nullptr, caption, true, true, false, false, nullptr, false, 0, fixed, 0);
    };
    set_form_factory("dbafind", []() -> QWidget* { return new find_replace_window(main_form()); });
    // A load that creates its target shows the CREATE TABLE first; Cancel
    // ends the load before anything is created.
    loader_hooks().review_create_table = [](std::string& text) {
        return open_text_detail(main_form(), text, "Create Table");
    };
}

bool view_as_open(int entry, const std::string& value_file, const std::string& text) {
    const view_as_target t = view_as_prepare(entry, value_file, text);
    if (t.path.empty()) {
        msgbox(t.error);
        return false;
    }
    if (t.program.empty()) {
        // A hook that is not set ends in the same message as one that fails.
        if (hooks().open_document && hooks().open_document(t.path)) return true;
        msgbox("Unable to open " + t.path);
        return false;
    }
    // The file is one argument of the program: no shell reads the path.
    const std::vector<std::string> args = view_as_arguments(t);
    QStringList list;
    // Starts at 1 because args[0] is the program itself.
    for (std::size_t i = 1; i < args.size(); ++i) list << to_q(args[i]);
    if (QProcess::startDetached(to_q(args.front()), list)) return true;
    msgbox("Unable to start " + t.program);
    return false;
}

}  // namespace vyx
