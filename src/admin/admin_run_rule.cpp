/*
 * Lets generated SQL run once the user has seen those exact texts, and hands it to the Run window.
 * The texts last previewed or agreed to are the state that preview and confirm share.
 */
#include "admin/admin_run_rule.h"

#include "admin/admin_table.h"
#include "core/host.h"
#include "stmttools/run_window.h"
#include "window_kit/window_utils.h"

namespace vyx {

void adm_run_rule::preview(QWidget* owner, int dbnum, const std::vector<genned_sql>& stmts) {
    previewed = adm_run_texts(stmts);
    std::string text = adm_statements_text(stmts);
    show_msgbox(text, owner, "Generated SQL", false, true, false, false, nullptr, true, dbnum,
                true);
}

bool adm_run_rule::confirm(QWidget* owner, int dbnum, const std::vector<genned_sql>& stmts) {
    const std::vector<std::string> texts = adm_run_texts(stmts);
    // With nothing to run the answer is no, and no box appears.
    if (texts.empty()) return false;
    if (texts == previewed) return true;
    // Nothing runs that the user has not seen.
    std::string text = adm_statements_text(stmts);
    show_msgbox(text, owner, "Generated SQL", false, true, false, false, nullptr, true, dbnum,
                true);
    if (ask("Run these statements?", msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
        return false;
    // Remembered after a yes alone, so a refused set is shown and asked about again, while an
    // accepted one passes the next time unasked.
    previewed = texts;
    return true;
}

void adm_run_in_window(
    int dbnum, const std::vector<genned_sql>& stmts, bool stop_on_drops,
    std::function<void(const std::string&, const std::vector<std::string>&)> on_close) {
    run_window_open o;
    o.from = run_window_open::source::items;
    o.items = adm_run_texts(stmts);
    o.dbnum = dbnum;
    o.autorun = true;
    o.stop_on_drops = stop_on_drops;
    o.exec_direct = true;
    o.from_object_window = true;
    o.on_close = std::move(on_close);
    // Without a Run window nothing is started here, and on_close is not called from here either.
    if (run_window* log = run_window::instance(true)) log->loadgrid(o);
}

}  // namespace vyx
