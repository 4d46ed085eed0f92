#pragma once
// Specify Filter: a larger editor for the filter text of a list (the
// explorer's object list, the sign-on window's connection list). It opens
// on the filter it is given and, on OK, composes the filter of its controls
// into filter(); Cancel leaves filter() as it was given.
//
// UI thread only.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vyx {

class list_filter_dialog : public QDialog {
    Q_OBJECT
  public:
    // title: what the filtered list is called.
    list_filter_dialog(const std::string& title, const std::string& filter,
                       QWidget* parent = nullptr);

    QLineEdit* txtfilt;
    QRadioButton* optmode0;  // "Anywhere in Entry"
    QRadioButton* optmode1;  // "Start of Entry"
    QCheckBox* chknot;

    // OK: the filter of the controls into filter().
    void comok_click();
    const std::string& filter() const { return filter_; }

  private:
    QLabel* Label1;
    std::string filter_;
};

// Opens Specify Filter over owner for a list called title, with filter as
// its text; returns the filter to use (filter itself when cancelled).
std::string specify_filter(QWidget* owner, const std::string& title, const std::string& filter);

}  // namespace vyx
