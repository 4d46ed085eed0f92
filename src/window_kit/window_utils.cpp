/*
 * Carries text between the program's windows and the clipboard, the common viewer, the browser and
 * the print window. Two installed functions, the copy options dialog and the viewer, sit in static
 * slots; while a slot is empty, a plain copy or a plain text window does the work. A file to show
 * passes through the same path as a text: its line ends are evened out, a request is filled and
 * the viewer in the slot gets it. Clipboard and viewer exceptions stop here, as a message or a
 * trace entry.
 */
#include "window_kit/window_utils.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/clipboard.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/general.h"
#include "core/host.h"
#include "core/plural_text.h"
#include "core/state.h"
#include "core/status_text.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "platform/grid_model.h"
#include "platform/grid_qt_style.h"
#include "platform/qt_text.h"
#include "sqltext/view_as.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"

namespace vyx {
namespace {

// The slot is a static inside a function, so it exists from the first call on, even when something
// installs its dialog during static initialisation. It is returned by reference because the setter
// assigns through it.
std::function<std::string(platform::grid_model&, QWidget*, bool, bool)>& copy_dialog() {
    static std::function<std::string(platform::grid_model&, QWidget*, bool, bool)> fn;
    return fn;
}

std::function<void(const viewer_request&)>& viewer() {
    static std::function<void(const viewer_request&)> fn;
    return fn;
}

void say(status_text* status, const std::string& text) {
    if (status) status->set_text(text);
}

// A plain text window for the viewer's requests while no viewer is installed.
void plain_viewer(const viewer_request& r) {
    QDialog dlg(main_form());
    dlg.setWindowTitle(r.caption.empty() ? QStringLiteral("Detail of a Data Value")
                                         : to_q(r.caption));
    // The layout and the widgets below belong to dlg, which lives on the stack, so they go with it
    // when exec() has returned and the function ends.
    auto* layout = new QVBoxLayout(&dlg);
    if (r.label_mode) {
        auto* label = new QLabel(to_q(r.text), &dlg);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    } else {
        auto* box = new QPlainTextEdit(&dlg);
        box->setReadOnly(true);
        box->setPlainText(to_q(r.text));
        box->setLineWrapMode(r.wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        if (r.fixed_pitch) box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        layout->addWidget(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dlg);
    // The Close button has the reject role, so a click on it arrives as rejected().
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    dlg.resize(640, 420);
    // A requested width only ever widens the window: one that comes to 500 pixels leaves it at
    // 640, one that comes to 900 makes it 900. The height stays 420.
    if (r.width > 0) dlg.resize(std::max(dlg.width(), platform::twips_to_px(&dlg, r.width)), 420);
    dlg.exec();
}

}  // namespace

void clipboard_copy_msg(const std::string& text, status_text* status) {
    // Leaves before the clipboard is touched, so an empty text does not wipe out what it holds.
    if (text.empty()) {
        say(status, "Nothing copied");
        return;
    }
    try {
        clipboard_copy(text);
        say(status, plural_text("byte", static_cast<std::int64_t>(char_count(text)), false) +
                        " copied to clipboard");
    } catch (const std::exception& e) {
        msgbox(std::string("Error copying text: ") + e.what());
    }
}

void clipboard_show_len(status_text* status) {
    try {
        const std::string text = clipboard_get_text();
        say(status,
            plural_text("byte", static_cast<std::int64_t>(char_count(text)), false) + " copied");
    } catch (const std::exception& e) {
        // Only traced, without a message box: the status keeps its former text.
        trace_error("clipboard_show_len", e.what());
    }
}

void set_copy_options_dialog(
    std::function<std::string(platform::grid_model& grid, QWidget* owner, bool trim, bool graphics)>
        dlg) {
    // An empty function is accepted too and brings back the plain copy of the selected text.
    copy_dialog() = std::move(dlg);
}

void grid_copy_cells(platform::grid_model& grid, status_text* status, QWidget* owner, bool trim,
                     bool copy_graphics) {
    try {
        // Only the first selected range is looked at. More than one cell is copied as a block and
        // returns; a single cell, or no selection with the current row below the heading, goes on
        // to the one-cell copy at the end.
        if (!grid.selection().empty()) {
            platform::grid_range r = grid.selection().front();
            // Row 0 holds the headings, so a range of rows 0 to 5 becomes 1 to 5. The change is
            // written back to the grid because both ways of copying below take the grid, not r,
            // and would otherwise still see the heading row.
            if (r.first_row == 0 && grid.row_count() > 0) {
                r.first_row = 1;
                grid.set_selection({r});
            }
            if (r.first_row != r.last_row || r.first_col != r.last_col) {
                std::string said = "Cells copied to the clipboard";
                if (copy_dialog())
                    said = copy_dialog()(grid, owner, trim, copy_graphics);
                else
                    clipboard_copy(grid.selected_text());
                say(status, said);
                return;
            }
        } else if (grid.current_row() <= 0) {
            msgbox("No cells selected");
            return;
        }
        // Without trim the text still passes through rtrim_blanks, so the clipboard may differ
        // from the cell in either case.
        std::string text = std::string(grid.cell(grid.current_row(), grid.current_col()));
        text = trim ? trim_blanks(text) : rtrim_blanks(text);
        clipboard_copy(text);
        say(status, "One cell copied to the clipboard");
    } catch (const std::exception& e) {
        msgbox(std::string("Error copying text: ") + e.what());
    }
}

// Works in two passes. "a\r\nb" first becomes "a\r\r\nb", since every LF gets a CR, and the second
// pass makes the doubled CR one again, giving "a\r\nb". A bare "a\nb" ends as "a\r\nb" after the
// first pass alone.
std::string viewer_line_ends(const std::string& text) {
    std::string lf;
    // Leaves room for one added CR in every 16 characters; a text with more line ends just makes
    // the string grow.
    lf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            lf += "\r\n";
        else
            lf += c;
    }
    std::string out;
    out.reserve(lf.size());
    for (size_t i = 0; i < lf.size(); ++i) {
        out += lf[i];
        // Steps over the second CR of a pair without comparing it with what follows, so three CRs
        // in a row leave two, not one.
        if (lf[i] == '\r' && i + 1 < lf.size() && lf[i + 1] == '\r') ++i;
    }
    return out;
}

std::string nul_to_caret(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\0') c = '^';
    return out;
}

void set_msgbox_viewer(std::function<void(const viewer_request&)> fn) {
    viewer() = std::move(fn);
}

void show_msgbox(std::string& text, QWidget* /*owner*/, const std::string& caption, bool wrap,
                 bool can_save, bool label_mode, bool show_length,
                 platform::grid_model* source_grid, bool can_copy_sql, int dbnum, bool fixed_pitch,
                 int width) {
    // Changes the caller's own string, while the "^" replacement below is made only in the
    // request: a caller that goes on using its text still has the NULs.
    text = viewer_line_ends(text);
    viewer_request r;
    r.text = text;
    if (text.find('\0') != std::string::npos) {
        msgbox("Data contains hex0 characters, which have been replaced with '^'");
        r.text = nul_to_caret(text);
    }
    r.caption = caption;
    r.wrap = wrap;
    r.can_save = can_save;
    r.label_mode = label_mode;
    r.show_length = show_length;
    r.source_grid = source_grid;
    r.can_copy_sql = can_copy_sql;
    r.dbnum = dbnum;
    r.fixed_pitch = fixed_pitch;
    r.width = width;
    try {
        // The request lives on this stack frame, so a viewer that keeps its window open after
        // returning must copy what it needs from it.
        if (viewer())
            viewer()(r);
        else
            plain_viewer(r);
    } catch (const std::exception& e) {
        trace_error("show_msgbox", e.what());
    }
}

void show_file(const std::string& path, QWidget* owner, bool fixed_pitch) {
    try {
        if (debug_on) write_debug("show_file", path);
        // A missing or unreadable file ends the call without a message; the user sees nothing
        // happen.
        if (!fileexists(path)) return;
        read_outcome r = read_file(path, 100000, true);
        if (!r.ok()) return;
        const std::string caption =
            r.limit_reached ? "Sample of " + path + " (first 100K bytes shown)" : path;
        show_msgbox(r.text, owner, caption, false, false, false, false, nullptr, false, 0,
                    fixed_pitch, 0);
    } catch (const std::exception& e) {
        trace_error("show_file", e.what());
    }
}

void show_help(std::int32_t topic, std::int32_t& hwnd) {
    // Filled in before the help file is looked for, so the caller gets the main window's handle
    // even when there is no help to show.
    if (hwnd == 0) hwnd = form_handle(main_form());
    if (help_file.empty() || !fileexists(help_file)) {
        msgbox("Unable to find Help File " + help_file);
        return;
    }
    if (debug_on) write_debug("show_help", std::to_string(topic), help_file);
    // The topic's page in the desktop's browser, at the topic's place.
    const std::string page = help_topic_page(topic);
    // A page "tables.htm#sort" is cut at position 10 into the file "tables.htm" and the place
    // "sort". Without a "#", hash is npos and substr takes the whole page name.
    const std::size_t hash = page.find('#');
    // With no "/" in help_file, rfind gives npos, and adding 1 wraps it to 0: the folder is then
    // empty and the page name stands alone.
    const std::string folder = help_file.substr(0, help_file.rfind('/') + 1);
    std::string path = folder + page.substr(0, hash);
    // When the topic's page is not there, the main help file, already found above, opens instead,
    // without the place, which belongs to the other page.
    if (!fileexists(path)) path = help_file;
    // The place is set separately, since fromLocalFile takes a "#" as part of the file name.
    QUrl url = QUrl::fromLocalFile(to_q(path));
    if (hash != std::string::npos && path != help_file)
        url.setFragment(to_q(page.substr(hash + 1)));
    if (!QDesktopServices::openUrl(url))
        msgbox("Couldn't start browser. The help is in " + path + ": open that file in a browser.");
}

std::string home_address(const std::string& page_code) {
    if (page_code == "H") return "https://www.brenlow.com/vyx/";
    if (page_code == "F") return "https://www.brenlow.com/vyx/forum/";
    if (page_code == "U") return "https://www.brenlow.com/vyx/updates/";
    // Any other code, a lower-case "h" or an empty one included, ends here.
    return "mailto:vyx.feedback@brenlow.com";
}

void go_home(std::int32_t /*hwnd*/, const std::string& page_code) {
    if (debug_on) write_debug("go_home");
    if (!QDesktopServices::openUrl(QUrl(to_q(home_address(page_code)))))
        msgbox("Couldn't start browser");
}

bool print_grid_data(QWidget* owner, platform::grid_model& sg, const std::string& title,
                     std::int16_t title_size, std::int16_t title_align) {
    const form_factory make = get_form_factory("dbasgprint");
    QWidget* w = make ? make() : nullptr;
    auto* p = dynamic_cast<grid_print_form_state*>(w);
    // A null w also fails the cast, so no factory, no window and a window of the wrong kind all
    // end here; deleting null does nothing.
    if (!p) {
        delete w;
        return false;
    }
    p->print_title = title;
    p->print_title_size = title_size;
    p->print_title_align = title_align;
    // The window holds only a pointer to the grid. That works because this call does not return
    // until the window is closed, so the caller's grid outlives it.
    p->sg = &sg;
    // Modal over its owner; it goes when it is closed.
    w->setParent(owner, w->windowFlags() | Qt::Dialog);
    // Closing deletes the window, so neither w nor p may be used after exec() or the loop below.
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->exec();
        return true;
    }
    // A window that is no dialog holds the command until it is closed
    // (and so deleted).
    QPointer<QWidget> guard(w);
    QEventLoop loop;
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    // If the window was already deleted while being shown, its destroyed signal came before the
    // loop ran, and a loop started now would wait for ever.
    if (guard) loop.exec();
    return true;
}

void show_view_as_item(QAction* item, int entry) {
    const view_as_entry& e = view_as_list[static_cast<std::size_t>(entry)];
    // Set in both directions, so an item hidden earlier comes back once its entry is used. The
    // entry indexes the list unchecked and must lie within it.
    item->setVisible(!e.desc.empty());
    if (e.desc.empty()) return;
    item->setText(to_q(e.desc));
    // An action shows a tick only when it is checkable.
    item->setCheckable(true);
    item->setChecked(e.is_default);
}

}  // namespace vyx
