/*
 * Builds toolbars from button lists and changes single tools afterwards. setup_toolbar_sm parses
 * the list and hands each placed entry to button_setup_sm, which takes its texts from toolbar_info
 * and its type from tool_type_code. The other functions work on an existing toolbar: they show or
 * hide a button, set a picture, run the customize dialog, or attach a pop-up or drop-down menu.
 */
#include "window_kit/toolbar_setup.h"

#include <QAction>
#include <QMenu>
#include <exception>

#include "core/errors.h"
#include "core/state.h"
#include "platform/grid_qt_style.h"
#include "platform/qt_text.h"
#include "window_kit/customize_toolbar_dialog.h"
#include "window_kit/image_store.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"

namespace vyx {

void setup_toolbar_sm(sm_toolbar& tb, const std::string& toolbar_id, const std::string& list,
                      std::int16_t caption_mode) {
    try {
        tb.clear_tools();
        int position = 0;
        for (const std::string& entry : split_button_list(list)) {
            const toolbar_item item = toolbar_parse_item(entry);
            if (!item.add) continue;
            // Positions start at 1 and count placed entries only, so an entry that is not added
            // leaves no gap.
            button_setup_sm(tb, toolbar_id, ++position, item.key, item.kind, caption_mode,
                            item.visible);
        }
        tb.set_height_twips(caption_mode == caption_text_below ? 700 : 400);
    } catch (const std::exception& e) {
        report_error("setup_toolbar_sm", e);
    }
}

// An existing tool keeps its position, type and picture, so a new caption mode takes full effect
// only after a rebuild through setup_toolbar_sm.
void button_setup_sm(sm_toolbar& tb, const std::string& toolbar_id, int position,
                     const std::string& key, const std::string& kind, std::int16_t caption_mode,
                     bool visible) {
    // Declared outside the try block so that the handler can still log it.
    std::string caption;
    try {
        const int type = tool_type_code(kind, caption_mode);
        if (key.empty()) {
            tb.add_tool(position, "", "", type, "");
            return;
        }
        std::string tooltip;
        toolbar_info(toolbar_id, key, tooltip, caption);
        std::string picture = key;
        if (caption_mode == caption_images_only) caption.clear();
        // Text-only toolbars and kind "c" tools get no picture; the others use the key as the
        // picture name.
        if (caption_mode == caption_text_only || kind == "c") picture.clear();
        sm_tool* t = tb.tool(key);
        if (!t) t = tb.add_tool(position, key, "", type, picture);
        t->value = QString::fromStdString(key);
        t->set_caption(caption);
        t->set_visible(visible ? 1 : 0);
        t->set_tooltip(tooltip);
    } catch (const std::exception& e) {
        // Caught per button, so setup_toolbar_sm carries on with the next entry.
        if (debug_on) write_debug("button_setup_sm", key, caption, e.what());
    }
}

void toolbar_show_button(sm_toolbar& tb, const std::string& key, bool visible) {
    sm_tool* t = tb.tool(key);
    if (!t) return;
    t->set_visible(visible ? 1 : 0);
    // The separator follows its button, so hiding the button does not leave a stray divider. A
    // separator before the button is not touched.
    if (sm_tool* next = tb.tool(tb.position_of(t) + 1); next && next->type() == tool_separator)
        next->set_visible(visible ? 1 : 0);
}

void toolbar_set_image(sm_tool& tool, const std::string& key) {
    tool.set_picture(su().has(key) ? key : "");
}

// The dialog is one shared instance, so each field is set before it opens; otherwise values from
// an earlier toolbar would remain. The toolbar itself is not rebuilt here.
bool toolbar_customize(std::string& list, std::int16_t& caption_mode,
                       const std::string& default_list, const std::string& toolbar_id,
                       std::int16_t default_caption_mode) {
    customize_toolbar_dialog& dlg = customize_toolbar_dialog::instance();
    dlg.toollist = list;
    dlg.ShowCaptions = caption_mode;
    dlg.default_toollist = default_list;
    dlg.default_showcaption = default_caption_mode;
    dlg.toolbar_id = toolbar_id;
    dlg.changed_style_option = false;
    dlg.show_modal();
    // A changed style option counts even when list and mode are the same.
    if (dlg.toollist == list && dlg.ShowCaptions == caption_mode && !dlg.changed_style_option)
        return false;
    list = dlg.toollist;
    caption_mode = dlg.ShowCaptions;
    return true;
}

void toolbar_offer_customize(sm_toolbar& tb, QWidget* owner, std::function<void()> customize) {
    // With owner as context the connection ends when the owner is destroyed. customize is captured
    // by value because the press comes long after this call returns.
    QObject::connect(&tb, &sm_toolbar::mouse_pressed, owner,
                     [&tb, owner, customize](int button, int, int x, int y) {
                         if (button != 2) return;
                         auto* menu = new QMenu(QObject::tr("&Toolbar"), owner);
                         // popup returns at once, so the menu lives on the heap and deletes itself
                         // on closing; otherwise each press would leave one more with the owner.
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         menu->addAction(QObject::tr("&Customize"), owner, customize);
                         // The press is reported in twips.
                         menu->popup(tb.mapToGlobal(
                             QPoint(platform::twips_to_px(&tb, x), platform::twips_to_px(&tb, y))));
                     });
}

// The entries are a snapshot, so call this again after the menu changes.
void toolbar_dropdown_from_menu(sm_tool& tool, QMenu& menu) {
    tool.enable_dropdown();
    tool.clear_entries();
    // The menu sets its ticks as it opens: let it do so for the copy.
    emit menu.aboutToShow();
    int position = 0;
    for (QAction* item : menu.actions()) {
        // Hidden items and submenus are left out and use up no position.
        if (!item->isVisible() || item->menu()) continue;
        ++position;
        if (item->isSeparator()) {
            tool.add_entry(position, "", "", tool_separator, "");
            continue;
        }
        sm_tool* entry =
            tool.add_entry(position, "dropdown", from_q(item->text()), tool_list_entry, "");
        if (!entry) return;
        entry->action()->setIcon(item->icon());
        entry->set_enabled(item->isEnabled());
        if (item->isCheckable()) entry->set_checked(item->isChecked());
        // The entry triggers the menu's own action, so its handlers run as if chosen there. With
        // item as context, the captured pointer is not used after the item is gone.
        QObject::connect(entry->action(), &QAction::triggered, item, [item] { item->trigger(); });
    }
}

}  // namespace vyx
