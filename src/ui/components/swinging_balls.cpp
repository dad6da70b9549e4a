/*
 * Paints three balls hanging from the top edge, with the angle taken from elapsed time and not
 * from a frame count, so late frames do not slow the swing. The timer only asks for repaints and
 * is started and stopped by the show and hide events; the clock runs on from construction.
 */
#include "components/swinging_balls.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr int kFrameMs = 16;
constexpr double kPeriodMs = 1000.0;
constexpr double kMaxSwing = 0.6;  // radians
}  // namespace

SwingingBalls::SwingingBalls(QColor color, int size, QWidget* parent)
    : QWidget(parent), color_(color) {
    setFixedSize(size * 2, size);
    frames_.setInterval(kFrameMs);
    connect(&frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    clock_.start();
}

void SwingingBalls::showEvent(QShowEvent*) {
    frames_.start();
}

void SwingingBalls::hideEvent(QHideEvent*) {
    frames_.stop();
}

void SwingingBalls::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    const double radius = height() / 6.0;
    const double length = height() - radius * 2;
    const QPointF pivot(width() / 2.0, 0);
    // Half a period the left ball swings out, the other half the right one.
    const double phase = std::fmod(clock_.elapsed(), kPeriodMs) / kPeriodMs;
    // One sine per second: at 250 ms it is +0.6 and the right ball is out, at 750 ms it is -0.6
    // and the left one is.
    const double swing = kMaxSwing * std::sin(phase * 2 * M_PI);
    for (int i = -1; i <= 1; ++i) {
        double angle = 0;
        if (i == -1 && swing < 0)
            angle = swing;
        if (i == 1 && swing > 0)
            angle = swing;
        const QPointF top(pivot.x() + i * radius * 2, pivot.y());
        const QPointF centre(top.x() + length * std::sin(angle),
                             top.y() + length * std::cos(angle));
        painter.drawEllipse(centre, radius, radius);
    }
}
