#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What a 58 mm ESC/POS printer would put on paper for the commands the client sends:
// lines of positioned text, blank feeds, QR codes and cuts. Read back from the byte stream
// so receipts can be reviewed without a printer.
namespace preview {

inline constexpr int kPaperDots = 384;

enum class Align { Left, Center, Right };
enum class Font { A, B };

struct Segment {
    double x = 0;  // dots from the left edge
    QString text;
    Align align = Align::Left;
    Font font = Font::A;
    bool bold = false;
    int width = 1;
    int height = 1;
};

struct Block {
    enum class Kind { Line, QrCode, Cut };
    Kind kind = Kind::Line;
    QList<Segment> segments;    // Line; empty for a blank line
    QByteArray qrData;          // QrCode
    int qrModule = 3;           // QrCode: dots per module
    Align align = Align::Left;  // QrCode
};

struct Document {
    QList<Block> blocks;
    // Commands the reader skipped, with their offsets.
    QStringList warnings;
};

// Characters per line at width 1, and the width of one character in dots.
int charactersPerLine(Font font);
double characterWidth(Font font, int widthMultiplier);

Document readEscPos(const QByteArray& bytes);

// One text line per printed line, on a grid of 42 font-B characters; the QR code shows as
// "[QR: data]" and the cut as a dashed line with "cut" in it.
QStringList renderText(const Document& document);

}  // namespace preview
