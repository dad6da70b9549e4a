/*
 * Paints the demo images with QPainter on a transparent square from canvas() and saves them under
 * the given path. Each draw function sets up its background and fonts, writes its text, then ends
 * the painter and returns the result of the save. The folder has to exist beforehand, since
 * nothing here creates it.
 */
#include "demo_pictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "styles/colors.h"
#include "styles/icons.h"

namespace {
// The text boxes in drawProductPicture() are fixed pixel positions chosen for this side, so a new
// value means moving them too.
constexpr int kSide = 256;

// A new QImage has undefined pixels. The fill clears them, which matters in drawLogo(), where the
// corners outside the circle are never painted.
QImage canvas() {
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}
}  // namespace

bool drawProductPicture(const QString& path, const QString& name, const QString& icon,
                        const QColor& color) {
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QLinearGradient shade(0, 0, kSide, kSide);
    shade.setColorAt(0, color.lighter(150));
    shade.setColorAt(1, color);
    painter.fillRect(image.rect(), shade);
    QFont glyph(materialIconFamily());
    glyph.setPixelSize(120);
    painter.setFont(glyph);
    painter.setPen(QColor(255, 255, 255, 230));
    // The icon's box covers rows 20 to 170 and the name's box starts at 170, so a wrapped name
    // stays below the icon.
    painter.drawText(QRect(0, 20, kSide, 150), Qt::AlignCenter, icon);
    QFont label(QStringLiteral("DejaVu Sans"));
    label.setBold(true);
    label.setPixelSize(22);
    painter.setFont(label);
    painter.setPen(Qt::white);
    painter.drawText(QRect(12, 170, kSide - 24, 76), Qt::AlignCenter | Qt::TextWordWrap, name);
    // The painter has to finish with the image before it is saved.
    painter.end();
    return image.save(path);
}

bool drawLogo(const QString& path) {
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::action());
    painter.drawEllipse(image.rect());
    QFont glyph(materialIconFamily());
    glyph.setPixelSize(150);
    painter.setFont(glyph);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("storefront"));
    painter.end();
    return image.save(path);
}

bool drawPhoto(const QString& path, const QString& initials, const QColor& color) {
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.fillRect(image.rect(), color);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(110);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, initials);
    painter.end();
    return image.save(path);
}
