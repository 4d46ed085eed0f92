#include "qbuilder/query_assistant_tip.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "core/text_basics.h"
#include "platform/qt_text.h"
#include "qbuilder/qb_diagram.h"
#include "qbuilder/qb_edit.h"
#include "window_kit/forms.h"

namespace vyx {

namespace {

class query_assistant_tip : public QWidget {
  public:
    // A tool window of the main window: above it, not in the task bar, and
    // no higher than the dialogs and messages over it; a fixed border with
    // a close button only.
    query_assistant_tip()
        : QWidget(main_form(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint) {
        setWindowTitle("Query Assistant");
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(8, 6, 8, 6);
        lblmsg = new QLabel(this);
        lblmsg->setWordWrap(true);
        lblmsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->addWidget(lblmsg);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(255, 255, 225));
        p.setColor(QPalette::WindowText, Qt::black);
        setPalette(p);
    }
    QLabel* lblmsg;
    bool placed = false;

  protected:
    void closeEvent(QCloseEvent* e) override {
        // Closing the tip switches the assistant off.
        query_assistant_on = false;
        QWidget::closeEvent(e);
    }
};

QPointer<query_assistant_tip>& instance() {
    static QPointer<query_assistant_tip> tip;
    return tip;
}

query_assistant_tip& tip_window() {
    if (!instance()) instance() = new query_assistant_tip;
    return *instance();
}

}  // namespace

void show_query_tip(const std::string& text, QWidget* builder, int width, int lines,
                    const std::string& owner) {
    if (!query_assistant_on) return;
    query_assistant_tip& tip = tip_window();
    if (trim(text).empty()) {
        tip.hide();
        return;
    }
    tip.show();
    if (!tip.placed && builder) {
        const QRect g(builder->mapToGlobal(QPoint(0, 0)), builder->size());
        tip.move(g.left() + g.width() / 2, g.top() + std::abs(g.height() - 67) / 2);
        tip.placed = true;
    }
    tip.lblmsg->setText(to_q(text));
    const tip_size s = query_tip_size(width, lines);
    const int w = static_cast<int>(s.width / twips_per_px);
    // Never lower than the text needs at that width: a wrapped line or a
    // larger font must not lose the last line.
    const int h =
        std::max(static_cast<int>(s.height / twips_per_px), tip.layout()->totalHeightForWidth(w));
    tip.setFixedSize(w, h);
    tip.raise();
    tip_owner = owner;
}

void hide_query_tip() {
    if (instance()) instance()->hide();
}

QWidget* query_tip_window() {
    return instance();
}

}  // namespace vyx
