#pragma once
// The builder's drop-down lists (qb_lists.h) filled into a combo box.
//
// UI thread only; the combo box must outlive the adapter.
#include <QComboBox>

#include "platform/qt_text.h"
#include "qbuilder/qb_lists.h"

namespace vyx {

class list_sink_combo : public list_sink {
  public:
    explicit list_sink_combo(QComboBox* box) : box_(box) {}
    void clear() override { box_->clear(); }
    void append(const std::string& text, int data) override { box_->addItem(to_q(text), data); }
    int count() const override { return box_->count(); }
    void select(int pos) override { box_->setCurrentIndex(pos); }
    void set_text(const std::string& text) override {
        if (box_->isEditable())
            box_->setEditText(to_q(text));
        else
            box_->setCurrentIndex(box_->findText(to_q(text)));
    }

  private:
    QComboBox* box_;
};

}  // namespace vyx
