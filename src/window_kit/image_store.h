#pragma once
// The program's shared pictures by key (the main window's hidden picture
// store): every toolbar button, menu item and window-bar button takes its
// picture from here by its key. Pictures come from the desktop's icon
// theme (breeze, use_program_icon_theme), with Qt's standard icons as
// fallback.
//
// UI thread only.
#include <QIcon>
#include <string>
#include <vector>

namespace vyx {

class image_store {
  public:
    // True when the store holds a picture under the key.
    bool has(const std::string& key) const;
    // The picture under the key; a null icon when the store has none.
    QIcon icon(const std::string& key) const;
    // Every key the store holds.
    std::vector<std::string> keys() const;
    // True when the picture under the key comes from the icon theme, not
    // the style's standard icon that stands in when the theme has none.
    bool has_own_picture(const std::string& key) const;
};

// The icon theme the program's pictures come from (breeze), looked for in
// the desktop's data folders ($XDG_DATA_DIRS) whatever the windowing
// platform offers. Called once at start-up, before the first picture.
void use_program_icon_theme();

// The one store of the process.
const image_store& su();

// The program's own icon (the picture "vyx").
QIcon program_icon();

}  // namespace vyx
