/*
 * Shows relationship entries as grid rows and turns the user's pick back into an entry index. The
 * constructor fills the grid once and stores each entry's index as its row key; comok reads that
 * key back into chosen_, so the row's position never has to match the entry's. The caller reads
 * the result through chosen() after the dialog closes.
 */
#include "datawin/select_relationship_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/grid_columns.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "datawin/datawin_state.h"
#include "platform/grid_widget.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"

namespace vyx {

using namespace platform;

select_relationship_dialog::select_relationship_dialog(const std::vector<join_entry>& entries,
                                                       int count, int selected, QWidget* parent)
    : QDialog(parent) {
    form_init(this, "dbaselrel");
    setWindowTitle(tr("Select Relationship"));
    resize(820, 360);
    auto* layout = new QVBoxLayout(this);
    sgrel_ = new grid_widget(this);
    layout->addWidget(sgrel_, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, &select_relationship_dialog::comok);
    connect(cancel, &QPushButton::clicked, this, &select_relationship_dialog::comcan);
    connect(sgrel_, &grid_widget::double_click, this, &select_relationship_dialog::comok);
    layout->addWidget(buttons);

    grid_model& g = sgrel_->model();
    grid_init_styles(g, true, true);
    grid_set_font(g, db_font_name, static_cast<std::int16_t>(db_font_size), false, false);
    grid_set_columns(g,
                     "Related Table,Cols in Table,Cols in Related Table,FK?,Desc,Defined by,Where",
                     "2000,2000,2000,2000,1000", false);
    std::int32_t current = 0;
    // Entries are 1-based, so element 0 is never read, and the size test caps count: with count 5
    // and a vector of 4, entries 1 to 3 are listed.
    for (int i = 1; i <= count && static_cast<std::size_t>(i) < entries.size(); ++i) {
        const join_entry& e = entries[static_cast<std::size_t>(i)];
        if (e.num_cols < 1) continue;
        std::string from, to;
        for (int p = 1; p <= e.num_cols; ++p) {
            from = append_sep(from, e.from_cols[static_cast<std::size_t>(p)], ",");
            to = append_sep(to, e.to_cols[static_cast<std::size_t>(p)], ",");
        }
        std::int32_t row = g.add_row();
        // Skipped entries make rows and indexes differ: when entry 2 has no columns, entry 3
        // stands in row 2 but keeps key "3".
        g.set_row_key(row, std::to_string(i));
        const std::string cells[] = {
            e.related_table, from,     to,          e.to_parent ? "y" : "n",
            e.join_name,     e.source, e.where_text};
        for (std::int32_t c = 1; c <= 7; ++c) g.set_cell(row, c, cells[c - 1]);
        if (i == selected) current = row;
    }
    // Stays 0 when the selected entry was skipped or is out of range; the grid's current row is
    // then left alone.
    if (current > 0) g.set_current(current, 1);
    g.autosize_columns(1.1);
}

// Accepts even without a valid current row, as in an empty list, so a caller must still test
// chosen() for 0.
void select_relationship_dialog::comok() {
    const grid_model& g = sgrel_->model();
    const std::int32_t row = g.current_row();
    chosen_ = row >= 1 && row <= g.row_count()
                  ? static_cast<int>(val_int(std::string(g.row_key(row))))
                  : 0;
    accept();
}

void select_relationship_dialog::comcan() {
    chosen_ = 0;
    reject();
}

}  // namespace vyx

#include "moc_select_relationship_dialog.cpp"
