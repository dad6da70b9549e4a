/*
 * Paints one pixmap in the middle of a button and runs a stored callback on each click. The size
 * hint is derived from the pixmap, so a replacement of another size also needs a new layout.
 */
#include "components/sidebar_menu_item.h"

#include <QPainter>

SidebarMenuItem::SidebarMenuItem(const QPixmap& icon, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

void SidebarMenuItem::setIconPixmap(const QPixmap& icon) {
    const bool resized = icon.deviceIndependentSize() != icon_.deviceIndependentSize();
    icon_ = icon;
    if (resized) {
        updateGeometry();  // the size hint follows the icon
    }
    update();
}

QSize SidebarMenuItem::sizeHint() const {
    // Leaves 8 pixels on each side: a 24 by 24 icon asks for 40 by 40.
    return icon_.deviceIndependentSize().toSize() + QSize(16, 16);
}

void SidebarMenuItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSize size = icon_.deviceIndependentSize().toSize();
    painter.drawPixmap(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), icon_);
}
