/*
 * Lays out a dialog of an empty grid, a note on the column types and a Close button. It fetches
 * nothing itself: whoever opens it writes the columns into the grid that sgcols() hands out.
 */
#include "datawin/result_columns_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/grid_widget.h"
#include "window_kit/forms.h"

namespace vyx {

result_columns_dialog::result_columns_dialog(QWidget* parent) : QDialog(parent) {
    form_init(this, "dbacols");
    setWindowTitle(tr("Column List for Result Set"));
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    sgcols_ = new platform::grid_widget(this);
    // The stretch of 1 gives the grid all the spare height; the note and the buttons keep their
    // own.
    layout->addWidget(sgcols_, 1);
    auto* note = new QLabel(
        tr("Note: these column types are those reported by ODBC. These may be slightly different "
           "from the information given in the Database Explorer window."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(tr("&Close"), QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace vyx

#include "moc_result_columns_dialog.cpp"
