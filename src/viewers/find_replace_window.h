#pragma once
// Find and Replace ("dbafind"): a modeless window attached to one editor at
// a time. It holds the editor through a guarded pointer: when the editor's
// window closes, its buttons are disabled instead of reaching a deleted
// editor.
//
// UI thread only.
#include <QDialog>
#include <QPointer>

#include "viewers/editor_find.h"
#include "window_kit/find_form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vyx {

class find_replace_window : public QDialog, public find_form_state {
    Q_OBJECT
  public:
    explicit find_replace_window(QWidget* parent = nullptr);
    ~find_replace_window() override;

    void setvars(text_editor& sview, const std::string& st) override;
    void setup_window();
    void findlist(const std::string& text);
    void repllist(const std::string& text);
    void build_cmbs();
    void build_cmbrepl();

    void find_click();
    void replace_click(bool all);
    void goto_click(bool bottom);

    QLabel* Label1;
    QComboBox* cmbs;
    QLabel* lblrepl;
    QComboBox* cmbrepl;
    QPushButton* comok;
    QPushButton* comrepl;
    QPushButton* comreplall;
    QPushButton* comcan;
    QPushButton* comgoto0;
    QPushButton* comgoto1;
    QCheckBox* chkcase;
    QCheckBox* chkwhole;
    QRadioButton* optdir0;  // Up
    QRadioButton* optdir1;  // Down

  private:
    // The attached editor, or null when none is attached or it is gone.
    text_editor* editor() const;
    void set_buttons();
    find_options options() const;
    void editor_gone();

    text_editor* editor_ = nullptr;
    QPointer<QObject> editor_object_;  // the editor as a window object, when it is one
    bool guarded_ = false;
};

}  // namespace vyx
