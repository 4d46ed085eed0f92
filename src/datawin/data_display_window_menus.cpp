// The Data Display window's menus and toolbar: the command of every item
// and tool, and their enabled, shown and checked states.
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/plural_text.h"
#include "core/qt_status.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "datawin/data_display_window.h"
#include "datawin/datawin_state.h"
#include "datawin/find_rows.h"
#include "datawin/totals.h"
#include "exec/result_title.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/about_window.h"
#include "shell/main_window.h"
#include "shell/selective_tile_dialog.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/toolbar_setup.h"
#include "window_kit/window_utils.h"

namespace vyx {

using platform::grid_model;

// The toolbar as it stands until another is saved: keys parted by commas, with options after a
// colon. An empty entry, as after security, stands between groups of tools. Each key has to be
// known to run_command, which turns it into a menu item.
const std::string data_toolbar_default =
    "security,,print,export:d:0,copy,find,findnext:d:0,unfind:d:0,edit,link,,rownum,groupbar,"
    "twocolor,varwidth,,collapse,expand,sum,,formgrid:r,layout,,rowdisp,rowupd,rowdel,rowdup,"
    "rownew,,refresh,search,sqla,query,pivot,help,,more,closequery";

// Builds the tail that tells why rows may be missing. It starts with a full stop because it is
// meant to follow another message. An open query comes first; otherwise a message line beginning
// with "First" is taken as the sign that the row limit stopped the fetch, and rows gives the
// count. With neither, the result is empty.
std::string open_cursor_note(bool more, const std::string& message_line, std::int32_t rows) {
    if (more) return ". Note: your query is still active. You can close it with ctrl-Z.";
    if (message_line.rfind("First", 0) == 0)
        return ". Fetching stopped at the row limit after " + plural_text("row", rows) +
               ". To display more rows, use Options > Display Limits.";
    return "";
}

// One entry of a menu table, turned into a QAction by add_menu. The name is the key under which
// the rest of the window finds the action, so it must be unique across all menus. A default-built
// entry has an empty name and so serves as separator.
struct data_display_window::menu_def {
    std::string name;  // "" for a separator
    std::string caption;
    std::string shortcut;
    std::string image;
    std::function<void(data_display_window&)> run;
};

namespace {

using menu_list = std::vector<std::pair<std::string, std::string>>;

// A command of another subsystem, by its key.
std::function<void(data_display_window&)> ext(const std::string& key) {
    // The command is looked up at each call and not when the menu is built, so one installed later
    // is found. Without one the call does nothing.
    return [key](data_display_window& w) {
        if (data_command c = get_data_command(key)) c(w);
    };
}

// The commands of other subsystems and the items and tools that run them.
const std::vector<std::pair<std::string, std::string>> external_items = {
    {"menemode", "edit"},       {"menpaste", "paste"},     {"menpastea", "pastenew"},
    {"menerdel", "rowdelete"},  {"menex", "extedit"},      {"menapply", "apply"},
    {"meneby", "cancelrow"},    {"menepk", "setkey"},      {"menpk", "keylist"},
    {"menrempend", "rempend"},  {"menquery", "search"},    {"mensql", "sqla"},
    {"mengui", "query"},        {"menpiv", "pivot"},       {"menudr", "udr"},
    {"menshowrow0", "rowdisp"}, {"menshowrow1", "rowupd"}, {"menshowrow2", "rowdel"},
    {"menshowrow3", "rowdup"},  {"menshowrow4", "rownew"}, {"menrowu0", "rowdisp"},
    {"menrowu1", "rowupd"},     {"menrowu2", "rowdel"},    {"menrowu3", "rowdup"},
    {"menrowu4", "rownew"},     {"menrquery", "search"}};
// The items of edit mode's cell pop-up, the multi-selection pop-up's Delete
// Rows and Edit Data's Options, with the commands they run.
const std::vector<std::pair<std::string, std::string>> edit_popup_items = {
    {"meneo", "editoptions"},   {"menecell", "editcell"}, {"menex2", "extedit"},
    {"mened", "rowdelete"},     {"menecopy", "copyrow"},  {"menpaste2", "paste"},
    {"menpastea2", "pastenew"}, {"menapply2", "apply"},   {"menrempend2", "rempend"},
    {"mendelm", "rowdelete"}};

}  // namespace

// Fills a menu from its table and enters each action in items_. Main menus and pop-ups run their
// commands through the same handler, where a failing command is reported and does not escape into
// Qt's event handling.
void data_display_window::add_menu(QMenu* menu, const std::vector<menu_def>& items) {
    for (const menu_def& d : items) {
        if (d.name.empty()) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(to_q(d.caption));
        a->setObjectName(to_q(d.name));
        if (!d.shortcut.empty()) {
            a->setShortcut(QKeySequence(to_q(d.shortcut)));
            // Several Data Display windows have the same keys. This context confines a shortcut to
            // the widget the action belongs to and its children, which is why the action is also
            // added to the window and not just to the menu. With two results open, F5 refreshes
            // the one that has the focus.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        if (!d.image.empty()) menu_set_picture(a, d.image);
        // A copy, because the handler outlives the table d belongs to; the tables are gone once
        // build_menus returns.
        auto run = d.run;
        connect(a, &QAction::triggered, this, [this, run] {
            try {
                run(*this);
            } catch (const std::exception& e) {
                report_error("dbadata", e);
            }
        });
        // A second entry of the same name would replace the first here and leave that action
        // without updates. That is why Undo Last Hide Column is menhundo0, menhcol1 and mencolh1
        // in its three menus.
        items_[d.name] = a;
    }
}

// Creates the menu bar's menus and the five pop-ups, then disables each external item whose
// command is not installed. It has to run before set_buttons, set_checked and setmode, since these
// reach the actions by name and in places count on the item being there.
void data_display_window::build_menus() {
    using d = data_display_window;
    auto item = [](const char* name, const char* caption, const char* shortcut, const char* image,
                   std::function<void(data_display_window&)> run) {
        return menu_def{name, caption, shortcut, image, std::move(run)};
    };
    // Finds the command key by the item's name in the two lists above. For example menrquery leads
    // to the key search, the same as menquery, so both run one command. A new external item needs
    // an entry in one of the lists, or it is built with nothing to run.
    auto external = [&item](const char* name, const char* caption, const char* shortcut,
                            const char* image) {
        for (const auto* list : {&external_items, &edit_popup_items})
            for (const auto& [menu_name, key] : *list)
                if (menu_name == name) return item(name, caption, shortcut, image, ext(key));
        return item(name, caption, shortcut, image, nullptr);
    };
    const menu_def sep{};
    // Keeps the menu in menus_ as well, because Edit Data and Transaction are later shown or
    // hidden as a whole by that name.
    auto add = [this](const char* name, const QString& title, const std::vector<menu_def>& items) {
        QMenu* m = menubar_->addMenu(title);
        m->setObjectName(name);
        menus_[name] = m;
        add_menu(m, items);
        return m;
    };
    add("menfile", tr("&File"),
        {item("menconn", "New Database Connection", "", "conn",
              [](d&) {
                  if (main_window* m = main_mdi()) m->database_connect(0);
              }),
         item("menretrieve", "&Open Saved Results", "", "grd", &d::menu_open_results),
         item("mensave", "&Save Results", "", "save", &d::menu_save_results),
         item("menexport", "&Export Results", "F7", "export", &d::menu_export),
         item("menexgrid", "Export to Excel", "", "", &d::menu_export_excel),
         item("menprint", "&Print Data", "Ctrl+P", "print", [](d& w) { w.menu_print(false); }), sep,
         item("menqclose", "Close Query", "Ctrl+Z", "cancel", &d::menu_close_query),
         item("menclose", "&Close", "", "", [](d& w) { w.unload(); })});
    // The three font items share menu_font and differ only in the number they pass: 0 to set a
    // font, 1 for the non-proportional one, 2 for the default.
    add("menedit", tr("&Edit"),
        {item("mencopy", "&Copy cells", "Ctrl+C", "copy", [](d& w) { w.menu_copy(false); }),
         item("menselcol", "Select C&olumns", "Ctrl+O", "", &d::menu_select_columns),
         item("menselrow", "Select &Rows", "Ctrl+R", "", &d::menu_select_rows), sep,
         item("menfindtext", "&Find ...", "Ctrl+F", "find", &d::menu_find),
         item("menrefindtext", "Find &Next", "F3", "findnext", &d::menu_find_next),
         item("menshowall", "&Show all rows", "Shift+F5", "unfind", &d::menu_show_all), sep,
         item("mencols", "&Column info", "Ctrl+I", "", &d::menu_columns), sep,
         item("menfont", "&Set Font", "", "", [](d& w) { w.menu_font(0); }),
         item("menfontp", "Non-&Proportional Font", "", "", [](d& w) { w.menu_font(1); }),
         item("menfontd", "&Default Font", "", "", [](d& w) { w.menu_font(2); })});
    add("menedata", tr("Edit &Data"),
        {external("menemode", "&Edit Mode", "Ctrl+E", "edit"), sep,
         external("menpaste", "&Paste cells", "Ctrl+V", "paste"),
         external("menpastea", "Paste as new rows", "", ""),
         external("menapply", "Apply new rows", "", ""),
         external("menrempend", "Remove new rows", "", ""), sep,
         external("menepk", "Specify &Unique Key", "", ""),
         external("menpk", "Edit List of Unique Keys", "", ""),
         external("meneo", "&Options", "", ""), sep, external("menex", "Extended Edit", "F11", ""),
         external("menerdel", "Delete Row", "Ctrl+D", ""),
         external("meneby", "Cancel row update", "F12", "")});
    add("menlink", tr("&Link"),
        {item("menlinkb", "Link to Related Tables", "Ctrl+F2", "link", &d::menu_linkb),
         external("menudr", "Edit List of Related Tables", "", "")});
    // The four display switches pass their toolbar key to menu_toggle, and the tools of those keys
    // trigger these same items. Their check marks are not set here but by set_checked, from the
    // state of the grid.
    add("menview", tr("&View"),
        {item("menref0", "&Refresh data", "F5", "refresh", [](d& w) { w.refresh_data(0, false); }),
         item("menref1", "Full R&efresh", "Ctrl+F5", "", [](d& w) { w.refresh_data(1, false); }),
         item("menviews", "SQL Text", "", "", &d::menu_view_sql),
         sep,
         item("menrownumbers", "&Row Numbers", "F4", "rownum",
              [](d& w) { w.menu_toggle("rownum"); }),
         item("mengby", "&Group-by Box", "Ctrl+G", "groupbar",
              [](d& w) { w.menu_toggle("groupbar"); }),
         item("mentwo", "&Two Color", "Ctrl+T", "twocolor",
              [](d& w) { w.menu_toggle("twocolor"); }),
         item("menrh", "&Variable Row Height", "Ctrl+H", "varwidth",
              [](d& w) { w.menu_toggle("varwidth"); }),
         sep,
         item("menexp0", "Collapse Rows", "", "collapse", [](d& w) { w.grid().collapse_all(); }),
         item("menexp1", "Expand Rows", "", "expand", [](d& w) { w.grid().expand_all(); }),
         item("mentotals", "Totals", "", "", &d::menu_totals),
         sep,
         item("mendataformat", "Format Data", "Shift+F2", "formgrid", &d::menu_format),
         item("menlays", "Save Layout", "", "save", &d::menu_save_layout),
         item("menlayt", "Load Layout", "", "open", &d::menu_load_layout),
         item("menlaya", "Apply Layout", "Shift+F3", "layout", &d::menu_apply_layout),
         sep,
         item("menhundo0", "Undo Last Hide Column", "", "", [](d& w) { w.menu_hide(1); }),
         item("menhundo1", "Undo All Hide Columns", "", "", [](d& w) { w.menu_hide(2); }),
         item("menhide0", "Hide all Null columns", "Ctrl+N", "",
              [](d& w) { w.menu_hide_by_value(true); }),
         item("menhide1", "Hide all columns where...", "", "",
              [](d& w) { w.menu_hide_by_value(false); })});
    // The digit at the end of each name is an index: apply_commands builds the names menshowrow0
    // to menshowrow4 and pairs them with its own list of keys. A change of order or number has to
    // be made in both, and in the row pop-up's menrowu items.
    add("menrow", tr("&Row"),
        {external("menshowrow0", "&Show Row Detail", "F2", "rowdisp"),
         external("menshowrow1", "&Update mode", "", "rowupd"),
         external("menshowrow2", "&Delete mode", "", "rowdel"),
         external("menshowrow3", "&Insert dup", "", "rowdup"),
         external("menshowrow4", "Insert &new", "", "rownew")});
    add("mencompare0", tr("&Compare"),
        {item("mencompa", "To &Another Results Window", "", "",
              [](d& w) { w.menu_compare(false); }),
         item("mencompare", "To &Saved Results", "", "", [](d& w) { w.menu_compare(true); })});
    // setmode enables Begin Trans outside a transaction and the other two inside one. The numbers
    // 0, 1 and 2 tell menu_transaction which was chosen.
    add("mentranst", tr("&Transaction"),
        {item("mentrans", "Begin Trans", "", "", [](d& w) { w.menu_transaction(0); }),
         item("mentransc", "&Commit Trans", "", "", [](d& w) { w.menu_transaction(1); }),
         item("mentransr", "&Rollback Trans", "", "", [](d& w) { w.menu_transaction(2); })});
    add("mentools", tr("T&ools"),
        {external("menquery", "&Search Table", "Ctrl+S", "search"),
         item("mencalc", "Group Calculations", "Ctrl+K", "sum", &d::menu_calc),
         item("mentot", "Totals", "", "", &d::menu_column_totals),
         external("mensql", "Edit SQL in SQL Window", "", "sqla"),
         external("mengui", "Edit SQL in GUI query builder", "", "query"),
         external("menpiv", "&Pivot", "", "pivot"),
         item("mengetmore", "Get More Rows", "Ctrl+M", "next", &d::get_more_rows)});
    add("menopt", tr("O&ptions"),
        {item("menlock", "&Lock Display (prevent from being overwritten)", "Ctrl+L", "security",
              &d::dolock),
         item("mentbcust", "Customize Toolbar", "", "", &d::menu_customize_toolbar)});
    add("menwindow", tr("&Window"),
        {item("mengotosql", "Go to SQL window", "Ctrl+W", "", &d::menu_goto_owner),
         item("menwin0", "Cascade", "", "cascade",
              [](d&) {
                  if (main_window* m = main_mdi()) m->arrange(0);
              }),
         item("menwin1", "Tile Horizontally", "", "tileh",
              [](d&) {
                  if (main_window* m = main_mdi()) m->arrange(1);
              }),
         item("menwin2", "Tile Vertically", "", "tilev",
              [](d&) {
                  if (main_window* m = main_mdi()) m->arrange(2);
              }),
         item("menwintile", "&Selective Tile", "", "", [](d& w) {
             selective_tile_dialog dlg(main_form());
             dlg.f = &w;
             dlg.Mode = "tile";
             dlg.load();
             dlg.exec();
         })});
    add("menhelpt", tr("&Help"),
        {item("menhelp", "Help", "F1", "help",
              [](d&) {
                  std::int32_t hwnd = 0;
                  show_help(15, hwnd);
              }),
         item("menqs", "Quick Start", "", "",
              [](d& w) {
                  auto hwnd = static_cast<std::int32_t>(w.winId());
                  show_help(1, hwnd);
              }),
         item("menwn", "What's New", "", "",
              [](d& w) {
                  auto hwnd = static_cast<std::int32_t>(w.winId());
                  show_help(23, hwnd);
              }),
         item("menab", "About VYX", "", "info", [](d&) {
             about_window about(main_form());
             about.exec();
         })});

    // The pop-up for a single cell outside edit mode; the View As submenu is added to it further
    // down. Freeze and hide items share one method each: menu_freeze takes 0 for a column, 1 for a
    // row, 2 and 3 to undo these, and menu_hide takes 0 to hide, 1 to undo the last and 2 to undo
    // all.
    menrowopt_ = new QMenu(this);
    add_menu(menrowopt_,
             {item("menc3", "Copy cell", "", "copy", [](d& w) { w.menu_copy(false); }),
              item("menval", "&View", "", "", [](d& w) { w.menu_view_cell(false); }),
              external("menrowu0", "&Show Row Detail", "", "rowdisp"),
              external("menrowu1", "&Update Row", "", "rowupd"),
              external("menrowu2", "&Delete Row", "", "rowdel"),
              external("menrowu3", "Insert &another row just like this one", "", "rowdup"),
              external("menrowu4", "Insert &new row", "", "rownew"),
              sep,
              item("menfr0", "Freeze Column", "", "", [](d& w) { w.menu_freeze(0); }),
              item("menfr1", "Freeze Row", "", "", [](d& w) { w.menu_freeze(1); }),
              item("menunfr0", "UnFreeze all Columns", "", "", [](d& w) { w.menu_freeze(2); }),
              item("menunfr1", "UnFreeze all Rows", "", "", [](d& w) { w.menu_freeze(3); }),
              item("menhcol0", "Hide Column", "", "", [](d& w) { w.menu_hide(0); }),
              item("menhcol1", "Undo Last Hide Column", "", "", [](d& w) { w.menu_hide(1); }),
              item("menhcol2", "Undo All Hide Columns", "", "", [](d& w) { w.menu_hide(2); }),
              sep,
              item("menrsel0", "Select All", "", "", &d::menu_select_all),
              item("menrsel1", "Select Column", "", "", &d::menu_select_columns),
              item("menrsel2", "Select Row", "", "", &d::menu_select_rows),
              external("menrquery", "Search Table", "", "search"),
              sep,
              item("menshowval0", "Only show rows with this value", "", "",
                   [](d& w) { w.menu_show_value(0); }),
              item("menshowval1", "Exclude rows with this value", "", "",
                   [](d& w) { w.menu_show_value(1); }),
              item("menshowval2", "Show all rows", "", "", [](d& w) { w.menu_show_value(2); }),
              sep,
              item("mencopyfile", "&Copy LOB File to ...", "", "", &d::menu_copy_lob)});
    // Opened by grid_popup when the first selected range covers more than one cell. Delete Rows is
    // shown in edit mode only, which apply_commands sees to.
    menselmult_ = new QMenu(this);
    add_menu(menselmult_,
             {item("menselcol2", "Select Columns", "", "", &d::menu_select_columns),
              item("menselrow2", "Select Rows", "", "", &d::menu_select_rows),
              item("mencop2", "Copy Cells", "", "copy", [](d& w) { w.menu_copy(false); }),
              item("mencellsum", "Sum Cell Values", "", "sum", &d::menu_sum_cells),
              external("mendelm", "Delete Rows", "", "")});
    // The cell pop-up of edit mode.
    mene_ = new QMenu(this);
    add_menu(mene_,
             {item("menc4", "Copy Cell", "", "copy", [](d& w) { w.menu_copy(false); }),
              external("menecell", "Edit Cell", "", ""),
              external("menex2", "Extended Edit", "", ""), external("mened", "Delete Row", "", ""),
              external("menecopy", "Copy from another row", "", ""), sep,
              external("menpaste2", "Paste", "", "paste"),
              external("menpastea2", "Paste as new rows", "", ""),
              external("menapply2", "Apply new rows", "", ""),
              external("menrempend2", "Remove new rows", "", ""), sep,
              item("menfr2", "Freeze Column", "", "", [](d& w) { w.menu_freeze(0); })});
    mencolheader_ = new QMenu(this);
    // No column is passed to these commands. They count on heading_popup, which makes the clicked
    // column current before the menu appears.
    add_menu(mencolheader_,
             {item("mencolsel", "Select Column", "", "", &d::menu_select_columns),
              item("mencolcopy", "Copy Column Values", "", "copy", &d::menu_copy_column),
              item("mencolsum", "Sum Column Values", "", "sum", &d::menu_sum_column),
              item("mencolf", "Freeze Column", "", "", [](d& w) { w.menu_freeze(0); }),
              item("mencolh0", "Hide Column", "", "", [](d& w) { w.menu_hide(0); }),
              item("mencolh1", "Undo Last Hide Column", "", "", [](d& w) { w.menu_hide(1); }),
              item("mencolh2", "Undo all Hide Columns", "", "", [](d& w) { w.menu_hide(2); })});
    menlinkh_ = new QMenu(this);
    // The pop-up of the related grid sgrel_, opened from connect_grid. The same three methods
    // serve the main grid's items with false; true stands for this grid.
    add_menu(menlinkh_,
             {item("mencopyl", "Copy Cells", "", "copy", [](d& w) { w.menu_copy(true); }),
              item("menviewl", "View", "", "", [](d& w) { w.menu_view_cell(true); }),
              item("menprintl", "Print", "", "print", [](d& w) { w.menu_print(true); })});
    // "View as....": the ten entries of the View As list, then Customize.
    std::vector<menu_def> view_as;
    // The entries are made as s1 to s10 with empty captions, and build_sendto is called once they
    // can be found in items_. The loop number is captured by value, so entry 3 calls
    // menu_view_as(3).
    for (int i = 1; i <= 10; ++i)
        view_as.push_back(
            item(("s" + std::to_string(i)).c_str(), "", "", "", [i](d& w) { w.menu_view_as(i); }));
    view_as.push_back(sep);
    view_as.push_back(item("menvaddat", "Customize", "", "", &d::menu_customize_view_as));
    QMenu* view_as_menu = menrowopt_->addMenu(tr("View as...."));
    view_as_menu->setObjectName("mensendto");
    add_menu(view_as_menu, view_as);
    build_sendto();
    // Items of other subsystems stay disabled until their command is there.
    for (const auto* list : {&external_items, &edit_popup_items})
        for (const auto& [name, key] : *list)
            if (QAction* a = menu_item(name)) a->setEnabled(has_external(key));
}

// Gives null for an unknown name and, unlike menus_[name], adds nothing to the map. Callers that
// get the name from elsewhere, such as run_command, have to test the result.
QAction* data_display_window::menu_item(const std::string& name) const {
    auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

// Runs a tool by triggering its menu item, so both share one handler and its error report. A key
// not in the table is taken as the item's own name. False means that no such item exists; true
// says only that it was triggered, not that the command succeeded.
bool data_display_window::run_command(const std::string& key) {
    static const std::map<std::string, std::string> tool_items = {
        {"security", "menlock"},     {"print", "menprint"},      {"copy", "mencopy"},
        {"export", "menexport"},     {"rowdisp", "menshowrow0"}, {"rowupd", "menshowrow1"},
        {"rowdel", "menshowrow2"},   {"rowdup", "menshowrow3"},  {"rownew", "menshowrow4"},
        {"refresh", "menref0"},      {"find", "menfindtext"},    {"findnext", "menrefindtext"},
        {"unfind", "menshowall"},    {"search", "menquery"},     {"rownum", "menrownumbers"},
        {"groupbar", "mengby"},      {"twocolor", "mentwo"},     {"varwidth", "menrh"},
        {"sqla", "mensql"},          {"query", "mengui"},        {"collapse", "menexp0"},
        {"expand", "menexp1"},       {"edit", "menemode"},       {"more", "mengetmore"},
        {"closequery", "menqclose"}, {"sum", "mencalc"},         {"totals", "mentotals"},
        {"link", "menlinkb"},        {"help", "menhelp"},        {"formgrid", "mendataformat"},
        {"layout", "menlaya"},       {"pivot", "menpiv"},        {"lays", "menlays"},
        {"layt", "menlayt"}};
    // place is the holder of the comabort_ button and has no command; it is answered as handled so
    // that it does not count as an unknown key.
    if (key == "place") return true;
    auto it = tool_items.find(key);
    QAction* a = menu_item(it == tool_items.end() ? key : it->second);
    if (!a) return false;
    a->trigger();
    return true;
}

// Builds the toolbar, and is called again when Customize has changed it. Each step goes through
// run_step on its own and looks its tool up first, since the user may have left that tool out. The
// states are set at the end, because tools just set up do not yet reflect the window's state.
void data_display_window::show_toolbar() {
    auto guarded = [](const std::function<void()>& f) { run_step("show_toolbar", "", f); };
    guarded([this] {
        tb_buttons_ = toolbar_get_saved(data_toolbar_id, data_toolbar_default, tb_captions_,
                                        caption_text_below);
        setup_toolbar_sm(*sm_, data_toolbar_id, tb_buttons_, tb_captions_);
    });
    guarded([this] {
        if (sm_tool* t = sm_->tool("findnext")) t->set_enabled(current_find_style() == 0);
    });
    guarded([this] {
        if (sm_tool* t = sm_->tool("layout")) t->set_visible(0);
    });
    guarded([this] {
        button_setup_sm(*sm_, data_toolbar_id, 99, "place", "m", tb_captions_, true);
        if (sm_tool* place = sm_->tool("place")) {
            place->set_width(1000);
            // Three quarters of the toolbar's height, but at least 16: a height of 32 gives 24,
            // while 20 would give 15 and so becomes 16.
            comabort_->setFixedHeight(std::max(16, sm_->height() * 3 / 4));
            place->set_control(comabort_);
        }
    });
    guarded([this] {
        if (sm_tool* t = sm_->tool("formgrid")) {
            t->enable_dropdown();
            // Cleared first, as the toolbar may be shown more than once and the two entries would
            // otherwise pile up. Their keys lays and layt are known to run_command.
            t->clear_entries();
            t->add_entry(1, "lays", "Save Layout", tool_list_entry, "save");
            t->add_entry(2, "layt", "Load Layout", tool_list_entry, "open");
        }
    });
    // The mark is kept on the toolbar itself. Without it a second show_toolbar would connect
    // tool_clicked again, and one click would run the command twice.
    if (!sm_->property("vyx_connected").toBool()) {
        sm_->setProperty("vyx_connected", true);
        toolbar_offer_customize(*sm_, this, [this] { menu_customize_toolbar(); });
        connect(sm_, &sm_toolbar::tool_clicked, this, [this](sm_tool* tool) {
            try {
                run_command(tool->key());
            } catch (const std::exception& e) {
                report_error("dbadata", e);
            }
        });
    }
    set_buttons();
    set_checked();
    show_expand_buttons();
    doresize();
}

void data_display_window::menu_customize_toolbar() {
    if (toolbar_customize(tb_buttons_, tb_captions_, data_toolbar_default, data_toolbar_id,
                          caption_text_below))
        show_toolbar();
}

// Carries the decisions in cmds_ over to the menus, pop-ups and tools, so set_buttons has to fill
// cmds_ first. Items and tools that are absent are skipped, and a toolbar from which the user
// removed tools needs no special case.
void data_display_window::apply_commands() {
    const data_cmd_state& s = cmds_;
    auto enable = [this](const std::string& name, bool on) {
        if (QAction* a = menu_item(name)) a->setEnabled(on);
    };
    auto show = [this](const std::string& name, bool on) {
        if (QAction* a = menu_item(name)) a->setVisible(on);
    };
    // A value of -1 leaves that side as it is: the call for more changes only whether the tool is
    // shown, the one for refresh only whether it is enabled.
    auto tool = [this](const std::string& key, int enabled, int shown) {
        if (sm_tool* t = sm_->tool(key)) {
            if (enabled >= 0) t->set_enabled(enabled != 0);
            if (shown >= 0) t->set_visible(shown);
        }
    };
    // A command of another subsystem is enabled only when it is installed.
    auto ext_on = [this](const std::string& key, bool on) { return on && has_external(key); };
    const char* row_keys[] = {"rowdisp", "rowupd", "rowdel", "rowdup", "rownew"};
    for (int i = 0; i <= 4; ++i) {
        // Row detail has its own condition, a new row needs add_ok, and the three between need
        // row_ok. With add_ok set and row_ok clear, only i = 4 of the four changing commands is
        // enabled, provided it is installed.
        bool on = i == 0 ? s.row_detail : i == 4 ? s.add_ok : s.row_ok;
        on = ext_on(row_keys[i], on);
        enable("menshowrow" + std::to_string(i), on);
        enable("menrowu" + std::to_string(i), on);
        // Row detail passes -1 and keeps its visibility; the other four are shown or hidden
        // together.
        tool(row_keys[i], on, i == 0 ? -1 : s.row_tools_shown);
        if (i > 0) {
            show("menshowrow" + std::to_string(i), s.row_tools_shown);
            show("menrowu" + std::to_string(i), s.row_tools_shown);
        }
    }
    if (QMenu* m = menus_["menedata"]) m->menuAction()->setVisible(s.edit_data_shown);
    enable("menemode", ext_on("edit", s.edit_mode));
    tool("edit", ext_on("edit", s.edit_mode), -1);
    const std::pair<const char*, const char*> edit_items[] = {{"menpaste", "paste"},
                                                              {"menpastea", "pastenew"},
                                                              {"menerdel", "rowdelete"},
                                                              {"menex", "extedit"}};
    for (const auto& [name, key] : edit_items) enable(name, ext_on(key, s.paste));
    // Setting the key is open exactly when the paste group above is not, provided the command is
    // installed.
    enable("menepk", ext_on("setkey", !s.paste));
    enable("menpk", ext_on("keylist", true));
    enable("menapply", ext_on("apply", s.apply_pending));
    enable("menrempend", ext_on("rempend", s.apply_pending));
    // The edit pop-up has a flag of its own, so its two items can differ from those of the Edit
    // Data menu.
    enable("menapply2", ext_on("apply", s.apply_pending_popup));
    enable("menrempend2", ext_on("rempend", s.apply_pending_popup));
    show("mendelm", upd_mode_);
    for (const char* name :
         {"menhundo0", "menhundo1", "menhcol1", "menhcol2", "mencolh1", "mencolh2"})
        enable(name, s.undo_hide);
    enable("menref0", s.refresh);
    enable("menref1", s.refresh);
    tool("refresh", s.refresh, -1);
    enable("menquery", ext_on("search", s.search));
    enable("menrquery", ext_on("search", s.search));
    tool("search", ext_on("search", s.search), -1);
    enable("mensql", ext_on("sqla", s.edit_sql));
    tool("sqla", ext_on("sqla", s.edit_sql), -1);
    enable("mengui", ext_on("query", s.edit_gui));
    tool("query", ext_on("query", s.edit_gui), -1);
    if (QMenu* m = menus_["mentranst"]) m->menuAction()->setVisible(s.txn_menu);
    enable("mengby", s.group_box);
    tool("groupbar", s.group_box, -1);
    tool("security", s.lock, -1);
    tool("more", -1, s.more_shown);
    tool("closequery", -1, s.more_shown);
    show("mengetmore", s.more_shown);
    show("menqclose", s.more_shown);
    enable("menhide0", s.hide_cols);
    enable("menhide1", s.hide_cols);
    // A pivot keeps its link commands off whatever cmds_ says, since set_buttons may run again
    // after set_pivot and could otherwise switch them on.
    enable("menlinkb", s.link && !pivot_);
    tool("link", s.link && !pivot_, -1);
    enable("menudr", ext_on("udr", s.link));
    tool("pivot", has_external("pivot"), -1);
    enable("mencompa", has_external("compare_window"));
    enable("mencompare", has_external("compare_file"));
}

// Collects the window's state, lets data_commands decide from it and stores the answer in cmds_
// before apply_commands uses it. It must be called after a change to the fields read here, or
// menus and tools keep showing the old state. A failure while applying is only traced, and the
// marks and find buttons are still brought up to date.
void data_display_window::set_buttons() {
    data_cmd_input in;
    in.rows = grid().row_count();
    in.cols = grid().col_count();
    in.dbnum = data_display_window_dbnum;
    in.not_select = query.not_select;
    in.not_editable = query.not_editable;
    in.mult_results = mult_results;
    in.more_rows = more_rows;
    in.upd_mode = upd_mode_;
    in.upd_allowed = upd_allowed;
    in.display_only = display_only;
    in.new_rows_pending = new_rows_pending;
    in.has_sql = !query.sql_text.empty();
    // valid_dbnum comes first because the number is used as an index; without a valid connection
    // txn_mode is false.
    in.txn_mode = valid_dbnum(data_display_window_dbnum) &&
                  conns[static_cast<std::size_t>(data_display_window_dbnum)].txn_mode;
    in.hidden_cols = hidden_cols_count;
    cmds_ = data_commands(in);
    try {
        apply_commands();
    } catch (const std::exception& e) {
        trace_error("set_buttons", e.what());
    }
    set_checked();
    set_find_buttons();
}

// Takes the items' marks from the grid and the window's flags, not from the actions. That matters
// because Qt flips a checkable action by itself on a click, so a command that fails or refuses
// would leave a wrong mark until this runs.
void data_display_window::set_checked() {
    const grid_model& g = grid();
    // Two marks are inverted: row numbers live in column 0 and are on when it is not hidden, and
    // variable height is on when the rows are not uniform.
    const std::pair<const char*, bool> marks[] = {{"menrownumbers", !g.column(0).hidden},
                                                  {"mengby", g.appearance().group_box_visible},
                                                  {"mentwo", g.appearance().two_tone},
                                                  {"menrh", !g.appearance().uniform_row_height},
                                                  {"menlock", locked_},
                                                  {"menemode", upd_mode_}};
    for (const auto& [name, on] : marks)
        if (QAction* a = menu_item(name)) {
            a->setCheckable(true);
            a->setChecked(on);
        }
    const std::pair<const char*, const char*> tools[] = {{"rownum", "menrownumbers"},
                                                         {"groupbar", "mengby"},
                                                         {"twocolor", "mentwo"},
                                                         {"varwidth", "menrh"}};
    // These tools copy the mark of their menu item, so this loop has to follow the one above.
    for (const auto& [key, name] : tools)
        if (sm_tool* t = sm_->tool(key)) t->set_checked(menu_item(name)->isChecked());
    if (sm_tool* t = sm_->tool("edit")) t->set_checked(upd_mode_);
    if (sm_tool* t = sm_->tool("security")) t->set_checked(locked_);
}

void data_display_window::setmode() {
    if (data_display_window_dbnum == 0 || !valid_dbnum(data_display_window_dbnum)) return;
    const bool txn = conns[static_cast<std::size_t>(data_display_window_dbnum)].txn_mode;
    menu_item("mentrans")->setEnabled(!txn);
    menu_item("mentransc")->setEnabled(txn);
    menu_item("mentransr")->setEnabled(txn);
    // Edit mode shows the menu even when no transaction is open, so that Begin Trans can be
    // reached.
    menus_["mentranst"]->menuAction()->setVisible(txn || upd_mode_);
}

// Composes the title in up to three parts. A query_caption of orders with the connection name
// sales gives "Results - orders - sales"; in edit mode the table being edited takes the caption's
// place. A caption of blanks only counts as none.
void data_display_window::set_caption() {
    if (main_window* m = main_mdi()) m->window_connection_changed(this, data_display_window_dbnum);
    // A result of no table (a select of expressions) has no name to show.
    const std::string shown = trim_blanks(query_caption);
    std::string caption = upd_mode_       ? "Editing - " + query.edit_table
                          : shown.empty() ? std::string(unnamed_result)
                                          : "Results - " + shown;
    if (!data_display_window_dbname.empty()) caption += " - " + data_display_window_dbname;
    setWindowTitle(to_q(caption));
    if (main_window* m = main_mdi())
        if (sm_tool* b = m->button_of(this)) {
            b->set_tooltip(caption);
            b->tag = std::to_string(data_display_window_dbnum);
        }
}

// Counts neither the totals row nor the rows not stored: 103 data rows with a totals row and
// not_stored at 2 are shown as 100.
void data_display_window::show_row_count(std::int32_t not_stored) {
    const grid_model& g = grid();
    panels_[3]->setText(
        to_q(plural_text("row", g.data_row_count() - (has_totals_row(g) ? 1 : 0) - not_stored)));
}

// Writes the facts about a result into the panels by fixed index. eventFilter passes the same
// index to panel_clicked, so the numbering must agree in both. The query, the times and the
// connection name have to be set before the call.
void data_display_window::set_info() {
    const grid_model& g = grid();
    panels_[1]->setText(to_q(flatten_text(query.sql_text, 200)));
    panels_[1]->setToolTip(to_q(query.sql_text));
    const std::int32_t rows = g.data_row_count() - (has_totals_row(g) ? 1 : 0);
    panels_[3]->setText(to_q(plural_text("row", rows)));
    panels_[4]->setText(to_q(plural_text("col", g.col_count())));
    panels_[5]->setText(to_q(elap_text + " secs"));
    panels_[6]->setText(to_q(data_display_window_rtime));
    panels_[7]->setText(to_q(data_display_window_dbname));
    data_display_window_sql = query.sql_text;
    set_caption();
}

// Turns the window into the display of a pivot, which cannot be edited and has its SQL text
// cleared. The fields are set first because set_info and set_buttons read them.
void data_display_window::set_pivot() {
    auto guarded = [](const std::function<void()>& f) { run_step("set_pivot", "", f); };
    query.not_editable = true;
    query.sql_text.clear();
    display_only = true;
    pivot_ = true;
    guarded([this] { grid().edit_appearance().group_box_visible = false; });
    set_info();
    set_buttons();
    set_checked();
    elap_text = "0.00";
    // This has to follow set_buttons, which through apply_commands also sets menquery, menlinkb
    // and menudr.
    for (const char* name : {"menpiv", "menquery", "menlinkb", "menudr", "mencalc"})
        guarded([this, name] { menu_item(name)->setEnabled(false); });
    guarded([this] {
        if (sm_tool* t = sm_->tool("link")) t->set_enabled(false);
    });
}

// Gives the note for the present result. The text of the message line is part of the input, so
// rewording a message that begins with "First" changes what is returned here.
std::string data_display_window::open_cursor_msg() const {
    return open_cursor_note(more_rows, msg_status_->text(), fetched_rows);
}

// Turns the lock on or off. Locking leaves an open query alone; unlocking closes it and then
// refreshes the buttons, as there is nothing left for Get More Rows to fetch.
void data_display_window::dolock() {
    locked_ = !locked_;
    // A window that may be reused must not keep a statement open: the next
    // result would leave its handle behind.
    if (!locked_ && more_rows) {
        close_query();
        set_buttons();
    }
    status_bar().set_text(locked_ ? "Window is locked" : "Form is no longer locked");
    set_checked();
}

// Called on each change of the grouping and when the toolbar is shown. Without groups the two menu
// items are disabled, while the tools are hidden, sum included; the Group Calculations item keeps
// its state.
void data_display_window::show_expand_buttons() {
    const bool grouped = !grid().groups().empty();
    for (const char* name : {"menexp0", "menexp1"})
        if (QAction* a = menu_item(name)) a->setEnabled(grouped);
    try {
        for (const char* key : {"collapse", "expand", "sum"})
            toolbar_show_button(*sm_, key, grouped);
    } catch (const std::exception& e) {
        trace_error("show_expand_buttons", e.what());
    }
}

}  // namespace vyx
