#pragma once
// The read-only SQL editor of an explorer pane or detail window as the
// system query runner's text viewer, and its printing.
//
// UI thread only.
#include <string>

#include "catalog/catalog_targets.h"
#include "sqlwin/sql_editor.h"

class QWidget;

namespace vyx {

struct editor_viewer : text_viewer {
    sql_editor* editor;
    explicit editor_viewer(sql_editor* e) : editor(e) {}
    void set_text(const std::string& t) override { editor->set_text(t); }
    void move_to_top() override { editor->set_caret(0, 0); }
};

// Prints the editor's text after the print dialog, the document named title.
void print_editor_text(QWidget* owner, sql_editor* editor, const std::string& title);

}  // namespace vyx
