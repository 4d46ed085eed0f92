// The Row Details window's Value column editor, shared by the window's
// two source files.
#pragma once

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <functional>

namespace vyx {

// The Value column's editor: a plain-text box, so that a value may hold
// line breaks. Enter ends the edit and moves to the next row unless Enter
// Key does NewLine is on; every change of the text is reported as typed.
class row_value_delegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool enter_newline = false;
    std::function<void(int row, const QString& text)> on_text;
    std::function<void(int row)> on_enter;
    QPointer<QPlainTextEdit> editor;
    int editor_row = -1;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* ed = new QPlainTextEdit(parent);
        ed->setFrameShape(QFrame::NoFrame);
        ed->setTabChangesFocus(true);
        // The cell is the box: no scroll bars, the text where the cell shows it.
        ed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ed->document()->setDocumentMargin(1);
        auto* self = const_cast<row_value_delegate*>(this);
        self->editor = ed;
        self->editor_row = index.row();
        const int row = index.row();
        connect(ed, &QPlainTextEdit::textChanged, ed, [self, ed, row] {
            if (self->on_text) self->on_text(row, ed->toPlainText());
        });
        return ed;
    }
    void setEditorData(QWidget* w, const QModelIndex& index) const override {
        auto* ed = static_cast<QPlainTextEdit*>(w);
        ed->setPlainText(index.data(Qt::EditRole).toString());
        ed->selectAll();
    }
    void setModelData(QWidget* w, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QPlainTextEdit*>(w)->toPlainText(), Qt::EditRole);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && !enter_newline) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            auto* ed = qobject_cast<QPlainTextEdit*>(watched);
            if (ed && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                const int row = editor_row;
                emit commitData(ed);
                emit closeEditor(ed, QAbstractItemDelegate::NoHint);
                if (on_enter) on_enter(row);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }
};

}  // namespace vyx
