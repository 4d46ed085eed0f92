// Finding and reusing the work windows, and the main window's caption.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <map>
#include <memory>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/options.h"
#include "core/pick_values.h"
#include "core/utf8.h"
#include "odbc/odbc_state.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "shell/window_bar_rules.h"
#include "window_kit/find_form.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/shared_menus.h"
#include "window_kit/sm_toolbar.h"

namespace vyx {
namespace {

// A loaded SQL or Query Builder window to reuse: the last one of the name
// (returned at once when it has no linked Data Display window or the link
// option is off), or null.
QWidget* reusable_editor_form(const std::string& name,
                              const std::function<QWidget*(QWidget*)>& linked_data) {
    // The loop leaves early at the first window that is free to take. If every match has a linked
    // window, it ends with the last match, so a caller gets a busy window back and has to test the
    // link again, as getsqlform and getguiform do.
    QWidget* result = nullptr;
    for (QWidget* f : loaded_forms()) {
        if (form_name(f) != name) continue;
        result = f;
        if (!link_sql_data || !linked_data(f)) return f;
    }
    return result;
}

}  // namespace

// An empty result has several causes: no picker is registered, the form made is not a picker, or
// the user chose nothing. The caller tells the first from the others by `installed`, which is set
// before anything can fail and may be null.
std::optional<pick_answer> run_object_picker(const pick_request& request, bool* installed) {
    form_factory make = get_form_factory("dbanewtab");
    if (installed) *installed = static_cast<bool>(make);
    if (!make) return std::nullopt;
    // The picker window lives only for this call. The answer is held by value, so it outlives the
    // window.
    std::unique_ptr<QWidget> window(make());
    auto* picker = dynamic_cast<picker_form_state*>(window.get());
    if (!picker) return std::nullopt;
    std::optional<pick_answer> answer = picker->show_modal(request);
    // An answer that has neither a name nor a list counts as no answer, so callers need not test
    // for that case.
    if (answer && answer->name.empty() && answer->list.empty()) return std::nullopt;
    return answer;
}

QMdiSubWindow* main_window::add_child(QWidget* form) {
    // The active window is the one the user opened this one from.
    QPointer<QMdiSubWindow> opener = mdi_->currentSubWindow();
    // The opener has to be read before this call, since adding a window can change which one is
    // current. It is held in a QPointer, which turns null if the opener is closed first.
    QMdiSubWindow* sub = mdi_->addSubWindow(form);
    opened_from_[sub] = opener;
    if (query_running) opened_by_run_.insert(sub);
    // By the time this runs the window is being destroyed, so `sub` serves only as a key and is
    // not dereferenced. Without the clean-up, a later window allocated at the same address would
    // inherit the old entries.
    connect(sub, &QObject::destroyed, this, [this, sub] {
        opened_from_.erase(sub);
        opened_by_run_.erase(sub);
    });
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(form->windowIcon());
    menus_->adopt(form);
    watch_child(form, sub);
    return sub;
}

// Reuses the first Data Display window that is free, or makes one. A window is passed over while
// it is in update mode, locked or has its row window open, and, with the link option on, while it
// belongs to an SQL or Query Builder window. An error is reported, not thrown on: a missing
// factory gives null, but a failure after the window was made or found still returns that window.
QWidget* main_window::getform(bool getnew, const std::string& shortname,
                              const std::string& /*longname*/, const std::string& button_caption) {
    QWidget* result = nullptr;
    try {
        sm_tool* button = nullptr;
        if (!getnew) {
            for (QWidget* f : loaded_forms()) {
                if (form_name(f) != "dbadata") continue;
                auto* d = dynamic_cast<data_form_state*>(f);
                if (!d || d->upd_mode() || d->data_display_window_locked() ||
                    d->dbarow_window_open())
                    continue;
                if (link_sql_data && (d->data_display_window_sql_window() ||
                                      d->data_display_window_query_builder_window()))
                    continue;
                result = f;
                break;
            }
            if (result) {
                button = button_of(result);
                // A reused window that has no button on the bar is returned as it is, since the
                // rest of the method only labels the button.
                if (!button) return result;
            }
        }
        if (!result) {
            form_factory make = get_form_factory("dbadata");
            if (!make) throw std::runtime_error("no Data Display window is available");
            result = make();
            if (!result) return nullptr;
            add_button(form_handle(result), "table", "Query", "Q", "", result);
            button = button_of(result);
        }
        if (button) {
            button->set_caption(left_chars(button_caption, static_cast<size_t>(caption_len)));
            button->set_tooltip(shortname);
            set_caption_length(button);
            check_toolbar_size();
        }
    } catch (const std::exception& e) {
        report_error("getform", e);
    }
    return result;
}

// With cancreatenew false this is only a lookup: it may return null, or a window that already has
// a linked Data Display window. With it true, such a linked window is left alone and a new one is
// made.
QWidget* main_window::getsqlform(bool getnew, bool cancreatenew) {
    QWidget* result = nullptr;
    if (!getnew && !new_sql_window)
        result = reusable_editor_form("dbasql", [](QWidget* f) -> QWidget* {
            auto* s = dynamic_cast<sql_form_state*>(f);
            return s ? s->sql_window_data_display_window() : nullptr;
        });
    if (!cancreatenew) return result;
    if (result && (!link_sql_data ||
                   !dynamic_cast<sql_form_state*>(result)->sql_window_data_display_window()))
        return result;
    int number = 0;
    // The new window gets the highest number in use plus one. With windows 1 and 3 open it becomes
    // 4, so the gap at 2 is not filled; with none open it becomes 1.
    for (QWidget* f : loaded_forms())
        if (auto* s = dynamic_cast<sql_form_state*>(f); s && form_name(f) == "dbasql")
            number = std::max(number, s->sql_window_num);
    form_factory make = get_form_factory("dbasql");
    if (!make) return nullptr;
    QWidget* fresh = make();
    if (auto* s = dynamic_cast<sql_form_state*>(fresh)) s->sql_window_num = number + 1;
    return fresh;
}

QWidget* main_window::getguiform(bool getnew, bool cancreatenew) {
    QWidget* result = nullptr;
    if (!getnew && !new_qb_window)
        result = reusable_editor_form("dbagui", [](QWidget* f) -> QWidget* {
            auto* g = dynamic_cast<gui_form_state*>(f);
            return g ? g->data_display_window_form() : nullptr;
        });
    // A query the user built and has not saved is not replaced: the new one
    // gets a window of its own.
    if (auto* g = dynamic_cast<gui_form_state*>(result); g && g->holds_unsaved_query())
        result = nullptr;
    // As in getsqlform, a pure lookup ends here. It gives null when the candidate was dropped for
    // its unsaved query.
    if (!cancreatenew) return result;
    if (result &&
        (!link_sql_data || !dynamic_cast<gui_form_state*>(result)->data_display_window_form()))
        return result;
    form_factory make = get_form_factory("dbagui");
    return make ? make() : nullptr;
}

QWidget* main_window::getform_with_name(const std::string& name) {
    return first_form(name);
}

void main_window::closefindform() {
    if (QWidget* f = first_form("dbafind")) unload_form(f);
}

std::string main_window::get_admin_windows() {
    std::string out;
    for (QWidget* f : loaded_forms()) {
        // A name shorter than three characters simply fails to match, so no length test is needed.
        if (form_name(f).compare(0, 3, "adm") != 0) continue;
        if (!out.empty()) out += "\r\n";
        out += from_q(f->windowTitle());
    }
    return out;
}

void main_window::show_status(const std::string& text) {
    status_window_ = mdi_->currentSubWindow();
    status_said_ = true;
    statusBar()->showMessage(to_q(text));
}

// The remembered number and the title follow different rules. caption_dbnum_, which the New SQL
// Window item passes on, falls back to 0 unless the connection is in use, while the title needs
// only a valid number other than 0 with a connection name. An empty window bar overrides both
// names with the welcome text.
void main_window::set_caption(int dbnum) {
    caption_dbnum_ = valid_dbnum(dbnum) && conn_in_use(dbnum) ? dbnum : 0;
    if (tb_->count() == 0)
        setWindowTitle(to_q("Welcome to " + get_version_text()));
    else if (dbnum != 0 && valid_dbnum(dbnum) &&
             !conns[static_cast<size_t>(dbnum)].conn_name.empty())
        setWindowTitle(to_q(conns[static_cast<size_t>(dbnum)].conn_name));
    else
        setWindowTitle("VYX");
}

// A window that names its own button in sbutt is looked up by that key, any other through
// button_of. Without a button the number is 0, which leads set_caption to one of the general
// titles.
void main_window::caption_from_front_window() {
    const QMdiSubWindow* front = mdi_->currentSubWindow();
    QWidget* form = front ? front->widget() : nullptr;
    const auto* w = dynamic_cast<bar_window*>(form);
    const sm_tool* b = w && !w->sbutt.empty() ? tb_->tool(w->sbutt) : button_of(form);
    set_caption(b ? tag_number(b->tag) : 0);
}

void main_window::set_dbexplorer_font() {
    for (QWidget* f : loaded_forms()) {
        if (form_name(f) != "dbatab") continue;
        // The try sits inside the loop so that one window failing to change its font does not keep
        // the rest from changing theirs.
        try {
            if (auto* e = dynamic_cast<explorer_form_state*>(f)) e->setfont();
        } catch (const std::exception& e) {
            trace_error("set_dbexplorer_font", e.what());
        }
    }
}

// Keeps one output window for each connection number: a loaded one with this number is brought
// forward, otherwise a new one is made and given the number before it is shown.
void main_window::show_oracle_dbms(int dbnum) {
    try {
        QWidget* window = nullptr;
        for (QWidget* f : loaded_forms())
            if (auto* o = dynamic_cast<oraout_form_state*>(f);
                o && form_name(f) == "dbaoraout" && o->dbnum() == dbnum)
                window = f;
        if (!window) {
            form_factory make = get_form_factory("dbaoraout");
            if (!make) return;
            window = make();
            if (auto* o = dynamic_cast<oraout_form_state*>(window)) o->setvars(dbnum);
        }
        if (!window) return;
        show_form_in_front(window);
    } catch (const std::exception& e) {
        report_error("show_oracle_dbms", e);
    }
}

// Returns null when there is no find form to make or the form is of another type, and in that case
// shows nothing.
find_form_state* open_find_dialog() {
    QWidget* form = first_form("dbafind");
    if (!form)
        if (form_factory make = get_form_factory("dbafind")) form = make();
    auto* dialog = dynamic_cast<find_form_state*>(form);
    if (dialog) {
        show_form_in_front(form);
    }
    return dialog;
}

}  // namespace vyx
