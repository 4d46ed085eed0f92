#pragma once
// The read-only SQL editor of an explorer pane as the system query
// runner's text viewer; print_editor_text prints it.
//
// UI thread only.
#include <string>

#include "catalog/catalog_targets.h"
#include "detail/more_information_window.h"
#include "sqlwin/sql_editor.h"

namespace vyx {

struct editor_viewer : text_viewer {
    sql_editor* editor;
    explicit editor_viewer(sql_editor* e) : editor(e) {}
    void set_text(const std::string& t) override { editor->set_text(t); }
    void move_to_top() override { editor->set_caret(0, 0); }
};

}  // namespace vyx
