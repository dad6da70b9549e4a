/*
 * Paints the pictures with QPainter and returns them as images; saving is left to the caller.
 * Logos, glyphs, badges and animation frames start from a transparent canvas made by blank, while
 * the poster has an opaque one and places a logo on it. Icons go through drawGlyph, which writes
 * an icon's name in the icon font. Positions are mostly fractions of the requested size, so one
 * drawing serves many sizes. Text needs a running QGuiApplication.
 */
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include "styles/colors.h"
#include "styles/icons.h"

namespace {
QImage blank(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without the fill stray pixels would show around
    // the drawing.
    image.fill(Qt::transparent);
    return image;
}

// The icon argument is a name such as "remove", drawn as ordinary text that the icon font's
// ligatures turn into one symbol. The painter is left with this font and pen, so a caller that
// draws on must set its own again.
void drawGlyph(QPainter& painter, const QString& icon, const QColor& color, const QRectF& box) {
    QFont font(materialIconFamily());
    font.setPixelSize(qRound(box.height()));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, icon);
}
}  // namespace

QImage logoPicture(int side) {
    QImage image = blank(QSize(side, side));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The gradient's centre lies up and to the left of the middle, which makes the disc look lit
    // from there.
    QRadialGradient fill(side * 0.35, side * 0.3, side * 0.8);
    fill.setColorAt(0, AppPalette::primary().lighter(130));
    fill.setColorAt(1, AppPalette::primary());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, side, side));
    // A shopping bag with a bold T on it.
    const QRectF bag(side * 0.27, side * 0.36, side * 0.46, side * 0.4);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(bag, side * 0.05, side * 0.05);
    QPen handle(Qt::white, side * 0.05);
    painter.setPen(handle);
    painter.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock, so this is the
    // upper half. The arc's box is centred at 0.22 + 0.14 = 0.36 of the side, the bag's top edge,
    // so the handle ends right on the bag.
    painter.drawArc(QRectF(side * 0.37, side * 0.22, side * 0.26, side * 0.28), 0, 180 * 16);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qRound(side * 0.3));
    painter.setFont(font);
    painter.setPen(AppPalette::primary());
    painter.drawText(bag, Qt::AlignCenter, QStringLiteral("T"));
    QPen accent(AppPalette::action(), side * 0.04);
    painter.setPen(accent);
    // Runs from 200° to 280°, from just below the left end to just past the bottom. The box is
    // inset by 0.06 and half the pen is 0.02, so the stroke stays inside the disc.
    painter.drawArc(QRectF(side * 0.06, side * 0.06, side * 0.88, side * 0.88), 200 * 16, 80 * 16);
    return image;
}

QImage glyphPicture(const QString& icon, const QColor& color, int side) {
    QImage image = blank(QSize(side, side));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawGlyph(painter, icon, color, QRectF(0, 0, side, side));
    return image;
}

QImage badgePicture(const QString& icon, const QColor& color, const QColor& badge, int side) {
    QImage image = blank(QSize(side, side));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge);
    painter.drawRoundedRect(QRectF(0, 0, side, side), side * 0.22, side * 0.22);
    // A margin of 0.15 on each side keeps the glyph clear of the rounded corners; a badge of 48
    // gets a glyph box of 33.6.
    drawGlyph(painter, icon, color, QRectF(side * 0.15, side * 0.15, side * 0.7, side * 0.7));
    return image;
}

QImage posterPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QLinearGradient shade(0, 0, size.width() * 0.4, size.height());
    shade.setColorAt(0, AppPalette::primary().lighter(125));
    shade.setColorAt(1, AppPalette::primary().darker(160));
    // This covers every pixel, which is why the image needs no fill beforehand.
    painter.fillRect(image.rect(), shade);
    // Soft circles for depth.
    painter.setPen(Qt::NoPen);
    // The circles alternate between left and right while they move down, grow and become less
    // faint. On a 500×900 poster the last one has a radius of 325 around (450, 675) and an alpha
    // of 29.
    for (int i = 0; i < 6; ++i) {
        painter.setBrush(QColor(255, 255, 255, 14 + i * 3));
        const double r = size.width() * (0.25 + 0.08 * i);
        painter.drawEllipse(QPointF(size.width() * (i % 2 ? 0.9 : 0.1), size.height() * (0.15 * i)),
                            r, r);
    }
    const int logoSide = size.width() / 3;
    painter.drawImage(QPointF((size.width() - logoSide) / 2.0, size.height() * 0.18),
                      logoPicture(logoSide));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(size.width() / 10);
    painter.setFont(title);
    painter.setPen(Qt::white);
    // The title follows the logo: at 500×900 the logo starts at 162 and is 166 high, so with the
    // gap of 24 this box starts at 352.
    const QRectF titleBox(0, size.height() * 0.18 + logoSide + 24, size.width(),
                          size.width() / 7.0);
    painter.drawText(titleBox, Qt::AlignCenter, QStringLiteral("Tallimo POS"));
    QFont line(QStringLiteral("DejaVu Sans"));
    line.setPixelSize(size.width() / 24);
    painter.setFont(line);
    painter.setPen(QColor(255, 255, 255, 220));
    painter.drawText(
        QRectF(40, titleBox.bottom() + 8, size.width() - 80, size.width() / 5.0),
        Qt::AlignHCenter | Qt::TextWordWrap,
        QStringLiteral("Sell at the counter, keep stock right,\nsee every sale on your phone."));
    // A row of counter icons at the bottom.
    const QStringList icons{QStringLiteral("point_of_sale"), QStringLiteral("qr_code_scanner"),
                            QStringLiteral("receipt_long"), QStringLiteral("insights")};
    // The width is split into six cells and the icons take cells 1 to 4, which leaves the outer
    // ones free. At a width of 500 a cell is 83.3 and each box 66.7.
    const double cell = size.width() / 6.0;
    for (int i = 0; i < icons.size(); ++i) {
        const QRectF box(cell * (i + 1), size.height() * 0.78, cell * 0.8, cell * 0.8);
        painter.setBrush(QColor(255, 255, 255, 40));
        painter.drawRoundedRect(box, cell * 0.2, cell * 0.2);
        drawGlyph(painter, icons[i], Qt::white,
                  box.adjusted(cell * 0.15, cell * 0.15, -cell * 0.15, -cell * 0.15));
        painter.setPen(Qt::NoPen);
    }
    return image;
}

QList<QImage> printingFrames(int side, int count) {
    QList<QImage> frames;
    // count must be at least 2, because the paper's length divides by count - 1.
    for (int f = 0; f < count; ++f) {
        QImage image = blank(QSize(side, side));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scene is laid out on a grid of 20 by 20 units.
        const double unit = side / 20.0;
        // The paper coming out, longer each frame.
        const double paper = unit * (2 + 9.0 * f / (count - 1));
        painter.setPen(QPen(QColor(180, 180, 180), unit * 0.3));
        painter.setBrush(Qt::white);
        // The paper grows from 2 to 11 units, starting at 11. It is drawn before the body, which
        // reaches down to 12 and hides its upper end, so it seems to come out of the slot. In the
        // last frame it runs past the lower edge of the image.
        painter.drawRect(QRectF(unit * 6, unit * 11, unit * 8, paper));
        painter.setPen(QPen(QColor(120, 120, 120), unit * 0.4));
        // Text lines appear only once there is paper for them, ending a unit above its edge. With
        // ten frames, frame 0 has 2 units of paper and no line, frame 1 has 3 units and gets the
        // line at 12.5.
        for (int line = 0; unit * (12.5 + 1.5 * line) < unit * 11 + paper - unit; ++line) {
            const double y = unit * (12.5 + 1.5 * line);
            // Lines below 15 units are shorter, so the page looks like text with a narrower lower
            // part.
            painter.drawLine(QPointF(unit * 7, y), QPointF(unit * (y > unit * 15 ? 11 : 13), y));
        }
        // The printer body.
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppPalette::primary());
        painter.drawRoundedRect(QRectF(unit * 3, unit * 5, unit * 14, unit * 7), unit, unit);
        painter.setBrush(AppPalette::primary().darker(140));
        painter.drawRect(QRectF(unit * 5.5, unit * 10.5, unit * 9, unit * 1));
        painter.setBrush(QColor(240, 240, 240));
        painter.drawRect(QRectF(unit * 6, unit * 2, unit * 8, unit * 3));
        // The status light blinks.
        painter.setBrush(f % 2 ? AppPalette::action() : QColor(255, 210, 170));
        painter.drawEllipse(QPointF(unit * 15, unit * 7), unit * 0.8, unit * 0.8);
        frames.append(image);
    }
    return frames;
}

QList<QImage> aiFrames(int side, int count) {
    QList<QImage> frames;
    for (int f = 0; f < count; ++f) {
        QImage image = blank(QSize(side, side));
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // One full sine wave spans the frames, and frame count would equal frame 0, so the loop
        // has no jump. With 12 frames the pulse is 1 at frame 3 and 0 at frame 9.
        const double pulse = 0.5 + 0.5 * std::sin(2 * M_PI * f / count);
        QRadialGradient glow(side / 2.0, side / 2.0, side / 2.0);
        glow.setColorAt(0, QColor(6, 128, 112, int(60 + 80 * pulse)));
        // The same colour with zero alpha lets the glow fade out before the circle's edge.
        glow.setColorAt(1, QColor(6, 128, 112, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(QRectF(0, 0, side, side));
        // The glyph swells with the glow: at a side of 120 its box goes from 72 to 81.6.
        const double inset = side * (0.2 - 0.04 * pulse);
        drawGlyph(painter, QStringLiteral("auto_awesome"), AppPalette::primary(),
                  QRectF(inset, inset, side - 2 * inset, side - 2 * inset));
        frames.append(image);
    }
    return frames;
}
