/*
 * Paints a checkable button as a sliding switch, taking the on or off state from QAbstractButton.
 */
#include "views/system/toggle_switch.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(const QColor& onColor, QWidget* parent)
    : QAbstractButton(parent), onColor_(onColor) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Named with its class because virtual calls do not reach overrides of derived classes during
    // construction.
    setFixedSize(ToggleSwitch::sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(3, 6, -3, -6);
    QColor trackColor = isChecked() ? onColor_ : QColor(0x9E, 0x9E, 0x9E);
    // Changes only the copy, so the knob keeps onColor_ at full strength.
    trackColor.setAlphaF(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = height() - 4;
    // At 46 by 26 the knob is 22 wide and sits at x = 2 when off and x = 22 when on.
    const qreal x = isChecked() ? width() - knob - 2 : 2;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(isChecked() ? onColor_ : QColor(0xFA, 0xFA, 0xFA));
    painter.drawEllipse(QRectF(x, 2, knob, knob));
}
