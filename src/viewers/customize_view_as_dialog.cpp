/*
 * Shows the View As entries as rows of controls and writes them back on OK. The controls live in
 * parallel arrays in which one index stands for the same row, and ok_click collects them in that
 * order, so the bad_row that sendto_build returns leads straight to the field to correct. Edits
 * stay in the controls until sendto_build accepts them, and Cancel drops them. customize_view_as
 * runs the dialog and tells its caller whether the rows were saved.
 */
#include "viewers/customize_view_as_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/host.h"
#include "platform/qt_text.h"
#include "viewers/sendto_rows.h"
#include "viewers/viewers_ui.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

const char* const help_text =
    "Use this window to customize the file types you see in the View As list.\n"
    "Description - your name for the file type (Text, Image)\n"
    "File Type   - the file type of the data (txt, bmp) \n"
    "Default     - whether this is used as the default viewer. Only applicable when viewing "
    "<vyxfile>LOB-files\n"
    "Program     - (optional) specify this if you wish to view the data with a particular "
    "program\n"
    "If Program is not specified, VYX will display the data using the Default program for the "
    "file type";

}  // namespace

customize_view_as_dialog::customize_view_as_dialog(QWidget* parent)
    : QDialog(parent),
      comok(new QPushButton(tr("OK"), this)),
      comcan(new QPushButton(tr("Cancel"), this)) {
    form_init(this, "dbasendto");
    setWindowTitle(tr("Customize View As"));
    auto* grid = new QGridLayout;
    const char* heads[] = {"Description", "File Type", "Default", "View with Program"};
    for (int c = 0; c < 4; ++c) grid->addWidget(new QLabel(tr(heads[c]), this), 0, c);
    const std::vector<sendto_row> rows = sendto_rows();
    // rows is indexed without a check, so sendto_rows has to give at least max_view_as entries.
    // Grid row 0 holds the headings, which puts entry i in grid row i + 1.
    for (int i = 0; i < max_view_as; ++i) {
        const auto u = static_cast<std::size_t>(i);
        txtdesc[u] = new QLineEdit(to_q(rows[u].desc), this);
        txtftype[u] = new QLineEdit(to_q(rows[u].ftype), this);
        chkdef[u] = new QCheckBox(this);
        chkdef[u]->setChecked(rows[u].is_default);
        txtprog[u] = new QLineEdit(to_q(rows[u].prog), this);
        comsel[u] = new QPushButton(tr("Select"), this);
        grid->addWidget(txtdesc[u], i + 1, 0);
        grid->addWidget(txtftype[u], i + 1, 1);
        grid->addWidget(chkdef[u], i + 1, 2);
        grid->addWidget(txtprog[u], i + 1, 3);
        grid->addWidget(comsel[u], i + 1, 4);
        // The texts were set before textChanged was connected, so the first state has to be worked
        // out here.
        enable_default(i);
        connect(txtdesc[u], &QLineEdit::textChanged, this, [this, i] { enable_default(i); });
        connect(txtftype[u], &QLineEdit::textChanged, this, [this, i] { enable_default(i); });
        // Keeps one default at most: with row 2 marked, a click on row 5 clears row 2. Clicking a
        // marked box just clears it, so having no default is possible. setChecked does not emit
        // clicked, so clearing the others does not run this handler again.
        connect(chkdef[u], &QCheckBox::clicked, this, [this, u](bool on) {
            if (!on) return;
            for (std::size_t k = 0; k < chkdef.size(); ++k)
                if (k != u) chkdef[k]->setChecked(false);
        });
        connect(comsel[u], &QPushButton::clicked, this, [this, i] { select_program(i); });
    }
    auto* label = new QLabel(tr(help_text), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(label);
    layout->addLayout(button_row(this, {row_stretch, comok, comcan}));
    comok->setDefault(true);
    connect(comok, &QPushButton::clicked, this, &customize_view_as_dialog::ok_click);
    connect(comcan, &QPushButton::clicked, this, &QDialog::reject);
}

// A row can be made the default only when it has both a description and a file type. Just the
// enabled state changes here; the mark keeps its value and is there again when the texts are
// filled in.
void customize_view_as_dialog::enable_default(int row) {
    const auto u = static_cast<std::size_t>(row);
    chkdef[u]->setEnabled(!txtdesc[u]->text().isEmpty() && !txtftype[u]->text().isEmpty());
}

void customize_view_as_dialog::select_program(int row) {
    const auto u = static_cast<std::size_t>(row);
    // Programs on Linux are executable files of any name.
    QFileDialog dlg(this, tr("Select"), txtprog[u]->text());
    dlg.setFileMode(QFileDialog::ExistingFile);
    // AllDirs keeps folders listed whatever the other filters say, so the user can still walk to a
    // program.
    dlg.setFilter(QDir::Files | QDir::Executable | QDir::AllDirs | QDir::NoDotAndDotDot);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        txtprog[u]->setText(dlg.selectedFiles().front());
}

// Blank rows are passed on too, because leaving them out would shift the index in bad_row away
// from the controls.
void customize_view_as_dialog::ok_click() {
    std::vector<sendto_row> rows;
    for (std::size_t i = 0; i < txtdesc.size(); ++i)
        rows.push_back({from_q(txtdesc[i]->text()), from_q(txtftype[i]->text()),
                        from_q(txtprog[i]->text()), chkdef[i]->isChecked()});
    const sendto_check c = sendto_build(rows);
    // A negative bad_row means that the rows were accepted. Otherwise the focus is set before the
    // message, so the cursor is in the refused field once the message is closed.
    if (c.bad_row >= 0) {
        const auto u = static_cast<std::size_t>(c.bad_row);
        (c.bad_type ? txtftype[u] : txtdesc[u])->setFocus();
        msgbox(c.message);
        return;
    }
    sendto_save(c.setting);
    accept();
}

// Without an owner the main window becomes the parent. The result is true only after ok_click has
// saved; Cancel and closing the dialog give false.
bool customize_view_as(QWidget* owner) {
    customize_view_as_dialog w(owner ? owner : main_form());
    return w.exec() == QDialog::Accepted;
}

}  // namespace vyx

#include "moc_customize_view_as_dialog.cpp"
