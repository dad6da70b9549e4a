/*
 * Builds the complete GIF in a byte array and writes it to disk in one go at the end. Every frame
 * is brought to the size of the first one, its pixels are turned into palette indices by nearest,
 * and lzw packs those indices into a code stream that is cut into length-prefixed blocks. The
 * palette order, nearest and the frame headers all rely on kTransparent being the last of the 256
 * entries.
 */
#include "gif_writer.h"

#include <QFile>

namespace {
constexpr int kTransparent = 255;

// 6×6×6 colour cube (216 entries), then 38 greys, then one unused and the transparent entry.
QList<QRgb> palette() {
    QList<QRgb> colours;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colours.append(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; i < 38; ++i) {
        // Integer steps spread the greys from 6 to 255: i = 0 gives 6, i = 1 gives 12, and i = 37
        // gives 255.
        const int v = 6 + i * 249 / 37;
        colours.append(qRgb(v, v, v));
    }
    // The cube and the greys fill 254 entries, so white is added twice, at 254 and at 255.
    while (colours.size() < 256)
        colours.append(qRgb(255, 255, 255));
    return colours;
}

int nearest(const QList<QRgb>& colours, QRgb pixel) {
    if (qAlpha(pixel) < 128)
        return kTransparent;
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < kTransparent; ++i) {
        const int dr = qRed(colours[i]) - qRed(pixel);
        const int dg = qGreen(colours[i]) - qGreen(pixel);
        const int db = qBlue(colours[i]) - qBlue(pixel);
        // The largest possible distance is 255 × 255 × 9 = 585225, so int cannot overflow.
        const int distance = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        // The strict comparison keeps the lowest index on a tie, so pure white is 215 and not the
        // equal entries 253 or 254.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void word(QByteArray& out, int value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// LZW stream of 8-bit indices with 9-bit codes only: a clear code every 250 literals keeps the
// decoder's table from growing past 9 bits. Bigger than real LZW, but exact and simple.
QByteArray lzw(const QByteArray& indices) {
    QByteArray bytes;
    quint32 buffer = 0;
    int bits = 0;
    auto put = [&](int code) {
        buffer |= quint32(code) << bits;
        bits += 9;
        // At most 7 bits wait between calls, so 32 bits are plenty. The first clear code, 256,
        // emits a 0x00 byte and leaves a single 1 bit for the next code.
        while (bits >= 8) {
            bytes.append(char(buffer & 0xFF));
            buffer >>= 8;
            bits -= 8;
        }
    };
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    int run = 0;
    put(kClear);
    for (char index : indices) {
        // A decoder adds one entry per literal after the first, from 258 on, so 250 literals reach
        // 506 at most, below the 512 where codes would widen.
        if (run == 250) {
            put(kClear);
            run = 0;
        }
        put(static_cast<unsigned char>(index));
        ++run;
    }
    put(kEnd);
    if (bits > 0)
        bytes.append(char(buffer & 0xFF));
    return bytes;
}
}  // namespace

bool writeAnimatedGif(const QString& path, const QList<QImage>& frames, int frameDelayMs) {
    if (frames.isEmpty())
        return false;
    const QList<QRgb> colours = palette();
    const QSize size = frames.first().size();
    QByteArray out("GIF89a");
    word(out, size.width());
    word(out, size.height());
    out.append(char(0xF7));  // global colour table of 256 entries
    out.append(char(kTransparent));
    out.append(char(0));
    for (QRgb colour : colours) {
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    // Loop for ever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage& source : frames) {
        const QImage frame = source.convertToFormat(QImage::Format_ARGB32).scaled(size);
        out.append("\x21\xF9\x04", 3);
        // Disposal method 2 sits two bits up, making 8, and the transparency flag adds 1. Without
        // the disposal, old pixels would show through the transparent ones.
        out.append(char(0x09));  // restore to background, transparent index present
        // GIF counts in hundredths of a second, so 120 ms becomes 12 and a remainder is dropped.
        word(out, frameDelayMs / 10);
        out.append(char(kTransparent));
        out.append(char(0));
        out.append(char(0x2C));
        word(out, 0);
        word(out, 0);
        word(out, size.width());
        word(out, size.height());
        out.append(char(0));
        QByteArray indices;
        indices.reserve(qsizetype(size.width()) * size.height());
        for (int y = 0; y < size.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < size.width(); ++x)
                indices.append(char(nearest(colours, line[x])));
        }
        // A minimum code size of 8 tells the decoder to start with 9-bit codes, the width lzw
        // emits.
        out.append(char(8));
        const QByteArray data = lzw(indices);
        // A block's length is one byte, hence 255 at most; the zero length after the loop ends the
        // frame's data.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}
