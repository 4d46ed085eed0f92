/*
 * Wraps each QAction of a toolbar, or of a drop-down menu, in an sm_tool that keeps the key, type,
 * caption and picture beside it. add_tool makes the action, puts it on the bar, wraps it and only
 * then sets caption and picture, because styling and fitting work on the button the bar creates
 * for an inserted action. tools_ and the bar's action list must stay in the same order, since
 * positions index the one and insert into the other. Clicks leave through tool_clicked; mouse
 * presses arrive by the event filter or mousePressEvent and meet in report_press.
 */
#include "window_kit/sm_toolbar.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QString>
#include <QToolButton>
#include <QWidgetAction>
#include <algorithm>

#include "platform/grid_qt_style.h"
#include "platform/qt_input.h"
#include "platform/qt_text.h"
#include "window_kit/image_store.h"
#include "window_kit/toolbar_lists.h"

namespace vyx {
namespace {

using platform::mouse_button_code;
using platform::shift_code;

bool has_dropdown(int type) {
    return type == tool_dropdown || type == tool_dropdown_captioned;
}

// Matters only to a tool with both a picture and a caption: these types put the text under the
// picture, others beside it.
bool captioned(int type) {
    return type == tool_button_captioned || type == tool_button_b_captioned ||
           type == tool_dropdown_captioned;
}

// Shows as much of a tool's caption as its button's fixed width holds: a
// caption wider than a fixed width shows its end, after an ellipsis; the
// tooltip keeps the whole of it. A bar whose owner fits its captions (the
// window bar) is left to the owner.
void fit_caption(sm_tool& tool) {
    QToolButton* b = tool.button();
    if (!b || tool.caption().empty() || tool.bar()->owner_fits_captions()) return;
    const QString whole = to_q(tool.caption());
    // The whole caption goes back first: the size hint below must be measured with it, not with an
    // earlier cut.
    tool.show_text(whole);
    if (b->maximumWidth() >= QWIDGETSIZE_MAX) return;  // sized by the bar: room for all
    const QFontMetrics fm(b->font());
    // What the button needs besides its text. With a hint of 90 and a text of 70, chrome is 20; a
    // button fixed at 60 then leaves room for 40, and the text is cut.
    const int chrome = b->sizeHint().width() - fm.horizontalAdvance(whole);
    const int room = std::max(b->maximumWidth() - chrome, 0);
    // An empty text would show the whole caption again: at the least the
    // ellipsis stays.
    if (fm.horizontalAdvance(whole) > room) {
        const QString end = fm.elidedText(whole, Qt::ElideLeft, room);
        tool.show_text(end.isEmpty() ? QString(QChar(0x2026)) : end);
    }
}

}  // namespace

sm_tool::sm_tool(sm_toolbar* bar, QAction* action, std::string key, int type)
    : bar_(bar), action_(action), key_(std::move(key)), type_(type) {}

// The entries go before the menu that owns their actions, so no entry outlives its action. The
// menu is also a child of the bar; deleting it here takes it off the bar's children, so it is not
// deleted twice.
sm_tool::~sm_tool() {
    entries_.clear();
    delete menu_;
}

void sm_tool::set_type(int type) {
    type_ = type;
    apply_style();
}

std::string sm_tool::caption() const {
    return caption_;
}

void sm_tool::set_caption(const std::string& caption) {
    caption_ = caption;
    // A combo box has no caption to draw: the text is only stored, the box takes the action's
    // tooltip, and caption_changed is not emitted.
    if (auto* combo_tool = combo()) {
        combo_tool->setToolTip(action_->toolTip());
        return;
    }
    action_->setText(to_q(caption));
    // The icon text may still hold a cut version of the previous caption, so it is replaced as
    // well as the text.
    action_->setIconText(to_q(caption));
    // Style before fitting: the size hint that fit_caption measures depends on whether text and
    // picture share the button.
    apply_style();
    fit_caption(*this);
    if (!parent_) emit bar_->caption_changed(this);
}

void sm_tool::show_text(const QString& text) {
    // The button's text is its action's icon text: set there, it stays when
    // the action changes (checked, enabled).
    if (action_->iconText() != text) action_->setIconText(text);
}

std::string sm_tool::tooltip() const {
    return from_q(action_->toolTip());
}

void sm_tool::set_tooltip(const std::string& tooltip) {
    action_->setToolTip(to_q(tooltip));
    // The box is a widget of its own and does not follow the action's tooltip.
    if (auto* w = combo()) w->setToolTip(to_q(tooltip));
}

void sm_tool::set_picture(const std::string& key) {
    // An unknown key is kept as empty, so picture() returns an empty string and apply_style falls
    // back to text only.
    picture_ = su().has(key) ? key : std::string();
    action_->setIcon(picture_.empty() ? QIcon() : su().icon(picture_));
    apply_style();
}

bool sm_tool::checked() const {
    return action_->isChecked();
}

void sm_tool::set_checked(bool on) {
    // Tools become checkable on their first check; unchecking one that never was leaves it a plain
    // button.
    if (on && !action_->isCheckable()) action_->setCheckable(true);
    action_->setChecked(on);
}

bool sm_tool::enabled() const {
    return action_->isEnabled();
}

void sm_tool::set_enabled(bool on) {
    action_->setEnabled(on);
}

int sm_tool::visible() const {
    return action_->isVisible() ? 1 : 0;
}

void sm_tool::set_visible(int shown) {
    action_->setVisible(shown != 0);
}

void sm_tool::set_emphasised(bool on) {
    QFont f = action_->font();
    f.setBold(on);
    action_->setFont(f);
    // In a menu the check mark joins the bold face. Switching off also makes the entry
    // uncheckable, so that a click does not check it.
    if (parent_) {
        action_->setCheckable(on);
        action_->setChecked(on);
    }
}

// Entries live in a menu and have no button. Separators, combo and host tools have other widgets
// on the bar, which the cast turns into null.
QToolButton* sm_tool::button() const {
    if (parent_) return nullptr;
    return qobject_cast<QToolButton*>(bar_->widgetForAction(action_));
}

int sm_tool::width() const {
    QWidget* w = parent_ ? nullptr : bar_->widgetForAction(action_);
    return w ? platform::px_to_twips(bar_, w->width()) : 0;
}

void sm_tool::set_width(int twips) {
    if (QWidget* w = parent_ ? nullptr : bar_->widgetForAction(action_))
        w->setFixedWidth(platform::twips_to_px(bar_, twips));
    fit_caption(*this);
}

int sm_tool::left() const {
    QWidget* w = parent_ ? nullptr : bar_->widgetForAction(action_);
    return w ? platform::px_to_twips(bar_, w->x()) : 0;
}

int sm_tool::top() const {
    QWidget* w = parent_ ? nullptr : bar_->widgetForAction(action_);
    return w ? platform::px_to_twips(bar_, w->y()) : 0;
}

int sm_tool::height() const {
    QWidget* w = parent_ ? nullptr : bar_->widgetForAction(action_);
    return w ? platform::px_to_twips(bar_, w->height()) : 0;
}

// Needs enable_dropdown first, else returns null. A position from 1 to entry_count inserts before
// that entry, anything else appends: with three entries, position 2 goes in at index 1 and the old
// second becomes the third.
sm_tool* sm_tool::add_entry(int position, const std::string& key, const std::string& caption,
                            int type, const std::string& picture) {
    if (!menu_) return nullptr;
    QAction* before = position >= 1 && position <= entry_count()
                          ? entries_[static_cast<size_t>(position - 1)]->action_
                          : nullptr;
    QAction* a = new QAction(menu_);
    if (type == tool_separator) a->setSeparator(true);
    menu_->insertAction(before, a);
    auto entry = std::make_unique<sm_tool>(bar_, a, key, type);
    // Set before set_caption below, which would otherwise emit caption_changed for an entry.
    entry->parent_ = this;
    sm_tool* raw = entry.get();
    QObject::connect(a, &QAction::triggered, bar_,
                     [bar = bar_, raw] { emit bar->tool_clicked(raw); });
    const size_t at = before ? static_cast<size_t>(position - 1) : entries_.size();
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    raw->set_caption(caption);
    raw->set_picture(picture);
    return raw;
}

void sm_tool::enable_dropdown() {
    // A second call keeps the present menu and its entries; an entry cannot have a drop-down of
    // its own.
    if (menu_ || parent_) return;
    menu_ = new QMenu(bar_);
    action_->setMenu(menu_);
    QObject::connect(menu_, &QMenu::aboutToShow, bar_,
                     [bar = bar_, self = this] { emit bar->dropdown_opening(self); });
    apply_style();
}

void sm_tool::clear_entries() {
    // Pointers handed out by add_entry and entry are dead after this. The wrappers go first, then
    // the menu drops their actions.
    entries_.clear();
    if (menu_) menu_->clear();
}

sm_tool* sm_tool::entry(int position) const {
    if (position < 1 || position > entry_count()) return nullptr;
    return entries_[static_cast<size_t>(position - 1)].get();
}

QComboBox* sm_tool::combo() const {
    auto* wa = qobject_cast<QWidgetAction*>(action_);
    // A host tool is a QWidgetAction too, so the type is checked as well.
    return wa && type_ == tool_combo ? qobject_cast<QComboBox*>(wa->defaultWidget()) : nullptr;
}

void sm_tool::set_control(QWidget* control) {
    auto* wa = qobject_cast<QWidgetAction*>(action_);
    if (!wa || type_ != tool_host) return;
    QWidget* holder = wa->defaultWidget();
    if (!holder || !holder->layout()) return;
    // The layout makes the control a child of the holder, which then owns it. The holder copies
    // the control's width as it is now, so the control must be sized before the call.
    holder->layout()->addWidget(control);
    holder->setFixedWidth(control->width());
}

void sm_tool::apply_style() {
    QToolButton* b = button();
    if (!b) return;
    Qt::ToolButtonStyle style = Qt::ToolButtonTextBesideIcon;
    // No picture means text only, even when the caption is empty too.
    if (picture_.empty())
        style = Qt::ToolButtonTextOnly;
    else if (caption_.empty())
        style = Qt::ToolButtonIconOnly;
    else if (captioned(type_))
        style = Qt::ToolButtonTextUnderIcon;
    b->setToolButtonStyle(style);
    const int px = type_ == tool_window_large || bar_->large_pictures() ? 24 : 16;
    b->setIconSize(QSize(px, px));
    // Splits the button: the arrow opens the menu, while the rest still clicks the tool.
    if (menu_) b->setPopupMode(QToolButton::MenuButtonPopup);
}

sm_toolbar::sm_toolbar(const QString& title, QWidget* parent) : QToolBar(title, parent) {
    setMovable(false);
    setFloatable(false);
    // Keeps right presses coming to the bar as mouse events instead of opening a context menu, the
    // main window's included.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

sm_toolbar::~sm_toolbar() {
    tools_.clear();
}

sm_tool* sm_toolbar::tool(int position) const {
    if (position < 1 || position > count()) return nullptr;
    return tools_[static_cast<size_t>(position - 1)].get();
}

sm_tool* sm_toolbar::tool(const std::string& key) const {
    for (const auto& t : tools_)
        if (t->key() == key) return t.get();
    return nullptr;
}

int sm_toolbar::position_of(const sm_tool* t) const {
    for (size_t i = 0; i < tools_.size(); ++i)
        if (tools_[i].get() == t) return static_cast<int>(i) + 1;
    return 0;
}

sm_tool* sm_toolbar::add_tool(int position, const std::string& key, const std::string& caption,
                              int type, const std::string& picture) {
    // Zero and negative positions append as well, not just those past the end.
    const bool at_end = position < 1 || position > count();
    QAction* before = at_end ? nullptr : tools_[static_cast<size_t>(position - 1)]->action_;
    QAction* a = nullptr;
    if (type == tool_separator) {
        a = new QAction(this);
        a->setSeparator(true);
    } else if (type == tool_combo) {
        auto* wa = new QWidgetAction(this);
        auto* box = new QComboBox;
        box->setMinimumContentsLength(16);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        wa->setDefaultWidget(box);
        a = wa;
    } else if (type == tool_host) {
        // An empty holder without margins, filled later by set_control.
        auto* wa = new QWidgetAction(this);
        auto* holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        wa->setDefaultWidget(holder);
        a = wa;
    } else {
        a = new QAction(this);
    }
    // From here on widgetForAction finds the tool's widget, which enable_dropdown, set_caption,
    // set_picture and watch below rely on.
    insertAction(before, a);
    auto t = std::make_unique<sm_tool>(this, a, key, type);
    sm_tool* raw = t.get();
    if (has_dropdown(type)) raw->enable_dropdown();
    if (type != tool_separator)
        connect(a, &QAction::triggered, this, [this, raw] { emit tool_clicked(raw); });
    const size_t at = at_end ? tools_.size() : static_cast<size_t>(position - 1);
    tools_.insert(tools_.begin() + static_cast<std::ptrdiff_t>(at), std::move(t));
    raw->set_caption(caption);
    raw->set_picture(picture);
    watch(raw);
    return raw;
}

void sm_toolbar::remove_tool(int position) {
    if (position < 1 || position > count()) return;
    auto it = tools_.begin() + (position - 1);
    QAction* a = (*it)->action_;
    removeAction(a);
    tools_.erase(it);
    // The wrapper is gone at once, but the action may be the one whose triggered signal led here,
    // so it is deleted later from the event loop.
    a->deleteLater();
}

void sm_toolbar::clear_tools() {
    while (count() > 0) remove_tool(count());
}

int sm_toolbar::height_twips() const {
    return platform::px_to_twips(this, height());
}

void sm_toolbar::set_height_twips(int twips) {
    // Never below what the buttons need: a caption under a picture takes
    // the font's full height, whatever the height in twips allows.
    int need = 0;
    // Hidden tools do not count, so showing a taller one later needs another call.
    for (const auto& t : tools_)
        if (QWidget* w = widgetForAction(t->action()); w && t->action()->isVisible())
            need = std::max(need, w->sizeHint().height());
    const QMargins frame = contentsMargins();
    const QMargins inner = layout() ? layout()->contentsMargins() : QMargins();
    // With a tallest button of 40 and margins adding up to 6, the bar gets 46 pixels even if the
    // twips come to 30.
    need += frame.top() + frame.bottom() + inner.top() + inner.bottom();
    setFixedHeight(std::max(platform::twips_to_px(this, twips), need));
}

void sm_toolbar::set_large_pictures(bool large) {
    large_ = large;
    for (const auto& t : tools_) t->apply_style();
}

void sm_toolbar::watch(sm_tool* t) {
    // A press on a tool goes to the tool's widget first, so the bar has to watch each one.
    if (QWidget* w = widgetForAction(t->action())) w->installEventFilter(this);
}

bool sm_toolbar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        if (auto* w = qobject_cast<QWidget*>(watched))
            report_press(w, static_cast<QMouseEvent*>(event));
    // The event is passed on, so the button still reacts to the press that was reported.
    return QToolBar::eventFilter(watched, event);
}

void sm_toolbar::mousePressEvent(QMouseEvent* event) {
    report_press(this, event);
    QToolBar::mousePressEvent(event);
}

void sm_toolbar::report_press(QWidget* from, QMouseEvent* event) {
    // A press 5 pixels into a button that starts at 100 is reported as 105, converted to twips.
    const QPoint p = from->mapTo(this, event->position().toPoint());
    emit mouse_pressed(mouse_button_code(event->button()), shift_code(event->modifiers()),
                       platform::px_to_twips(this, p.x()), platform::px_to_twips(this, p.y()));
}

}  // namespace vyx

#include "moc_sm_toolbar.cpp"
