/*
 * Shows the 16-bit character codes as a grid and collects picked characters in a line of text.
 * load_grid lays the codes out so that a cell's position alone gives its code, and cell_click and
 * cell_changed compute the code back from row and column. Moving the current cell shows its code
 * in the status bar, a click also inserts the character, and Copy puts the collected line on the
 * clipboard.
 */
#include "viewers/unicode_keyboard.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cstdio>

#include "core/clipboard.h"
#include "core/options.h"
#include "core/utf8.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "viewers/single_window.h"
#include "viewers/viewers_ui.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

// 2048 rows of 32 make 65536 cells, one for each code from 0 to FFFF. Both numbers enter the cell
// arithmetic below and have to keep this product.
constexpr int map_rows = 2048, map_width = 32;

std::string hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
}

// The character of a code; a lone surrogate half cannot be UTF-8, so the
// map shows (and inserts) it as U+FFFD.
std::string char_text(unsigned code) {
    if (code >= 0xD800 && code < 0xE000) return from_u32(char32_t{0xFFFD});
    return from_u32(static_cast<char32_t>(code));
}

}  // namespace

unicode_keyboard::unicode_keyboard(QWidget* parent)
    : QWidget(parent, Qt::Window),
      UniText1(new QLineEdit(this)),
      Command1(new QPushButton(tr("Copy"), this)),
      sg(new platform::grid_widget(this)),
      statmsg(new QStatusBar(this)) {
    form_init(this, "frmunicode");
    // Closing destroys the window instead of hiding it, so the collected text goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Unicode Keyboard"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    UniText1->setFont(f);
    auto* top = new QHBoxLayout;
    top->addWidget(UniText1, 1);
    top->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sg, 1);
    layout->addWidget(statmsg);
    connect(Command1, &QPushButton::clicked, this,
            [this] { clipboard_copy(from_q(UniText1->text())); });
    // The grid's current cell is used, so this relies on the grid having moved to the clicked cell
    // by the time it reports the click.
    connect(sg, &platform::grid_widget::click, this,
            [this] { cell_click(sg->model().current_row(), sg->model().current_col()); });
    connect(sg, &platform::grid_widget::row_col_change, this, [this](std::int32_t, std::int32_t) {
        cell_changed(sg->model().current_row(), sg->model().current_col());
    });
    // Esc closes the map, as the close box does.
    close_on_escape(this);
    resize(platform::twips_to_px(this, 9930), platform::twips_to_px(this, 6975));
    load_grid();
}

void unicode_keyboard::load_grid() {
    platform::grid_model& g = sg->model();
    // Repainting is held off while more than 65000 cells are filled, and switched on again at the
    // end.
    g.set_redraw(false);
    g.remove_all_columns();
    // Column 1 holds the range and columns 2 to 33 are headed 0 to 1F, so a code is the start of
    // its row plus its column heading.
    g.add_column("range", "");
    for (int c = 0; c < map_width; ++c)
        g.add_column("c" + std::to_string(c), hex(static_cast<unsigned>(c)));
    for (int c = 1; c <= g.col_count(); ++c) {
        platform::grid_column& col = g.edit_column(c);
        col.width = c == 1 ? 1200 : 400;
        col.read_only = true;
    }
    g.edit_column(1).frozen = true;
    g.set_row_count(map_rows);
    for (int r = 0; r < map_rows; ++r) {
        const unsigned first = static_cast<unsigned>(r) * map_width;
        // Row 3 has r = 2 and first = 64, which gives the label "40-5F".
        g.set_cell(r + 1, 1, hex(first) + "-" + hex(first + map_width - 1));
        for (int c = 0; c < map_width; ++c)
            g.set_cell(r + 1, c + 2, char_text(first + static_cast<unsigned>(c)));
    }
    // The rows must stay in code order: cell_click works the code out from the row number, so a
    // sorted grid would insert the wrong characters.
    g.edit_appearance().heading_sort = false;
    g.set_redraw(true);
    sg->apply_appearance();
    statmsg->clearMessage();
}

void unicode_keyboard::cell_click(int row, int col) {
    // Headings and the range column stand for no character and are ignored.
    if (row < 1 || row > map_rows || col < 2) return;
    // The reverse of load_grid's layout: row 3, column 3 gives 2 * 32 + 1 = 65, the letter A.
    const unsigned code =
        static_cast<unsigned>(row - 1) * map_width + static_cast<unsigned>(col - 2);
    const QString ch = QString(QChar(static_cast<char16_t>(code)));
    const int p = UniText1->cursorPosition();
    QString text = UniText1->text();
    text.insert(p, ch);
    UniText1->setText(text);
    // setText moves the caret to the end. It is put back just behind the new character, so that
    // several clicks in the middle of a text insert in the order they were made.
    UniText1->setCursorPosition(p + 1);
}

void unicode_keyboard::cell_changed(int row, int col) {
    if (row < 1 || row > map_rows || col < 2) return;
    const unsigned code =
        static_cast<unsigned>(row - 1) * map_width + static_cast<unsigned>(col - 2);
    // For the euro sign the line reads "hex=20AC dec=8364".
    statmsg->showMessage(to_q("hex=" + hex(code) + " dec=" + std::to_string(code)));
}

QWidget* open_unicode_keyboard() {
    // The constructor gives form_init this same name. The open window is looked up by it, so the
    // two must stay equal.
    return show_single_window<unicode_keyboard>("frmunicode");
}

}  // namespace vyx

#include "moc_unicode_keyboard.cpp"
