/*
 * Lets the user edit the column and caption settings of a display window's grid and writes them
 * back on request. The constructor builds the widgets, prepares the dialog's own grid and ends
 * with load_grid, which fills everything from the window's grid. Edits stay in the dialog until
 * apply_format runs, from OK or Save, so Close drops them. Open works the other way round: it
 * changes the window's grid first and then loads the dialog again. The caption box also stores the
 * two caption colours, in its palette.
 */
#include "datawin/format_data_dialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/startup.h"
#include "datawin/data_display_window.h"
#include "datawin/format_data.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_value.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

using namespace platform;

namespace {

const std::string format_filter = "All Files (*.*)|*.*|Layout Files (layout*.txt)|lay*.txt";

// One text per dialog grid column, in the order of the fmt_col numbers; hint picks the entry at
// column number minus 1.
const char* const hints[] = {
    "Change column order by dragging columns up and down. Click on header to sort by column name",
    "Set the column alignment",
    "You can specify any particular formatting of a column. See Help for more info",
    "Whether column is hidden in the display",
    "You can customize the columns widths here",
    "Specify the sort columns. You can sort by multiple columns."};

// A colour of another kind than rgb has no red, green and blue to show, so the caller's fallback
// stands in for it.
QColor qt_colour(const grid_colour& c, const QColor& fallback) {
    if (c.k != grid_colour::kind::rgb) return fallback;
    return QColor(c.red(), c.green(), c.blue());
}

// Base is the background and Text the writing of the box; apply_format reads the same two roles
// back.
void set_box_colours(QLineEdit* box, const QColor& back, const QColor& fore) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Text, fore);
    box->setPalette(p);
}

}  // namespace

format_data_dialog::format_data_dialog(data_display_window& f, QWidget* parent)
    : QDialog(parent), f_(f) {
    form_init(this, "dbadataformat");
    setWindowTitle(tr("Format Data"));
    resize(720, 520);
    auto* layout = new QVBoxLayout(this);
    auto* menubar = new QMenuBar(this);
    QMenu* file = menubar->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open"), this, &format_data_dialog::menopen);
    open->setShortcut(QKeySequence("Ctrl+O"));
    menu_set_picture(open, "open");
    QAction* save = file->addAction(tr("&Save"), this, &format_data_dialog::mensave);
    save->setShortcut(QKeySequence("Ctrl+S"));
    menu_set_picture(save, "save");
    file->addAction(tr("&Close"), this, &QDialog::reject);
    layout->setMenuBar(menubar);

    auto* frame = new QGroupBox(tr("Caption"), this);
    auto* top = new QGridLayout(frame);
    txtcaption_ = new QLineEdit(frame);
    txtfont_ = new QLineEdit(frame);
    txtfont_->setMaximumWidth(60);
    cmbalign_ = new QComboBox(frame);
    cmbalign_->addItems({"Left", "Center", "Right"});
    // Starts with no choice, which apply_format turns into alignment 0.
    cmbalign_->setCurrentIndex(-1);
    top->addWidget(txtcaption_, 0, 0, 1, 6);
    top->addWidget(new QLabel(tr("Font size"), frame), 1, 0);
    top->addWidget(txtfont_, 1, 1);
    top->addWidget(new QLabel(tr("Alignment"), frame), 1, 2);
    top->addWidget(cmbalign_, 1, 3);
    const char* colour_labels[] = {"Back Color", "Fore Color"};
    for (int i = 0; i < 2; ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr(colour_labels[i]), frame));
        comcolor_[i] = new QPushButton("...", frame);
        comcolor_[i]->setFixedWidth(32);
        row->addWidget(comcolor_[i]);
        top->addLayout(row, 2, i * 2, 1, 2);
        // i is captured by value, as the loop variable is gone when the button is clicked. Button
        // 0 changes the background and button 1 the text colour, and only in the box: the window's
        // grid gets the colour when the dialog is applied.
        connect(comcolor_[i], &QPushButton::clicked, this, [this, i] {
            QPalette p = txtcaption_->palette();
            const QPalette::ColorRole role = i == 0 ? QPalette::Base : QPalette::Text;
            QColor chosen = QColorDialog::getColor(p.color(role), this);
            // Cancelling the colour dialog returns an invalid colour, and the box keeps the one it
            // has.
            if (!chosen.isValid()) return;
            p.setColor(role, chosen);
            txtcaption_->setPalette(p);
        });
    }
    layout->addWidget(frame);
    sg_ = new grid_widget(this);
    layout->addWidget(sg_, 1);
    auto* note = new QLabel(tr("You can use this window to format the data in your display. "
                               "Click on Help for further information on this."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(tr("Help"), QDialogButtonBox::HelpRole);
    connect(ok, &QPushButton::clicked, this, &format_data_dialog::comok);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        std::int32_t hwnd = 0;
        show_help(27, hwnd);
    });
    layout->addWidget(buttons);
    statmsg_ = new QLabel(this);
    layout->addWidget(statmsg_);
    // Connected only after statmsg_ and sg_ exist, since do_align, hint and load_grid work on
    // widgets made above.
    connect(cmbalign_, &QComboBox::currentIndexChanged, this, &format_data_dialog::do_align);
    connect(sg_, &grid_widget::row_col_change, this, &format_data_dialog::hint);

    grid_model& g = sg_->model();
    grid_init_styles(g, true, false);
    // Must come before load_grid, which writes cells into the columns made here.
    setup_format_grid(g);
    grid_set_font(g, db_font_name, static_cast<std::int16_t>(db_font_size), false, false);
    load_grid();
}

grid_model& format_data_dialog::rows() {
    return sg_->model();
}

// Replaces whatever the dialog shows with the state of the window's grid, so edits not yet applied
// are lost. Runs at construction and again after a layout has been opened. Exceptions are reported
// here and do not reach Qt's event handling.
void format_data_dialog::load_grid() {
    try {
        const grid_model& data = f_.grid();
        const caption_settings c = read_caption(data);
        txtcaption_->setText(to_q(c.text));
        txtfont_->setText(to_q(font_size_text(c.font_size)));
        set_box_colours(txtcaption_, qt_colour(c.back, palette().color(QPalette::Base)),
                        qt_colour(c.fore, palette().color(QPalette::Text)));
        // The caption codes 4, 5, 6 become the list entries 0, 1, 2; any other code leaves the
        // list without a choice.
        cmbalign_->setCurrentIndex(c.alignment >= align::caption_left &&
                                           c.alignment <= align::caption_right
                                       ? c.alignment - align::caption_left
                                       : -1);
        // Called directly because the combo box signals only a change of index: when the index set
        // above equals the old one, the slot would not run.
        do_align();
        load_format_rows(sg_->model(), data);
        // Without a configured row height above 0, the rows get 260.
        sg_->model().edit_appearance().row_height = db_row_height > 0 ? db_row_height : 260;
    } catch (const std::exception& e) {
        report_error("load_grid", e);
    }
}

// Previews the chosen alignment in the caption box. With no choice (index -1) the box keeps the
// alignment it has.
void format_data_dialog::do_align() {
    const Qt::Alignment a[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const int i = cmbalign_->currentIndex();
    if (i >= 0 && i <= 2) txtcaption_->setAlignment(a[i] | Qt::AlignVCenter);
}

// Copies the dialog into the window's grid, columns first and then the caption, and refreshes the
// grid once at the end. The dialog stays open, so it can be called repeatedly.
void format_data_dialog::apply_format() {
    try {
        // Ends a cell edit still in progress first, because apply_format_rows reads the cells of
        // the model, not the open editor.
        if (sg_->editing()) sg_->end_edit(true);
        grid_model& data = f_.grid();
        apply_format_rows(sg_->model(), data);
        caption_settings c;
        c.text = from_q(txtcaption_->text());
        // A font size that is not a number becomes 0.
        c.font_size = parse_number(from_q(txtfont_->text())).value_or(0);
        const QColor back = txtcaption_->palette().color(QPalette::Base);
        const QColor fore = txtcaption_->palette().color(QPalette::Text);
        c.back = grid_colour::rgb(back.red(), back.green(), back.blue());
        c.fore = grid_colour::rgb(fore.red(), fore.green(), fore.blue());
        // The reverse of the mapping in load_grid: entry 2 gives 6, and no choice gives 0, for
        // which apply_caption leaves the style's alignment as it is.
        c.alignment =
            cmbalign_->currentIndex() < 0 ? 0 : align::caption_left + cmbalign_->currentIndex();
        apply_caption(data, c);
        data.refresh();
    } catch (const std::exception& e) {
        report_error("apply_format", e);
    }
}

void format_data_dialog::comok() {
    apply_format();
    accept();
}

void format_data_dialog::menopen() {
    try {
        int index = 2;
        std::string path = choose_open_file(layout_file, format_filter, index, "Load Grid Layout");
        // An empty path means that no file was chosen; layout_file, the window's grid and the
        // dialog then stay unchanged.
        if (path.empty()) return;
        layout_file = path;
        f_.apply_layout(layout_file, false);
        // The layout went into the window's grid, so the dialog has to be read again; otherwise
        // the next OK would write the old settings over it.
        load_grid();
    } catch (const std::exception& e) {
        report_error("menopen", e);
    }
}

void format_data_dialog::mensave() {
    try {
        int index = 2;
        std::string path = choose_save_file(layout_file, format_filter, index, "Save Grid Layout");
        if (path.empty()) return;
        layout_file = path;
        // The layout is saved from the window, not from the dialog, so the edits must reach its
        // grid first. They stay there even if the dialog is then left with Close.
        apply_format();
        f_.save_layout(layout_file);
    } catch (const std::exception& e) {
        report_error("mensave", e);
    }
}

void format_data_dialog::hint() {
    // The column may lie outside 1 to 6, for which the status line is cleared.
    const std::int32_t col = sg_->model().current_col();
    statmsg_->setText(col >= 1 && col <= 6 ? tr(hints[col - 1]) : QString());
}

}  // namespace vyx

#include "moc_format_data_dialog.cpp"
