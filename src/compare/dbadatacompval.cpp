/*
 * Shows two values in read-only boxes side by side, finds the first place where they differ and
 * selects that character in each box long enough to have it. The constructor builds the boxes and
 * status labels before it calls compare_gridvals, which reads the texts back from the boxes and
 * leaves the 1-based place in diff_pos. Closing goes through done, which stores the window's place
 * and empties the boxes, so a closed window no longer holds the values.
 */
#include "compare/dbadatacompval.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/host.h"
#include "core/plural_text.h"
#include "platform/qt_text.h"
#include "shell/form_setup.h"
#include "shell/forms.h"

namespace vyx {

namespace {

// The x'00' note is given once while the program runs.
bool char0_note_pending = true;

}  // namespace

dbadatacompval::dbadatacompval(const std::string& value1, const std::string& value2,
                               bool compare_case_, bool haschar0_, QWidget* parent)
    : QDialog(parent), compare_case(compare_case_), haschar0(haschar0_) {
    form_init(this, "dbadatacompval");
    setWindowTitle(tr("Compare Detail"));
    auto* top = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;
    for (std::size_t i = 0; i < 2; ++i) {
        unival[i] = new QPlainTextEdit(to_q(i == 0 ? value1 : value2), this);
        unival[i]->setReadOnly(true);
        unival[i]->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
        boxes->addWidget(unival[i]);
    }
    top->addLayout(boxes, 1);
    auto* ok = new QPushButton(tr("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(ok, 0, Qt::AlignHCenter);
    auto* bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    statmsg = new QLabel(bar);
    statmsg->setWordWrap(true);
    statpos = new QLabel(bar);
    bar->addWidget(statmsg, 1);
    bar->addPermanentWidget(statpos);
    top->addWidget(bar);
    resize(500, 340);
    window_setpos(this, 3, 27, "dbamsg", false, true);
    compare_gridvals();
    // The caret's place follows clicks and keys in either box.
    for (QPlainTextEdit* box : unival)
        connect(box, &QPlainTextEdit::cursorPositionChanged, this, [this, box] {
            statpos->setText(QStringLiteral("Pos=%1").arg(box->textCursor().selectionStart() + 1));
        });
}

void dbadatacompval::compare_gridvals() {
    // Positions count characters, as the boxes do.
    const QString q1 = unival[0]->toPlainText(), q2 = unival[1]->toPlainText();
    const qsizetype n = std::min(q1.size(), q2.size());
    // When one value is the start of the other, the loop finds nothing and the place just past the
    // shorter one stands: abc against abcd gives n = 3 and diff_pos = 4.
    diff_pos = q1.size() == q2.size() ? 0 : static_cast<int>(n) + 1;
    for (qsizetype i = 0; i < n; ++i)
        if (compare_case ? q1[i] != q2[i] : q1[i].toLower() != q2[i].toLower()) {
            diff_pos = static_cast<int>(i) + 1;
            break;
        }
    std::string m = "Values are the same";
    if (diff_pos > 0) {
        auto char_at = [&](const QString& q) {
            // A value that ends before diff_pos has no character there and shows as '' in the
            // message.
            return diff_pos <= q.size() ? from_q(q.mid(diff_pos - 1, 1)) : std::string();
        };
        m = "First byte where the values are different is: " + std::to_string(diff_pos) +
            " (value1 has '" + char_at(q1) + "' value2 has '" + char_at(q2) + "')";
        for (QPlainTextEdit* box : unival) {
            if (box->toPlainText().size() < diff_pos) continue;
            QTextCursor c = box->textCursor();
            c.setPosition(diff_pos - 1);
            // Moving with the anchor kept selects one character: for diff_pos 4 the selection runs
            // from 3 to 4.
            c.setPosition(diff_pos, QTextCursor::KeepAnchor);
            box->setTextCursor(c);
        }
    }
    statmsg->setText(to_q("Value1=" + plural_text("byte", q1.size()) +
                          ", value2=" + plural_text("byte", q2.size()) + ". " + m));
}

void dbadatacompval::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (haschar0 && char0_note_pending) {
        // Cleared before the message opens, so that another Compare Detail window shown meanwhile
        // does not repeat it.
        char0_note_pending = false;
        msgbox("Note: in order to display your data, x'00' values have been replaced with x'01'");
    }
}

void dbadatacompval::done(int result) {
    // The place is saved while the window is still up, before QDialog::done hides it.
    win_savepos(this, 3, 27, false);
    for (QPlainTextEdit* box : unival) box->clear();
    QDialog::done(result);
}

}  // namespace vyx
