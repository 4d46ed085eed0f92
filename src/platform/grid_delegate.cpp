/*
 * Each cell is drawn by letting the base class fill the style option, laying the grid's own fonts,
 * colours and wrapping over it, and then painting a button on top where the column has one.
 * Editing runs through createEditor, setEditorData, setModelData and destroyEditor, called by the
 * view in that order, with active_ pointing at the open editor in between. View positions are
 * turned into model rows and columns through the adapter before the model is asked anything, and a
 * 0 from it stops the grid's own handling. Painting and mouse handling share button_rect, so a
 * click counts exactly where the button is drawn.
 */
#include "platform/grid_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>

#include "platform/grid_qt_style.h"
#include "platform/qt_text.h"

namespace vyx::platform {

// The adapter is kept by reference and not owned, so it must outlive the delegate.
grid_delegate::grid_delegate(grid_table_adapter& adapter, QObject* parent)
    : QStyledItemDelegate(parent), adapter_(adapter) {}

// A square-ish button at the right edge, at most 20 pixels wide, one pixel clear of the cell's
// top, bottom and right. A cell with left 0, width 100 and height 30 has right() 99, so w is 20
// and the button covers x 80 to 98.
QRect grid_delegate::button_rect(const QRect& cell) {
    int w = std::min(cell.height(), 20);
    return QRect(cell.right() - w + 1, cell.top() + 1, w - 1, cell.height() - 2);
}

// Called by the base class while it paints. The base fills the option from the index first; what
// follows overrides only those parts for which the grid has a setting.
void grid_delegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    grid_model& m = adapter_.model();
    std::int32_t row = adapter_.model_row(index.row());
    std::int32_t col = adapter_.model_col(index.column());
    if (!row || !col) return;
    grid_style s = m.effective_style(row, col);
    const QPalette& pal = option->widget ? option->widget->palette() : QApplication::palette();
    option->font = to_qfont(s.font, option->font);
    // The metrics are a separate field of the option and do not follow its font, so they are
    // rebuilt here; otherwise the text would be laid out by the old font's sizes.
    option->fontMetrics = QFontMetrics(option->font);
    option->displayAlignment = to_qalign(s.alignment, option->displayAlignment);
    const grid_appearance& look = m.appearance();
    QColor back = to_qcolor(s.back, pal);
    // The bands are only for cells whose own style gives no back colour. They go by the view's
    // zero-based row, so the first row shown takes the even colour.
    if (!back.isValid() && look.two_tone) {
        bool odd = (index.row() % 2) == 1;
        back = to_qcolor(odd ? look.two_tone_odd : look.two_tone_even, pal);
    }
    // The grid's back colour is for the area without cells.
    if (!back.isValid() && look.back_colour.is_set())
        back = QApplication::palette().color(QPalette::Base);
    if (back.isValid()) option->backgroundBrush = back;
    if (QColor fore = to_qcolor(s.fore, pal); fore.isValid())
        option->palette.setColor(QPalette::Text, fore);
    // Selection and the current cell take their named styles.
    const grid_style* sel = m.style(style_name::selection);
    // These styles may be missing: the current cell falls back to the selection's style, and
    // without either the palette keeps its own highlight.
    const grid_style* cur = m.style(style_name::current_cell);
    const grid_style* inactive = m.style(style_name::inactive_selection);
    bool current = option->state & QStyle::State_HasFocus;
    const grid_style* pick = current && cur ? cur : sel;
    if (pick) {
        if (QColor c = to_qcolor(pick->back, pal); c.isValid())
            option->palette.setColor(QPalette::Active, QPalette::Highlight, c);
        if (QColor c = to_qcolor(pick->fore, pal); c.isValid())
            option->palette.setColor(QPalette::Active, QPalette::HighlightedText, c);
    }
    // The inactive palette group is what Qt uses when the window is not the active one, so this
    // changes the selection's look only while focus is elsewhere.
    if (inactive) {
        if (QColor c = to_qcolor(inactive->back, pal); c.isValid())
            option->palette.setColor(QPalette::Inactive, QPalette::Highlight, c);
        if (QColor c = to_qcolor(inactive->fore, pal); c.isValid())
            option->palette.setColor(QPalette::Inactive, QPalette::HighlightedText, c);
    }
    // The setting is optional: when present it can also switch off a strikethrough that the cell's
    // own font has, and when absent the font stays as it is.
    if (current && cur && cur->font.strikethrough)
        option->font.setStrikeOut(*cur->font.strikethrough);
    if (m.column(col).word_wrap || look.word_wrap)
        option->features |= QStyleOptionViewItem::WrapText;
}

// The base class paints background, text and selection first, since the button has to lie on top
// of them. Group rows never get a button, even in a button column, because only rows of type data
// pass the check.
void grid_delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    std::int32_t row = adapter_.model_row(index.row());
    std::int32_t col = adapter_.model_col(index.column());
    if (!row || !col || adapter_.model().type_of_row(row) != row_type::data) return;
    if (adapter_.model().column(col).kind != cell_kind::button) return;
    QStyleOptionButton button;
    button.rect = button_rect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget* w = option.widget;
    (w ? w->style() : QApplication::style())
        ->drawControl(QStyle::CE_PushButton, &button, painter, w);
}

namespace {

// The drop-down's list as wide as its longest item beside the list's scroll
// bar: a list narrower than its items cut them in the middle.
void fit_list_to_items(QComboBox* combo) {
    // The width is measured with the list's own font, which need not be the font of the combo box.
    QAbstractItemView* list = combo->view();
    const QFontMetrics fm(list->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
    const QStyle* style = list->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const int bar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    // With a widest item of 100, margin 3, scroll bar 16, frame 1 and average character 7 this
    // gives 100 + 6 + 16 + 2 + 14 = 138 pixels. It is a minimum, so a wider list stays wide.
    list->setMinimumWidth(widest + 2 * margin + bar + 2 * list->frameWidth() +
                          2 * fm.averageCharWidth());
}

}  // namespace

// Returning nullptr tells the view that no editor opens; that happens outside the model's cells
// and when a before_edit handler sets cancel.
QWidget* grid_delegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
    std::int32_t row = adapter_.model_row(index.row());
    std::int32_t col = adapter_.model_col(index.column());
    if (!row || !col) return nullptr;
    bool cancel = false;
    // cancel is passed by reference and read on the next line, so handlers must be connected
    // directly and run within the emit.
    emit before_edit(row, col, cancel);
    if (cancel) return nullptr;
    grid_model& m = adapter_.model();
    // The column is looked up after the signal, so that changes a handler makes to it (a list
    // filled just in time, say) already count for the choice of editor.
    const grid_column& c = m.column(col);
    QWidget* editor = nullptr;
    // A column marked has_dropdown gets a combo box even while its list is empty. This test comes
    // first, so a drop-down wins over the multi-line editor in a wrapping column.
    if (c.has_dropdown || !c.dropdown.empty()) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(c.dropdown_editable);
        for (const auto& item : c.dropdown) combo->addItem(to_q(item));
        fit_list_to_items(combo);
        // Connected after the items are in, because the first item added to an empty box becomes
        // current and would be reported as an edit. Setting the value in setEditorData can still
        // raise this signal.
        connect(combo, &QComboBox::currentTextChanged, this,
                [this]() { emit edit_text_changed(); });
        editor = combo;
    } else if (m.appearance().enter_key == 0 || c.word_wrap) {
        auto* text = new QPlainTextEdit(parent);
        // textChanged also fires when the text is set by code, unlike the line editor's textEdited
        // below, which reports typing only.
        connect(text, &QPlainTextEdit::textChanged, this, [this]() { emit edit_text_changed(); });
        editor = text;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        connect(line, &QLineEdit::textEdited, this, [this]() { emit edit_text_changed(); });
        editor = line;
    }
    // active_ is a QPointer, so it turns null by itself if the editor is deleted without passing
    // through destroyEditor. It is mutable because this method is const.
    active_ = editor;
    return editor;
}

void grid_delegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // A cell that changes while its editor is open (the window marking the
    // row, say) keeps what the user has typed so far.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified()) return;
    // setPlainText below clears the modified mark, as setText does for a line editor, so only
    // changes made after loading hold back a refresh.
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor); text && text->document()->isModified())
        return;
    // A fixed drop-down has no line edit and so no modified mark: it takes the model's value on
    // every call.
    if (auto* combo = qobject_cast<QComboBox*>(editor);
        combo && combo->lineEdit() && combo->lineEdit()->isModified())
        return;
    // The text is selected, so that a key typed on the cell replaces it (a
    // value copied from the row above, say) rather than adding to it.
    QString value = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        int i = combo->findText(value);
        // A value that is no item (an empty cell) shows no item: a fixed
        // list would otherwise show its first item, and closing the cell
        // (Tab on to the next) would store that item as if typed.
        combo->setCurrentIndex(i);
        // An index of -1 leaves the edit field empty, so a value that is not in the list has to be
        // put there separately to be seen and kept.
        if (i < 0 && combo->isEditable()) combo->setEditText(value);
        if (QLineEdit* line = combo->lineEdit()) line->selectAll();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) {
        text->setPlainText(value);
        text->selectAll();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value);
        line->selectAll();
    }
}

// Reads the text back from whichever of the three editor kinds createEditor made.
void grid_delegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
    QString value;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        value = combo->currentText();
        // The list's inline completion keeps the letters typed and adds the
        // rest as the item has them ("int" gives "intEGER"): a text that is
        // an item apart from case takes the item's spelling.
        if (combo->isEditable()) {
            const int i = combo->findText(value, Qt::MatchFixedString);
            if (i >= 0) value = combo->itemText(i);
        }
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) {
        value = text->toPlainText();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        value = line->text();
    }
    // An unchanged text is not written, so opening and closing a cell does not reach setData and
    // whatever it sets off.
    if (value != index.data(Qt::EditRole).toString()) model->setData(index, value, Qt::EditRole);
}

void grid_delegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // The base class deletes the editor later, not at once, so the QPointer would go on showing a
    // closing editor until then. The comparison keeps a newer editor that has already taken its
    // place.
    if (editor == active_) active_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

// Turns the release of a mouse button over a cell button into button_clicked. Returning true ends
// the handling there; everything else goes to the base class.
bool grid_delegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        std::int32_t row = adapter_.model_row(index.row());
        std::int32_t col = adapter_.model_col(index.column());
        // The cast is sound because the event type was checked above.
        auto* me = static_cast<QMouseEvent*>(event);
        if (row && col && adapter_.model().type_of_row(row) == row_type::data &&
            adapter_.model().column(col).kind == cell_kind::button &&
            button_rect(option.rect).contains(me->position().toPoint())) {
            emit button_clicked(row, col);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace vyx::platform

#include "moc_grid_delegate.cpp"
