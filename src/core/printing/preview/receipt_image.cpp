/*
 * Paints a receipt document into an image at one pixel per printer dot. A first pass adds up the
 * block heights to size the image, and a second draws each block and moves down by the same
 * blockHeight. A drawing function must therefore stay within the height that blockHeight gives for
 * its kind, or it runs into the next block.
 */
#include "printing/preview/receipt_image.h"

#include <qrencode.h>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <memory>

namespace preview {
namespace {

// Left free on all four sides, so the image is 384 + 16 = 400 pixels wide.
constexpr int kMargin = 8;
constexpr int kLineGap = 6;
// Equals a normal line of font A: 24 for the glyphs plus the gap of 6.
constexpr int kBlankLine = 30;
constexpr int kQrQuietModules = 2;

// Glyph heights of the two printer fonts, in dots.
int glyphHeight(Font font) {
    return font == Font::B ? 17 : 24;
}

QFont printerFont(Font font, bool bold) {
    QFont qfont(QStringLiteral("DejaVu Sans Mono"));
    qfont.setStyleHint(QFont::Monospace);
    // Gives 20 pixels for font A and 13 for font B. The width need not match the printer's, since
    // drawLine stretches each character to its cell.
    qfont.setPixelSize(glyphHeight(font) - 4);
    qfont.setBold(bold);
    return qfont;
}

struct QrModules {
    int size = 0;
    QList<bool> dark;
};

// Version 0 lets the library pick the smallest symbol that holds the data. When encoding fails, as
// with too much data, the size stays 0 and the block shrinks to its empty border.
QrModules encodeQr(const QByteArray& data) {
    QrModules modules;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(data.size()),
                          reinterpret_cast<const unsigned char*>(data.constData()), 0,
                          QR_ECLEVEL_L),
        &QRcode_free);
    if (!code) {
        return modules;
    }
    modules.size = code->width;
    for (int i = 0; i < code->width * code->width; ++i) {
        // The lowest bit of each byte tells dark from light; the bytes run row by row.
        modules.dark.append(code->data[i] & 1);
    }
    return modules;
}

int lineHeight(const Block& block) {
    if (block.segments.isEmpty()) {
        return kBlankLine;
    }
    int height = 0;
    for (const Segment& segment : block.segments) {
        // The tallest segment decides: double-height font A gives 48 + 6 = 54 for the line.
        height = std::max(height, glyphHeight(segment.font) * segment.height);
    }
    return height + kLineGap;
}

int blockHeight(const Block& block) {
    switch (block.kind) {
        case Block::Kind::Line:
            return lineHeight(block);
        case Block::Kind::QrCode: {
            const QrModules modules = encodeQr(block.qrData);
            // A symbol of 25 modules at 4 dots takes (25 + 4) * 4 = 116 dots.
            return (modules.size + 2 * kQrQuietModules) * block.qrModule;
        }
        case Block::Kind::Cut:
            return 24;
    }
    return 0;
}

void drawLine(QPainter& painter, const Block& block, int top) {
    const int height = lineHeight(block) - kLineGap;
    // The same test as in renderText; the two have to agree for both previews to place text alike.
    const bool aligned = block.segments.size() == 1 && block.segments.first().x == 0;
    for (const Segment& segment : block.segments) {
        const double cell = characterWidth(segment.font, segment.width);
        double x = segment.x;
        if (aligned && segment.align != Align::Left) {
            const double free = kPaperDots - cell * segment.text.size();
            x = std::max(0.0, segment.align == Align::Center ? free / 2 : free);
        }
        painter.save();
        painter.setFont(printerFont(segment.font, segment.bold));
        const QFontMetricsF metrics(painter.font());
        // Each character in its own cell, scaled like the printer's width and height
        // multipliers.
        const double scaleX = cell / std::max(1.0, metrics.horizontalAdvance(QLatin1Char('M')));
        for (qsizetype i = 0; i < segment.text.size(); ++i) {
            painter.save();
            // The origin moves to the bottom of the line before scaling, so taller characters grow
            // upwards and segments of different heights share a bottom edge. Drawing at minus the
            // descent keeps tails such as that of "g" above it.
            painter.translate(kMargin + x + i * cell, top + height);
            painter.scale(scaleX, segment.height);
            painter.drawText(QPointF(0, -metrics.descent()), QString(segment.text.at(i)));
            painter.restore();
        }
        painter.restore();
    }
}

void drawQr(QPainter& painter, const Block& block, int top) {
    const QrModules modules = encodeQr(block.qrData);
    const int side = (modules.size + 2 * kQrQuietModules) * block.qrModule;
    const int left = block.align == Align::Left    ? 0
                     : block.align == Align::Right ? kPaperDots - side
                                                   : (kPaperDots - side) / 2;
    const int origin = kQrQuietModules * block.qrModule;
    for (int row = 0; row < modules.size; ++row) {
        for (int column = 0; column < modules.size; ++column) {
            if (modules.dark.at(row * modules.size + column)) {
                painter.fillRect(kMargin + left + origin + column * block.qrModule,
                                 top + origin + row * block.qrModule, block.qrModule,
                                 block.qrModule, Qt::black);
            }
        }
    }
}

void drawCut(QPainter& painter, int top) {
    QPen pen(Qt::gray);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    // Halfway down the 24 dots that blockHeight reserves for a cut.
    painter.drawLine(0, top + 12, kPaperDots + 2 * kMargin, top + 12);
    // Back to black for the label and for the blocks that follow, which draw with the painter's
    // current pen.
    painter.setPen(Qt::black);
    painter.setFont(printerFont(Font::B, false));
    // Painted over the dashed line and under the label, so the order of these calls matters.
    painter.fillRect(kMargin + 4, top + 2, 40, 20, Qt::white);
    painter.drawText(kMargin + 8, top + 18, QStringLiteral("cut"));
}

}  // namespace

QImage renderImage(const Document& document) {
    int height = 2 * kMargin;
    for (const Block& block : document.blocks) {
        height += blockHeight(block);
    }
    QImage image(kPaperDots + 2 * kMargin, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the paper must be filled before drawing.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    int top = kMargin;
    for (const Block& block : document.blocks) {
        switch (block.kind) {
            case Block::Kind::Line:
                drawLine(painter, block, top);
                break;
            case Block::Kind::QrCode:
                drawQr(painter, block, top);
                break;
            case Block::Kind::Cut:
                drawCut(painter, top);
                break;
        }
        // Must add what the first pass counted, or blocks would drift from the space reserved for
        // them.
        top += blockHeight(block);
    }
    return image;
}

}  // namespace preview
