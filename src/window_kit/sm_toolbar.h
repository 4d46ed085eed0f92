#pragma once
// The toolbar control every window builds its toolbars on (and the main
// window its window bar): tools addressed by key or 1-based position, each
// with a caption, tooltip, tag, a free value, a type code (see
// toolbar_lists.h), checked, enabled and shown states, a width, a picture
// key from the shared picture store, and for drop-down tools a list of
// entries that are tools themselves. Measures are twips.
//
// Events: a tool (or a drop-down entry) was clicked, a drop-down is about to
// open (the owner refills it then), a mouse button was pressed on the bar
// (buttons 1 left, 2 right, 4 middle; shift 1, ctrl 2, alt 4; position
// relative to the bar).
//
// UI thread only. Tools are owned by their toolbar.
#include <QToolBar>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;

namespace vyx {

class sm_toolbar;

class sm_tool {
  public:
    sm_tool(sm_toolbar* bar, QAction* action, std::string key, int type);
    ~sm_tool();
    sm_tool(const sm_tool&) = delete;
    sm_tool& operator=(const sm_tool&) = delete;

    const std::string& key() const { return key_; }
    int type() const { return type_; }
    void set_type(int type);

    std::string caption() const;
    void set_caption(const std::string& caption);
    // Shows text on the button in place of the caption (a caption cut to
    // the button's width); the caption stays.
    void show_text(const QString& text);
    std::string tooltip() const;
    void set_tooltip(const std::string& tooltip);
    const std::string& picture() const { return picture_; }
    // A key the picture store lacks gives no picture.
    void set_picture(const std::string& key);
    std::string tag;  // free text (the window bar keeps a connection number)
    QVariant value;   // free value (the window bar keeps a button's natural width)

    bool checked() const;
    void set_checked(bool on);
    bool enabled() const;
    void set_enabled(bool on);
    int visible() const;  // 1 shown, 0 hidden
    void set_visible(int shown);
    // Drawn emphasised (a drop-down entry of the active window).
    void set_emphasised(bool on);

    // The width the bar shows; set_width fixes it.
    int width() const;
    void set_width(int twips);
    int left() const;
    int top() const;
    int height() const;

    // Drop-down entries (tools of type 106 and 113 have a drop-down from the
    // start; enable_dropdown gives one to another button).
    void enable_dropdown();
    sm_tool* add_entry(int position, const std::string& key, const std::string& caption, int type,
                       const std::string& picture);
    void clear_entries();
    int entry_count() const { return static_cast<int>(entries_.size()); }
    sm_tool* entry(int position) const;  // 1-based
    sm_tool* parent_tool() const { return parent_; }

    // The combo box of a combo tool (type 1502), or null.
    QComboBox* combo() const;
    // Puts a window's own control on a host tool (type 1102); it keeps the
    // width it is given.
    void set_control(QWidget* control);

    QAction* action() const { return action_; }
    sm_toolbar* bar() const { return bar_; }
    // The tool's button on the bar, or null (separators, entries).
    QToolButton* button() const;

  private:
    friend class sm_toolbar;
    void apply_style();

    sm_toolbar* bar_;
    QAction* action_;
    std::string key_;
    int type_;
    std::string picture_;
    std::string caption_;
    QMenu* menu_ = nullptr;
    sm_tool* parent_ = nullptr;
    std::vector<std::unique_ptr<sm_tool>> entries_;
};

class sm_toolbar : public QToolBar {
    Q_OBJECT
  public:
    explicit sm_toolbar(const QString& title, QWidget* parent = nullptr);
    ~sm_toolbar() override;

    int count() const { return static_cast<int>(tools_.size()); }
    // 1-based; null outside 1 to count.
    sm_tool* tool(int position) const;
    // The first tool with the key, or null.
    sm_tool* tool(const std::string& key) const;
    bool has_key(const std::string& key) const { return tool(key) != nullptr; }
    // 1-based position of a tool of this bar, or 0.
    int position_of(const sm_tool* tool) const;

    // Adds a tool at the position (past the end: at the end).
    sm_tool* add_tool(int position, const std::string& key, const std::string& caption, int type,
                      const std::string& picture);
    void remove_tool(int position);
    void clear_tools();

    int height_twips() const;
    void set_height_twips(int twips);
    // Large (24 pixel) or small (16 pixel) pictures.
    void set_large_pictures(bool large);
    bool large_pictures() const { return large_; }

    std::string tag;  // free text

    // The owner fits the captions to the buttons' widths itself (show_text);
    // otherwise a button given a fixed width shows its caption's end.
    bool owner_fits_captions() const { return owner_fits_captions_; }
    void set_owner_fits_captions(bool on) { owner_fits_captions_ = on; }

  signals:
    void tool_clicked(vyx::sm_tool* tool);
    // A tool on the bar (not a drop-down entry) was given a new caption.
    void caption_changed(vyx::sm_tool* tool);
    void dropdown_opening(vyx::sm_tool* tool);
    void mouse_pressed(int button, int shift, int x, int y);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    friend class sm_tool;
    void report_press(QWidget* from, QMouseEvent* event);
    void watch(sm_tool* tool);

    std::vector<std::unique_ptr<sm_tool>> tools_;
    bool large_ = false;
    bool owner_fits_captions_ = false;
};

}  // namespace vyx
