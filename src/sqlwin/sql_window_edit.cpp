// The SQL window's editing commands over the editor: clipboard, find,
// moving about, goto line, letter case, line ends, bookmarks and the
// editor's view options.
#include <QAction>
#include <QWidget>

#include <exception>
#include <optional>

#include "core/clipboard.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/startup.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqlwin/edit_commands.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/sqlwin_state.h"
#include "window_kit/edit_helpers.h"
#include "window_kit/find_form.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/window_utils.h"

namespace vyx {

void sql_window::goto_line() {
    if (goto_line_prompt(*sv)) sv->setFocus();
}

void sql_window::change_case(int mode) {
    // One undo step for the whole change, however many lines it touches.
    sv->beginUndoAction();
    const bool changed = change_selection_case(*sv, mode);
    sv->endUndoAction();
    if (changed) set_undoredo();
}

void sql_window::convert_line_ends() {
    // The modified mark stays: the text may still hold unsaved edits.
    convert_lf_to_crlf(*sv);
    set_undoredo();
}

void sql_window::toggle_bookmark() {
    if (bookmark_marker_ < 0) bookmark_marker_ = sv->markerDefine(QsciScintilla::Bookmark);
    if (bookmark_marker_ < 0) return;
    const int line = sv->caret_line();
    if (sv->markersAtLine(line) & (1u << bookmark_marker_))
        sv->markerDelete(line, bookmark_marker_);
    else
        sv->markerAdd(line, bookmark_marker_);
}

std::vector<int> sql_window::bookmarked_lines() {
    std::vector<int> lines;
    if (bookmark_marker_ < 0) return lines;
    const unsigned mask = 1u << bookmark_marker_;
    for (int l = sv->markerFindNext(0, mask); l >= 0; l = sv->markerFindNext(l + 1, mask))
        lines.push_back(l);
    return lines;
}

void sql_window::goto_bookmark(bool forward) {
    if (std::optional<int> line = bookmark_target(bookmarked_lines(), sv->caret_line(), forward))
        sv->set_caret(0, *line);
}

void sql_window::find_text(bool next) {
    if (!next) {
        // Without the Find dialog: ask for the text, search down.
        const std::string start = sv->has_selection() ? sv_get_seltext(*sv) : last_find_text;
        std::optional<std::string> t = current_host().input_box("Find what:", "Find", start);
        if (!t || t->empty()) return;
        last_find_text = *t;
        last_find_case = false;
        last_find_down = true;
        last_find_whole = false;
    }
    if (!sv->findFirst(to_q(last_find_text), false, last_find_case, last_find_whole, true,
                       last_find_down))
        statsql().set_text("Text not found");
}

void sql_window::find_command(int index) {
    try {
        QAction* next = menu_item("menfind1");
        if (index == 1) {
            if (last_find_text.empty()) {
                if (next) next->setEnabled(false);
                set_refind();
                return;
            }
            find_text(true);
            return;
        }
        find_replace_mode = index == 2;
        if (index == 0 && next) next->setEnabled(true);
        set_refind();
        if (find_form_state* dialog = open_find_dialog()) {
            dialog->f = this;
            dialog->setvars(*sv, sv_get_seltext(*sv));
        } else if (!find_replace_mode) {
            // Without the Find window (windows made without the viewers
            // registered): Find asks for the text in a prompt.
            find_text(false);
        }
        set_undoredo();
    } catch (const std::exception& e) {
        report_error("find/replace text", e);
    }
}

void sql_window::copy_command() {
    try {
        if (grid_has_focus) {
            grid_copy_cells(sgsql->model(), &statsql(), this, false, false);
            return;
        }
        if (!sv->has_selection()) {
            statsql().set_text("Nothing copied");
            return;
        }
        sv->copy();
        clipboard_show_len(&statsql());
    } catch (const std::exception& e) {
        report_error("copy text", e);
    }
}

void sql_window::paste_command(bool replace_all) {
    try {
        if (clipboard_get_text().empty()) {
            msgbox("Nothing to paste");
        } else if (!replace_all) {
            sv->paste();
        } else {
            // One undo step: the whole text replaced by the clipboard's.
            sv->selectAll();
            sv->paste();
            sv->set_caret(0, 0);
        }
        editor_show_linenums(*sv, line_numbers_on);
        if (replace_all) set_query("", "");
        set_undoredo();
    } catch (const std::exception& e) {
        report_error("paste_command", e);
    }
}

void sql_window::goto_start() {
    sv->set_caret(0, 0);
}

void sql_window::goto_end() {
    sv->goto_end();
}

void sql_window::toggle_line_numbers() {
    line_numbers_on = !line_numbers_on;
    if (sqlwin_line_numbers != line_numbers_on) sql_view_changed = true;
    sqlwin_line_numbers = line_numbers_on;
    editor_show_linenums(*sv, line_numbers_on);
    if (QAction* a = menu_item("menline")) a->setChecked(line_numbers_on);
    for (sm_toolbar* bar : {sm, smedit})
        if (sm_tool* t = bar ? bar->tool("rownum") : nullptr) t->set_checked(line_numbers_on);
}

void sql_window::toggle_line_wrap() {
    line_wrap_on = !line_wrap_on;
    if (sqlwin_line_wrap != line_wrap_on) sql_view_changed = true;
    sqlwin_line_wrap = line_wrap_on;
    if (QAction* a = menu_item("menwrap")) a->setChecked(line_wrap_on);
    sv->setWrapMode(line_wrap_on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

void sql_window::clear_text_command() {
    try {
        if (check_file_save()) return;
        set_text("");
        set_query("", "");
        set_undoredo();
    } catch (const std::exception& e) {
        report_error("clear_text_command", e);
    }
}

void sql_window::copy_all_command() {
    clipboard_copy_msg(editor_get_text(*sv, 0), &statsql());
}

}  // namespace vyx
