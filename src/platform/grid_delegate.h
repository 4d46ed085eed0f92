#pragma once
// Paints the grid's cells in their styles and provides its editors: a line
// editor, a multi-line editor (when Enter is to insert a line break or the
// column wraps), a drop-down list, check boxes and cell buttons.
//
// UI thread only.
#include <QPointer>
#include <QStyledItemDelegate>

#include "platform/grid_table_adapter.h"

namespace vyx::platform {

class grid_delegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    grid_delegate(grid_table_adapter& adapter, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The editor open now, or nullptr.
    QWidget* active_editor() const { return active_; }
    // Where a cell button is drawn inside a cell.
    static QRect button_rect(const QRect& cell);

  signals:
    // Before an editor opens; a handler may cancel the edit.
    void before_edit(std::int32_t row, std::int32_t col, bool& cancel) const;
    void edit_text_changed() const;
    void button_clicked(std::int32_t row, std::int32_t col);

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    grid_table_adapter& adapter_;
    mutable QPointer<QWidget> active_;
};

}  // namespace vyx::platform
