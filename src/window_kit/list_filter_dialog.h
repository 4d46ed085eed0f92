#pragma once
// Specify Filter: a larger editor for the filter text of a list (the
// explorer's object list, the sign-on window's connection list). It reads
// filter_handoff when it opens and, on OK, writes the filter it composes
// back into filter_handoff; Cancel leaves it as it was. The caller compares
// filter_handoff with the text it put there.
//
// UI thread only.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vyx {

// The filter text in and out of Specify Filter.
inline std::string filter_handoff;

class list_filter_dialog : public QDialog {
    Q_OBJECT
  public:
    // title: what the filtered list is called.
    explicit list_filter_dialog(const std::string& title, QWidget* parent = nullptr);

    QLineEdit* txtfilt;
    QRadioButton* optmode0;  // "Anywhere in Entry"
    QRadioButton* optmode1;  // "Start of Entry"
    QCheckBox* chknot;

    // OK: the filter of the controls into filter_handoff.
    void comok_click();

  private:
    QLabel* Label1;
};

// Opens Specify Filter over owner for a list called title, with filter as
// its text; returns the filter to use (filter itself when cancelled).
std::string specify_filter(QWidget* owner, const std::string& title, const std::string& filter);

}  // namespace vyx
