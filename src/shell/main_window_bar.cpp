// The window bar of the main window: one button per work window.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "platform/grid_qt_style.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "shell/window_bar_rules.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/shared_menus.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"

namespace vyx {
namespace {

// The handle a button key names (the key without its letter), or 0.
int handle_of_key(const std::string& key) {
    return key.size() > 1 && is_numeric_text(key.substr(1))
               ? static_cast<int>(val_int(key.substr(1)))
               : 0;
}

bool key_is_handle(const std::string& key, int hwnd) {
    return key.size() > 1 && key.substr(1) == std::to_string(hwnd);
}

}  // namespace

void main_window::build_window_bar() {
    tb_->setObjectName("tb");
    tb_->setMovable(false);
    addToolBar(Qt::BottomToolBarArea, tb_);
    connect(tb_, &sm_toolbar::tool_clicked, this, &main_window::buttonclick);
    connect(tb_, &sm_toolbar::dropdown_opening, this, &main_window::tbbd);
    connect(tb_, &sm_toolbar::mouse_pressed, this, &main_window::bar_mouse);
}

int main_window::tb_get_style() const {
    return bar_button_size == 0 ? tool_window_large : tool_window_small;
}

void main_window::tb_set_height() {
    tb_->set_large_pictures(bar_button_size == 0);
    tb_->set_height_twips(bar_button_size == 0 ? 800 : 400);
}

int main_window::add_button(int hwnd, const std::string& icon, const std::string& cap,
                            const std::string& pref, const std::string& ctlafter, QWidget* f) {
    // A window that puts itself on the bar after the general button that
    // its frame got keeps only its own.
    if (sm_tool* general = button_of(f); general && general->key().rfind('W', 0) == 0)
        remove_button(hwnd);
    bar_updating_ = true;
    int position = 0;
    try {
        std::vector<std::string> keys;
        for (int i = 1; i <= tb_->count(); ++i) keys.push_back(tb_->tool(i)->key());
        position = bar_insert_position(keys, pref, ctlafter);
        if (!su().has(icon)) throw std::runtime_error("no picture " + icon);
        const std::string key = pref + std::to_string(hwnd);
        sm_tool* button = tb_->add_tool(position, key, cap, tb_get_style(), icon);
        button->set_tooltip(cap);
        if (pref == "T") button->enable_dropdown();
        set_button_checked(key);
        if (auto* w = dynamic_cast<bar_window*>(f)) w->sbutt = key;
        current_host().pump_events();
        set_caption_length(button);
        tb_->add_tool(position + 1, key + "sep", cap, tool_separator, "");
    } catch (const std::exception& e) {
        trace_error("add_button", e.what());
        bar_updating_ = false;
        return position;
    }
    bar_updating_ = false;
    set_caption(0);
    check_toolbar_size();
    return position;
}

sm_tool* main_window::button_of(const QWidget* f) const {
    const int h = form_handle(f);
    for (int i = 1; h && i <= tb_->count(); ++i)
        if (key_is_handle(tb_->tool(i)->key(), h)) return tb_->tool(i);
    return nullptr;
}

void main_window::set_data_display_window_caption(QWidget* f, const std::string& shortname,
                                                  const std::string& button_caption) {
    if (!is_loaded(f) || form_name(f) != "dbadata") return;
    if (sm_tool* b = button_of(f)) {
        b->set_caption(left_chars(button_caption, static_cast<size_t>(caption_len)));
        b->set_tooltip(shortname);
        set_caption_length(b);
    }
}

void main_window::set_caption_length(sm_tool* item) {
    if (!item) return;
    const QString caption = to_q(item->caption());
    const QFontMetrics fm(tb_->font());
    const int px = fm.horizontalAdvance(caption);
    double natural = natural_button_width(platform::px_to_twips(tb_, px));
    if (const QToolButton* b = item->button()) {
        // The picture, the style's margins and the bold caption of the
        // active window fit as well: with room enough the caption shows whole.
        // The button may still show an older or shortened caption: its
        // picture and margins are what its size hint holds beyond that text.
        QFont bold = b->font();
        bold.setBold(true);
        const int chrome = b->sizeHint().width() - b->fontMetrics().horizontalAdvance(b->text());
        const int hint = chrome + QFontMetrics(bold).horizontalAdvance(caption);
        natural = std::max(natural, static_cast<double>(platform::px_to_twips(tb_, hint)));
    }
    item->value = natural;
    // A caption changed at the same shrink ratio takes its width now.
    if (bar_shrink && !tb_->tag.empty())
        item->set_width(scaled_button_width(natural, std::strtod(tb_->tag.c_str(), nullptr)));
}

void main_window::check_toolbar_size() {
    if (!bar_shrink || !tb_) return;
    // The separators of buttons added just now have their places only once
    // the bar is laid out: until then each measures a new widget's default
    // width, and a dozen of them left the buttons no room at all.
    if (tb_->layout()) tb_->layout()->activate();
    long natural = 0, fixed = 0;
    for (int i = 1; i <= tb_->count(); ++i) {
        sm_tool* t = tb_->tool(i);
        if (t->key() != "x" && t->type() != tool_separator)
            natural = std::lround(natural + t->value.toDouble());
        else if (t->visible())
            fixed = std::lround(fixed + t->width());
    }
    if (tb_->count() == 0 || natural == 0) return;
    const double ratio = bar_shrink_ratio(platform::px_to_twips(this, width()),
                                          static_cast<double>(fixed), static_cast<double>(natural));
    if (ratio_text(ratio) != tb_->tag) change_toolbar_size(ratio);
}

void main_window::change_toolbar_size(double ratio) {
    try {
        tb_->tag = ratio_text(ratio);
        for (int i = 1; i <= tb_->count(); ++i) {
            sm_tool* t = tb_->tool(i);
            if (t->type() == tool_separator || t->key() == "x") continue;
            t->set_width(scaled_button_width(t->value.toDouble(), ratio));
        }
        tb_->update();
    } catch (const std::exception& e) {
        trace_error("change_toolbar_size", e.what());
    }
}

void main_window::setactive(const std::string& butkey) {
    try {
        set_button_checked(butkey);
    } catch (const std::exception& e) {
        report_error("setactive", e);
    }
}

void main_window::set_button_checked(const std::string& butkey) {
    const bool was = bar_updating_;
    bar_updating_ = true;
    for (int i = 1; i <= tb_->count(); ++i) {
        sm_tool* t = tb_->tool(i);
        if (t->type() != tool_separator) t->set_checked(t->key() == butkey);
    }
    bar_updating_ = was;
}

bool main_window::is_form_active(int hwnd) const {
    for (int i = 1; i <= tb_->count(); ++i)
        if (key_is_handle(tb_->tool(i)->key(), hwnd)) return true;
    return false;
}

void main_window::remove_button(int h) {
    try {
        for (int i = 1; h && i <= tb_->count(); ++i) {
            if (!key_is_handle(tb_->tool(i)->key(), h)) continue;
            if (i < tb_->count()) tb_->remove_tool(i + 1);
            tb_->remove_tool(i);
            check_toolbar_size();
            break;
        }
    } catch (const std::exception& e) {
        trace_error("do_unload", e.what());
    }
}

void main_window::do_unload(QWidget* f) {
    remove_button(form_handle(f));
    current_host().pump_events();
    bool any_window = false;
    for (int i = 1; i <= tb_->count(); ++i)
        if (is_window_button(tb_->tool(i)->key(), tb_->tool(i)->type())) any_window = true;
    if (!any_window && close_when_empty && !closing_) {
        // The normal shut-down: settings, positions, the cancel object and
        // the ODBC environment all end as when the user closes the program.
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    set_caption(0);
}

int main_window::get_window_state(const std::string& buttonkey) const {
    QWidget* f = form_by_handle(handle_of_key(buttonkey));
    if (!f) return 0;
    QWidget* frame = form_frame(f);
    if (frame->isMinimized()) return 1;
    if (frame->isMaximized()) return 2;
    return 0;
}

void main_window::set_form_focus(int form_hwnd) {
    try {
        QWidget* f = form_by_handle(form_hwnd);
        if (!f) return;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget())) {
            if (sub->isMinimized()) sub->showNormal();
            mdi_->setActiveSubWindow(sub);
        } else {
            if (f->isMinimized()) f->showNormal();
            f->raise();
            f->activateWindow();
        }
        f->setFocus();
    } catch (const std::exception& e) {
        trace_error("set_form_focus", e.what());
    }
}

void main_window::build_window_list(sm_tool* item) {
    std::vector<bar_tool_view> tools;
    for (int i = 1; i <= tb_->count(); ++i) {
        sm_tool* t = tb_->tool(i);
        tools.push_back({t->key(), t->type(), t->tag, t->tooltip(), t->picture(), t->checked()});
    }
    const std::string explorer_tag = item->key() == "x" ? std::string() : item->tag;
    const std::vector<list_entry> entries = item->key() == "x"
                                                ? vyx::build_window_list(tools)
                                                : build_explorer_list(tools, explorer_tag);
    item->clear_entries();
    for (const list_entry& e : entries) {
        if (e.separator) {
            item->add_entry(0, e.key, "", tool_separator, "");
            continue;
        }
        sm_tool* entry = item->add_entry(0, e.key, e.caption, tool_list_entry, e.picture);
        if (entry) entry->set_emphasised(e.emphasised);
    }
}

void main_window::set_windowlist_icon() {
    if (QAction* a = bar_menu_item("menwin")) a->setChecked(show_winlist_button);
    if (sm_tool* x = tb_->tool("x")) x->set_visible(show_winlist_button ? 1 : 0);
}

void main_window::save_main_window_options() {
    Save_Setting(app_name, "Options", "Main", encode_main_value());
}

void main_window::buttonclick(sm_tool* tool) {
    if (bar_updating_ || !tool) return;
    try {
        if (!tool->parent_tool()) tool->set_checked(true);
        std::string key = tool->key();
        if (key.compare(0, 1, "x") == 0) key.erase(0, 1);
        if (key.empty()) return;
        bar_updating_ = true;
        for (int i = 1; i <= tb_->count(); ++i) {
            sm_tool* t = tb_->tool(i);
            if (t->key() != key && t->type() != tool_separator) t->set_checked(false);
        }
        bar_updating_ = false;
        tb_->update();
        set_form_focus(handle_of_key(key));
    } catch (const std::exception& e) {
        bar_updating_ = false;
        report_error("dbamdi_buttonclick", e);
    }
}

void main_window::tbbd(sm_tool* tool) {
    try {
        if (!tool) return;
        if (tool->key() == "x" || tool->key().compare(0, 1, "T") == 0) build_window_list(tool);
    } catch (const std::exception& e) {
        report_error("tbbd", e);
    }
}

void main_window::on_subwindow_activated(QMdiSubWindow* sub) {
    // Null also while another top-level window is active: the last active
    // window keeps its menus on the bar.
    QMdiSubWindow* current = sub ? sub : mdi_->currentSubWindow();
    if (menus_) menus_->show_menus_of(current ? current->widget() : nullptr);
    hook_window_menus();
    if (!sub || bar_updating_) return;
    // A message the program said for one window (a note on a result,
    // say) follows it to the windows opened from it, and is not left under
    // any other.
    if (status_said_ && sub != status_window_) {
        const auto from = opened_from_.find(sub);
        if (from != opened_from_.end() && from->second && from->second == status_window_) {
            status_window_ = sub;
        } else {
            statusBar()->clearMessage();
            status_said_ = false;
        }
    }
    auto* w = dynamic_cast<bar_window*>(sub->widget());
    const sm_tool* b = w && !w->sbutt.empty() ? tb_->tool(w->sbutt) : button_of(sub->widget());
    if (!b) return;
    setactive(b->key());
    set_caption(b && is_numeric_text(b->tag) ? static_cast<int>(val_int(b->tag)) : 0);
}

}  // namespace vyx
