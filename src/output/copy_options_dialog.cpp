/*
 * Lets the user choose how a block of grid cells becomes clipboard text, then makes the copy. The
 * constructor fills the controls from the shared copy settings and connects them only afterwards,
 * so filling them writes nothing back. From then on a click or an edited delimiter goes straight
 * into its setting; the quote box is read later, in copy(). That method packs the settings and the
 * range into a copy_choice, builds the text, and closes the dialog once the clipboard has it.
 */
#include "output/copy_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/clipboard.h"
#include "core/host.h"
#include "core/startup.h"
#include "output/copy_cells.h"
#include "platform/qt_text.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

// The array index is the value of the setting: b[1] is the choice stored as 1 and b[0] the one
// stored as 0, though b[1] stands first on screen. Both buttons are children of the group box, so
// they exclude each other without affecting the other pair.
QGroupBox* pair_frame(QWidget* parent, const QString& title, QRadioButton* (&b)[2],
                      const QString& one, const QString& zero) {
    auto* f = new QGroupBox(title, parent);
    auto* l = new QHBoxLayout(f);
    b[1] = new QRadioButton(one, f);
    b[0] = new QRadioButton(zero, f);
    l->addWidget(b[1]);
    l->addWidget(b[0]);
    return f;
}

}  // namespace

copy_options_dialog::copy_options_dialog(platform::grid_model& grid, QWidget* parent, bool trimvals,
                                         bool copy_graphics)
    : QDialog(parent),
      chkquote(new QCheckBox(tr("Enclose values in quotes"), this)),
      cmbcols(new QComboBox(this)),
      cmbrow(new QComboBox(this)),
      statmsg(new QLabel(this)),
      comok(new QPushButton(tr("Copy"), this)),
      comcancel(new QPushButton(tr("Cancel"), this)),
      grid_(grid),
      trimvals_(trimvals),
      copy_graphics_(copy_graphics) {
    form_init(this, "dbacopy");
    setWindowTitle(tr("Copy Options"));
    QGroupBox* frmmode = pair_frame(this, tr("Clipboard"), opttype, tr("Append"), tr("Replace"));
    QGroupBox* frmheader = pair_frame(this, tr("Header"), opthead, tr("Yes"), tr("No"));
    // Editable, so a delimiter that is not in the list can be typed, and load_combo can show such
    // a value: setCurrentText on a fixed list ignores a text it does not hold.
    cmbcols->setEditable(true);
    cmbrow->setEditable(true);
    auto* lists = new QFormLayout;
    lists->addRow(tr("Delimit Columns with"), cmbcols);
    lists->addRow(tr("Delimit Rows with"), cmbrow);
    auto* frames = new QHBoxLayout;
    frames->addWidget(frmmode);
    frames->addWidget(frmheader);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(lists);
    layout->addWidget(chkquote);
    layout->addLayout(button_row(this, {row_stretch, comok, comcancel}));
    layout->addWidget(statmsg);
    comok->setDefault(true);

    // Load before connecting: adding the first item to an empty combo already changes its text,
    // and a connected handler would store that item over the setting.
    load_combo(cmbcols, copy_col_delim);
    load_combo(cmbrow, copy_row_delim);
    opthead[copy_headings == 1 ? 1 : 0]->setChecked(true);
    opttype[copy_append == 1 ? 1 : 0]->setChecked(true);
    // Only the first selected range is copied, and it is taken here once for the life of the
    // dialog.
    if (!grid_.selection().empty()) range_ = grid_.selection().front();
    statmsg->setText(to_q(copy_selection_text(range_)));
    set_rowdelim_enabled();
    cmbcols->setEnabled(range_.first_col != range_.last_col);
    chkquote->setChecked(copy_quote == 1);
    loading_ = false;

    for (int i = 0; i < 2; ++i) {
        connect(opthead[i], &QRadioButton::clicked, this, [this, i] {
            // Stored first, because set_rowdelim_enabled() reads copy_headings to count the header
            // line.
            copy_headings = i;
            set_rowdelim_enabled();
            changed();
        });
        connect(opttype[i], &QRadioButton::clicked, this, [this, i] {
            copy_append = i;
            changed();
        });
    }
    connect(chkquote, &QCheckBox::clicked, this, &copy_options_dialog::changed);
    connect(cmbcols, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        // The setting holds the delimiter characters while the combo shows their names; load_combo
        // converts the other way.
        copy_col_delim = copy_delim_chars(from_q(t));
        changed();
    });
    connect(cmbrow, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        copy_row_delim = copy_delim_chars(from_q(t));
        changed();
    });
    connect(comok, &QPushButton::clicked, this, &copy_options_dialog::copy);
    connect(comcancel, &QPushButton::clicked, this, &QDialog::reject);
    // Escape and the window's close button end here too, not just Cancel.
    connect(this, &QDialog::rejected, this, [this] { status_.clear(); });
}

void copy_options_dialog::load_combo(QComboBox* list, const std::string& value) {
    for (const std::string& n : copy_delim_names()) list->addItem(to_q(n));
    list->setCurrentText(to_q(copy_delim_name(value)));
}

void copy_options_dialog::set_rowdelim_enabled() {
    // The header counts as a line: a range from row 3 to row 3 gives 1, or 2 with headings, and
    // then a row delimiter is needed.
    const int rows = range_.last_row - range_.first_row + 1 + (copy_headings == 1 ? 1 : 0);
    cmbrow->setEnabled(rows > 1);
}

void copy_options_dialog::changed() {
    if (!loading_) copy_options_changed = true;
}

void copy_options_dialog::copy() {
    try {
        copy_quote = chkquote->isChecked() ? 1 : 0;
        copy_choice c;
        c.header = copy_headings == 1;
        c.quote = copy_quote == 1;
        c.trim = trimvals_;
        c.graphics = copy_graphics_;
        c.col_delim = copy_col_delim;
        c.row_delim = copy_row_delim;
        std::string text = copy_cells_text(grid_, range_, c);
        // The old clipboard text must be read before clipboard_copy replaces it.
        if (copy_append == 1) text = copy_append_text(clipboard_get_text(), copy_row_delim, text);
        clipboard_copy(text);
        status_ = "Cells copied to the clipboard";
        accept();
    } catch (const std::exception& e) {
        // accept() was not reached, so the dialog stays open for another try.
        msgbox(std::string("Error copying text: ") + e.what());
    }
}

}  // namespace vyx

#include "moc_copy_options_dialog.cpp"
