#pragma once
// The non-grid targets of the catalog displays: a tree view that receives
// nodes (schemas under an object type) and a text viewer that receives a
// text (view definitions, query files). Windows implement them over their
// controls; tests implement them in memory. Grids are platform::grid_model.
//
// UI thread only. The catalog never owns a target.
#include <string>

namespace vyx {

class tree_target {
  public:
    virtual ~tree_target() = default;
    // Adds a child node under the node parent_key (nothing when the parent
    // is missing or the key is taken).
    virtual void add_child(const std::string& parent_key, const std::string& key,
                           const std::string& text, const std::string& image,
                           const std::string& selected_image) = 0;
    virtual void set_node_tag(const std::string& key, const std::string& tag) = 0;
    // Expands the node's parents and scrolls it into view.
    virtual void ensure_visible(const std::string& key) = 0;
};

class text_viewer {
  public:
    virtual ~text_viewer() = default;
    virtual void set_text(const std::string& text) = 0;
    // Moves the caret and the view to the start of the text.
    virtual void move_to_top() = 0;
};

}  // namespace vyx
