/*
 * Draws a flat rounded button from a style and runs a given action when it is clicked. The style
 * is stored and read again at each paint, so a colour change needs just a repaint. Size is fixed
 * in the constructor, apart from the width when the style sets none.
 */
#include "components/ovelbtn.h"

#include <QPainter>
#include <QPainterPath>

Ovelbtn::Ovelbtn(const QString& label, std::function<void()> action, OvelbtnStyle style,
                 QWidget* parent)
    : QAbstractButton(parent), style_(std::move(style)) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    if (style_.labelFont)
        setFont(*style_.labelFont);
    if (style_.width) {
        setFixedWidth(qRound(*style_.width));
    } else {
        // Without a set width the button fills what its layout offers.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    setFixedHeight(qRound(style_.height));
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // Calling an empty std::function throws, so a button without an action is allowed and does
        // nothing.
        if (action)
            action();
    });
}

void Ovelbtn::setBackgroundColor(const QColor& color) {
    style_.backgroundColor = color;
    update();
}

QSize Ovelbtn::sizeHint() const {
    // The 32 leaves 16 pixels on each side of the centred label.
    const int textWidth = fontMetrics().horizontalAdvance(text()) + 32;
    return {style_.width ? qRound(*style_.width) : textWidth, qRound(style_.height)};
}

void Ovelbtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // Capped at half the shorter side: a radius of 40 on a 200x48 button becomes 24, giving fully
    // round ends.
    const qreal radius = std::min(style_.borderRadius, std::min(box.width(), box.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, style_.backgroundColor);
    painter.setPen(style_.labelColor);
    painter.drawText(box, Qt::AlignCenter, text());
}
