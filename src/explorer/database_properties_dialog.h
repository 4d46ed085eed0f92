#pragma once
// "Database Properties": what the program knows about one open connection
// (its "dbnum" property, set before the window is shown), the connection
// string with its password masked.
//
// UI thread only.
#include <QDialog>

class QFormLayout;
class QPlainTextEdit;

namespace vyx {

class database_properties_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit database_properties_dialog(QWidget* parent = nullptr);
    int dbnum() const;
    // Fills the facts of the connection (also done when first shown).
    void fill();

    QPlainTextEdit* txtconn = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QFormLayout* facts_ = nullptr;
    bool filled_ = false;
};

// Opens Database Properties for connection dbnum, modally.
void show_database_properties(int dbnum, QWidget* owner);

}  // namespace vyx
