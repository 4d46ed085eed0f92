// The pivot options come before any Qt header: Qt defines "slots" as a word
// of its own, and the options have a member of that name.
#include "pivot/pivot_options.h"
// (separate group: clang-format keeps the order)

#include "pivot/pivot_columns_dialog.h"

#include <sqlext.h>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <vector>

#include "core/errors.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "core/startup.h"
#include "datawin/data_display_window.h"
#include "odbc/result_buffers.h"
#include "pivot/grid_pivot.h"
#include "pivot/pivot_choice.h"
#include "pivot/pivot_sql.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "sqltext/sql_types.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/window_fit.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

using platform::grid_model;

namespace {

const char* const spec_filter =
    "Pivot File (pivot*.txt)|pivot*.txt|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// The built-in example: a few sales rows, pivoted by month or by customer.
const char* const example_source[] = {
    "HP,Jan,5000",  "HP,Feb,100",        "HP,Mar,270",        "IBM,Jan,2000",     "IBM,Feb,350",
    "IBM,Mar,6500", "Microsoft,Jan,100", "Microsoft,Feb,600", "Microsoft,Mar,800"};
// One ready-made pivot result. Headings, widths and each row are comma lists read from the left,
// one entry per column.
struct example {
    const char* headings;
    const char* widths;
    std::vector<const char*> rows;
};
// These results are written out by hand, not computed from example_source, so a change to the
// sales rows must be repeated here: "HP,Jan,5000" is the 5000 under Jan in the HP row and under HP
// in the Jan row. The order must match the radio buttons in build_example: 0 by month, 1 by
// customer.
const example examples[] = {
    {"Customer,Jan,Feb,Mar",
     "1000,500,500,500",
     {"HP,5000,100,270", "IBM,2000,350,6500", "Microsoft,100,600,800"}},
    {"Month,HP,IBM,Microsoft,Total",
     "800,600,600,800,800",
     {"Jan,5000,2000,100", "Feb,100,350,600", "Mar,270,6500,800"}},
};

// Splits at every comma, with no quoting, so a cell cannot contain one. The columns must exist
// beforehand, because cells beyond col_count are dropped.
void add_text_row(grid_model& g, const std::string& line) {
    const std::int32_t r = g.add_row();
    std::int32_t c = 1;
    std::string cell;
    // The added comma closes the last cell through the same branch as the others: "HP,Jan,5000,"
    // gives three cells, and nothing is left over after the loop.
    for (char ch : line + ",") {
        if (ch != ',') {
            cell += ch;
            continue;
        }
        if (c <= g.col_count()) g.set_cell(r, c, cell);
        ++c;
        cell.clear();
    }
}

// The example's columns as wide as their captions and cells, never
// narrower than designed: no number shows cut.
void fit_example_columns(grid_model& g) {
    // Autosizing overwrites the widths, so the designed ones are kept first; column c is at index
    // c - 1. A column designed at 1000 and autosized to 700 goes back to 1000, one autosized to
    // 1300 stays.
    std::vector<platform::twips> designed;
    for (std::int32_t c = 1; c <= g.col_count(); ++c) designed.push_back(g.column(c).width);
    g.autosize_columns(1.0);
    for (std::int32_t c = 1; c <= g.col_count(); ++c)
        if (g.column(c).width < designed[static_cast<std::size_t>(c - 1)])
            g.edit_column(c).width = designed[static_cast<std::size_t>(c - 1)];
}

QLabel* note(const char* text, QWidget* parent) {
    auto* l = new QLabel(QObject::tr(text), parent);
    l->setWordWrap(true);
    return l;
}

}  // namespace

pivot_columns_dialog::pivot_columns_dialog(data_display_window& f, const std::string& tname,
                                           QWidget* parent)
    : QDialog(parent), f_(f), tname_(tname) {
    setWindowTitle(tr("Specify Pivot Columns"));
    form_init(this, "dbapiv");
    // The order counts: build_controls makes the lists, the lower grid and the box that
    // build_example fills, show_example needs the second example grid made there, and load_options
    // needs the lists and check boxes. The size is fitted last, when the contents are complete.
    build_controls();
    build_example();
    show_example(0);
    load_options();
    fit_to_contents(this, QSize(1040, 760));
}

pivot_columns_dialog::~pivot_columns_dialog() = default;

void pivot_columns_dialog::build_controls() {
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(tr("&File"));
    connect(file->addAction(tr("&Save Pivot options")), &QAction::triggered, this,
            &pivot_columns_dialog::save_spec);
    connect(file->addAction(tr("&Load Pivot options")), &QAction::triggered, this,
            &pivot_columns_dialog::load_spec);
    connect(bar->addAction(tr("&Close")), &QAction::triggered, this, &QDialog::reject);
    top->setMenuBar(bar);
    top->addWidget(
        note("Pivot will create a two-dimensional tabulation from your results. Click "
             "on Help for further information.",
             this));

    auto* choices = new QGridLayout;
    // The list is passed as a reference to the member pointer, so each call both creates the
    // widget and sets lstgroup_, lstpiv_ or lstanal_.
    auto list_column = [&](int col, const char* caption, QListWidget*& list) {
        choices->addWidget(new QLabel(tr(caption), this), 0, col);
        list = new QListWidget(this);
        list->setMaximumHeight(170);
        choices->addWidget(list, 1, col);
    };
    list_column(0, "Group Column(s)", lstgroup_);
    // Only the group list takes several choices; set_options collects every selected item there,
    // but just the first one in the other two lists.
    lstgroup_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_column(1, "Pivot Column", lstpiv_);
    list_column(2, "Analysis Column", lstanal_);
    chkanal_ = new QCheckBox(tr("No Analysis column "), this);
    chksort_ = new QCheckBox(tr("Sort Pivot Columns"), this);
    chkslots_ = new QCheckBox(tr("Use slots"), this);
    comslots_ = new QPushButton(tr("Define slots"), this);
    chktab_ = new QCheckBox(tr("Tabulation"), this);
    choices->addWidget(chkanal_, 2, 2);
    choices->addWidget(chksort_, 2, 1);
    choices->addWidget(chkslots_, 3, 1);
    choices->addWidget(comslots_, 4, 1);
    choices->addWidget(chktab_, 3, 2);
    auto* fp2 = new QGroupBox(tr("Pivot"), this);
    // The example beside the choices is taller than they are: the room it
    // leaves on the left goes below the choices, not above the lists.
    choices->addWidget(fp2, 0, 3, 6, 1);
    choices->setRowStretch(5, 1);
    // build_example finds the box by this name, so the two must change together.
    fp2->setObjectName("fp2");
    top->addLayout(choices);

    auto* lower = new QHBoxLayout;
    // One grid with two uses: the slot editor after define_slots and the sample pivot after
    // show_sample. slots_editing_ tells which of them it holds.
    sg_ = new platform::grid_widget(this);
    lower->addWidget(sg_, 1);
    fpslot_ = new QFrame(this);
    auto* slot_box = new QVBoxLayout(fpslot_);
    auto* comclear = new QPushButton(tr("Clear slots"), fpslot_);
    chklast_ = new QCheckBox(tr("Include end slot"), fpslot_);
    chknull_ = new QCheckBox(tr("Include NULL slot"), fpslot_);
    for (QWidget* w : std::initializer_list<QWidget*>{comclear, chklast_, chknull_})
        slot_box->addWidget(w);
    slot_box->addStretch();
    // Hidden until define_slots shows it. The two check boxes inside are still filled by
    // load_options and read by set_options while hidden.
    fpslot_->hide();
    lower->addWidget(fpslot_);
    top->addLayout(lower, 1);

    top->addLayout(button_row(
        this, {row_button{tr("Show sample..."), [this] { show_sample(); }},
               row_button{tr("Generate SQL "), [this] { generate_sql(); }}, row_stretch,
               row_button{tr("OK"), [this] { ok(); }, true},
               row_button{tr("Cancel"), [this] { reject(); }}, row_button{tr("Help"), [] {
                                                                              std::int32_t hwnd = 0;
                                                                              show_help(75, hwnd);
                                                                          }}}));
    statmsg_ = new QStatusBar(this);
    top->addWidget(statmsg_);
    // Wraps the status bar for pivot(), which reports its progress and outcome through it, and for
    // the messages of loading and saving a spec.
    status_ = std::make_unique<bar_status>(statmsg_);

    // itemClicked comes from the user's clicks only, not from a selection made in code, so
    // load_options calls check_pivot_type itself.
    connect(lstpiv_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { check_pivot_type(from_q(item->text())); });
    // toggled is sent only when the state changes. load_options therefore also sets the button
    // directly, for the case that the box already has the loaded state.
    connect(chkslots_, &QCheckBox::toggled, comslots_, &QPushButton::setEnabled);
    connect(chktab_, &QCheckBox::toggled, this, &pivot_columns_dialog::tabulation_changed);
    connect(comslots_, &QPushButton::clicked, this, &pivot_columns_dialog::define_slots);
    connect(comclear, &QPushButton::clicked, this, &pivot_columns_dialog::clear_slots);
    sg_->setMinimumHeight(120);
}

void pivot_columns_dialog::build_example() {
    // The box must already exist as a child of the dialog, so build_controls has to run first.
    auto* box = findChild<QGroupBox*>("fp2");
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(
        note("Specifies the ROWS of the Pivot table. You get one row in the Pivot "
             "Table for each unique value of these. You can have multiple group "
             "columns.",
             box));
    layout->addWidget(
        note("Your Pivot Column should be one that has a small number of distinct "
             "values.",
             box));
    layout->addWidget(note("The VALUES of this become COLUMNS in the Pivot-table.", box));
    layout->addWidget(
        note("(SALES in this example). The values of this are summed in the grid "
             "cells. This must be numeric column. If no Analysis Column, the grid "
             "cells will contain the number of occurrences of the Group Column . "
             "Pivot Column ",
             box));
    sg1_ = new platform::grid_widget(box);
    sg2_ = new platform::grid_widget(box);
    grid_model& g1 = sg1_->model();
    grid_init_styles(g1, false, false);
    grid_init_styles(sg2_->model(), false, false);
    // Columns before rows: add_text_row drops cells for which there is no column yet.
    grid_set_columns(g1, "Customer,Month,Sales", "1500,1000,1000", false);
    for (const char* row : example_source) add_text_row(g1, row);
    // This is the lower grid, not an example grid: its headings are bold for both the slot editor
    // and the sample.
    sg_->model().edit_style(platform::style_name::heading).font.bold = true;
    auto* options = new QHBoxLayout;
    const char* captions[] = {"by Month", "by Customer"};
    for (int i = 0; i < 2; ++i) {
        optp_[i] = new QRadioButton(tr(captions[i]), box);
        options->addWidget(optp_[i]);
        // The index is captured by value because the loop counter is gone when the button is
        // clicked. clicked is not sent by setChecked below, so the constructor shows the first
        // example with its own call.
        connect(optp_[i], &QRadioButton::clicked, this, [this, i] { show_example(i); });
    }
    optp_[0]->setChecked(true);
    // The notes wrap within the box's width and keep the height their
    // lines need: no sentence is cut.
    constexpr int box_width = 440;
    box->setFixedWidth(box_width);
    // What remains for a note is the box width less the margins of both layout and box: with 11 on
    // each side in total, 440 leaves 418, and heightForWidth gives the height its wrapped lines
    // need at that width.
    const QMargins m = layout->contentsMargins() + box->contentsMargins();
    // Direct children only: these are the notes, while labels that may sit deeper inside other
    // widgets keep their height.
    for (QLabel* l : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        l->setMinimumHeight(l->heightForWidth(box_width - m.left() - m.right()));
    for (platform::grid_widget* g : {sg1_, sg2_}) g->setMinimumHeight(95);
    fit_example_columns(g1);
    layout->addWidget(sg1_);
    layout->addLayout(options);
    layout->addWidget(sg2_);
}

void pivot_columns_dialog::show_example(int index) {
    if (index < 0 || index > 1) return;
    const example& e = examples[index];
    grid_model& g = sg2_->model();
    // The old rows go before the columns are replaced, as the two examples differ in their number
    // of columns. The widths are fitted last, once the new cells are in.
    g.set_row_count(0);
    grid_set_columns(g, e.headings, e.widths, false);
    for (const char* row : e.rows) add_text_row(g, row);
    fit_example_columns(g);
}

// Finds the result column behind a grid column by the column's key, not by its position. The
// pointer leads into f.col_info, so it must not be kept beyond a change to that vector. Null means
// that no result column belongs to the grid column.
const result_col* source_column(data_display_window& f, std::int32_t col) {
    const grid_model& g = f.grid();
    if (col < 1 || col > g.col_count()) return nullptr;
    std::size_t k = 0;
    // The key is read as a decimal number: "12" gives 1, then 1 * 10 + 2 = 12. A key with any
    // other character belongs to no result column.
    for (char ch : g.column(col).key) {
        if (ch < '0' || ch > '9') return nullptr;
        k = k * 10 + static_cast<std::size_t>(ch - '0');
    }
    // An empty key leaves k at 0 and is refused together with "0", so entry 0 of col_info is never
    // returned.
    if (k == 0 || k >= f.col_info.size()) return nullptr;
    return &f.col_info[k];
}

// Tells pivot() whether to sum in doubles instead of exactly on the digits. It reads the stored
// anal_col, so set_options must have succeeded first. A column that is not found comes back as 0,
// for which source_column gives null, and the sums stay exact.
bool floating_analysis(data_display_window& f) {
    if (pivot_opts.anal_col.empty()) return false;
    const result_col* c = source_column(f, grid_find_col(f.grid(), pivot_opts.anal_col, false));
    return c && (c->sql_type == SQL_FLOAT || c->sql_type == SQL_REAL || c->sql_type == SQL_DOUBLE);
}

// A column without a result column counts as "C": it is left out of a numeric-only analysis list
// and is offered no slots.
std::string pivot_columns_dialog::class_of(std::int32_t col) const {
    const result_col* c = source_column(f_, col);
    return c ? std::string(1, get_type_class(c->sql_type)) : "C";
}

// Refills a list from the data grid in display order. Unless all_columns is set, only columns of
// class "N" are taken. The earlier selection is lost with the old items; what is selected
// afterwards depends on select alone, compared with the captions exactly.
void pivot_columns_dialog::setlist(QListWidget* list, bool all_columns, const std::string& select) {
    try {
        list->clear();
        const grid_model& g = f_.grid();
        for (std::int32_t col : g.display_columns()) {
            if (!all_columns && class_of(col) != "N") continue;
            const std::string& caption = g.column(col).caption;
            auto* item = new QListWidgetItem(to_q(caption), list);
            item->setData(Qt::UserRole, col);
            if (caption == select) {
                item->setSelected(true);
                // load_options reads currentItem to learn the stored pivot column, so selecting
                // the item alone would not be enough.
                list->setCurrentItem(item);
            }
        }
    } catch (const std::exception& e) {
        report_error("setlist", e);
    }
}

// Takes the raw class of the column, so timestamps ("S") are offered slots as well as dates and
// numbers. An empty caption or an unknown column leaves the controls as they are.
void pivot_columns_dialog::check_pivot_type(const std::string& caption) {
    if (caption.empty()) return;
    const std::int32_t col = grid_find_col(f_.grid(), caption, true);
    if (col == 0) return;
    const bool offered = slots_offered(class_of(col));
    chkslots_->setVisible(offered);
    comslots_->setVisible(offered);
}

// With tabulation the analysis column may be of any class, without it only numeric, so the list is
// rebuilt on each change. "No Analysis column" is cleared and locked while tabulating, so the two
// cannot both be chosen.
void pivot_columns_dialog::tabulation_changed() {
    const bool on = chktab_->isChecked();
    setlist(lstanal_, on, pivot_opts.anal_col);
    if (on) chkanal_->setChecked(false);
    chkanal_->setEnabled(!on);
}

// Brings the controls in line with pivot_opts, both when the dialog opens and after a spec was
// loaded.
void pivot_columns_dialog::load_options() {
    const pivot_options& o = pivot_opts;
    const std::string anal = o.anal_col;
    setlist(lstgroup_, true, "");
    setlist(lstpiv_, true, o.pivot_col);
    setlist(lstanal_, false, anal);
    // No item is current when no pivot column is stored or the grid does not have it. The empty
    // caption then makes check_pivot_type return at once, without searching the grid.
    check_pivot_type(lstpiv_->currentItem() ? from_q(lstpiv_->currentItem()->text()) : "");
    chkanal_->setChecked(o.no_anal);
    chksort_->setChecked(o.sort_values);
    chkslots_->setChecked(o.use_slots);
    comslots_->setEnabled(o.use_slots);
    chktab_->setChecked(o.tabulation);
    // Called directly because setChecked sends no signal when the box already had this state. It
    // has to follow the setting of chkanal_, which tabulation overrides.
    tabulation_changed();
    for (int i = 0; i < lstgroup_->count(); ++i) {
        const std::string text = from_q(lstgroup_->item(i)->text());
        // setlist selects by one caption only, so the group columns are selected here, one by one.
        // The stored captions count from 1.
        for (int g = 1; g <= o.group_count; ++g)
            if (text == o.group_cols[static_cast<std::size_t>(g)])
                lstgroup_->item(i)->setSelected(true);
    }
    chknull_->setChecked(o.inc_null);
    chklast_->setChecked(o.inc_end);
    // Opening the dialog or loading a spec withdraws an earlier acceptance. Only ok() sets it
    // again, so a cancelled dialog leaves it false.
    pivot_opts.accepted = false;
}

// Gathers the controls into a pivot_choice and has set_pivot_options check and store it. Sample,
// SQL, OK and saving all start here, because what they do next works from pivot_opts and not from
// the controls. False means that nothing further may be done; an exception counts as a refusal
// too.
bool pivot_columns_dialog::set_options() {
    try {
        // A bound still being typed is not yet in the model, so the open edit is ended first,
        // keeping its text.
        if (sg_->editing()) sg_->end_edit(true);
        pivot_choice c;
        for (int i = 0; i < lstgroup_->count(); ++i)
            if (lstgroup_->item(i)->isSelected())
                c.groups.push_back(from_q(lstgroup_->item(i)->text()));
        auto chosen = [](QListWidget* list) {
            const auto items = list->selectedItems();
            return items.isEmpty() ? std::string() : from_q(items.front()->text());
        };
        c.pivot = chosen(lstpiv_);
        c.anal = chosen(lstanal_);
        // An empty list gives the user nothing to select, so store_analysis then clears the
        // analysis column instead of asking for one.
        c.anal_list_empty = lstanal_->count() == 0;
        c.no_anal = chkanal_->isChecked();
        c.tabulation = chktab_->isChecked();
        c.sort_values = chksort_->isChecked();
        c.use_slots = chkslots_->isChecked();
        c.inc_null = chknull_->isChecked();
        c.inc_end = chklast_->isChecked();
        // The grid's first column holds bounds only while the slot editor is open. Otherwise
        // typed_slots stays unset and the bounds already in pivot_opts remain in force.
        if (slots_editing_) {
            // Set even when every cell is empty: an empty list means that the user removed all
            // bounds, which differs from no editor being open.
            c.typed_slots.emplace();
            const grid_model& g = sg_->model();
            for (std::int32_t r = 1; r <= g.row_count(); ++r)
                if (std::string bound(g.cell(r, 1)); !bound.empty())
                    c.typed_slots->push_back(bound);
        }
        return set_pivot_options(c, f_.grid(), [this](std::int32_t col) { return class_of(col); });
    } catch (const std::exception& e) {
        report_error("set_options", e);
        return false;
    }
}

void pivot_columns_dialog::define_slots() {
    try {
        // The grid may still show a sample, so its rows and columns are removed before it becomes
        // a one-column editor. show_sample makes the opposite change, so the editing settings must
        // be switched in both places.
        grid_model& g = sg_->model();
        g.set_row_count(0);
        g.remove_all_columns();
        g.edit_appearance().editable = true;
        g.edit_appearance().allow_delete = true;
        const std::int32_t c = g.add_column("n", "Specify the upper bound of each slot");
        g.edit_column(c).width = 4000;
        for (const std::string& bound : pivot_slot_bounds()) g.set_cell(g.add_row(), 1, bound);
        g.add_row();  // the row for adding a bound
        // Set only after the bounds are in the grid, since from here on set_options takes the
        // first column as the typed bounds.
        slots_editing_ = true;
        fpslot_->show();
    } catch (const std::exception& e) {
        report_error("comslots_Click", e);
    }
}

// Empties the grid only; pivot_opts keeps its bounds until set_options runs next. The editor gets
// a fresh blank row, without which there would be no cell to type in.
void pivot_columns_dialog::clear_slots() {
    sg_->model().set_row_count(0);
    if (slots_editing_) sg_->model().add_row();
}

void pivot_columns_dialog::show_sample() {
    // Must come before the grid is emptied, because the typed bounds are read from that same grid.
    if (!set_options()) return;
    grid_model& g = sg_->model();
    g.set_row_count(0);
    g.remove_all_columns();
    g.edit_appearance().editable = false;
    g.edit_appearance().allow_delete = false;
    // Without this the next set_options would read the sample's first group column as slot bounds.
    slots_editing_ = false;
    fpslot_->hide();
    busy_cursor busy;
    // Only a preview, so at most pivot_preview_rows source rows are read. The data window's own
    // grid is passed as the source and is sorted in place by the group columns, so its rows are
    // reordered even if the dialog is cancelled later.
    pivot(f_.grid(), g, status_.get(), true, floating_analysis(f_));
}

void pivot_columns_dialog::generate_sql() {
    if (!set_options()) return;
    std::string sql = gen_pivot_sql(f_.grid(), tname_, f_.data_display_window_dbnum,
                                    pivot_opts.pivot_coltype == "N");
    // An empty text means that there is no statement to show, so no window opens.
    if (!sql.empty()) show_msgbox(sql, this, "Pivot SQL", true, false, false, false, nullptr);
}

void pivot_columns_dialog::ok() {
    // The choices count as accepted only when every check passed.
    if (!set_options()) return;
    pivot_opts.accepted = true;
    accept();
}

void pivot_columns_dialog::load_spec() {
    try {
        int filter = 1;
        const std::string path =
            choose_open_file(pivot_spec_file, spec_filter, filter, "Load Pivot Options");
        if (path.empty()) return;
        // Remembered before the file is read, so the next file dialog starts from this path even
        // when loading fails.
        pivot_spec_file = path;
        const std::string message = load_pivot_spec_file(path);
        if (!message.empty()) {
            msgbox(message);
            return;
        }
        // Only after a successful load are the controls refreshed from pivot_opts; after a message
        // they keep what the user had chosen.
        load_options();
        status_->set_text("Pivot spec retrieved OK");
    } catch (const std::exception& e) {
        report_error("menload", e);
    }
}

void pivot_columns_dialog::save_spec() {
    try {
        // The spec is built from pivot_opts, so the controls must be stored there first, and a
        // choice that fails a check is not written. The stored choice stays in pivot_opts even
        // when the file dialog is cancelled.
        if (!set_options()) return;
        int filter = 1;
        const std::string path =
            choose_save_file(pivot_spec_file, spec_filter, filter, "Save Pivot Options");
        if (path.empty()) return;
        pivot_spec_file = path;
        const std::string outcome = save_pivot_spec_file(path);
        status_->set_text(outcome.empty() ? "Pivot spec saved OK" : outcome);
    } catch (const std::exception& e) {
        report_error("mensave", e);
    }
}

std::string pivot_columns_dialog::status() const {
    return status_->text();
}

}  // namespace vyx

#include "moc_pivot_columns_dialog.cpp"
