/*
 * Edits the print settings on one tab and draws the grid as printed pages on the other. The first
 * showing loads the settings into the controls and opens the preview; each edit then goes straight
 * into print_settings and marks the options as changed. Moving to the preview tab saves marked
 * changes and asks for a new preview, which calls print_to with the preview's printer. print_to
 * works out the layout in twips, converts it to device pixels, and draws the planned pages one
 * after another.
 */
#include "output/dbasgprint.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/date_time.h"
#include "core/host.h"
#include "core/text_basics.h"
#include "output/print_settings.h"
#include "platform/qt_text.h"
#include "shell/forms.h"

namespace vyx {

dbasgprint::dbasgprint(QWidget* parent) : QDialog(parent), sspr(new QTabWidget(this)) {
    form_init(this, "dbasgprint");
    setWindowTitle(tr("Print Data"));
    auto* options = new QWidget(this);
    auto* margins = new QGroupBox(tr("Margins"), options);
    auto* ml = new QFormLayout(margins);
    const char* names[4] = {"Left", "Right", "Top", "Bottom"};
    // Same order as names, txtmargin and the values in load_options: the shared index ties a box
    // to its setting.
    std::int16_t* fields[4] = {&print_settings.margin_left, &print_settings.margin_right,
                               &print_settings.margin_top, &print_settings.margin_bottom};
    for (int i = 0; i < 4; ++i) {
        txtmargin[i] = new QSpinBox(margins);
        txtmargin[i]->setRange(0, 9999);  // stored as four digits
        txtmargin[i]->setSingleStep(100);
        ml->addRow(tr(names[i]), txtmargin[i]);
        // The handler keeps a copy of the pointer, since the fields array is gone when the
        // constructor returns. The filling_ test is needed because setValue() emits valueChanged
        // just as typing does.
        connect(txtmargin[i], &QSpinBox::valueChanged, this, [this, f = fields[i]](int v) {
            if (filling_) return;
            *f = static_cast<std::int16_t>(v);
            options_changed_ = true;
        });
    }
    txtheader = new QLineEdit(options);
    txtfooter = new QLineEdit(options);
    optpag[0] = new QRadioButton(tr("Portrait"), options);
    optpag[1] = new QRadioButton(tr("Landscape"), options);
    chkrcol = new QCheckBox(tr("Repeat Frozen Columns?"), options);
    auto* ol = new QFormLayout(options);
    ol->addRow(margins);
    ol->addRow(tr("Header"), txtheader);
    ol->addRow(tr("Footer"), txtfooter);
    ol->addRow(tr("Page Orientation"), optpag[0]);
    ol->addRow("", optpag[1]);
    ol->addRow(chkrcol);
    connect(txtheader, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (filling_) return;
        print_settings.header.text = from_q(t);
        options_changed_ = true;
    });
    connect(txtfooter, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (filling_) return;
        print_settings.footer.text = from_q(t);
        options_changed_ = true;
    });
    for (int i = 0; i < 2; ++i)
        connect(optpag[i], &QRadioButton::clicked, this, [this, i] {
            // Button 0 stores 1 (portrait) and button 1 stores 2 (landscape). These buttons and
            // the check box use clicked, which setChecked() does not emit, so they need no
            // filling_ test.
            print_settings.orientation = static_cast<std::int16_t>(i + 1);
            options_changed_ = true;
        });
    connect(chkrcol, &QCheckBox::clicked, this, [this](bool on) {
        print_settings.repeat_frozen = on;
        options_changed_ = true;
    });
    arv = new QPrintPreviewWidget(this);
    connect(arv, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { print_to(*p); });
    sspr->addTab(options, tr("Print Options"));
    sspr->addTab(arv, tr("Print Preview"));
    connect(sspr, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 1) options_left();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sspr);
    resize(900, 700);
}

void dbasgprint::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog can be hidden and shown again; only the first showing loads the settings, so later
    // ones keep what the user has typed.
    if (loaded_) return;
    loaded_ = true;
    if (!print_settings.loaded) init_print_options();
    // The title replaces any header text loaded before, and must be set ahead of load_options() so
    // that the header box shows it.
    print_settings.header.text = print_title;
    load_options();
    sspr->setCurrentIndex(1);
    // Asked for directly, because the tab change above reaches options_left(), which does nothing
    // while no option has changed.
    arv->updatePreview();
}

void dbasgprint::load_options() {
    filling_ = true;
    const print_settings_t& s = print_settings;
    const std::int16_t values[4] = {s.margin_left, s.margin_right, s.margin_top, s.margin_bottom};
    for (int i = 0; i < 4; ++i) txtmargin[i]->setValue(values[i]);
    // Any value other than 2 counts as portrait, as in print_to.
    optpag[s.orientation == 2 ? 1 : 0]->setChecked(true);
    chkrcol->setChecked(s.repeat_frozen);
    txtheader->setText(to_q(s.header.text));
    txtfooter->setText(to_q(s.footer.text));
    filling_ = false;
}

// Leaving the options page saves changed options and draws the preview again.
void dbasgprint::options_left() {
    // The flag keeps a visit to the options page without an edit from writing the settings and
    // redrawing the pages.
    if (!options_changed_) return;
    options_changed_ = false;
    save_print_options();
    arv->updatePreview();
}

bool dbasgprint::print_to(QPrinter& printer) {
    const print_settings_t& s = print_settings;
    printer.setPageOrientation(s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // With the full page the origin is the corner of the paper, so the margins are measured from
    // its edge. Both calls must come before the page size is read, as orientation swaps width and
    // height.
    printer.setFullPage(true);
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    // At 1200 dots per inch this is 0.833, so a page 10200 pixels wide comes to 12240 twips, or
    // 8.5 inches.
    const double px = printer.resolution() / 1440.0;  // pixels per twip
    const auto page_w = static_cast<std::int32_t>(page.width() / px);
    const auto page_h = static_cast<std::int32_t>(page.height() / px);
    const std::string err = check_print_margins(s, page_w, page_h);
    // Leaves before a painter is opened on the printer, so nothing is drawn. A missing grid
    // returns false without a message.
    if (err.empty() == false || sg == nullptr) {
        if (!err.empty()) msgbox(err);
        return false;
    }
    QPainter p(&printer);
    QFont body = p.font();
    body.setPointSize(9);
    const int row_h = static_cast<int>(QFontMetrics(body, &printer).height() * 1.3);
    const int left = static_cast<int>(s.margin_left * px);
    const int top = static_cast<int>((s.margin_top + s.header.height) * px);
    const int bottom = page.height() - static_cast<int>((s.margin_bottom + s.footer.height) * px);
    // One row is taken off for the column captions: 1000 pixels with rows of 30 give 33 - 1 = 32.
    // At least one row is kept, however little height is left.
    const int rows_per_page = std::max(1, (bottom - top) / row_h - 1);
    const std::int32_t width = page_w - s.margin_left - s.margin_right;
    const std::vector<print_page> pages =
        plan_print_pages(*sg, rows_per_page, width, s.repeat_frozen);
    // The clock is read once, so all pages carry the same time; the page marks are filled in for
    // each page below.
    const std::string footer = expand_print_footer(s.footer.text, local_parts(now()));
    // Takes its vertical position in twips and converts it here; the horizontal extent is always
    // the space between the margins.
    auto band = [&](const print_band& b, const std::string& text, int y_twips) {
        QFont f = body;
        f.setPointSize(9 + b.size_plus);
        f.setBold(b.bold);
        f.setItalic(b.italic);
        f.setUnderline(b.underline);
        p.setFont(f);
        const QRect r(left, static_cast<int>(y_twips * px), static_cast<int>(width * px),
                      static_cast<int>(b.height * px));
        const int align = b.align == 4   ? Qt::AlignLeft
                          : b.align == 6 ? Qt::AlignRight
                                         : Qt::AlignHCenter;
        p.drawText(r, align | Qt::AlignVCenter, to_q(text));
    };
    for (size_t n = 0; n < pages.size(); ++n) {
        // The painter starts on the first page, so only later pages need a new one.
        if (n > 0) printer.newPage();
        band(s.header, s.header.text, s.margin_top);
        // The closing brace keeps "{page}" from matching the start of "{pagecount}". On the first
        // of 3 pages they become 1 and 3.
        std::string foot = replace_all(footer, "{page}", std::to_string(n + 1));
        foot = replace_all(foot, "{pagecount}", std::to_string(pages.size()));
        band(s.footer, foot, page_h - s.margin_bottom - s.footer.height);
        p.setFont(body);
        int x = left;
        // Drawn column by column: y starts again at the captions for each column, and x moves on
        // by the column's width.
        for (std::int32_t c : pages[n].cols) {
            const int w = static_cast<int>(sg->column(c).width * px);
            int y = top;
            QFont head = body;
            head.setBold(true);
            p.setFont(head);
            p.drawText(QRect(x, y, w, row_h), Qt::AlignLeft | Qt::AlignVCenter,
                       to_q(sg->column(c).caption));
            p.setFont(body);
            for (std::int32_t r : pages[n].rows) {
                y += row_h;
                p.drawText(QRect(x + 20, y, w - 40, row_h), Qt::AlignLeft | Qt::AlignVCenter,
                           to_q(sg->display_text(r, c)));
            }
            x += w;
        }
    }
    return true;
}

void register_grid_print() {
    // main_form() is called each time a form is made, not when the factory is installed; the main
    // form then owns the dialog as its parent.
    set_form_factory("dbasgprint", [] { return new dbasgprint(main_form()); });
}

}  // namespace vyx
