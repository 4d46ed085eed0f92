#include "cancel/cancel_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "cancel/pictures.h"
#include "cancel/target_slot.h"

namespace vyx::cancel {
namespace {

const char* const caption = "VYX Cancel";
const char* const loaded_text = "Query cancelled. It may take a few seconds to terminate";
const char* const running_text = "VYX is running a query.\nClick Abort to terminate it.";
const char* const idle_text = "VYX is not currently running a query";
const char* const cancelling_text = "Cancelling query";
const char* const cancelled_text = "Query cancelled. It may take a few seconds to terminate";
const char* const failed_text = "Cancel failed: ";

constexpr int tick_ms = 100;
// Texts longer than these can be read whole by clicking them.
constexpr int label_click_length = 30;
constexpr int panel_click_length = 20;

// Sizes of the layout, in twips.
constexpr int form_width_twips = 2520;
constexpr int spinner_twips = 1935;
constexpr int label_width_twips = 2175;
constexpr int label_height_twips = 615;
constexpr int button_width_twips = 1215;
constexpr int button_height_twips = 450;

}  // namespace

cancel_window::cancel_window(target_slot& target, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      target_(target) {
    setObjectName("frmcancel");
    setWindowTitle(caption);
    setWindowIcon(cancel_icon());
    // The window never keeps the program running, nor ends it.
    setAttribute(Qt::WA_QuitOnClose, false);

    const auto px = [this](int twips) {
        return static_cast<int>(std::lround(twips / twips_per_px()));
    };
    picspinner_ = new spinner(px(spinner_twips), this);
    picspinner_->setObjectName("picspinner");
    Label3_ = new QLabel(loaded_text, this);
    Label3_->setObjectName("Label3");
    Label3_->setWordWrap(true);
    Label3_->setAlignment(Qt::AlignCenter);
    Label3_->setFixedSize(px(label_width_twips), px(label_height_twips));
    Label3_->installEventFilter(this);
    Command1_ = new QPushButton("Abort", this);
    Command1_->setObjectName("Command1");
    Command1_->setFixedSize(px(button_width_twips), px(button_height_twips));
    statmsg_ = new QStatusBar(this);
    statmsg_->setObjectName("statmsg");
    statmsg_->setSizeGripEnabled(false);
    panel1_ = new QLabel(statmsg_);
    panel1_->setObjectName("panel1");
    // A long connection name is cut, not widening the window; a click shows it whole.
    panel1_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    panel1_->installEventFilter(this);
    panel2_ = new QLabel(statmsg_);
    panel2_->setObjectName("panel2");
    panel2_->installEventFilter(this);
    statmsg_->addWidget(panel1_, 1);
    statmsg_->addPermanentWidget(panel2_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picspinner_, 0, Qt::AlignHCenter);
    layout->addWidget(Label3_, 0, Qt::AlignHCenter);
    layout->addWidget(Command1_, 0, Qt::AlignHCenter);
    layout->addWidget(statmsg_);
    // Wide enough for its title beside the window's icon and its buttons.
    setFixedSize(std::max(px(form_width_twips), title_width()), sizeHint().height());

    Timer1_ = new QTimer(this);
    Timer1_->setInterval(tick_ms);
    connect(Timer1_, &QTimer::timeout, this, &cancel_window::timer_step);
    connect(Command1_, &QPushButton::clicked, this, &cancel_window::abort);

    menx_ = new QMenu(this);
    menrest_ = menx_->addAction("Restore Cancel window");
    menrest_->setObjectName("menrest");
    mencan_ = menx_->addAction("Cancel Query");
    mencan_->setObjectName("mencan");
    connect(menrest_, &QAction::triggered, this, &cancel_window::restore_window);
    connect(mencan_, &QAction::triggered, this, &cancel_window::abort);

    // The desktop session ending: the statement is cancelled.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            shutdown = true;
            target_.cancel();
        });
    }
}

cancel_window::~cancel_window() {
    if (tray_) tray_->hide();
}

double cancel_window::twips_per_px() const {
    const QScreen* s = screen();
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int cancel_window::top_twips() const {
    return static_cast<int>(std::lround(y() * twips_per_px()));
}

int cancel_window::left_twips() const {
    return static_cast<int>(std::lround(x() * twips_per_px()));
}

void cancel_window::move_twips(int top, int left) {
    const double tpp = twips_per_px();
    move(static_cast<int>(std::lround(left / tpp)), static_cast<int>(std::lround(top / tpp)));
}

int cancel_window::title_width() const {
    // Window managers draw titles in a bold face, often larger than the
    // program's own: the caption is measured so.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 1.25);
    const QFontMetrics title(font);
    const int button = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this),
                                title.height() + 8);
    // The icon, the menu, minimise and close buttons, and room on both sides.
    return title.horizontalAdvance(windowTitle()) + 4 * button + 2 * title.height();
}

namespace {

// Where the window goes so as not to cover the box, inside the area.
QPoint clear_of(const QRect& mine, const QRect& box, const QRect& area) {
    if (!mine.intersects(box)) return mine.topLeft();
    constexpr int gap = 8;
    const auto clamp_y = [&](int y) {
        return std::max(area.top(), std::min(y, area.bottom() + 1 - mine.height()));
    };
    const auto clamp_x = [&](int x) {
        return std::max(area.left(), std::min(x, area.right() + 1 - mine.width()));
    };
    // Beside the box first (right, then left), else under or over it.
    const QPoint tries[] = {{box.right() + 1 + gap, clamp_y(mine.top())},
                            {box.left() - gap - mine.width(), clamp_y(mine.top())},
                            {clamp_x(mine.left()), box.bottom() + 1 + gap},
                            {clamp_x(mine.left()), box.top() - gap - mine.height()}};
    for (const QPoint& at : tries) {
        const QRect there(at, mine.size());
        if (area.contains(there) && !there.intersects(box)) return at;
    }
    // No free room on the screen: the corner farthest from the box.
    const QPoint far(
        box.center().x() < area.center().x() ? area.right() + 1 - mine.width() : area.left(),
        box.center().y() < area.center().y() ? area.bottom() + 1 - mine.height() : area.top());
    return far;
}

}  // namespace

bool cancel_window::keep_clear_of_questions() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || box == this || !box->isVisible() || !isVisible()) return false;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect mine = frameGeometry();
    const QPoint at = clear_of(mine, box->frameGeometry(), area);
    if (at != mine.topLeft()) move(at);
    // Where even the farthest corner overlaps the box, the box comes first.
    if (frameGeometry().intersects(box->frameGeometry())) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        show();
        lower();
        box->raise();
    }
    return true;
}

void cancel_window::arm(const QString& dbs) {
    started_.start();
    shutdown = false;
    panel1_->setText(dbs);
    Timer1_->start();
    Command1_->setEnabled(true);
}

void cancel_window::stop_timer() {
    Timer1_->stop();
}

void cancel_window::unload() {
    Timer1_->stop();
    if (tray_) tray_->hide();
    hide();
    if (windowState() & Qt::WindowMinimized) setWindowState(Qt::WindowNoState);
    // As loaded afresh: out of the tray, the first caption, Abort off until armed.
    hidden = false;
    Label3_->setText(loaded_text);
    panel1_->clear();
    panel2_->clear();
    Command1_->setEnabled(false);
}

void cancel_window::show_on_top() {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    raise();
}

void cancel_window::timer_step() {
    if (hidden) return;
    const double elapsed = started_.elapsed() / 1000.0;
    if (elapsed > DelaySecs && !displaying_form) {
        // The texts and the wheel are set before the window shows, and it
        // paints at once: its first frame is never blank.
        Label3_->setText(running_text);
        statmsg_->clearMessage();
        panel2_->setText(QString::asprintf("%.2f secs", elapsed));
        picspinner_->set_frame(spin_index_);
        if (!hide_on_startup) {
            show_on_top();
            keep_clear_of_questions();
            repaint();
        }
        debug.log("Cancel:DisplayingForm");
        displaying_form = true;
        if (hide_on_startup) hide_to_taskbar();
    }
    if (!displaying_form) {
        panel2_->clear();
        return;
    }
    panel2_->setText(QString::asprintf("%.2f secs", elapsed));
    spin_index_ = (spin_index_ + 1) % spinner::frames;
    picspinner_->set_frame(spin_index_);
    // A question of the program is never covered: the window steps aside.
    if (keep_clear_of_questions()) return;
    // Back on top every full turn, without taking the focus from the
    // window the user is working in.
    if (spin_index_ == 1 && !hidden) raise();
}

void cancel_window::abort() {
    Label3_->setText(cancelling_text);
    // Paints at once without running other events: nothing may free the
    // statement between the click and its cancel.
    Label3_->repaint();
    debug.log("Cancel:AbortClick");
    const cancel_outcome out = target_.cancel();
    if (!out.issued) {
        Label3_->setText(idle_text);
    } else if (cancel_succeeded(out.rc)) {
        Label3_->setText(cancelled_text);
        cancelled = true;
    } else {
        Label3_->setText(failed_text + QString::fromUtf8(out.text));
    }
}

void cancel_window::hide_to_taskbar() {
    hidden = true;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!tray_) {
            tray_ = new QSystemTrayIcon(windowIcon(), this);
            tray_->setContextMenu(menx_);
            connect(tray_, &QSystemTrayIcon::activated, this,
                    [this](QSystemTrayIcon::ActivationReason reason) {
                        if (reason == QSystemTrayIcon::Trigger ||
                            reason == QSystemTrayIcon::DoubleClick)
                            restore_window();
                    });
        }
        tray_->setToolTip(windowTitle());
        tray_->show();
        hide();
    } else if (!(windowState() & Qt::WindowMinimized)) {
        // No notification area (as on the offscreen platform): minimised.
        showMinimized();
    }
}

void cancel_window::restore_window() {
    if (tray_) tray_->hide();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setWindowState(Qt::WindowNoState);
    show();
    raise();
    hidden = false;
    Label3_->setText(running_text);
}

void cancel_window::HideForm() {
    Timer1_->stop();
    Command1_->setEnabled(false);
    Label3_->setText(idle_text);
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    show();
    lower();
    debug.log("Cancel:SetFormBottom_Hideform");
}

void cancel_window::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    if (windowState() & Qt::WindowMinimized) {
        if (!hidden) hide_to_taskbar();
        return;
    }
    // Back from minimised without a tray: the window counts again.
    if (hidden && !(tray_ && tray_->isVisible())) hidden = false;
    Label3_->setText(running_text);
}

void cancel_window::closeEvent(QCloseEvent* event) {
    if (shutdown) {
        event->accept();
        return;
    }
    // Closing the window does not cancel the statement.
    HideForm();
    event->ignore();
}

bool cancel_window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label3_ && Label3_->text().size() > label_click_length)
            show_whole(Label3_, Label3_->text());
        if (watched == panel1_ || watched == panel2_) {
            const QString text = static_cast<QLabel*>(watched)->text();
            if (text.size() > panel_click_length) show_whole(static_cast<QLabel*>(watched), text);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void cancel_window::show_whole(QWidget* from, const QString& text) {
    // A tip, not a box: nothing modal may cover Abort while a query runs.
    // The text stays the widget's tip for when the pointer rests on it.
    from->setToolTip(text);
    QToolTip::showText(QCursor::pos(), text, from);
}

}  // namespace vyx::cancel

#include "moc_cancel_window.cpp"
