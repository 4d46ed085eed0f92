/*
 * Builds a window with two text boxes and two file names, and converts between the two sides of
 * each pair. The constructor's loops give each button its index, which the click methods use to
 * choose the conversion and its direction, so the caption arrays have to stay in step with the
 * switch in comencode_click and the table in comfileenc_click. Text goes straight from box to box,
 * while files go through convert_file, which reports its progress to the status bar.
 */
#include "viewers/base64_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/encodings.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/files.h"
#include "core/utf8.h"
#include "platform/qt_text.h"
#include "viewers/file_convert.h"
#include "viewers/single_window.h"
#include "viewers/viewers_ui.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"

namespace vyx {

// With a parent this is a Qt::Tool window, which stays above that parent; without one it is an
// ordinary top-level window.
base64_window::base64_window(QWidget* parent)
    : QWidget(parent, parent ? Qt::Tool : Qt::Window), statmsg(new QStatusBar(this)) {
    form_init(this, "dbabase64");
    // Closing the window deletes it, so a pointer kept to it is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Encode / Decode Base64 and EBCDIC Text"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        tr("This window is an internal tool used by VYX developers for testing Base64 and "
           "EBCDIC encoding. It has been made available for those VYX users who may find this "
           "useful."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    const char* enc_labels[] = {"Ascii Text", "Base64, EBCDIC or Hex Text"};
    const char* enc_captions[] = {"Ascii-Base64", "Base64-Ascii", "Ebcdic-Ascii",
                                  "Ascii-Ebcdic", "Ascii-Hex",    "Hex-Ascii"};
    auto* texts = new QGridLayout;
    for (int i = 0; i < 2; ++i) {
        txtenc[static_cast<std::size_t>(i)] = new QPlainTextEdit(this);
        texts->addWidget(new QLabel(tr(enc_labels[i]), this), 0, i);
        texts->addWidget(txtenc[static_cast<std::size_t>(i)], 1, i);
    }
    layout->addLayout(texts);
    auto* enc_buttons = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        comencode[static_cast<std::size_t>(i)] = new QPushButton(tr(enc_captions[i]), this);
        enc_buttons->addWidget(comencode[static_cast<std::size_t>(i)]);
        // i is captured by value, because the loop variable is gone by the time a button is
        // clicked.
        connect(comencode[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { comencode_click(i); });
    }
    layout->addLayout(enc_buttons);

    auto* frame = new QGroupBox(tr("Encode / Decode File"), this);
    auto* files = new QGridLayout(frame);
    const char* file_labels[] = {"Ascii file", "Base64 or EBCDIC file"};
    for (int i = 0; i < 2; ++i) {
        const auto u = static_cast<std::size_t>(i);
        txtfile[u] = new QLineEdit(frame);
        auto* sel = new QPushButton(tr("..."), frame);
        auto* view = new QPushButton(tr("View"), frame);
        files->addWidget(new QLabel(tr(file_labels[i]), frame), i, 0);
        files->addWidget(txtfile[u], i, 1);
        files->addWidget(sel, i, 2);
        files->addWidget(view, i, 3);
        connect(sel, &QPushButton::clicked, this, [this, i] { comsel_click(i); });
        connect(view, &QPushButton::clicked, this, [this, i] { comview_click(i); });
    }
    // The EBCDIC pair stands in the opposite order to the text buttons: here 2 converts to EBCDIC
    // and 3 from it, while among the text buttons 2 converts from it and 3 to it.
    const char* file_captions[] = {"Ascii to Base64", "Base64 to ascii", "Ascii to Ebcdic",
                                   "Ebcdic-Ascii"};
    auto* file_buttons = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        comfileenc[static_cast<std::size_t>(i)] = new QPushButton(tr(file_captions[i]), frame);
        file_buttons->addWidget(comfileenc[static_cast<std::size_t>(i)]);
        connect(comfileenc[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { comfileenc_click(i); });
    }
    files->addLayout(file_buttons, 2, 0, 1, 4);
    layout->addWidget(frame);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    close_on_escape(this);
    layout->addWidget(close, 0, Qt::AlignRight);
    layout->addWidget(statmsg);
}

// Buttons 0, 3 and 4 read the left box and write the right one; 1, 2 and 5 go the other way.
// Button 5 has no case of its own and is handled by default.
void base64_window::comencode_click(int index) {
    // Reads one box and replaces the whole text of the other.
    const bool from_plain = index == 0 || index == 3 || index == 4;
    const std::string in = from_q(txtenc[from_plain ? 0 : 1]->toPlainText());
    std::string out;
    switch (index) {
        case 0:
            out = Base64Encode(in);
            break;
        case 1:
            out = Base64Decode(in);
            break;
        case 2:
            out = ebcdic_convert(in, true);
            break;
        case 3:
            out = ebcdic_convert(in, false);
            break;
        case 4:
            out = str_to_hex(in);
            break;
        default:
            out = hex_to_str(in);
            break;
    }
    // Decoded or EBCDIC bytes need not be valid UTF-8, so they pass through utf8_or_latin1 before
    // they become a QString.
    txtenc[from_plain ? 1 : 0]->setPlainText(to_q(utf8_or_latin1(out)));
}

// Conversions 0 and 2 read the first file box and write to the file named in the second; 1 and 3
// swap the two. For index 3 the source is txtfile[1] and the target txtfile[0].
void base64_window::comfileenc_click(int index) {
    static const file_conversion kinds[] = {
        file_conversion::base64_encode, file_conversion::base64_decode, file_conversion::to_ebcdic,
        file_conversion::from_ebcdic};
    const bool from_plain = index == 0 || index == 2;
    const std::string plain = from_q(txtfile[0]->text()), coded = from_q(txtfile[1]->text());
    busy_cursor busy;
    try {
        convert_file(kinds[index], from_plain ? plain : coded, from_plain ? coded : plain,
                     [this](const std::string& s) {
                         // The conversion runs on the UI thread, so events are processed here to
                         // let the message be painted. User input is held back until later;
                         // otherwise a click could start a second conversion inside this one.
                         statmsg->showMessage(to_q(s));
                         QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                     });
    } catch (const std::exception& e) {
        // An exception from the conversion ends here as a report, so it does not escape into Qt's
        // event loop and the window can be used again.
        report_error("comfileenc_Click", e);
    }
}

void base64_window::comsel_click(int index) {
    const auto u = static_cast<std::size_t>(index);
    int filter = 1;
    const std::string path =
        choose_open_file(from_q(txtfile[u]->text()), "All Files (*.*)|*.*", filter,
                         index == 0 ? "Select file to encode" : "Select file to decode");
    // An empty path means that no file was chosen, and both boxes stay as they are.
    if (path.empty()) return;
    txtfile[u]->setText(to_q(path));
    // 1 - u is the other box of the pair: 0 gives 1 and 1 gives 0. Its name is proposed only while
    // it is empty, so a name already entered there is not overwritten.
    QLineEdit* other = txtfile[1 - u];
    if (other->text().isEmpty()) other->setText(to_q(propose_converter_file(path, index == 0)));
}

// Reads the box at the moment of the click, so a typed path works as well as a selected one.
void base64_window::comview_click(int index) {
    edit_file(from_q(txtfile[static_cast<std::size_t>(index)]->text()));
}

// The name is the one the constructor gives to form_init, so the two have to be changed together.
QWidget* open_converter() {
    // A tool window of the main window: it stays above it.
    return show_single_window<base64_window>("dbabase64", main_form());
}

}  // namespace vyx

#include "moc_base64_window.cpp"
