/*
 * Compares the rows of one open result window with those of a second window or of a saved result
 * file, and lists the differences in a grid. A command on a result window fetches the one shared
 * dialog, hands both sides to setup and then runs do_compare; setup has to come first, because it
 * sets the sides and sizes the column exclusions that the compare reads. The compare lets events
 * run, so the sides are tested again before their grids are touched. Picking a listed difference
 * moves the compared windows to that cell.
 */
#include "compare/compare_results_window.h"

#include "compare/compare_objects_window.h"
#include "compare/select_result_dialog.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "core/files.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "datawin/data_display_window.h"
#include "datawin/grd_file.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "viewers/viewers_ui.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// The one dialog in use, or null. show_compr sets it and the destructor clears it, so a later
// command builds a new dialog instead of using a deleted one.
compare_results_window* the_compare_results_window = nullptr;

compare_results_window* show_compr() {
    if (!the_compare_results_window)
        the_compare_results_window = new compare_results_window(main_form());
    show_form_in_front(the_compare_results_window);
    return the_compare_results_window;
}

}  // namespace

// Builds the controls and wires them up, with no sides set yet. Until setup runs, do_compare only
// reports that the results are not open, and do_caption does nothing.
compare_results_window::compare_results_window(QWidget* parent) : QDialog(parent) {
    form_init(this, "dbacompr");
    setWindowTitle(tr("Compare Results"));
    auto* top = new QVBoxLayout(this);
    auto* sides = new QGridLayout;
    const char* labels[] = {"SQL", "Run at", "Against", "Rows", "Cols"};
    for (int i = 0; i < 5; ++i) sides->addWidget(new QLabel(tr(labels[i]), this), 0, i);
    for (int s = 0; s < 2; ++s) {
        // The order of the boxes must match the labels above: box i goes in layout column i under
        // label i. Side s takes layout row s + 1 because row 0 holds the labels, so the second
        // side's "Rows" box is at row 2, column 3.
        std::array<QLineEdit*, 5> boxes{};
        for (QLineEdit*& b : boxes) {
            b = new QLineEdit(this);
            b->setReadOnly(true);
        }
        txtsql[s] = boxes[0];
        txttime[s] = boxes[1];
        txtdbs[s] = boxes[2];
        txtrows[s] = boxes[3];
        txtcols[s] = boxes[4];
        for (int i = 0; i < 5; ++i) sides->addWidget(boxes[static_cast<std::size_t>(i)], s + 1, i);
    }
    sides->setColumnStretch(0, 1);
    top->addLayout(sides);
    auto* cols_row = new QHBoxLayout;
    cols_row->addWidget(new QLabel(tr("Compare Cols"), this));
    lstcols = new QListWidget(this);
    cols_row->addWidget(lstcols, 1);
    comcols = new QPushButton(tr(">>>"), this);
    cols_row->addWidget(comcols, 0, Qt::AlignTop);
    top->addLayout(cols_row);
    collapse_columns();
    lblcomp = new QLabel(this);
    top->addWidget(lblcomp);
    sgcomp = new platform::grid_widget(this);
    top->addWidget(sgcomp, 1);
    comcomp = new QPushButton(tr("Do Compare"), this);
    comstop = new QPushButton(tr("Stop Compare"), this);
    comok = new QPushButton(tr("Exit"), this);
    comstop->setEnabled(false);
    top->addLayout(button_row(this, {comcomp, comstop, comok, row_stretch}));
    statmsg = new QLabel(this);
    statmsg->setWordWrap(true);
    top->addWidget(statmsg);
    status_ = std::make_unique<label_status>(statmsg);
    platform::grid_model& g = sgcomp->model();
    grid_init_styles(g, true, true);
    // do_compare fills these five columns and show_difference reads them back by number, so a
    // change of order has to be made in all three places.
    grid_set_columns(g, "Row,Column,Value1,Value2,Col", "600,2500,2500,2500,1", false);
    // Column 5 carries the column number of the difference. It is hidden from the user, but
    // show_difference needs it, as the heading in column 2 does not give the position.
    g.edit_column(5).hidden = true;
    g.edit_column(1).style.alignment = platform::align::right;
    connect(comcomp, &QPushButton::clicked, this, [this] { do_compare(); });
    // Only raises a flag. The compare polls it through the callback given to compare_result_grids,
    // so the click takes effect at the next poll.
    connect(comstop, &QPushButton::clicked, this, [this] { stop_ = true; });
    connect(comok, &QPushButton::clicked, this, &QWidget::close);
    connect(lstcols, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // List rows count from 0 and grid columns from 1, so the first item maps to excluded_[1].
        // Slot 0 stands for no list item.
        const int c = lstcols->row(item) + 1;
        if (static_cast<std::size_t>(c) < excluded_.size())
            excluded_[static_cast<std::size_t>(c)] = item->checkState() != Qt::Checked;
        do_caption();
    });
    connect(sgcomp, &platform::grid_widget::row_col_change, this,
            [this] { show_difference(sgcomp->model().current_row()); });
    connect(sgcomp, &platform::grid_widget::double_click, this, [this] {
        const platform::grid_model& m = sgcomp->model();
        const std::int32_t r = m.current_row(), c = m.current_col();
        // Skips a double click outside the data cells, such as one on heading row 0 or in an empty
        // grid.
        if (r < 1 || r > m.row_count() || c < 1) return;
        std::string text(m.cell(r, c));
        show_msgbox(text, this, "", true, true, false, false, &sgcomp->model(), false, 0);
    });
    connect(comcols, &QPushButton::clicked, this, [this] { toggle_columns(); });
    for (QLineEdit* box : txtsql) box->installEventFilter(this);
    auto* bar = new QMenuBar(this);
    menexit = bar->addAction(tr("&Exit"));
    QMenu* print = bar->addMenu(tr("&Print"));
    menprint = print->addAction(tr("Print Data"));
    menprint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    menu_set_picture(menprint, "print");
    add_help_menu(bar, this, 280);
    addAction(menprint);
    top->setMenuBar(bar);
    connect(menexit, &QAction::triggered, this, &QWidget::close);
    connect(menprint, &QAction::triggered, this, [this] { print_data(); });
    resize(900, 600);
}

void compare_results_window::print_data() {
    if (sgcomp->model().row_count() < 1) {
        msgbox("No data to print");
        return;
    }
    print_grid_data(main_form(), sgcomp->model(), "Compare Results");
}

// Shrinks the list to the height of one item plus its frame at top and bottom. An empty list has
// no item to measure, as when the constructor calls this, so the font height plus 4 pixels is
// used. A 20 pixel row with a 1 pixel frame gives 22.
void compare_results_window::collapse_columns() {
    const int row = lstcols->count() > 0 ? lstcols->sizeHintForRow(0) : 0;
    lstcols->setFixedHeight((row > 0 ? row : lstcols->fontMetrics().height() + 4) +
                            2 * lstcols->frameWidth());
}

// The button's text is the only record of the state: ">>>" means collapsed and "<<<" expanded.
// setup reads the same text, so the two strings must stay alike in both methods.
void compare_results_window::toggle_columns() {
    if (comcols->text() == QStringLiteral(">>>")) {
        // The whole list stands where the grid was.
        comcols->setText(QStringLiteral("<<<"));
        // The grid's height has to be read before it is hidden, while the layout still gives it
        // its place.
        lstcols->setFixedHeight(lstcols->height() + sgcomp->height());
        sgcomp->hide();
    } else {
        comcols->setText(QStringLiteral(">>>"));
        sgcomp->show();
        collapse_columns();
    }
}

// Shows both values of difference r in the status line and selects the cell they came from. Row r
// counts from 1; anything outside the grid is ignored, which covers the selection changes of an
// empty grid.
void compare_results_window::show_difference(std::int32_t r) {
    const platform::grid_model& m = sgcomp->model();
    if (r < 1 || r > m.row_count()) return;
    status_->set_text(result_value_text(std::string(m.cell(r, 3)), std::string(m.cell(r, 4))));
    // Text that is not a number becomes 0 here, and the range test in place then turns it away.
    const auto row = static_cast<std::int32_t>(std::atol(std::string(m.cell(r, 1)).c_str()));
    const auto col = static_cast<std::int32_t>(std::atol(std::string(m.cell(r, 5)).c_str()));
    // The cell in the compared windows, a few rows and columns inside.
    auto place = [&](data_display_window* w) {
        if (!w) return;
        platform::grid_model& g = w->grid();
        // The window may have fewer rows or columns than when the compare ran, so the stored
        // position is tested against its present size.
        if (row < 1 || row > g.row_count() || col < 1 || col > g.col_count()) return;
        g.set_current(row, col);
        // Keeps five rows of context above the cell: row 20 puts row 15 at the top, while rows 1
        // to 6 all start at row 1. The columns work the same way.
        g.set_top_row(row < 6 ? 1 : row - 5);
        g.set_left_col(col < 6 ? 1 : col - 5);
    };
    place(side1_);
    // A saved file has no window to move, so only the first side follows.
    if (!file_grid_) place(side2_);
}

// Opens the full text of an SQL box on a double click, since the box shows one line. Returning
// true keeps the event from the box itself; everything else goes to the base class.
bool compare_results_window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        for (QLineEdit* box : txtsql)
            if (watched == box) {
                std::string text = from_q(box->text());
                open_text_detail(this, text, "", true);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

compare_results_window::~compare_results_window() {
    if (the_compare_results_window == this) the_compare_results_window = nullptr;
}

// The second side's grid from whichever source is in use, the loaded file before the window. Null
// means there is no second side, and callers must test for it.
const platform::grid_model* compare_results_window::side2_grid() const {
    if (file_grid_) return file_grid_.get();
    return side2_ ? &side2_->grid() : nullptr;
}

// Takes the sides to compare and refills the panels, the counts and the column list. A non-empty
// file name makes the file the second side, otherwise side2 is. side1 must not be null. Returns
// the read error of the file, or an empty string; the panels are filled in either case.
std::string compare_results_window::setup(data_display_window* side1, data_display_window* side2,
                                          const std::string& file) {
    side1_ = side1;
    side2_ = side2;
    file_ = file;
    // Must go before the new side is chosen, because side2_grid would otherwise keep answering
    // with the file of an earlier compare.
    file_grid_.reset();
    std::string err;
    auto panel = [&](int s, const std::string& sql, const std::string& time,
                     const std::string& dbs) {
        txtsql[s]->setText(to_q(sql));
        txttime[s]->setText(to_q(time));
        txtdbs[s]->setText(to_q(dbs));
    };
    panel(0, side1->data_display_window_sql, side1->data_display_window_rtime,
          side1->data_display_window_dbname);
    if (!file.empty()) {
        file_grid_ = std::make_unique<platform::grid_model>();
        const grd_read_outcome in = grd_read(file, *file_grid_);
        if (!in.ok) err = in.error;
        panel(1, in.header.sql, in.header.run_time, in.header.database);
    } else if (side2) {
        panel(1, side2->data_display_window_sql, side2->data_display_window_rtime,
              side2->data_display_window_dbname);
    }
    // Stands in for a second side that is absent, so the sizes can still be worked out.
    static const platform::grid_model empty;
    const platform::grid_model& g1 = side1->grid();
    const platform::grid_model& g2 = side2_grid() ? *side2_grid() : empty;
    const result_sizes sizes = result_sizes_of(g1, g2);
    txtrows[0]->setText(QString::number(sizes.rows1));
    txtcols[0]->setText(QString::number(sizes.cols1));
    txtrows[1]->setText(QString::number(sizes.rows2));
    txtcols[1]->setText(QString::number(sizes.cols2));
    // One flag per column plus the unused slot 0, all cleared: 4 columns give 5 entries, and every
    // column takes part at first.
    excluded_.assign(static_cast<std::size_t>(sizes.cols()) + 1, 0);
    // Setting a check state would fire itemChanged for each item and redo the caption every time.
    // With signals blocked it is built once, at the end.
    lstcols->blockSignals(true);
    lstcols->clear();
    for (std::int32_t c = 1; c <= sizes.cols(); ++c) {
        auto* item = new QListWidgetItem(to_q(g1.column(c).caption), lstcols);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    lstcols->blockSignals(false);
    if (comcols->text() == QStringLiteral(">>>")) collapse_columns();
    do_caption();
    return err;
}

void compare_results_window::do_caption() {
    static const platform::grid_model empty;
    if (!side1_) return;
    const platform::grid_model& g2 = side2_grid() ? *side2_grid() : empty;
    lblcomp->setText(to_q(result_caption(result_sizes_of(side1_->grid(), g2), excluded_)));
}

// Runs the compare, fills the grid and returns the text to show the user. A call made while one is
// under way, possible because events run inside it, returns an empty string and changes nothing.
std::string compare_results_window::do_compare() {
    if (running_) return "";
    const auto sides_open = [this] { return side1_ && side2_grid(); };
    const auto not_open = [this] {
        const std::string text = "The results to compare are no longer open";
        status_->set_text(text);
        return text;
    };
    if (!sides_open()) return not_open();
    const flag_while_running running(running_);
    stop_ = false;
    const abort_offered offered(comstop);
    // The scope does not undo this, so each way out below has to enable Exit again.
    comok->setEnabled(false);
    platform::grid_model& g = sgcomp->model();
    g.set_row_count(0);
    std::vector<result_diff> diffs;
    // A compared window closed, or whose rows changed (a refresh, a run, a
    // sort, an edit), while the events run ends the compare before its grid
    // is read again: old and new rows are never compared as one result.
    const std::uint64_t revision1 = side1_->grid().rows_revision(),
                        revision2 = side2_grid()->rows_revision();
    const auto rows_changed = [&] {
        return side1_->grid().rows_revision() != revision1 ||
               side2_grid()->rows_revision() != revision2;
    };
    result_compare_outcome r =
        compare_result_grids(side1_->grid(), *side2_grid(), excluded_, diffs,
                             [&] { return stop_ || !sides_open() || rows_changed(); });
    if (!sides_open()) {
        comok->setEnabled(true);
        return not_open();
    }
    if (rows_changed()) {
        comok->setEnabled(true);
        const std::string text = "The compare stopped after " + std::to_string(r.rows) +
                                 " rows: the rows of a compared window changed. Do Compare "
                                 "compares them as they are now";
        status_->set_text(text);
        return text;
    }
    // Reached after a user's stop as well, so the differences found up to then are listed. A
    // closed side or changed rows returned earlier and left the grid empty.
    for (const result_diff& d : diffs) {
        const std::int32_t row = g.add_row();
        g.set_cell(row, 1, std::to_string(d.row));
        g.set_cell(row, 2, d.heading);
        g.set_cell(row, 3, d.value1);
        g.set_cell(row, 4, d.value2);
        g.set_cell(row, 5, std::to_string(d.col));
    }
    if (r.stopped) msgbox("Compare halted after " + std::to_string(r.rows) + " rows");
    comok->setEnabled(true);
    status_->set_text(r.text);
    return r.text;
}

compare_results_window* current_compare_results_window() {
    return the_compare_results_window;
}

// Lets the user pick the other result window in a modal dialog. The result can be null, and the
// caller then drops the command.
data_display_window* choose_result_window(data_display_window& self) {
    select_result_dialog pick(&self, main_form());
    pick.exec();
    return pick.comp_window.data();
}

void register_compare_windows() {
    register_admin_compare_window();
    set_data_command("compare_window", [](data_display_window& w) {
        data_display_window* other = choose_result_window(w);
        if (!other) return;
        compare_results_window* c = show_compr();
        const std::string err = c->setup(&w, other, "");
        if (!err.empty()) msgbox(err, msg_icon::warning);
        msgbox(c->do_compare());
    });
    set_data_command("compare_file", [](data_display_window& w) {
        int filter = 2;
        const std::string path =
            choose_open_file(query_dir + "/*.grd", "All Files (*.*)|*.*|Result Grids (*.grd)|*.grd",
                             filter, "Compare To Saved Results");
        if (path.empty()) return;
        compare_results_window* c = show_compr();
        const std::string err = c->setup(&w, nullptr, path);
        // Without a readable file there is nothing to compare, so the command ends here with the
        // dialog left open.
        if (!err.empty()) {
            msgbox(err, msg_icon::warning);
            return;
        }
        msgbox(c->do_compare());
    });
}

}  // namespace vyx

#include "moc_compare_results_window.cpp"
