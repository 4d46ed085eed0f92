#pragma once
// "Print Data": prints a grid with margins, header and footer bands,
// repeated frozen columns and page numbers; opens on its preview, which
// draws one page at a time. The settings are print_settings, saved in
// section "Print" when the options page is left.
//
// UI thread only.
#include <QDialog>
#include <QPageLayout>
#include <QPixmap>
#include <cstdint>
#include <string>
#include <vector>

#include "output/print_settings.h"
#include "window_kit/form_kinds.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace vyx {

class page_canvas;

// The pages of one printout, laid out in twips; cells are drawn only when
// a page is asked for.
struct print_layout {
    std::int32_t page_w = 0, page_h = 0;
    std::int32_t row_h = 0;
    // The grid's "Normal" font: the body's, and the bands' before their
    // size increments.
    double points = 9;
    std::string family;
    std::vector<print_page> pages;
    std::string footer;  // date pictures expanded; {page} and {pagecount} still in it
    // By column number: each printed column as wide as its heading or its
    // widest text, with a gap either side, and at most as wide as the page;
    // right-aligned (heading and texts) where the grid shows it so.
    std::vector<std::int32_t> widths;
    std::vector<bool> right;
};

// A text of a printed page where it is drawn, in twips from the page's
// corner: its left and right ends, and the top of its row.
struct placed_text {
    std::string text;
    std::int32_t left = 0, right = 0, top = 0;
};

class print_data_window : public QDialog, public grid_print_form_state {
    Q_OBJECT
  public:
    explicit print_data_window(QWidget* parent = nullptr);

    // Draws the grid on printer's pages; false with the reason shown when
    // the margins leave no room.
    bool print_to(QPrinter& printer);
    // Lays out the printout for the preview's paper and draws its first
    // page; the page list (the table of contents) lists every page.
    void render_preview();
    // Shows page n (0-based) of the preview.
    void show_page(int n);
    int preview_pages() const { return static_cast<int>(preview_.pages.size()); }
    int preview_page() const { return current_page_; }
    QPixmap preview_pixmap() const;
    // The headings and cell texts of page n (0-based) of the preview, as
    // the page draws them.
    std::vector<placed_text> preview_texts(int n) const;

    QTabWidget* sspr;
    QSpinBox* txtmargin[4];   // left, right, top, bottom
    QSpinBox *txthh, *txtfh;  // header, footer band heights
    QSpinBox* txtfs[2];       // font size+: 0 footer, 1 header
    QCheckBox *chkfb[2], *chkfit[2], *chkful[2];
    QComboBox* lsha[2];  // align: 0 header, 1 footer
    QLineEdit *txtheader, *txtfooter, *txthpag;
    QRadioButton* optpag[2];
    QCheckBox* chkrcol;
    QComboBox* cmbpage;  // the preview's pages
    QComboBox* cmbzoom;
    QLabel* arv;  // the page shown
    QLabel* lblpages;

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

  private:
    QWidget* build_options();
    QWidget* build_preview();
    void load_options();
    void options_left();
    void changed() {
        if (!filling_) options_changed_ = true;
    }
    void print_dialog();
    // "" and the layout, or the margins' message.
    std::string lay_out(std::int32_t page_w, std::int32_t page_h, print_layout& out) const;
    // Draws page n on a canvas whose unit is the twip; false when the
    // canvas cannot show one of its texts.
    bool paint_page(page_canvas& canvas, const print_layout& l, size_t n) const;
    // Writes the pages (in that order) to a PDF file at path directly; false (nothing
    // written) when a text needs the painter, else true with err "" or why
    // the file could not be written.
    bool write_pdf(const print_layout& l, const std::vector<std::size_t>& pages,
                   const std::string& path, std::string& err) const;

    QPageLayout paper_;
    print_layout preview_;
    int current_page_ = -1;
    bool loaded_ = false, options_changed_ = false, filling_ = false;
};

// Print Data for a grid, modal over owner, the title printed above it.
void show_print_data(QWidget* owner, platform::grid_model& sg, const std::string& title);

// Installs the "dbasgprint" factory.
void register_grid_print();

}  // namespace vyx
