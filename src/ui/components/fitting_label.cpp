/*
 * Shrinks the font of a one-line label until the text fits the width it has. fontToFit() estimates
 * a size and corrects it; FittingLabel calls it on each paint with its own unchanged font, so the
 * text grows back when the label widens.
 */
#include "components/fitting_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace {
constexpr qreal kSmallestPixels = 6;

qreal sizeOf(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

void resize(QFont& font, qreal size) {
    if (font.pixelSize() > 0) {
        font.setPixelSize(qMax(1, int(size)));
    } else {
        font.setPointSizeF(size);
    }
}
}  // namespace

QFont fontToFit(const QFont& font, const QString& text, int width) {
    QFont fitted = font;
    const qreal needed = QFontMetricsF(font).horizontalAdvance(text);
    // Also keeps a zero text width, as for empty text, out of the division below.
    if (needed <= width || needed <= 0) {
        return fitted;
    }
    // Text width grows about linearly with the size; step down from the estimate until the
    // rounding of the glyph widths agrees.
    const qreal smallest = font.pixelSize() > 0 ? kSmallestPixels : kSmallestPixels * 0.75;
    // A 20-pixel font that needs 200 where 150 are free starts at 20 * 150 / 200 = 15.
    qreal size = qMax(smallest, sizeOf(font) * width / needed);
    resize(fitted, size);
    while (size > smallest && QFontMetricsF(fitted).horizontalAdvance(text) > width) {
        // Pixel sizes are cut to whole numbers, so 14.5 and 14 give the same font and one pixel
        // less can take two steps. At the floor the loop ends, even if the text is still too wide.
        size = qMax(smallest, size - 0.5);
        resize(fitted, size);
    }
    return fitted;
}

FittingLabel::FittingLabel(QWidget* parent) : QLabel(parent) {}

QFont FittingLabel::fittedFont() const {
    return fontToFit(font(), text(), contentsRect().width());
}

QSize FittingLabel::minimumSizeHint() const {
    return {1, QLabel::minimumSizeHint().height()};
}

void FittingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(fittedFont());
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          text(), foregroundRole());
}
