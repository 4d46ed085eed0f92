/*
 * Lets the user edit a column list as a one-column table and returns it as one joined string. The
 * constructor splits the given list into rows, typing or a copy from a picked table changes them,
 * and ok joins the rows into answer before the dialog closes. edit_column_list wraps this in a
 * modal call and reads answer only after acceptance. The table widget is the only working copy of
 * the names, so nothing reaches the caller until OK.
 */
#include "output/insert_columns_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "core/host.h"
#include "core/pick_values.h"
#include "output/export_options.h"
#include "output/export_window.h"
#include "platform/qt_text.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"

namespace vyx {

insert_columns_dialog::insert_columns_dialog(QWidget* parent, int dbnum_, const std::string& list)
    : QDialog(parent),
      sgcols(new QTableWidget(this)),
      comok(new QPushButton(tr("OK"), this)),
      comcancel(new QPushButton(tr("Cancel"), this)),
      comcopy(new QPushButton(tr("Copy column list from table"), this)),
      statusbar(new QLabel(this)),
      dbnum(dbnum_) {
    form_init(this, "dbainsertc");
    setWindowTitle(tr("Customise Insert Column Names"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint));
    sgcols->setColumnCount(1);
    sgcols->setHorizontalHeaderLabels({tr("Column Name (double-click to change)")});
    sgcols->horizontalHeader()->setStretchLastSection(true);
    const std::vector<std::string> names = split_column_list(list);
    sgcols->setRowCount(static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        sgcols->setItem(static_cast<int>(i), 0, new QTableWidgetItem(to_q(names[i])));
    // Opens with no cell current, so no name looks chosen.
    sgcols->setCurrentCell(-1, -1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sgcols);
    layout->addLayout(button_row(this, {comcopy, row_stretch, comok, comcancel}));
    layout->addWidget(statusbar);
    comok->setDefault(true);
    resize(420, 360);
    // Connected after the rows are filled, so the names the caller passed do not go through
    // cell_edited while the dialog is being built.
    connect(sgcols, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { cell_edited(item->row()); });
    connect(comcopy, &QPushButton::clicked, this,
            &insert_columns_dialog::copy_column_list_from_table);
    connect(comok, &QPushButton::clicked, this, &insert_columns_dialog::ok);
    connect(comcancel, &QPushButton::clicked, this, &QDialog::reject);
}

void insert_columns_dialog::copy_column_list_from_table() {
    pick_request r;
    r.dbnum = dbnum;
    r.title = "Select Table";
    r.showdblist = true;
    bool installed = false;
    const std::optional<pick_answer> picked = run_object_picker(r, &installed);
    // An empty result has two causes: installed still false means there is no picker to run, which
    // the user is told; otherwise the choice was dropped and the rows stay as they are.
    if (!picked) {
        if (!installed) msgbox("The object picker is not available in this build");
        return;
    }
    if (picked->name.empty()) return;
    std::string catalog;
    // Uses the connection the picker returns, which may differ from the dialog's own dbnum because
    // the picker shows the database list.
    const table_columns columns = get_colinfo(picked->dbnum, picked->name, "", "", catalog, "", "",
                                              {}, false, false, false, "");
    // Tested before the row count changes, so a failed lookup leaves the present names in place.
    if (columns.empty()) {
        statusbar->setText(to_q(columns.error.empty() ? "Unable to find columns for " + picked->name
                                                      : columns.error));
        return;
    }
    sgcols->setRowCount(columns.count());
    // The columns count from 1 and the table rows from 0: cols[1] goes to row 0.
    for (int i = 1; i <= columns.count(); ++i)
        sgcols->setItem(
            i - 1, 0,
            new QTableWidgetItem(to_q(columns.cols[static_cast<std::size_t>(i)].col_name)));
    statusbar->setText(to_q("Column list copied from " + picked->name));
}

// Puts a generated name into a cell that was emptied. Setting the text raises itemChanged again,
// and that nested call ends at the test for empty text once a name is there.
void insert_columns_dialog::cell_edited(int row) {
    QTableWidgetItem* item = sgcols->item(row, 0);
    if (!item || !item->text().isEmpty()) return;
    item->setText(to_q(blank_column_name(row + 1)));
    msgbox("Column name cannot be blank", msg_icon::information);
}

void insert_columns_dialog::ok() {
    std::vector<std::string> names;
    // A row without an item still adds an empty name, so later names keep their positions.
    for (int r = 0; r < sgcols->rowCount(); ++r)
        names.push_back(sgcols->item(r, 0) ? from_q(sgcols->item(r, 0)->text()) : "");
    answer = join_column_list(names);
    accept();
}

// nullopt means cancelled, which differs from an accepted list that is an empty string.
std::optional<std::string> edit_column_list(QWidget* owner, int dbnum, const std::string& list) {
    insert_columns_dialog dlg(owner, dbnum, list);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.answer;
}

}  // namespace vyx

#include "moc_insert_columns_dialog.cpp"
