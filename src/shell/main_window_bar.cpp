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

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "odbc/odbc_state.h"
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
#include "window_kit/window_helpers.h"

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
    tb_->set_owner_fits_captions(true);
    addToolBar(Qt::BottomToolBarArea, tb_);
    // A window that renames its button directly has it fitted too.
    connect(tb_, &sm_toolbar::caption_changed, this, &main_window::fit_window_bar_later);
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
    caption_from_front_window();
    check_toolbar_size();
    // Once the window has given its button its connection.
    fit_window_bar_later();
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

namespace {

// A window button as the bar is fitted: its tool, its window's handle, its
// label, the room it asks for and the text room it got.
struct window_bar_button {
    sm_tool* tool = nullptr;
    int handle = 0;
    button_label label;
    button_room room;
    int text_room = 0;
};

std::vector<window_bar_button> window_bar_buttons(const sm_toolbar* bar) {
    std::vector<window_bar_button> buttons;
    for (int i = 1; i <= bar->count(); ++i) {
        sm_tool* t = bar->tool(i);
        QToolButton* b = t->button();
        if (!b || !is_window_button(t->key(), t->type())) continue;
        window_bar_button w;
        w.tool = t;
        w.handle = handle_of_key(t->key());
        buttons.push_back(w);
    }
    // Told apart in the order the windows were opened: the first of one
    // title keeps it plain.
    std::vector<window_bar_button> opened = buttons;
    std::stable_sort(
        opened.begin(), opened.end(),
        [](const window_bar_button& a, const window_bar_button& b) { return a.handle < b.handle; });
    std::vector<button_title> titles;
    for (const window_bar_button& w : opened) {
        titles.push_back({w.tool->caption(), conn_name_of(tag_number(w.tool->tag))});
    }
    const std::vector<button_label> labels = label_buttons(titles);
    for (window_bar_button& w : buttons) {
        for (size_t k = 0; k < opened.size(); ++k)
            if (opened[k].tool == w.tool) w.label = labels[k];
        const QToolButton* b = w.tool->button();
        const QFontMetrics fm(b->font());
        QString now = b->text();
        now.replace("&&", "&");
        w.room.chrome = b->sizeHint().width() - fm.horizontalAdvance(now);
        w.room.text = fm.horizontalAdvance(to_q(w.label.whole()));
        // However crowded the bar, a few letters stay around the ellipsis,
        // with the number that tells the window from another of its title.
        const int least = fm.horizontalAdvance(QChar(0x2026)) + 3 * fm.averageCharWidth() +
                          fm.horizontalAdvance(to_q(w.label.suffix));
        w.room.least_text = std::min(w.room.text, least);
    }
    return buttons;
}

// The least width of a window button in twips: 600, and never less than
// its frame and its least text (600 twips are less than the frame of a
// button with a picture, or with a picture and a drop-down arrow).
double least_button_width(const sm_toolbar* bar, const button_room& room) {
    return std::max(600.0,
                    static_cast<double>(platform::px_to_twips(bar, room.chrome + room.least_text)));
}

// Text cut to room pixels keeping as much of its start and of its end,
// letter by letter in turn, as fits around an ellipsis.
QString keep_both_ends(const QString& text, const QFontMetrics& fm, int room) {
    if (fm.horizontalAdvance(text) <= room) return text;
    const QString ellipsis(QChar(0x2026));
    const int rest = room - fm.horizontalAdvance(ellipsis);
    qsizetype n = 0, m = 0;
    for (bool grew = true; grew;) {
        grew = false;
        if (n + m < text.size() &&
            fm.horizontalAdvance(text.left(n + 1)) + fm.horizontalAdvance(text.right(m)) <= rest) {
            ++n;
            grew = true;
        }
        if (n + m < text.size() &&
            fm.horizontalAdvance(text.left(n)) + fm.horizontalAdvance(text.right(m + 1)) <= rest) {
            ++m;
            grew = true;
        }
    }
    return text.left(n) + ellipsis + text.right(m);
}

// A button's label cut to room pixels, in one of three forms, each keeping
// the number whole: 0 the end of the text, 1 the start of the connection
// with the end of the object (a label that names its connection takes this
// form from the first), 2 the start and the end of the text from the word
// where it parts from the labels it would read alike with (skip letters:
// their common start).
QString cut_label(const button_label& l, const QFontMetrics& fm, int room, int form,
                  qsizetype skip = 0) {
    const QString whole = to_q(l.whole());
    if (fm.horizontalAdvance(whole) <= room) return whole;
    const QString ellipsis(QChar(0x2026));
    const QString suffix = to_q(l.suffix);
    const QString text = to_q(l.text());
    const int avail = room - fm.horizontalAdvance(suffix);
    QString cut;
    if (form <= 1 && !l.head.empty()) {
        // A third of the room for the connection, but its first letter
        // always; the rest for the object.
        const QString head = to_q(l.head), body = to_q(l.body);
        const int rest = avail - fm.horizontalAdvance(ellipsis);
        qsizetype n = head.size();
        while (n > 1 && fm.horizontalAdvance(head.left(n)) > rest / 3) --n;
        const int body_room = rest - fm.horizontalAdvance(head.left(n));
        qsizetype m = body.size();
        while (m > 0 && fm.horizontalAdvance(body.right(m)) > body_room) --m;
        // What the object leaves goes back to the connection.
        while (n < head.size() &&
               fm.horizontalAdvance(head.left(n + 1)) + fm.horizontalAdvance(body.right(m)) <= rest)
            ++n;
        cut = head.left(n) + ellipsis + body.right(m);
    } else if (form == 2 && skip > 0) {
        // The start all of them share goes without an ellipsis of its own:
        // the tooltip says it.
        cut = keep_both_ends(text.mid(skip), fm, avail);
    } else {
        cut = fm.elidedText(text, Qt::ElideLeft, std::max(avail, 0));
    }
    // An empty text would show nothing of the window: the ellipsis stays.
    if (cut.isEmpty()) cut = ellipsis;
    return cut + suffix;
}

// The letters the text of label i (without its number) shares at its start
// with the texts of the labels it reads alike with.
qsizetype common_start(const std::vector<window_bar_button>& buttons,
                       const std::vector<QString>& shown, size_t i) {
    const auto text = [&](size_t k) { return to_q(buttons[k].label.text()); };
    const QString mine = text(i);
    qsizetype common = -1;
    for (size_t j = 0; j < buttons.size(); ++j) {
        if (j == i || shown[j] != shown[i]) continue;
        const QString other = text(j);
        qsizetype n = 0;
        while (n < mine.size() && n < other.size() && mine[n] == other[n]) ++n;
        common = common < 0 ? n : std::min(common, n);
    }
    // From the start of the word where they part.
    qsizetype at = std::max<qsizetype>(common, 0);
    while (at > 0 && mine[at - 1] != ' ') --at;
    return at;
}

void show_window_bar_texts(const std::vector<window_bar_button>& buttons) {
    std::vector<int> form(buttons.size(), 0);
    std::vector<qsizetype> skip(buttons.size(), 0);
    std::vector<QString> shown(buttons.size());
    const auto cut = [&](size_t i) {
        const QFontMetrics fm(buttons[i].tool->button()->font());
        shown[i] = cut_label(buttons[i].label, fm, buttons[i].text_room, form[i], skip[i]);
    };
    for (size_t i = 0; i < buttons.size(); ++i) cut(i);
    // Buttons of different labels that read alike once cut take the next
    // form, until they differ or no form is left.
    for (int next = 1; next <= 2; ++next) {
        std::vector<size_t> alike;
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = 0; j < buttons.size(); ++j)
                if (i != j && shown[i] == shown[j] &&
                    buttons[i].label.whole() != buttons[j].label.whole()) {
                    alike.push_back(i);
                    break;
                }
        if (alike.empty()) break;
        if (next == 2)
            for (size_t i : alike) skip[i] = common_start(buttons, shown, i);
        for (size_t i : alike) {
            form[i] = next;
            cut(i);
        }
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        // A '&' in a title shows as itself, not as a key letter.
        QString text = shown[i];
        buttons[i].tool->show_text(text.replace('&', "&&"));
    }
}

}  // namespace

void main_window::set_caption_length(sm_tool* item) {
    if (item) fit_window_bar(false);
}

void main_window::check_toolbar_size() {
    fit_window_bar(true);
}

void main_window::fit_window_bar_later() {
    if (bar_fit_pending_) return;
    bar_fit_pending_ = true;
    QTimer::singleShot(0, this, [this] {
        bar_fit_pending_ = false;
        fit_window_bar(true);
    });
}

void main_window::fit_window_bar(bool refit) {
    if (!tb_) return;
    try {
        // The separators of buttons added just now have their places only
        // once the bar is laid out.
        if (tb_->layout()) tb_->layout()->activate();
        std::vector<window_bar_button> buttons = window_bar_buttons(tb_);
        // Each button's natural width, from the text it shows: 1.1 times
        // the text's width plus 400 twips, and never less than the button
        // needs to show its text whole (its picture, margins and drop-down
        // arrow take more than 400 twips beside a short text). A button
        // whose text changed takes its width at the bar's ratio at once:
        // kept at the width of its old text, it would cut the new one where
        // the bar has room.
        const bool scaled = !tb_->tag.empty();
        const double ratio_now = scaled ? std::strtod(tb_->tag.c_str(), nullptr) : 1;
        for (const window_bar_button& b : buttons) {
            const double natural = std::max(
                natural_button_width(platform::px_to_twips(tb_, b.room.text)),
                static_cast<double>(platform::px_to_twips(tb_, b.room.chrome + b.room.text)));
            const bool changed = !b.tool->value.isValid() || b.tool->value.toDouble() != natural;
            b.tool->value = natural;
            if (changed && scaled)
                b.tool->set_width(
                    scaled_button_width(natural, ratio_now, least_button_width(tb_, b.room)));
        }
        if (refit && bar_shrink) {
            // The natural widths of the window buttons, and the widths of
            // the tools that keep theirs (the window-list button and the
            // separators), against the main window's width.
            std::vector<double> natural, least;
            for (const window_bar_button& b : buttons) {
                natural.push_back(b.tool->value.toDouble());
                least.push_back(least_button_width(tb_, b.room));
            }
            if (!buttons.empty()) {
                const double ratio = bar_shrink_ratio(platform::px_to_twips(this, width()),
                                                      bar_fixed_width(), natural, least);
                if (ratio_text(ratio) != tb_->tag) change_toolbar_size(ratio);
            }
        }
        // Each button shows as much of its text as its width holds.
        for (window_bar_button& b : buttons) {
            const QToolButton* button = b.tool->button();
            b.text_room = button->maximumWidth() >= QWIDGETSIZE_MAX
                              ? b.room.text
                              : button->maximumWidth() - b.room.chrome;
        }
        show_window_bar_texts(buttons);
        tb_->update();
    } catch (const std::exception& e) {
        trace_error("check_toolbar_size", e.what());
    }
}

double main_window::bar_fixed_width() const {
    long fixed = 0;
    int shown = 0;
    for (int i = 1; i <= tb_->count(); ++i) {
        sm_tool* t = tb_->tool(i);
        if (!t->visible()) continue;
        ++shown;
        if (!is_window_button(t->key(), t->type())) fixed += t->width();
    }
    // The bar's frame and margins and the spaces between its tools: left
    // out, they pushed the last buttons of a crowded bar behind its
    // extension arrow.
    const QMargins frame = tb_->contentsMargins();
    int own = frame.left() + frame.right();
    if (const QLayout* l = tb_->layout()) {
        const QMargins inner = l->contentsMargins();
        own += inner.left() + inner.right() + std::max(l->spacing(), 0) * std::max(shown - 1, 0);
    }
    return static_cast<double>(fixed + platform::px_to_twips(tb_, own));
}

void main_window::change_toolbar_size(double ratio) {
    try {
        tb_->tag = ratio_text(ratio);
        for (const window_bar_button& b : window_bar_buttons(tb_))
            b.tool->set_width(scaled_button_width(b.tool->value.toDouble(), ratio,
                                                  least_button_width(tb_, b.room)));
        if (tb_->layout()) tb_->layout()->activate();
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

void main_window::window_connection_changed(QWidget* form, int dbnum) {
    if (sm_tool* b = button_of(form)) {
        b->tag = std::to_string(dbnum);
        fit_window_bar_later();
    }
    // A window behind leaves the title to the one in front.
    const QMdiSubWindow* front = mdi_->currentSubWindow();
    if (front && front->widget() == form) set_caption(dbnum);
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
    caption_from_front_window();
}

void main_window::connection_closing(int dbnum) {
    for (QWidget* f : loaded_forms())
        if (auto* w = dynamic_cast<connection_watcher*>(f)) w->connection_closing(dbnum);
}

void main_window::connection_closed(int dbnum, const std::string& name) {
    const std::string tag = std::to_string(dbnum);
    for (QWidget* f : loaded_forms()) {
        if (auto* w = dynamic_cast<connection_watcher*>(f)) w->connection_closed(dbnum);
        // The window's button follows the connection it holds now, and a
        // window that was on the closed one (its button says so, or it has
        // none to say) no longer names it.
        sm_tool* b = button_of(f);
        if (b && !b->tag.empty() && b->tag != tag) continue;
        f->setWindowTitle(to_q(title_without_connection(from_q(f->windowTitle()), name)));
        if (!b) continue;
        // On no connection now, whatever connection signs on under the number.
        if (b->tag == tag) b->tag.clear();
        tag_with_connection(f, b);
        b->set_caption(title_without_connection(b->caption(), name));
        b->set_tooltip(title_without_connection(b->tooltip(), name));
    }
    caption_from_front_window();
    refresh_connection_status();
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
        // The keys go to the control the window has its focus in (the one
        // it chose when it opened, or the one the user left), not to the
        // window itself, from where Tab went to the window's first
        // control whatever that was.
        QWidget* inner = f->focusWidget();
        if (inner && inner != f && inner->isVisible() && inner->isEnabled())
            inner->setFocus();
        else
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
    if (!sub) return;
    // A message the program said for one window (a note on a result,
    // say) follows it to the window its running statement opened, or shows
    // the result in, and is not left under any other: a window the user
    // opens later from it, or turns to, has its own status.
    if (status_said_ && sub != status_window_) {
        const auto from = opened_from_.find(sub);
        if (from != opened_from_.end() && from->second && from->second == status_window_ &&
            (opened_by_run_.count(sub) > 0 || query_running)) {
            status_window_ = sub;
        } else {
            statusBar()->clearMessage();
            status_said_ = false;
        }
    }
    opened_by_run_.erase(sub);
    if (bar_updating_) return;
    auto* w = dynamic_cast<bar_window*>(sub->widget());
    const sm_tool* b = w && !w->sbutt.empty() ? tb_->tool(w->sbutt) : button_of(sub->widget());
    if (b) {
        setactive(b->key());
        // The window may have changed its connection meanwhile.
        fit_window_bar_later();
    }
    caption_from_front_window();
}

}  // namespace vyx
