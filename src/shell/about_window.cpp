/*
 * Builds the About dialog once in its constructor: the labels are filled with the version, the
 * path of the running executable and its modification date, then set out in nested layouts.
 * Nothing is refreshed afterwards, so the dialog shows the state at the time it was created. The
 * OK button accepts the dialog, while the other button calls StartSysInfo, which works through the
 * list from sysinfo_programs until one program starts.
 */
#include "shell/about_window.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/host.h"
#include "core/startup.h"
#include "platform/qt_text.h"
#include "shell/version_check.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/window_helpers.h"

namespace vyx {
namespace {

const char* const title = "VYX";

QString program_file() {
    // On Linux this link points at the running program's binary, and canonicalFilePath follows it
    // to the real path. Where the link does not exist the result is a null string, which leaves
    // both the file and date labels blank.
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.exists() ? exe.canonicalFilePath() : QString();
}

}  // namespace

const std::vector<std::string>& about_window::sysinfo_programs() {
    static const std::vector<std::string> programs = {"kinfocenter", "hardinfo", "hardinfo2",
                                                      "gnome-system-monitor"};
    return programs;
}

about_window::about_window(QWidget* parent)
    : QDialog(parent),
      lblTitle(new QLabel(this)),
      lblVersion(new QLabel(this)),
      lblfile(new QLabel(this)),
      lbldate(new QLabel(this)) {
    form_init(this, "dbaabout");
    setWindowTitle(QStringLiteral("About ") + title);

    auto* picture = new QLabel(this);
    picture->setPixmap(program_icon().pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);

    lblTitle->setText(title);
    QFont big = lblTitle->font();
    // Scales from the desktop's own font size rather than setting a fixed one, so a 10 point
    // default gives an 18 point title.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion->setText(to_q(current_version()));
    auto* Label7 =
        new QLabel(tr("Database query and administration for every ODBC database"), this);

    const QString file = program_file();
    lblfile->setText(file);
    lblfile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An empty or unreadable path gives an invalid date, which is shown as blank text.
    const QDateTime modified = QFileInfo(file).lastModified();
    lbldate->setText(modified.isValid() ? QLocale().toString(modified, QLocale::ShortFormat)
                                        : QString());

    auto* details = new QGridLayout;
    details->addWidget(new QLabel(tr("Version"), this), 0, 0);
    details->addWidget(lblVersion, 0, 1);
    details->addWidget(new QLabel(tr("Executable:"), this), 1, 0);
    details->addWidget(lblfile, 1, 1);
    details->addWidget(new QLabel(tr("Executable Date:"), this), 2, 0);
    details->addWidget(lbldate, 2, 1);
    // Only the value column takes extra width, so the captions stay narrow beside a long path.
    details->setColumnStretch(1, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* Label5 = new QLabel(tr("Copyright \u00a9 2001-2024"), this);
    auto* Label6 = new QLabel(tr("Brenlow Software. All rights reserved."), this);
    auto* lblDisclaimer =
        new QLabel(tr("Warning: this program is protected by copyright law. Brenlow Software, "
                      "PO Box 4417, Wellington, New Zealand. https://www.brenlow.com/vyx/"),
                   this);
    lblDisclaimer->setWordWrap(true);
    QFont small = lblDisclaimer->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    lblDisclaimer->setFont(small);

    auto* text = new QVBoxLayout;
    text->addWidget(lblTitle);
    text->addWidget(Label7);
    text->addSpacing(8);
    text->addLayout(details);
    text->addSpacing(8);
    text->addWidget(line);
    text->addWidget(Label5);
    text->addWidget(Label6);
    text->addWidget(lblDisclaimer);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addLayout(text, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(
        button_row(this, {row_stretch, row_button{tr("OK"), [this] { accept(); }, true},
                          row_button{tr("&System Info..."), [this] { StartSysInfo(); }}}));
    setMinimumWidth(520);
}

void about_window::StartSysInfo() {
    for (const std::string& name : sysinfo_programs()) {
        const QString path = QStandardPaths::findExecutable(to_q(name));
        // A program that is not installed is skipped without a message.
        if (path.isEmpty()) continue;
        // Stops at the first program that starts. A failed start moves on to the next name, and
        // because the process is detached it keeps running after this program ends.
        if (QProcess::startDetached(path, {})) return;
    }
    // Reached only when no listed program was found and started.
    msgbox("System Information Is Unavailable At This Time");
}

}  // namespace vyx

#include "moc_about_window.cpp"
