/*
 * Asks for the name of the reader function and whether to create it or use an existing one. The
 * radio buttons switch the name box between typing and picking: select_click fills it from the
 * object picker, and ok_click hands the name and the choice to choose_reader_function. The
 * resulting name is kept in chosen_, which the caller reads after the dialog has closed.
 */
#include "proctools/output_function_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/host.h"
#include "core/pick_values.h"
#include "platform/qt_text.h"
#include "proctools/proctools_ui.h"
#include "proctools/server_output.h"
#include "window_kit/form_kinds.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

output_function_dialog::output_function_dialog(int dbnum, const std::string& reader,
                                               QWidget* parent)
    : QDialog(parent), dbnum_(dbnum) {
    setWindowTitle(tr("Create DBMS Function"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* top = new QVBoxLayout(this);
    auto* label1 = new QLabel(
        tr("In order to use this function, VYX needs to create a Function on your database. "
           "Select whether you want VYX to:\n. create this function for you\n. use the function "
           "created by another user"),
        this);
    label1->setWordWrap(true);
    top->addWidget(label1);
    auto* fp = new QGroupBox(tr("Select Function"), this);
    auto* fl = new QVBoxLayout(fp);
    txtfunc = new QLineEdit(fp);
    txtfunc->setText(to_q(reader));
    fl->addWidget(txtfunc);
    option_new = new QRadioButton(tr("Create new Function"), fp);
    option_existing = new QRadioButton(tr("Use existing Function"), fp);
    // Checked before the toggled signal is connected, so opening the dialog does not start the
    // picker; the initial states of txtfunc and comsel already match this choice.
    option_new->setChecked(true);
    comsel = new QPushButton(tr("Select"), fp);
    comsel->setEnabled(false);
    auto* opts = new QHBoxLayout;
    opts->addWidget(option_new);
    opts->addWidget(option_existing);
    opts->addWidget(comsel);
    fl->addLayout(opts);
    top->addWidget(fp);
    comok = new QPushButton(tr("OK"), this);
    comcan = new QPushButton(tr("Cancel"), this);
    auto* menhelp = new QPushButton(tr("Help"), this);
    menhelp->setDefault(true);
    connect(menhelp, &QPushButton::clicked, this, [] {
        std::int32_t hwnd = 0;
        show_help(65, hwnd);
    });
    top->addLayout(button_row(this, {row_stretch, comok, menhelp, comcan}));
    // Choosing the existing function makes the name read-only, so it can change only through the
    // picker, which opens at once. Switching back allows typing again and keeps the name picked.
    connect(option_existing, &QRadioButton::toggled, this, [this](bool existing) {
        txtfunc->setReadOnly(existing);
        comsel->setEnabled(existing);
        if (existing) select_click();
    });
    connect(comsel, &QPushButton::clicked, this, &output_function_dialog::select_click);
    connect(comok, &QPushButton::clicked, this, &output_function_dialog::ok_click);
    connect(comcan, &QPushButton::clicked, this, &QDialog::reject);
    form_init(this, "dbaoraoutq");
    resize(330, 240);
}

// The object picker chooses the function among the connection's objects.
void output_function_dialog::select_click() {
    pick_request r;
    r.dbnum = dbnum_;
    r.title = "Select function";
    r.objname = "function";
    r.objtype = "%";
    const std::optional<pick_answer> picked = run_object_picker(r);
    // A cancelled picker or an empty name leaves the box as it was.
    if (picked && !picked->name.empty()) txtfunc->setText(to_q(picked->name));
}

void output_function_dialog::ok_click() {
    const reader_choice chosen =
        choose_reader_function(dbnum_, from_q(txtfunc->text()), option_new->isChecked());
    // Stored before accept, so the name is in place when the caller's modal call returns. A
    // message is shown first, and the dialog then closes with or without one.
    chosen_ = chosen.name;
    if (!chosen.msg.empty()) msgbox(chosen.msg);
    accept();
}

}  // namespace vyx

#include "moc_output_function_dialog.cpp"
