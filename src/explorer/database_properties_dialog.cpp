/*
 * Shows the facts of one connection as a form of captions and values. The opener stores the
 * connection number as a property and then shows the window; the first show event reads the number
 * back and fills the form. The constructor only builds the empty layout, because the number is not
 * known yet at that point.
 */
#include "explorer/database_properties_dialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QVariant>

#include "core/errors.h"
#include "core/text_basics.h"
#include "explorer/explorer_commands.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "window_kit/forms.h"

namespace vyx {

database_properties_dialog::database_properties_dialog(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Database Properties"));
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    connect(bar->addAction(tr("&Close")), &QAction::triggered, this, &QDialog::close);
    outer->setMenuBar(bar);
    facts_ = new QFormLayout;
    outer->addLayout(facts_);
    txtconn = new QPlainTextEdit(this);
    txtconn->setReadOnly(true);
    txtconn->setMinimumHeight(90);
    outer->addWidget(txtconn, 1);
    resize(520, 520);
}

int database_properties_dialog::dbnum() const {
    // Without the property this gives 0, as an invalid QVariant converts to 0.
    return property("dbnum").toInt();
}

void database_properties_dialog::fill() {
    // Set before the work, so a failed fill is reported once and not repeated at a later show
    // event.
    filled_ = true;
    try {
        form_init(this, "dbadbs");
        const auto facts = database_facts(dbnum());
        // A connection that is not in use yields no facts; throwing sends that case through the
        // same report as other failures.
        if (facts.empty())
            throw std::runtime_error("No open connection " + std::to_string(dbnum()));
        for (const auto& [caption, value] : facts) {
            if (caption == "Connection Info") {
                // Only the caption takes a form row; the text has several lines and goes to the
                // box below.
                facts_->addRow(new QLabel(to_q(caption), this));
                txtconn->setPlainText(to_q(replace_all(value, "\r\n", "\n")));
                continue;
            }
            auto* v = new QLabel(to_q(value), this);
            v->setObjectName(to_q(caption));
            v->setTextInteractionFlags(Qt::TextSelectableByMouse);
            facts_->addRow(to_q(caption), v);
        }
    } catch (const std::exception& e) {
        report_error("dbadbs_load", e);
    }
}

void database_properties_dialog::showEvent(QShowEvent* event) {
    if (!filled_) fill();
    QDialog::showEvent(event);
}

void show_database_properties(int dbnum, QWidget* owner) {
    auto* w = new database_properties_dialog(owner ? owner : static_cast<QWidget*>(main_mdi()));
    // The number must be set before show(), whose show event reads it. No pointer is kept, since
    // the window deletes itself on close.
    w->setProperty("dbnum", dbnum);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}

}  // namespace vyx

#include "moc_database_properties_dialog.cpp"
