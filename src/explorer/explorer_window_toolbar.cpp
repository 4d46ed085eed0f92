// The explorer's main toolbar and its explorer toolbar: the button lists,
// the dispatch of a click by key, the drop-downs and Customize.
#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeWidget>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>

#include "core/display_formats.h"
#include "core/errors.h"
#include "core/options.h"
#include "core/state.h"
#include "explorer/admin_placement.h"
#include "explorer/explorer_window.h"
#include "monitor/monitor.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/toolbar_setup.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// The key that ties loading, building and customizing together: all three must use the same one,
// or Customize would save a list that show_toolbar does not read.
const char* const tab_toolbar_key = "tab";
// Keys here must match the ones tested in toolbar_click, toolbar_dropdown and set_toolbar_buttons.
// A key that neither table of toolbar_click holds, such as gridmid or gridright, does nothing on a
// plain click and works only through its drop-down.
const char* const tab_default_buttons =
    "conn,reconn:d:0,,print:r:0,copy:d:0,explorer,fav,squery,,favadd:d:0,favaddm:d:0,alter:d:0,"
    "find,gridmid:r:0,gridright:r:0,,sql,table,search,query,,export,load,datacomp,sysmon,run,text,"
    ",prop,info:d:0,help";
constexpr std::int16_t tab_default_captions = 1;
// The explorer toolbar offers at most this many database actions.
constexpr int max_database_actions = 10;

// The menu-bar item whose caption (without "&") is text, or null.
QAction* find_item(QMenu* menu, const QString& text) {
    // A null menu counts as one without items, so callers can pass a menu lookup straight in.
    if (!menu) return nullptr;
    // text() returns a copy, so removing "&" leaves the caption on screen alone: "&Admin Toolbar"
    // is found as "Admin Toolbar". Callers pass tr() text because the captions being compared are
    // translated too.
    for (QAction* a : menu->actions())
        if (a->text().remove('&') == text) return a;
    return nullptr;
}

}  // namespace

// Meant to run once per window, since each further call would add a second menu item and a second
// set of connections. The View menu must exist by then, as it is used without a check.
void explorer_window::connect_toolbars() {
    print_menu_ = new QMenu(tr("Print"), this);
    print_menu_->addAction(tr("Middle grid"), this, [this] { menprintm(); });
    print_menu_->addAction(tr("Right grid"), this, [this] { menprintr(); });
    connect(sm, &sm_toolbar::tool_clicked, this, [this](sm_tool* tool) {
        // Drop-down entries run their menu item themselves.
        if (tool->parent_tool()) return;
        // Qt does not support exceptions leaving a slot, so they end here as a reported error.
        try {
            toolbar_click(tool->key());
        } catch (const std::exception& e) {
            report_error("dbatab.sm", e);
        }
    });
    // The list is filled as it opens, so it follows the state the menu has at that moment.
    connect(sm, &sm_toolbar::dropdown_opening, this, [this](sm_tool* tool) {
        try {
            toolbar_dropdown(*tool);
        } catch (const std::exception& e) {
            report_error("dbatab.sm", e);
        }
    });
    toolbar_offer_customize(*sm, this, [this] { customize_toolbar(); });
    QAction* admin = menus_["View"]->addAction(tr("&Admin Toolbar"));
    admin->setCheckable(true);
    // admin_shown_ is the one true state. The "alter" button changes it without touching this
    // item, so the check mark is set afresh each time the View menu opens.
    connect(menus_["View"], &QMenu::aboutToShow, admin,
            [this, admin] { admin->setChecked(admin_shown_); });
    // Toggles from the flag and not from the item's own check mark, which Qt has already flipped
    // by the time this runs.
    connect(admin, &QAction::triggered, this, [this] { show_admin(!admin_shown_); });
    connect(smexp, &sm_toolbar::tool_clicked, this, [this](sm_tool* tool) {
        try {
            // The tag goes along because database actions carry their number there; the other
            // tools are told apart by key alone.
            smexp_click(tool->key(), tool->tag);
        } catch (const std::exception& e) {
            report_error("dbatab.smexp", e);
        }
    });
    connect(smexp, &sm_toolbar::dropdown_opening, this, [this](sm_tool* tool) {
        if (tool->key() != "history") return;
        // The history is listed anew at each opening; without clearing first, old entries would
        // pile up.
        tool->clear_entries();
        // Position is the place in the list, while the slot goes into the key. If slot 4 comes
        // first, it gets position 1 and key "Hist4", which smexp_click turns back into 4.
        int position = 0;
        for (const auto& [slot, caption] : history_items())
            tool->add_entry(++position, "Hist" + std::to_string(slot), caption, tool_list_entry,
                            "");
    });
}

// Also run after Customize, so everything a rebuilt toolbar needs has to be done here: build the
// tools, then enable their drop-downs, then set their state. The last two look tools up by key and
// skip those not in the list.
void explorer_window::show_toolbar() {
    tab_buttons =
        toolbar_get_saved(tab_toolbar_key, tab_default_buttons, tab_captions, tab_default_captions);
    setup_toolbar_sm(*sm, tab_toolbar_key, tab_buttons, tab_captions);
    // Drop-down tools fill their list as it opens.
    for (const char* key : {"print", "gridmid", "gridright", "tools"})
        if (sm_tool* t = sm->tool(key)) t->enable_dropdown();
    set_toolbar_buttons(session_.sel_objtype);
}

// A false answer leaves the toolbar as it is. After a true one, show_toolbar reads the list back
// through toolbar_get_saved before rebuilding.
void explorer_window::customize_toolbar() {
    if (toolbar_customize(tab_buttons, tab_captions, tab_default_buttons, tab_toolbar_key,
                          tab_default_captions))
        show_toolbar();
}

void explorer_window::toolbar_click(const std::string& key) {
    // Static, so built once and shared by all explorer windows; that is why each command takes the
    // window as an argument and must not capture this.
    static const std::map<std::string, std::function<void(explorer_window&)>> commands = {
        {"conn",
         [](explorer_window&) {
             if (main_window* m = main_mdi()) m->database_connect(0);
         }},
        {"reconn", [](explorer_window& w) { w.reconnect(); }},
        {"print", [](explorer_window& w) { w.menprintm(); }},
        {"help",
         [](explorer_window&) {
             std::int32_t hwnd = 0;
             show_help(5, hwnd);
         }},
        {"table", [](explorer_window& w) { w.mendisp(); }},
        {"sql", [](explorer_window& w) { w.mensql(); }},
        {"find", [](explorer_window& w) { w.find_row(); }},
        {"copy", [](explorer_window& w) { w.mencopy(); }},
        {"export", [](explorer_window& w) { w.menexport(); }},
        {"explorer", [](explorer_window& w) { w.show_objects_view(); }},
        {"alter", [](explorer_window& w) { w.show_admin(!w.admin_shown()); }},
        {"query", [](explorer_window& w) { w.mengui(); }},
        {"search", [](explorer_window& w) { w.mentabfilt(); }},
        {"fav", [](explorer_window& w) { w.show_favorites_view(); }},
        {"favadd", [](explorer_window& w) { w.add_to_favorites(); }},
        {"favaddm", [](explorer_window& w) { w.add_multiple_to_favorites(); }},
        {"squery", [](explorer_window& w) { w.show_query_tree(); }},
    };
    if (auto it = commands.find(key); it != commands.end()) {
        it->second(*this);
        return;
    }
    // The rest run the menu item of the same command.
    static const std::map<std::string, std::pair<const char*, const char*>> items = {
        {"load", {"Tools", "Data Loader"}},      {"datacomp", {"Tools", "Compare Data"}},
        {"text", {"Tools", "Generate Text"}},    {"run", {"Tools", "Run Procedure"}},
        {"sysmon", {"Tools", "System Monitor"}}, {"info", {"Help", "About VYX"}},
        {"prop", {"Help", "Database Details"}},
    };
    // The captions must equal the menu's, apart from "&". A key in neither table, or an item that
    // is not found, makes the click do nothing, and Qt ignores trigger() on a disabled item.
    if (auto it = items.find(key); it != items.end())
        if (QAction* a = find_item(menus_[it->second.first], tr(it->second.second))) a->trigger();
}

void explorer_window::toolbar_dropdown(sm_tool& tool) {
    const std::string& key = tool.key();
    QMenu* menu = nullptr;
    if (key == "print") {
        menu = print_menu_;
    } else if (key == "gridmid" || key == "gridright") {
        // menu() is null for an item without a submenu; the check at the end then leaves the
        // tool's list untouched.
        if (QAction* a =
                find_item(menus_["View"], key == "gridmid" ? tr("Middle Grid") : tr("Right Grid")))
            menu = a->menu();
    } else if (key == "tools") {
        menu = menus_["Tools"];
    }
    if (menu) toolbar_dropdown_from_menu(tool, *menu);
}

// Some tools are greyed and others hidden by object type. For "query", table and query are enabled
// and export is shown, but datacomp, search and load are hidden, as they need a table-like object.
void explorer_window::set_toolbar_buttons(const std::string& objtype) {
    const bool rows = is_table_like(objtype);
    const bool rows_or_file = rows || objtype == "query" || objtype == "grd";
    const auto enable = [this](const char* key, bool on) {
        // Customize can take a tool off the toolbar, so a missing one is skipped.
        if (sm_tool* t = sm->tool(key)) t->set_enabled(on);
    };
    const auto show = [this](const char* key, bool on) {
        if (sm_tool* t = sm->tool(key)) t->set_visible(on ? 1 : 0);
    };
    enable("table", rows_or_file);
    show("export", rows_or_file);
    show("datacomp", rows);
    show("search", rows);
    enable("query", rows_or_file);
    show("run", false);
    show("alter", true);
    // With hide_sysmon set, the database group is not asked at all.
    show("sysmon", !hide_sysmon && adm_group_has_mon(session_.dbnum));
    show("load", rows && !read_only_mode);
}

// The list depends on what the left pane shows: favourites, the query tree or the object tree.
// Tools are set up only after setup_toolbar_sm has built them.
void explorer_window::build_smexp() {
    std::string list;
    std::int16_t captions = 0;
    if (favourites_shown()) {
        list = "favadd,favorg";
        captions = 3;
    } else if (left_->currentWidget() == tvquery) {
        list = "refresh";
    } else {
        // The database's admin actions take the hidden tools.
        list =
            "refresh,collapse,history:r,sep:s:1:0,newtab:d:1:0,prop:d:1:0,alter:d:1:0,"
            "cancel:d:1:0,tools:r:1:0";
    }
    setup_toolbar_sm(*smexp, "exp", list, captions);
    if (!favourites_shown() && left_->currentWidget() != tvquery) setup_action_database();
    set_history_tool();
}

// Spreads the planned actions over the fixed tools of the object tree's list. Each tool or
// drop-down entry keeps its action number as its tag, from which smexp_click runs it.
void explorer_window::setup_action_database() {
    try {
        const admin_toolbar_plan plan = plan_database_tools(
            admin_actions_for_type(session_.dbgroup, session_.dbnum, "DB", max_database_actions));
        for (const admin_tool& planned : plan.tools) {
            sm_tool* t = smexp->tool(planned.key);
            if (!t) continue;
            // Action 7 gives the tag "7"; a tool without an action of its own gets an empty tag.
            t->tag = planned.number > 0 ? std::to_string(planned.number) : "";
            if (!planned.tip.empty()) t->set_tooltip(planned.tip);
            for (const admin_tool_entry& e : planned.entries)
                t->add_entry(t->entry_count() + 1, e.key, e.caption, tool_list_entry, e.image)
                    ->tag = std::to_string(e.number);
            t->set_visible(planned.visible ? 1 : 0);
        }
    } catch (const std::exception& e) {
        report_error("setup_action_dbs: ", e);
    }
}

void explorer_window::set_history_tool() {
    if (sm_tool* t = smexp->tool("history")) t->set_enabled(session_.history.size() > 0);
}

// The order of the tests matters: named keys come first, then history entries, and whatever is
// left is taken for a database action. A new key therefore needs its own branch, or it ends up in
// adm_do_action.
void explorer_window::smexp_click(const std::string& key, const std::string& tag) {
    if (key == "refresh") {
        if (left_->currentWidget() == tvquery)
            show_query_tree();
        else
            refresh_tree();
    } else if (key == "collapse") {
        // Only the direct children of the first top-level item are collapsed; the root itself
        // stays open.
        if (QTreeWidgetItem* root = tv->topLevelItem(0))
            for (int i = 0; i < root->childCount(); ++i) tv->collapseItem(root->child(i));
    } else if (key == "favadd") {
        add_to_favorites();
    } else if (key == "favorg") {
        // The prefix test is case-sensitive, so the "history" tool does not match it. For "Hist12"
        // the first four characters are skipped and slot 12 is loaded.
        organize_favorites();
    } else if (key.rfind("Hist", 0) == 0) {
        history_load(static_cast<int>(std::strtol(key.c_str() + 4, nullptr, 10)));
    } else if (key != "favdel" && key != "history") {
        // A database action: its number is the tag (none on a drop-down
        // tool itself).
        adm_do_action(static_cast<int>(std::strtol(tag.c_str(), nullptr, 10)), true);
    }
}

// Both the View menu item and the "alter" button end here, and both read the flag back to decide
// the next toggle.
void explorer_window::show_admin(bool on) {
    admin_shown_ = on;
    set_file_tools();
}

}  // namespace vyx
