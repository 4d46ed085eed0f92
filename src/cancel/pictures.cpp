/*
 * Draws the cancel window's pictures in code, with no image files. The icon is painted once per
 * size into pixmaps, while the spinner keeps only a frame number: set_frame stores it and requests
 * a repaint, and paintEvent derives each spoke's fade from it.
 */
#include "cancel/pictures.h"

#include <QPainter>
#include <QPixmap>

namespace vyx::cancel {

QIcon cancel_icon() {
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc6, 0x28, 0x28));
        p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
        p.setBrush(Qt::white);
        const qreal bar = size / 2.0;
        // Centres the bar: at size 32 it is 16 wide from x 8, and 5.12 high from y 13.44.
        p.drawRect(QRectF((size - bar) / 2, size * 0.42, bar, size * 0.16));
        icon.addPixmap(pm);
    }
    return icon;
}

spinner::spinner(int size_px, QWidget* parent) : QWidget(parent) {
    setFixedSize(size_px, size_px);
}

void spinner::set_frame(int frame) {
    // Wraps any number into range, negatives included: -1 gives 11 and 12 gives 0.
    frame_ = ((frame % frames) + frames) % frames;
    update();
}

void spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(side / 14);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < frames; ++i) {
        // Spokes behind the current one fade out.
        const int behind = (frame_ - i + frames) % frames;
        QColor c = pen.color();
        c.setAlphaF(1.0 - behind / static_cast<float>(frames));
        pen.setColor(c);
        p.setPen(pen);
        // Without save and restore the rotations would add up from spoke to spoke.
        p.save();
        p.rotate(i * 360.0 / frames);
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        p.restore();
    }
}

}  // namespace vyx::cancel

#include "moc_pictures.cpp"
