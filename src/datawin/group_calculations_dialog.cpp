/*
 * Shows a grid of ticks, one row for each column of the data grid f_, above two editable formula
 * fields. load_grid fills rows_ and plan_ from f_; each tick change goes through sample_text,
 * which reads the ticks back, rebuilds plan_ and rewrites the fields. f_ is changed only in comok,
 * after both formulas pass the check, so Cancel leaves it as it was. loading_ keeps the code's own
 * cell changes from being handled as the user's.
 */
#include "datawin/group_calculations_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/errors.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "platform/grid_value.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

using namespace platform;

namespace {

// The last grid column: the caption is in 1 and tick t (0 to 4) in t + 2, so the ticks take 2 to
// 6. It has to move if calc_tick_count changes.
constexpr std::int32_t header_col = 7;
const std::string disabled_style = "disabled";

}  // namespace

group_calculations_dialog::group_calculations_dialog(grid_model& f, QWidget* parent)
    : QDialog(parent), f_(f) {
    form_init(this, "dbadatatot");
    setWindowTitle(tr("Group Calculations"));
    resize(760, 480);
    auto* layout = new QVBoxLayout(this);
    sg_ = new grid_widget(this);
    layout->addWidget(sg_, 1);
    auto* formulas = new QFormLayout;
    txtheader_ = new QLineEdit(this);
    txtfooter_ = new QLineEdit(this);
    formulas->addRow(tr("Header"), txtheader_);
    formulas->addRow(tr("Footer"), txtfooter_);
    layout->addLayout(formulas);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* help = buttons->addButton(tr("Help"), QDialogButtonBox::HelpRole);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    // Goes to comok and not straight to accept, so a refused formula leaves the dialog open.
    connect(ok, &QPushButton::clicked, this, [this] { comok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] {
        std::int32_t hwnd = 0;
        show_help(44, hwnd);
    });
    layout->addWidget(buttons);
    statmsg_ = new QLabel(this);
    layout->addWidget(statmsg_);
    // The columns must exist before load_grid writes cells into them.
    setup_grid();
    load_grid();
    // Connected after the first load, so filling the grid does not run sample_text and replace the
    // formulas just read.
    connect(sg_, &grid_widget::after_edit, this,
            [this](std::int32_t row, std::int32_t col) { sample_text(row, col); });
    connect(sg_, &grid_widget::row_col_change, this, [this] { row_changed(); });
    // Only a note: the dialog stays usable whatever the option says.
    if (!grid_num_format)
        ask("Note: to use Group Calculations you should set Options > \"Display Options\" > \"Use "
            "Grid formatting for Numeric columns\" (then refresh the grid)",
            msg_buttons::ok, msg_answer::ok, msg_icon::information, 44);
}

// The dialog's own tick grid, not the data grid f_.
grid_model& group_calculations_dialog::ticks() {
    return sg_->model();
}

void group_calculations_dialog::setup_grid() {
    grid_model& g = sg_->model();
    grid_init_styles(g, true, false);
    grid_set_columns(g, "Column,Sum,Avg,Max,Min,Count,Show in Header?",
                     "2500,800,800,800,800,800,1500", false);
    for (std::int32_t c = 2; c <= header_col; ++c) g.edit_column(c).kind = cell_kind::check_box;
    g.edit_column(1).read_only = true;
    // The style may be missing or have no back colour set; both cases fall back to the system's
    // button colour.
    const grid_style* frozen = f_.style(style_name::frozen);
    const grid_colour shade = frozen && frozen->back.is_set()
                                  ? frozen->back
                                  : grid_colour::sys(system_colour::button_face);
    g.edit_column(1).style.back = shade;
    g.edit_column(header_col).style.back = shade;
    g.edit_style(disabled_style).back = grid_colour::sys(system_colour::button_face);
    g.edit_appearance().caption.clear();
    g.edit_appearance().editable = true;
    g.edit_appearance().heading_sort = false;
    grid_set_font(g, db_font_name, static_cast<std::int16_t>(db_font_size), true, true);
    g.edit_appearance().caption.clear();
}

// Refills everything from f_, so ticks and formula texts not yet applied are lost.
void group_calculations_dialog::load_grid() {
    loading_ = true;
    try {
        grid_model& g = sg_->model();
        rows_ = load_calc_rows(f_, plan_);
        g.set_row_count(static_cast<std::int32_t>(rows_.size()));
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const auto row = static_cast<std::int32_t>(i + 1);
            const calc_row& r = rows_[i];
            g.set_row_key(row, r.key);
            g.set_cell(row, 1, r.caption);
            g.set_cell_read_only(row, 1, true);
            for (int t = 0; t < calc_tick_count; ++t)
                g.set_cell(row, t + 2, r.ticks[static_cast<std::size_t>(t)] ? "1" : "0");
            g.set_cell(row, header_col, r.in_header ? "1" : "0");
            // Columns 2 and 3 are Sum and Avg, which need numbers; Max, Min and Count stay open
            // for other columns. row_changed later reads the read-only mark of column 2 to tell
            // such a row.
            if (!r.numeric)
                for (std::int32_t c : {2, 3}) {
                    g.set_cell_read_only(row, c, true);
                    g.set_cell_style(row, c, disabled_style);
                }
        }
        txtheader_->setText(to_q(plan_.header));
        txtfooter_->setText(to_q(plan_.footer));
    } catch (const std::exception& e) {
        report_error("load_grid", e);
    }
    // Placed after the catch, so a failed load does not leave sample_text switched off.
    loading_ = false;
}

std::vector<calc_row> group_calculations_dialog::read_ticks() const {
    // Starts from a copy of rows_ because key, caption and numeric are not read from the grid;
    // only the ticks and the header flag are replaced. Grid row i + 1 must therefore still belong
    // to rows_[i].
    std::vector<calc_row> rows = rows_;
    const grid_model& g = sg_->model();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto row = static_cast<std::int32_t>(i + 1);
        if (row > g.row_count()) break;
        for (int t = 0; t < calc_tick_count; ++t)
            rows[i].ticks[static_cast<std::size_t>(t)] = is_checked_text(g.cell(row, t + 2));
        rows[i].in_header = is_checked_text(g.cell(row, header_col));
    }
    return rows;
}

void group_calculations_dialog::sample_text(std::int32_t row, std::int32_t col) {
    if (loading_) return;
    std::vector<calc_row> rows = read_ticks();
    // Takes back the tick just set when it is one too many: with 20 chosen, the 21st is cleared.
    // The header column is left out, since it adds no calculation.
    if (count_calc_ticks(rows) > max_group_calcs && row >= 1 && col >= 2 && col < header_col) {
        // Writing the cell could raise after_edit again; the flag makes that nested call return at
        // once.
        loading_ = true;
        sg_->model().set_cell(row, col, "0");
        loading_ = false;
        msgbox(
            "No more than " + std::to_string(max_group_calcs) + " group calculations can be chosen",
            msg_icon::information);
        // Read again because rows still holds the tick that was just cleared.
        rows = read_ticks();
    }
    rows_ = rows;
    // The plan is built anew from the ticks, so any change in the grid replaces text typed into
    // the Header and Footer fields.
    plan_ = build_calc_plan(rows);
    txtheader_->setText(to_q(plan_.header));
    txtfooter_->setText(to_q(plan_.footer));
}

void group_calculations_dialog::row_changed() {
    const grid_model& g = sg_->model();
    const std::int32_t row = g.current_row();
    if (row < 1) return;
    statmsg_->setText(g.cell_read_only(row, 2)
                          ? tr("Note: column is not numeric. Sum and Avg are disabled")
                          : QString());
}

// Applies the fields as the user left them, together with the calculations of the last load or
// tick change. With two calculations, a typed GroupCalc(3) is refused.
bool group_calculations_dialog::comok() {
    const int count = static_cast<int>(plan_.calcs.size());
    try {
        plan_.header = from_q(txtheader_->text());
        plan_.footer = from_q(txtfooter_->text());
        // Both formulas are checked before f_ is touched, so a refusal changes nothing in it.
        // check_formula shows its own message for a wrong number; a missing ")" is thrown and
        // shown by the catch below.
        if (!check_formula(plan_.header, count) || !check_formula(plan_.footer, count))
            return false;
        apply_calc_plan(f_, plan_);
    } catch (const std::exception& e) {
        msgbox(std::string("Error applying totals: ") + e.what());
        return false;
    }
    accept();
    return true;
}

}  // namespace vyx

#include "moc_group_calculations_dialog.cpp"
