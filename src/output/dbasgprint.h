#pragma once
// "Print Data": prints a grid with margins, header and footer bands,
// repeated frozen columns and page numbers; opens on its preview. The
// settings are print_settings, saved in section "Print" when the options
// page is left.
//
// UI thread only.
#include <QDialog>

#include "shell/form_kinds.h"

class QCheckBox;
class QLineEdit;
class QPrinter;
class QPrintPreviewWidget;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace vyx {

class dbasgprint : public QDialog, public grid_print_form_state {
    Q_OBJECT
  public:
    explicit dbasgprint(QWidget* parent = nullptr);

    // Draws the grid on printer's pages; false with the reason shown when
    // the margins leave no room.
    bool print_to(QPrinter& printer);

    QTabWidget* sspr;
    QSpinBox* txtmargin[4];  // left, right, top, bottom
    QLineEdit *txtheader, *txtfooter;
    QRadioButton* optpag[2];
    QCheckBox* chkrcol;
    QPrintPreviewWidget* arv = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void load_options();
    void options_left();

    bool loaded_ = false, options_changed_ = false, filling_ = false;
};

// Installs the "dbasgprint" factory.
void register_grid_print();

}  // namespace vyx
