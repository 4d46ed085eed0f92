#include "output/print_data_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGlyphRun>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/date_time.h"
#include "core/host.h"
#include "core/text_basics.h"
#include "output/pdf_pages.h"
#include "platform/qt_text.h"
#include "window_kit/editor_print.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/window_fit.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

constexpr int print_slot = 14;
// The body's size when the grid's "Normal" style names none.
constexpr double body_points = 9;
constexpr int twips_per_point = 20;
constexpr double screen_dpi = 96;

// A font whose pixel is a twip, for painters scaled to twips.
QFont twip_font(double points, bool bold = false, bool italic = false, bool underline = false,
                const std::string& family = "") {
    QFont f;
    if (!family.empty()) f.setFamily(to_q(family));
    f.setPixelSize(static_cast<int>(points * twips_per_point));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

// The grid shows the column's cells at their right edge.
bool right_aligned(const platform::grid_model& g, std::int32_t row, std::int32_t col) {
    const int a = g.effective_style(row, col).alignment;
    return a == platform::align::right || a == platform::align::caption_right;
}

// A text is right-aligned only when it fits: a longer one shows its start.
Qt::Alignment aligned(bool right_aligned, double text_width, double column_width) {
    return right_aligned && text_width <= column_width ? Qt::AlignRight : Qt::AlignLeft;
}

// The gap between a column's edge and its texts, either side.
constexpr std::int32_t cell_pad = 60;

// Can the page draw the character glyph for glyph, without shaping?
bool simple_char(QChar c) {
    return c.unicode() >= 0x20 && c.unicode() < 0x0590 &&
           (c.unicode() < 0x7f || c.unicode() >= 0xa0);
}

// The width of texts as a page draws them in one font: a text of simple
// characters that the font holds as the sum of their advances, any other
// as drawText lays it out. The advances are kept per character, so that a
// grid of many rows is measured quickly.
class text_measure {
  public:
    explicit text_measure(const QFont& font)
        : font_(font), raw_(QRawFont::fromFont(font)), metrics_(font) {}
    const QFont& font() const { return font_; }
    double width(const QString& text) {
        double sum = 0;
        for (QChar c : text) {
            const double a = simple_char(c) ? advance(c.unicode()) : -1;
            if (a < 0) return metrics_.horizontalAdvance(text);
            sum += a;
        }
        return sum;
    }

  private:
    // The advance of a simple character, or -1 when the font lacks it.
    double advance(char16_t c) {
        if (advances_.empty()) advances_.assign(0x0590, -2);
        double& a = advances_[c];
        if (a == -2) {
            const QList<quint32> glyph = raw_.glyphIndexesForString(QString(QChar(c)));
            a = glyph.size() == 1 && glyph[0] != 0 ? raw_.advancesForGlyphIndexes(glyph)[0].x()
                                                   : -1;
        }
        return a;
    }

    QFont font_;
    QRawFont raw_;
    QFontMetrics metrics_;
    std::vector<double> advances_;
};

// Draws the texts of one column of a page, one row under the other, each
// centred in its row and left-aligned (right-aligned where the grid shows
// the column so, as long as the text fits), clipped to the column as
// drawText clips to a cell. Texts the font can draw glyph for glyph without shaping
// go out as one glyph run for the whole band; any other text is drawn on its
// own as drawText draws it.
class column_band {
  public:
    column_band(const QFont& font, std::int32_t row_h)
        : font_(font), raw_(QRawFont::fromFont(font)), row_h_(row_h) {
        const QFontMetricsF fm(font);
        baseline_ = (row_h - fm.height()) / 2 + fm.ascent();
    }
    const QFont& font() const { return font_; }
    std::int32_t row_h() const { return row_h_; }
    void draw(QPainter& p, std::int32_t x, std::int32_t top, std::int32_t w,
              const std::vector<std::string>& texts, bool right_aligned) {
        glyphs_.clear();
        positions_.clear();
        slow_.clear();
        const double right = x + w;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::int32_t y = top + static_cast<std::int32_t>(i) * row_h_;
            QString text = to_q(texts[i]);
            if (!add_simple(text, x, y + baseline_, right, right_aligned))
                slow_.emplace_back(i, std::move(text));
        }
        p.save();
        p.setFont(font_);
        p.setClipRect(QRect(x, top, w, static_cast<int>(texts.size()) * row_h_));
        if (!glyphs_.isEmpty()) {
            QGlyphRun run;
            run.setRawFont(raw_);
            run.setGlyphIndexes(glyphs_);
            run.setPositions(positions_);
            p.drawGlyphRun(QPointF(0, 0), run);
        }
        for (const auto& [i, text] : slow_)
            p.drawText(QRect(x, top + static_cast<std::int32_t>(i) * row_h_, w, row_h_),
                       aligned(right_aligned, p.fontMetrics().horizontalAdvance(text), w) |
                           Qt::AlignVCenter,
                       text);
        p.restore();
    }

  private:
    // Adds the glyphs of a text of Latin, Greek or Cyrillic letters, digits
    // and signs that the font holds; false for any other text.
    bool add_simple(const QString& text, double x, double baseline, double right,
                    bool right_aligned) {
        if (text.isEmpty()) return true;
        for (QChar c : text)
            if (!simple_char(c)) return false;
        const QList<quint32> indexes = raw_.glyphIndexesForString(text);
        if (indexes.size() != text.size() || indexes.contains(0)) return false;
        const QList<QPointF> advances = raw_.advancesForGlyphIndexes(indexes);
        double pen = x;
        if (right_aligned) {
            double width = 0;
            for (const QPointF& a : advances) width += a.x();
            if (width <= right - x) pen = right - width;
        }
        for (qsizetype g = 0; g < indexes.size() && pen < right; ++g) {
            glyphs_.push_back(indexes[g]);
            positions_.push_back(QPointF(pen, baseline));
            pen += advances[g].x();
        }
        return true;
    }

    QFont font_;
    QRawFont raw_;
    std::int32_t row_h_;
    double baseline_ = 0;
    QList<quint32> glyphs_;
    QList<QPointF> positions_;
    std::vector<std::pair<std::size_t, QString>> slow_;
};

}  // namespace

// Where a page is drawn, in twips: a painter (the preview, printers, and
// PDF files holding texts beyond Latin-1) or a PDF file written directly.
// A drawing call answers false when the canvas cannot show its text.
class page_canvas {
  public:
    virtual ~page_canvas() = default;
    // One line of text in r, aligned as align and centred vertically; not
    // clipped.
    virtual bool band_text(const QFont& f, const QRect& r, int align, const std::string& text) = 0;
    // Texts one per row of row_h from top, centred in their rows and
    // left-aligned (right-aligned when asked and the text fits), clipped to
    // the column x..x+w.
    virtual bool column(const QFont& f, std::int32_t x, std::int32_t top, std::int32_t w,
                        std::int32_t row_h, const std::vector<std::string>& texts,
                        bool right_aligned) = 0;
    virtual void rule(std::int32_t x1, std::int32_t y, std::int32_t x2) = 0;
};

namespace {

class painter_canvas : public page_canvas {
  public:
    explicit painter_canvas(QPainter& p) : p_(p) { p_.setPen(QPen(Qt::black, 0)); }
    bool band_text(const QFont& f, const QRect& r, int align, const std::string& text) override {
        p_.setFont(f);
        p_.drawText(r, align | Qt::AlignVCenter, to_q(text));
        return true;
    }
    bool column(const QFont& f, std::int32_t x, std::int32_t top, std::int32_t w,
                std::int32_t row_h, const std::vector<std::string>& texts,
                bool right_aligned) override {
        auto band = std::find_if(bands_.begin(), bands_.end(), [&](const column_band& b) {
            return b.font() == f && b.row_h() == row_h;
        });
        if (band == bands_.end()) band = bands_.emplace(bands_.end(), f, row_h);
        band->draw(p_, x, top, w, texts, right_aligned);
        return true;
    }
    void rule(std::int32_t x1, std::int32_t y, std::int32_t x2) override {
        p_.drawLine(x1, y, x2, y);
    }

  private:
    QPainter& p_;
    std::vector<column_band> bands_;
};

// Keeps where each column text of a page is drawn, as the painter draws
// it; draws nothing.
class placed_texts_canvas : public page_canvas {
  public:
    bool band_text(const QFont&, const QRect&, int, const std::string&) override { return true; }
    bool column(const QFont& f, std::int32_t x, std::int32_t top, std::int32_t w,
                std::int32_t row_h, const std::vector<std::string>& texts,
                bool right_aligned) override {
        auto m = std::find_if(measures_.begin(), measures_.end(),
                              [&](const text_measure& t) { return t.font() == f; });
        if (m == measures_.end()) m = measures_.emplace(measures_.end(), f);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].empty()) continue;
            const double tw = m->width(to_q(texts[i]));
            const bool right = aligned(right_aligned, tw, w) == Qt::AlignRight;
            const double start = right ? x + w - tw : x;
            placed_text t;
            t.text = texts[i];
            t.left = static_cast<std::int32_t>(std::lround(start));
            t.right = static_cast<std::int32_t>(std::lround(std::min(start + tw, double(x + w))));
            t.top = top + static_cast<std::int32_t>(i) * row_h;
            placed.push_back(std::move(t));
        }
        return true;
    }
    void rule(std::int32_t, std::int32_t, std::int32_t) override {}

    std::vector<placed_text> placed;

  private:
    std::vector<text_measure> measures_;
};

pdf_face face_of(const QFont& f) {
    return f.bold() ? (f.italic() ? pdf_face::bold_italic : pdf_face::bold)
                    : (f.italic() ? pdf_face::italic : pdf_face::regular);
}

// The advances of the Latin-1 characters in our font's four faces, in
// thousandths of the size, for a PDF that places its glyphs as we measure.
std::array<pdf_widths, 4> latin1_widths() {
    std::array<pdf_widths, 4> out{};
    for (int face = 0; face < 4; ++face) {
        const QRawFont raw = QRawFont::fromFont(twip_font(50, face & 1, face & 2));  // 1000 px
        QString chars;
        for (char16_t c = 0x20; c <= 0xff; ++c) chars += QChar(c);
        const QList<quint32> glyphs = raw.glyphIndexesForString(chars);
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        for (qsizetype i = 0; i < advances.size() && i < chars.size(); ++i)
            out[face][0x20 + i] = static_cast<std::uint16_t>(std::lround(advances[i].x()));
    }
    return out;
}

// A page drawn straight into a PDF file: texts in Latin-1 only.
class pdf_canvas : public page_canvas {
  public:
    explicit pdf_canvas(pdf_pages& out) : out_(out) {}
    bool band_text(const QFont& f, const QRect& r, int align, const std::string& text) override {
        if (!pdf_latin1(text, latin1_)) return false;
        if (latin1_.empty()) return true;
        const metrics& m = metrics_of(f);
        const double w = out_.width(m.face, f.pixelSize(), latin1_);
        double x = r.left();
        if (align & Qt::AlignHCenter) x += (r.width() - w) / 2;
        if (align & Qt::AlignRight) x += r.width() - w;
        const double baseline = r.top() + (r.height() - m.height) / 2 + m.ascent;
        out_.text(m.face, f.pixelSize(), static_cast<std::int32_t>(std::lround(x)),
                  static_cast<std::int32_t>(std::lround(baseline)), latin1_);
        if (f.underline()) {
            const auto y = static_cast<std::int32_t>(std::lround(baseline + m.underline));
            out_.line(static_cast<std::int32_t>(std::lround(x)), y,
                      static_cast<std::int32_t>(std::lround(x + w)), y, m.line_width);
        }
        return true;
    }
    bool column(const QFont& f, std::int32_t x, std::int32_t top, std::int32_t w,
                std::int32_t row_h, const std::vector<std::string>& texts,
                bool right_aligned) override {
        texts_.resize(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (!pdf_latin1(texts[i], texts_[i])) return false;
        const metrics& m = metrics_of(f);
        const double baseline = top + (row_h - m.height) / 2 + m.ascent;
        if (right_aligned)
            // Texts that fit go to the right edge on their own; the rest stay
            // in the clipped column, left-aligned.
            for (std::size_t i = 0; i < texts_.size(); ++i) {
                if (texts_[i].empty()) continue;
                const double tw = out_.width(m.face, f.pixelSize(), texts_[i]);
                if (tw > w) continue;
                const double row_base = baseline + static_cast<double>(i) * row_h;
                out_.text(m.face, f.pixelSize(), static_cast<std::int32_t>(std::lround(x + w - tw)),
                          static_cast<std::int32_t>(std::lround(row_base)), texts_[i]);
                texts_[i].clear();
            }
        out_.column(m.face, f.pixelSize(), x, top, w, row_h,
                    static_cast<std::int32_t>(std::lround(baseline)), texts_);
        return true;
    }
    void rule(std::int32_t x1, std::int32_t y, std::int32_t x2) override {
        out_.line(x1, y, x2, y, 10);  // half a point
    }

  private:
    struct metrics {
        QFont font;
        pdf_face face;
        double ascent, height, underline;
        std::int32_t line_width;
    };
    const metrics& metrics_of(const QFont& f) {
        for (const metrics& m : metrics_)
            if (m.font == f) return m;
        const QFontMetricsF fm(f);
        return metrics_.emplace_back(metrics{f, face_of(f), fm.ascent(), fm.height(),
                                             fm.underlinePos(),
                                             std::max(1, static_cast<int>(fm.lineWidth()))});
    }

    pdf_pages& out_;
    std::string latin1_;
    std::vector<std::string> texts_;
    std::vector<metrics> metrics_;
};

int qt_align(std::int16_t align) {
    return align == 4 ? Qt::AlignLeft : align == 6 ? Qt::AlignRight : Qt::AlignHCenter;
}

// "Left", "Center", "Right" stand for the alignment codes 4, 5 and 6.
int align_index(std::int16_t align) {
    return align >= 4 && align <= 6 ? align - 4 : -1;
}

}  // namespace

print_data_window::print_data_window(QWidget* parent)
    : QDialog(parent), sspr(new QTabWidget(this)) {
    form_init(this, "dbasgprint");
    setWindowTitle(tr("Print Data"));
    paper_ = QPrinter().pageLayout();
    // On a small screen the options scroll rather than push the window
    // past its edge.
    auto* options = new QScrollArea(sspr);
    options->setWidget(build_options());
    options->setWidgetResizable(true);
    options->setFrameShape(QFrame::NoFrame);
    sspr->addTab(options, tr("Print Options"));
    sspr->addTab(build_preview(), tr("Print Preview"));
    connect(sspr, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 1) options_left();
    });

    auto* menus = new QMenuBar(this);
    menus->addAction(tr("&Close"), this, &QDialog::reject);
    QAction* help = menus->addAction(tr("H&elp"), this, [] {
        std::int32_t hwnd = 0;
        show_help(400, hwnd);
    });
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(help);
    // Esc closes the window as well.
    QHBoxLayout* buttons =
        button_row(this, {row_stretch, row_button{tr("Close"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(sspr);
    layout->addLayout(buttons);
    fit_to_contents(this, QSize(900, 640));
    window_setpos(this, 3, print_slot, "print", false, true);
    // A remembered or default place may run past the screen's edge.
    keep_on_screen(this);
}

QWidget* print_data_window::build_options() {
    auto* page = new QWidget(this);
    auto* margins = new QGroupBox(tr("Margins"), page);
    auto* ml = new QFormLayout(margins);
    const char* names[4] = {"Left", "Right", "Top", "Bottom"};
    std::int16_t* fields[4] = {&print_settings.margin_left, &print_settings.margin_right,
                               &print_settings.margin_top, &print_settings.margin_bottom};
    for (int i = 0; i < 4; ++i) {
        txtmargin[i] = new QSpinBox(margins);
        txtmargin[i]->setRange(0, 9999);  // stored as four digits
        txtmargin[i]->setSingleStep(100);
        ml->addRow(tr(names[i]), txtmargin[i]);
        connect(txtmargin[i], &QSpinBox::valueChanged, this, [this, f = fields[i]](int v) {
            if (filling_) return;
            *f = static_cast<std::int16_t>(v);
            changed();
        });
    }

    // The header (1) and footer (0) bands: height, text, font and alignment.
    QGroupBox* bands[2];
    for (int b = 1; b >= 0; --b) {
        print_band& band = b == 1 ? print_settings.header : print_settings.footer;
        bands[b] = new QGroupBox(b == 1 ? tr("Header") : tr("Footer"), page);
        auto* bl = new QGridLayout(bands[b]);
        auto* height = new QSpinBox(bands[b]);
        height->setRange(0, 9999);
        height->setSingleStep(100);
        (b == 1 ? txthh : txtfh) = height;
        connect(height, &QSpinBox::valueChanged, this, [this, &band](int v) {
            if (filling_) return;
            band.height = static_cast<std::int16_t>(v);
            changed();
        });
        auto* text = new QLineEdit(bands[b]);
        (b == 1 ? txtheader : txtfooter) = text;
        connect(text, &QLineEdit::textChanged, this, [this, &band](const QString& t) {
            if (filling_) return;
            band.text = from_q(t);
            changed();
        });
        txtfs[b] = new QSpinBox(bands[b]);
        txtfs[b]->setRange(0, 10);
        connect(txtfs[b], &QSpinBox::valueChanged, this, [this, &band](int v) {
            if (filling_) return;
            band.size_plus = static_cast<std::int16_t>(v);
            changed();
        });
        chkfb[b] = new QCheckBox(tr("Bold"), bands[b]);
        chkfit[b] = new QCheckBox(tr("Itallic"), bands[b]);
        chkful[b] = new QCheckBox(tr("Underline"), bands[b]);
        bool print_band::*flags[3] = {&print_band::bold, &print_band::italic,
                                      &print_band::underline};
        QCheckBox* boxes[3] = {chkfb[b], chkfit[b], chkful[b]};
        for (int i = 0; i < 3; ++i)
            connect(boxes[i], &QCheckBox::clicked, this, [this, &band, f = flags[i]](bool on) {
                band.*f = on;
                changed();
            });
        const int list = b == 1 ? 0 : 1;
        lsha[list] = new QComboBox(bands[b]);
        lsha[list]->addItems({tr("Left"), tr("Center"), tr("Right")});
        connect(lsha[list], &QComboBox::currentIndexChanged, this, [this, &band](int i) {
            if (filling_ || i < 0) return;
            band.align = static_cast<std::int16_t>(i + 4);
            changed();
        });
        bl->addWidget(new QLabel(tr("Text"), bands[b]), 0, 0);
        bl->addWidget(text, 0, 1, 1, 6);
        bl->addWidget(new QLabel(tr("Height"), bands[b]), 1, 0);
        bl->addWidget(height, 1, 1);
        bl->addWidget(new QLabel(tr("Font Size+"), bands[b]), 1, 2);
        bl->addWidget(txtfs[b], 1, 3);
        bl->addWidget(new QLabel(tr("Align"), bands[b]), 1, 4);
        bl->addWidget(lsha[list], 1, 5);
        auto* fonts = new QHBoxLayout;
        for (QCheckBox* c : boxes) fonts->addWidget(c);
        fonts->addStretch();
        bl->addLayout(fonts, 2, 1, 1, 5);
        bl->setColumnStretch(6, 1);
    }

    auto* other = new QGroupBox(tr("Other Options"), page);
    auto* ol = new QFormLayout(other);
    optpag[0] = new QRadioButton(tr("Portrait"), other);
    optpag[1] = new QRadioButton(tr("Landscape"), other);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(optpag[0]);
    orientation->addWidget(optpag[1]);
    orientation->addStretch();
    ol->addRow(tr("Page Orientation"), orientation);
    chkrcol = new QCheckBox(tr("Repeat Frozen Columns?"), other);
    ol->addRow(chkrcol);
    txthpag = new QLineEdit(other);
    txthpag->setMaximumWidth(80);
    txthpag->installEventFilter(this);
    ol->addRow(tr("Max Horizontal Pages (0 for no limit)"), txthpag);
    for (int i = 0; i < 2; ++i)
        connect(optpag[i], &QRadioButton::clicked, this, [this, i] {
            print_settings.orientation = static_cast<std::int16_t>(i + 1);
            changed();
        });
    connect(chkrcol, &QCheckBox::clicked, this, [this](bool on) {
        print_settings.repeat_frozen = on;
        changed();
    });
    // The box shows its leading number only; the value is kept and stored.
    connect(txthpag, &QLineEdit::textEdited, this, [this](const QString& t) {
        const std::string digits = from_q(t);
        size_t n = 0;
        while (n < digits.size() && n < 4 && digits[n] >= '0' && digits[n] <= '9') ++n;
        const std::string number = n == 0 ? "0" : digits.substr(0, n);
        if (number != digits) txthpag->setText(to_q(number));
        print_settings.max_hpages = static_cast<std::int16_t>(std::stoi(number));
        changed();
    });

    auto* top = new QHBoxLayout;
    top->addWidget(margins);
    top->addWidget(other, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(bands[1]);
    layout->addWidget(bands[0]);
    layout->addStretch();
    return page;
}

QWidget* print_data_window::build_preview() {
    auto* page = new QWidget(this);
    auto tool = [page](const QString& text, const QString& tip) {
        auto* b = new QToolButton(page);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    QToolButton* print = tool(tr("&Print..."), tr("Print the grid"));
    QToolButton* first = tool(tr("|<"), tr("First page"));
    QToolButton* prev = tool(tr("<"), tr("Previous page"));
    QToolButton* next = tool(tr(">"), tr("Next page"));
    QToolButton* last = tool(tr(">|"), tr("Last page"));
    cmbpage = new QComboBox(page);
    cmbpage->setMinimumContentsLength(10);
    cmbzoom = new QComboBox(page);
    for (int z : {50, 75, 100, 150, 200}) cmbzoom->addItem(QString::number(z) + "%", z);
    cmbzoom->setCurrentIndex(1);
    lblpages = new QLabel(page);
    auto* bar = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{print, first, prev, cmbpage, next, last})
        bar->addWidget(w);
    bar->addWidget(lblpages);
    bar->addStretch();
    bar->addWidget(new QLabel(tr("Zoom"), page));
    bar->addWidget(cmbzoom);
    arv = new QLabel(page);
    arv->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* scroll = new QScrollArea(page);
    scroll->setWidget(arv);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Dark);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);
    connect(print, &QToolButton::clicked, this, &print_data_window::print_dialog);
    connect(first, &QToolButton::clicked, this, [this] { show_page(0); });
    connect(prev, &QToolButton::clicked, this, [this] { show_page(current_page_ - 1); });
    connect(next, &QToolButton::clicked, this, [this] { show_page(current_page_ + 1); });
    connect(last, &QToolButton::clicked, this, [this] { show_page(preview_pages() - 1); });
    connect(cmbpage, &QComboBox::activated, this, [this](int i) { show_page(i); });
    connect(cmbzoom, &QComboBox::currentIndexChanged, this, [this] { show_page(current_page_); });
    return page;
}

void print_data_window::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (loaded_) return;
    loaded_ = true;
    if (!print_settings.loaded) init_print_options();
    // A caption's size and alignment from the opener hold for this printout.
    if (print_title_size >= 0) print_settings.header.size_plus = print_title_size;
    if (align_index(print_title_align) >= 0) print_settings.header.align = print_title_align;
    print_settings.header.text = print_title;
    load_options();
    sspr->setCurrentIndex(1);
    render_preview();
    // The options page may have grown the window: it stays on the screen.
    keep_on_screen(this);
}

bool print_data_window::eventFilter(QObject* o, QEvent* e) {
    if (o == txthpag && e->type() == QEvent::MouseButtonPress)
        msgbox("Note: due to a bug/issue with the Grid Printing, this option is currently ignored");
    return QDialog::eventFilter(o, e);
}

void print_data_window::done(int r) {
    win_savepos(this, 3, print_slot, false);
    QDialog::done(r);
}

void print_data_window::load_options() {
    filling_ = true;
    const print_settings_t& s = print_settings;
    const std::int16_t values[4] = {s.margin_left, s.margin_right, s.margin_top, s.margin_bottom};
    for (int i = 0; i < 4; ++i) txtmargin[i]->setValue(values[i]);
    optpag[s.orientation == 2 ? 1 : 0]->setChecked(true);
    chkrcol->setChecked(s.repeat_frozen);
    const print_band* bands[2] = {&s.footer, &s.header};
    for (int b = 0; b < 2; ++b) {
        const print_band& band = *bands[b];
        const int list = b == 1 ? 0 : 1;
        if (align_index(band.align) >= 0) lsha[list]->setCurrentIndex(align_index(band.align));
        chkfb[b]->setChecked(band.bold);
        chkfit[b]->setChecked(band.italic);
        chkful[b]->setChecked(band.underline);
        txtfs[b]->setValue(band.size_plus);
    }
    txtheader->setText(to_q(s.header.text));
    txtfooter->setText(to_q(s.footer.text));
    txthh->setValue(s.header.height);
    txtfh->setValue(s.footer.height);
    filling_ = false;
}

// Leaving the options page saves changed options and lays out the preview
// again; without a change the preview stays as it is.
void print_data_window::options_left() {
    if (!options_changed_) return;
    options_changed_ = false;
    save_print_options();
    render_preview();
}

std::string print_data_window::lay_out(std::int32_t page_w, std::int32_t page_h,
                                       print_layout& out) const {
    const print_settings_t& s = print_settings;
    std::string err = check_print_margins(s, page_w, page_h);
    if (!err.empty()) return err;
    out.page_w = page_w;
    out.page_h = page_h;
    const platform::grid_style* normal = sg ? sg->style(platform::style_name::normal) : nullptr;
    out.points = normal && normal->font.size > 0 ? normal->font.size : body_points;
    out.family = normal ? normal->font.name : "";
    out.row_h = static_cast<std::int32_t>(
        QFontMetrics(twip_font(out.points, false, false, false, out.family)).height() * 1.3);
    const std::int32_t top = s.margin_top + s.header.height;
    const std::int32_t bottom = page_h - s.margin_bottom - s.footer.height;
    const std::int32_t rows_per_page = std::max(1, (bottom - top) / out.row_h - 1);
    out.pages.clear();
    out.widths.clear();
    out.right.clear();
    if (sg) {
        // Each column as wide as what it prints, so that its texts stand
        // under its heading, however wide the grid shows the column.
        const std::int32_t room = page_w - s.margin_left - s.margin_right;
        const std::vector<std::int32_t> rows = printed_rows(*sg);
        text_measure body(twip_font(out.points, false, false, false, out.family));
        text_measure head(twip_font(out.points, true, false, false, out.family));
        out.widths.assign(static_cast<std::size_t>(sg->col_count()) + 1, 0);
        out.right.assign(out.widths.size(), false);
        for (std::int32_t c : sg->display_columns()) {
            double widest = head.width(to_q(sg->column(c).caption));
            for (std::int32_t r : rows)
                widest = std::max(widest, body.width(to_q(sg->display_text(r, c))));
            const auto i = static_cast<std::size_t>(c);
            out.widths[i] = std::clamp(static_cast<std::int32_t>(std::ceil(widest)) + 2 * cell_pad,
                                       2 * cell_pad + 1, std::max(room, 2 * cell_pad + 1));
            // Numbers stand at the right edge as the grid shows them.
            out.right[i] = !rows.empty() && right_aligned(*sg, rows.front(), c);
        }
        out.pages = plan_print_pages(*sg, rows_per_page, room, s.repeat_frozen, out.widths);
    }
    out.footer = expand_print_footer(s.footer.text, local_parts(now()));
    return "";
}

bool print_data_window::paint_page(page_canvas& canvas, const print_layout& l, size_t n) const {
    const print_settings_t& s = print_settings;
    const std::int32_t left = s.margin_left;
    const std::int32_t width = l.page_w - s.margin_left - s.margin_right;
    auto band = [&](const print_band& b, const std::string& text, std::int32_t y) {
        QFont f = twip_font(l.points + b.size_plus, b.bold, b.italic, b.underline, l.family);
        const QRect r(left, y, width, b.height);
        // A text wider than the page is printed smaller, whole and inside
        // the margins (centred, it ran off both edges of the paper); below
        // five points it is cut at the right margin with "...".
        const QString whole = to_q(text);
        int w = QFontMetrics(f).horizontalAdvance(whole);
        const int smallest = static_cast<int>(5 * twips_per_point);
        while (w > width && f.pixelSize() > smallest) {
            f.setPixelSize(std::max(
                smallest, std::min(f.pixelSize() - 1, f.pixelSize() * width / std::max(w, 1))));
            w = QFontMetrics(f).horizontalAdvance(whole);
        }
        if (w <= width) return canvas.band_text(f, r, qt_align(b.align), text);
        // Three dots rather than the ellipsis sign: a Latin-1 text stays
        // Latin-1 (the direct PDF writer takes nothing else).
        const QFontMetrics fm(f);
        QString cut = whole;
        while (!cut.isEmpty() && fm.horizontalAdvance(cut + "...") > width) cut.chop(1);
        return canvas.band_text(f, r, Qt::AlignLeft, from_q(cut) + "...");
    };
    std::string foot = replace_all(l.footer, "{page}", std::to_string(n + 1));
    foot = replace_all(foot, "{pagecount}", std::to_string(l.pages.size()));
    if (!band(s.header, s.header.text, s.margin_top) ||
        !band(s.footer, foot, l.page_h - s.margin_bottom - s.footer.height))
        return false;
    if (!sg || n >= l.pages.size()) return true;
    const print_page& page = l.pages[n];
    const QFont body = twip_font(l.points, false, false, false, l.family);
    const QFont head = twip_font(l.points, true, false, false, l.family);
    const std::int32_t top = s.margin_top + s.header.height;
    // A column is cut at the right margin, not at the paper's edge (frozen
    // columns and a column as wide as the page share it).
    const auto width_of = [&](std::int32_t c, std::int32_t x) {
        const std::int32_t w = l.widths[static_cast<std::size_t>(c)];
        const std::int32_t room = left + width - x;
        return room > 2 * cell_pad ? std::min(w, room) : w;
    };
    // A column's heading and texts share its edges and its alignment: a
    // text starts where its heading starts, a right-aligned one ends where
    // its heading ends.
    std::vector<std::string> texts(1);
    std::int32_t x = left;
    for (std::int32_t c : page.cols) {
        const std::int32_t w = width_of(c, x);
        const bool right = l.right[static_cast<std::size_t>(c)];
        texts[0] = sg->column(c).caption;
        if (!canvas.column(head, x + cell_pad, top, w - 2 * cell_pad, l.row_h, texts, right))
            return false;
        x += w;
    }
    texts.resize(page.rows.size());
    x = left;
    for (std::int32_t c : page.cols) {
        const std::int32_t w = width_of(c, x);
        const bool right = l.right[static_cast<std::size_t>(c)];
        for (std::size_t i = 0; i < page.rows.size(); ++i)
            texts[i] = sg->display_text(page.rows[i], c);
        if (!canvas.column(body, x + cell_pad, top + l.row_h, w - 2 * cell_pad, l.row_h, texts,
                           right))
            return false;
        x += w;
    }
    // A rule under the captions, as wide as the columns drawn.
    canvas.rule(left, top + l.row_h, x);
    return true;
}

bool print_data_window::write_pdf(const print_layout& l, const std::vector<std::size_t>& pages,
                                  const std::string& path, std::string& err) const {
    pdf_pages out(latin1_widths());
    err = out.open(path);
    if (!err.empty()) return true;
    pdf_canvas canvas(out);
    for (const size_t n : pages) {
        out.begin_page(l.page_w, l.page_h);
        if (!paint_page(canvas, l, n)) {
            out.abandon();
            return false;
        }
        out.end_page();
    }
    err = out.finish();
    return true;
}

bool print_data_window::print_to(QPrinter& printer) {
    const print_settings_t& s = print_settings;
    printer.setPageOrientation(s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    const double px = printer.resolution() / 1440.0;  // pixels per twip
    print_layout l;
    const std::string err = lay_out(static_cast<std::int32_t>(page.width() / px),
                                    static_cast<std::int32_t>(page.height() / px), l);
    if (!err.empty()) {
        msgbox(err);
        return false;
    }
    if (!sg) return false;
    // The page range and copies of the print dialog; a printer that makes
    // its copies itself gets each page once.
    const bool range = printer.printRange() == QPrinter::PageRange;
    const std::vector<std::size_t> pages =
        print_sequence(range ? printer.fromPage() : 0, range ? printer.toPage() : 0,
                       printer.supportsMultipleCopies() ? 1 : printer.copyCount(),
                       printer.collateCopies(), l.pages.size());
    // A PDF file of Latin-1 texts is written directly, many times faster
    // than through the painter; any other text sends it to the painter.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        std::string write_err;
        if (write_pdf(l, pages, from_q(printer.outputFileName()), write_err)) {
            if (!write_err.empty()) msgbox(write_err);
            return write_err.empty();
        }
    }
    // Through the painter a PDF file is written beside the one it replaces:
    // a printout cut short leaves an older file as it was.
    const bool to_file = !printer.outputFileName().isEmpty();
    const std::string printed = print_beside_file(printer, [&]() -> std::string {
        QPainter p(&printer);
        if (!p.isActive()) return to_file ? "the file could not be created" : "Unable to print";
        p.scale(px, px);
        painter_canvas canvas(p);
        bool first = true;
        for (const size_t n : pages) {
            if (!first && !printer.newPage()) return "the printout could not be written";
            first = false;
            paint_page(canvas, l, n);
        }
        return p.end() ? "" : "the printout could not be written";
    });
    if (!printed.empty()) msgbox(printed);
    return printed.empty();
}

void print_data_window::render_preview() {
    QPageLayout paper = paper_;
    paper.setOrientation(print_settings.orientation == 2 ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
    const QRect full = paper.fullRectPoints();
    const std::string err =
        lay_out(full.width() * twips_per_point, full.height() * twips_per_point, preview_);
    cmbpage->clear();
    if (!err.empty()) {
        preview_.pages.clear();
        current_page_ = -1;
        arv->setPixmap({});
        arv->setText(to_q(err));
        lblpages->clear();
        return;
    }
    // The table of contents: one entry per page.
    QStringList toc;
    for (size_t n = 1; n <= preview_.pages.size(); ++n) toc << tr("Page %1").arg(n);
    cmbpage->addItems(toc);
    show_page(0);
}

void print_data_window::show_page(int n) {
    if (preview_.pages.empty()) return;
    n = std::clamp(n, 0, preview_pages() - 1);
    current_page_ = n;
    const double zoom = cmbzoom->currentData().toInt() / 100.0;
    const double px = screen_dpi / 1440.0 * zoom * devicePixelRatioF();
    QImage image(static_cast<int>(preview_.page_w * px), static_cast<int>(preview_.page_h * px),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(px, px);
        painter_canvas canvas(p);
        paint_page(canvas, preview_, static_cast<size_t>(n));
    }
    QPixmap pix = QPixmap::fromImage(image);
    pix.setDevicePixelRatio(devicePixelRatioF());
    arv->setPixmap(pix);
    arv->setMinimumSize(pix.deviceIndependentSize().toSize());
    cmbpage->setCurrentIndex(n);
    lblpages->setText(tr("of %1").arg(preview_pages()));
}

QPixmap print_data_window::preview_pixmap() const {
    return arv->pixmap();
}

std::vector<placed_text> print_data_window::preview_texts(int n) const {
    placed_texts_canvas canvas;
    if (n >= 0 && n < preview_pages()) paint_page(canvas, preview_, static_cast<size_t>(n));
    return std::move(canvas.placed);
}

void print_data_window::print_dialog() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(paper_);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, std::max(preview_pages(), 1));
    if (dialog.exec() != QDialog::Accepted) return;
    paper_ = printer.pageLayout();
    print_to(printer);
}

void show_print_data(QWidget* owner, platform::grid_model& sg, const std::string& title) {
    print_data_window w(owner ? owner : main_form());
    w.print_title = title;
    w.sg = &sg;
    w.exec();
}

void register_grid_print() {
    set_form_factory("dbasgprint", [] { return new print_data_window(main_form()); });
}

}  // namespace vyx

#include "moc_print_data_window.cpp"
