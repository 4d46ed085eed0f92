#include "compare/dbadatacompval.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "compare/datacomp_values.h"
#include "platform/qt_text.h"

namespace vyx {

dbadatacompval::dbadatacompval(const std::string& caption, const std::string& value1,
                               const std::string& value2, bool case_sensitive, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(to_q(caption));
    auto* top = new QVBoxLayout(this);
    txtval1 = new QPlainTextEdit(to_q(value1), this);
    txtval2 = new QPlainTextEdit(to_q(value2), this);
    for (QPlainTextEdit* t : {txtval1, txtval2}) t->setReadOnly(true);
    diff_pos = first_diff_pos(value1, value2, case_sensitive);
    lblpos = new QLabel(this);
    lblpos->setText(diff_pos == 0 ? tr("The values are the same")
                                  : tr("First difference at character %1").arg(diff_pos));
    top->addWidget(new QLabel(tr("Compare"), this));
    top->addWidget(txtval1);
    top->addWidget(new QLabel(tr("Compare to"), this));
    top->addWidget(txtval2);
    top->addWidget(lblpos);
    auto* ok = new QPushButton(tr("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(ok);
    // The cursor stands at the first difference in both values.
    for (QPlainTextEdit* t : {txtval1, txtval2}) {
        QTextCursor c = t->textCursor();
        c.setPosition(std::max(0, std::min(diff_pos - 1, t->document()->characterCount() - 1)));
        t->setTextCursor(c);
    }
    resize(500, 360);
}

}  // namespace vyx
