/*
 * Paints a category as a rounded chip, filled when selected and outlined when not, and passes
 * clicks to the given callback. A click does not change the selection: the owner does that through
 * setSelected().
 */
#include "components/category_list_item.h"

#include <QPainter>
#include <QPainterPath>

#include "styles/colors.h"

CategoryListItem::CategoryListItem(const QString& category, bool selected,
                                   std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), selected_(selected) {
    setText(category);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        // An empty callback is allowed; calling it would throw.
        if (onTap)
            onTap();
    });
}

void CategoryListItem::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

QSize CategoryListItem::sizeHint() const {
    // Leaves 16 pixels on each side of the text.
    return {fontMetrics().horizontalAdvance(text()) + 32, 34};
}

void CategoryListItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath chip;
    // The half-pixel inset puts the one-pixel outline on whole pixels, so it stays sharp and
    // inside the widget.
    chip.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(chip, selected_ ? AppPalette::primary() : QColor(Qt::white));
    if (!selected_) {
        painter.setPen(QColor(0xE0, 0xE0, 0xE0));
        painter.drawPath(chip);
    }
    painter.setPen(selected_ ? Qt::white : Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
