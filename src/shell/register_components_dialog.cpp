/*
 * Builds a window with one row for each component, holding an editable library path and buttons
 * that choose the file, register or unregister it, and show what is recorded about it. The rows
 * come from the table in components(), and one index addresses that table, txtfile and the button
 * handlers, so their order has to agree. Registering works from the path text in the row, while
 * Info looks up the row's progid and does not read the path. The file choice and the Info text go
 * through the current host.
 */
#include "shell/register_components_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "cancel/cancel_component.h"
#include "core/components.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/text_basics.h"
#include "platform/qt_text.h"
#include "platform/system.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Where a component library lies: beside the program, or in the build's
// folder of that library.
std::string shipped_path(const std::string& file) {
    const std::string dir = platform::program_dir();
    std::error_code ec;
    // With a program folder of /opt/v/bin the second candidate is /opt/v/bin/../cancel/ plus the
    // file name, which is returned without the dots. The error code keeps an unreadable path from
    // throwing; it counts as not found.
    for (const std::string& candidate : {dir + "/" + file, dir + "/../cancel/" + file}) {
        if (std::filesystem::is_regular_file(candidate, ec))
            return std::filesystem::weakly_canonical(candidate, ec).string();
    }
    // Nothing was found: the row still shows the place beside the program, and comreg reports the
    // missing file when it is used.
    return dir + "/" + file;
}

std::string machine_components_file() {
    // Swaps the file name only: settings in /etc/v/main.ini give /etc/v/components.ini.
    return std::filesystem::path(platform::machine_settings_path()).parent_path().string() +
           "/components.ini";
}

std::string info_block(const std::string& progid, const std::string& components_file) {
    std::string server, class_id, description, typelib, version;
    get_ocx_info(progid, server, class_id, description, typelib, version, components_file);
    // An empty class id is the one sign of a component that is not registered; other empty values
    // are shown as they are.
    if (class_id.empty()) return "Class " + progid + " is not registered";
    return "Class Name=" + progid + crlf + "Class Desc=" + description + crlf +
           "Class Id=" + class_id + crlf + "Typelib=" + typelib + crlf + "Version=" + version +
           crlf + "File Name=" + server + crlf + "File Size=" + std::to_string(file_size(server)) +
           " bytes";
}

}  // namespace

const std::vector<component_row>& register_components_dialog::components() {
    // Built once and never changed, so references into it stay valid for the life of the program.
    static const std::vector<component_row> rows = {
        {"Cancel query", "libvyxcancel.so", dbcancel_progid},
    };
    return rows;
}

register_components_dialog::register_components_dialog(QWidget* parent) : QDialog(parent) {
    form_init(this, "dbaregserv");
    setWindowTitle(tr("Register VYX Components"));
    auto* explanation = new QLabel(
        tr("In order to run successfully, a number of components used by VYX need to be "
           "registered. If there was a problem with the install, these components may not be "
           "registered correctly. If this happens, you will get an error such as 'Component "
           "xxx.so or one of its dependencies not correctly registered'. You can use this window "
           "to \"manually\" register these components. \nClick on Help for more information on "
           "this."),
        this);
    explanation->setWordWrap(true);
    auto* grid = new QGridLayout;
    const auto& rows = components();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        auto* file = new QLineEdit(to_q(shipped_path(rows[i].file)), this);
        // Pushed in row order, which makes txtfile[r] the path of rows[r]. The handlers below take
        // r by value, so each button keeps its own row after the loop has moved on.
        txtfile.push_back(file);
        auto* sel = new QPushButton(tr("..."), this);
        sel->setFixedWidth(32);
        auto* reg = new QPushButton(tr("Register"), this);
        auto* unreg = new QPushButton(tr("Unreg"), this);
        auto* info = new QPushButton(tr("Info"), this);
        connect(sel, &QPushButton::clicked, this, [this, r] { comsel(r); });
        connect(reg, &QPushButton::clicked, this, [this, r] { comreg(r, 0); });
        connect(unreg, &QPushButton::clicked, this, [this, r] { comreg(r, 1); });
        connect(info, &QPushButton::clicked, this, [this, r] { cominfo(r); });
        grid->addWidget(new QLabel(to_q(rows[i].label), this), r, 0);
        grid->addWidget(file, r, 1);
        grid->addWidget(sel, r, 2);
        grid->addWidget(reg, r, 3);
        grid->addWidget(unreg, r, 4);
        grid->addWidget(info, r, 5);
    }
    // The path field takes the spare width when the window grows.
    grid->setColumnStretch(1, 1);
    QHBoxLayout* buttons = button_row(this, {row_stretch,
                                             row_button{tr("Help"),
                                                        [] {
                                                            std::int32_t hwnd = 0;
                                                            show_help(105, hwnd);
                                                        }},
                                             row_button{tr("Close"), [this] { accept(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(640, 240);
}

void register_components_dialog::comsel(int index) {
    file_dialog_request r;
    r.title = "";
    r.filter = "Component libraries (*.so)|*.so";
    r.filter_index = 1;
    // The dialog starts from the path the row holds now. Cancelling leaves that text unchanged.
    r.file_name = from_q(txtfile[static_cast<size_t>(index)]->text());
    if (auto chosen = current_host().choose_file(r))
        txtfile[static_cast<size_t>(index)]->setText(to_q(chosen->path));
}

void register_components_dialog::comreg(int index, int mode) {
    const std::string path = from_q(txtfile[static_cast<size_t>(index)]->text());
    // The check covers both modes, so a library has to be present to be unregistered as well. The
    // path is read here and not when the row was built, so text typed by hand counts.
    if (!fileexists(path)) {
        msgbox("File " + path + " does not exist", msg_icon::warning);
        return;
    }
    RegisterComponent(path, mode, true);
}

std::string register_components_dialog::info_text(int index) const {
    const std::string& progid = components()[static_cast<size_t>(index)].progid;
    // The two files are looked up separately, so a component can be registered for the user and
    // missing for the machine, or the other way round.
    return "LOCAL_MACHINE" + crlf + info_block(progid, machine_components_file()) + crlf + crlf +
           "CURRENT_USER" + crlf + info_block(progid, components_file_path());
}

void register_components_dialog::cominfo(int index) {
    try {
        msg_request r;
        r.text = info_text(index);
        r.title = "Component info";
        current_host().show_msgbox(r);
    } catch (const std::exception& e) {
        report_error("cominfo", e);
    }
}

}  // namespace vyx

#include "moc_register_components_dialog.cpp"
