/*
 * Reads an ESC/POS byte stream back into a document and draws that document as plain text. The
 * Reader passes over the bytes with one cursor and keeps the printer's settings in State.
 * Printable bytes collect in segments_ until a line feed, paper feed, cut or QR print turns them
 * into a line block. renderText then lays the blocks out on a grid of fixed character columns.
 */
#include "printing/preview/escpos_document.h"

#include <algorithm>
#include <cmath>

namespace preview {
namespace {

constexpr int kTextColumns = 42;

// The defaults are what ESC @ restores. Style settings carry over from line to line, while x
// returns to 0 at each line end.
struct State {
    Align align = Align::Left;
    Font font = Font::A;
    bool bold = false;
    int width = 1;
    int height = 1;
    double x = 0;
    int qrModule = 3;
    QByteArray qrData;
};

class Reader {
  public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    Document read() {
        while (at_ < bytes_.size()) {
            const auto byte = quint8(bytes_.at(at_++));
            switch (byte) {
                case 0x0A:
                    endLine();
                    break;
                case 0x1B:
                    escape();
                    break;
                case 0x1D:
                    groupSeparator();
                    break;
                case 0x1C:
                    fieldSeparator();
                    break;
                default:
                    // Other control bytes are dropped without a warning.
                    if (byte >= 0x20) {
                        print(QChar::fromLatin1(char(byte)));
                    }
                    break;
            }
        }
        // Text that no LF followed still appears as a last line.
        if (!segments_.isEmpty()) {
            endLine();
        }
        return document_;
    }

  private:
    // Gives -1 once the bytes run out, a value that no real byte can have.
    int next() { return at_ < bytes_.size() ? quint8(bytes_.at(at_++)) : -1; }

    void warn(const QString& what) {
        // The offset is the cursor after the bytes read so far, not the start of the command: an
        // unknown two-byte command at the very beginning is reported at offset 2.
        document_.warnings.append(QStringLiteral("offset %1: %2").arg(at_).arg(what));
    }

    // Parameters may come as a number or as its ASCII digit, so 1 and '1' both give 1.
    static int flag(int n) { return n >= '0' ? n - '0' : n; }

    void print(QChar c) {
        // A segment has one style and one starting position, so any change of either sets
        // startNew_ and the next character opens a new segment. Opening it only then keeps
        // settings without text from leaving empty segments.
        if (segments_.isEmpty() || startNew_) {
            segments_.append(Segment{
                state_.x, {}, state_.align, state_.font, state_.bold, state_.width, state_.height});
            startNew_ = false;
        }
        segments_.last().text.append(c);
        // Follows the print position: three characters of font A from 0 leave x at 36.
        state_.x += characterWidth(state_.font, state_.width);
    }

    void endLine() {
        Block line;
        for (const Segment& segment : segments_) {
            if (!segment.text.isEmpty()) {
                line.segments.append(segment);
            }
        }
        // With no segments this adds a blank line, which is how feeds are recorded.
        document_.blocks.append(line);
        segments_.clear();
        state_.x = 0;
    }

    void escape() {
        const int command = next();
        switch (command) {
            case '@':
                state_ = State{};
                // Text not yet ended by a line feed is discarded, as a printer clears its line
                // buffer on ESC @.
                segments_.clear();
                break;
            case 'a':
                state_.align = Align(std::clamp(flag(next()), 0, 2));
                startNew_ = true;
                break;
            case 'E':
                state_.bold = flag(next()) & 1;
                startNew_ = true;
                break;
            case 'M':
                state_.font = (flag(next()) & 1) ? Font::B : Font::A;
                startNew_ = true;
                break;
            case '$': {
                const int low = next();
                const int high = next();
                // Low byte first: 2C 01 is 44 + 256 = 300 dots.
                state_.x = low + 256 * high;
                startNew_ = true;
                break;
            }
            case 'd': {
                int lines = next();
                // Ending a started line uses up one of the n lines: ESC d 3 after text gives that
                // line and two blank ones, but three blank ones on an empty line.
                if (!segments_.isEmpty()) {
                    endLine();
                    --lines;
                }
                for (int i = 0; i < lines; ++i) {
                    endLine();
                }
                break;
            }
            // Each of these has one parameter byte, which must be consumed here or it would be
            // read as text or as a command.
            case 't':
            case '!':
            case '-':
            case 'G':
            case 'J':
            case '3':
                next();  // settings without a visible effect here
                break;
            // Takes no parameter, so nothing more is read.
            case '2':
                break;
            default:
                warn(QStringLiteral("unknown command ESC 0x%1")
                         .arg(command, 2, 16, QLatin1Char('0')));
                break;
        }
    }

    void groupSeparator() {
        const int command = next();
        if (command == '!') {
            const int n = next();
            // The high half holds width - 1 and the low half height - 1: 0x10 is double width, and
            // 0x11 doubles both.
            state_.width = ((n >> 4) & 7) + 1;
            state_.height = (n & 7) + 1;
            startNew_ = true;
        } else if (command == 'V') {
            const int mode = next();
            // Only these two modes carry an extra byte; the '0' that the encoder sends has none.
            if (mode == 65 || mode == 66) {
                next();  // feed before cutting
            }
            if (!segments_.isEmpty()) {
                endLine();
            }
            Block cut;
            cut.kind = Block::Kind::Cut;
            document_.blocks.append(cut);
        } else if (command == '(') {
            storedFunction();
        } else {
            warn(QStringLiteral("unknown command GS 0x%1").arg(command, 2, 16, QLatin1Char('0')));
        }
    }

    // GS ( k: the QR code functions.
    void storedFunction() {
        if (next() != 'k') {
            warn(QStringLiteral("unknown GS ( function"));
            return;
        }
        const int low = next();
        const int high = next();
        // The length counts all bytes after it, including the symbol type and function code, so
        // the whole body can be stepped over even when the function is ignored.
        const int length = low + 256 * high;
        const QByteArray body = bytes_.mid(at_, length);
        at_ += length;
        if (body.size() < 2 || body.at(0) != '1') {
            warn(QStringLiteral("GS ( k for a symbol other than QR code"));
            return;
        }
        switch (body.at(1)) {
            case 'C':
                state_.qrModule = body.size() > 2 ? quint8(body.at(2)) : 3;
                break;
            case 'P':
                // Skips the symbol type, the function code and the '0' that precedes the data.
                state_.qrData = body.mid(3);
                break;
            case 'Q': {
                if (!segments_.isEmpty()) {
                    endLine();
                }
                Block qr;
                qr.kind = Block::Kind::QrCode;
                // The stored data is kept after printing, so a second print command repeats the
                // symbol.
                qr.qrData = state_.qrData;
                qr.qrModule = state_.qrModule;
                qr.align = state_.align;
                document_.blocks.append(qr);
                break;
            }
            default:  // model, error level, size information
                break;
        }
    }

    void fieldSeparator() {
        const int command = next();
        if (command != '.' && command != '&') {
            warn(QStringLiteral("unknown command FS 0x%1").arg(command, 2, 16, QLatin1Char('0')));
        }
    }

    // Held by reference: the byte array must outlive the reader.
    const QByteArray& bytes_;
    qsizetype at_ = 0;
    State state_;
    QList<Segment> segments_;
    bool startNew_ = false;
    Document document_;
};

double textWidth(const Segment& segment) {
    return segment.text.size() * characterWidth(segment.font, segment.width);
}

// Where a line with a single text starting at the left edge goes under its alignment.
double alignedStart(const Segment& segment) {
    // Ten centred characters of font A take 120 dots, leaving 264 free, so they start at 132. Text
    // wider than the paper gives a negative rest and starts at 0.
    const double free = kPaperDots - textWidth(segment);
    switch (segment.align) {
        case Align::Center:
            return std::max(0.0, free / 2);
        case Align::Right:
            return std::max(0.0, free);
        case Align::Left:
            break;
    }
    return 0;
}

// Pads the line to reach the end of the text, then overwrites that stretch, so where two texts
// overlap the later one wins.
void place(QString& line, int column, const QString& text) {
    if (line.size() < column + text.size()) {
        line = line.leftJustified(column + text.size(), QLatin1Char(' '));
    }
    line.replace(column, text.size(), text);
}

}  // namespace

int charactersPerLine(Font font) {
    // The same figures as in the encoder. They must agree, or text would not line up with the
    // positions computed there.
    return font == Font::B ? 42 : 32;
}

double characterWidth(Font font, int widthMultiplier) {
    return double(kPaperDots) / charactersPerLine(font) * widthMultiplier;
}

Document readEscPos(const QByteArray& bytes) {
    return Reader(bytes).read();
}

QStringList renderText(const Document& document) {
    const double cell = double(kPaperDots) / kTextColumns;
    QStringList lines;
    for (const Block& block : document.blocks) {
        if (block.kind == Block::Kind::Cut) {
            // 17 + 5 + 20 = 42, the full width of the grid.
            lines.append(QString(17, QLatin1Char('-')) + QStringLiteral(" cut ") +
                         QString(20, QLatin1Char('-')));
            continue;
        }
        if (block.kind == Block::Kind::QrCode) {
            const QString text =
                QStringLiteral("[QR: ") + QString::fromLatin1(block.qrData) + QLatin1Char(']');
            // Twelve bytes of data make 18 characters with the brackets and label, so centring
            // pads by (42 - 18) / 2 = 12. Longer texts can make this negative, hence the lower
            // bound of 0 below.
            const int pad = block.align == Align::Left    ? 0
                            : block.align == Align::Right ? kTextColumns - int(text.size())
                                                          : (kTextColumns - int(text.size())) / 2;
            lines.append(QString(std::max(pad, 0), QLatin1Char(' ')) + text);
            continue;
        }
        QString line;
        // Only a lone text at position 0 still needs its alignment applied. Columns of a row
        // arrive with alignment already worked into their positions, and applying it again would
        // shift them twice.
        const bool aligned = block.segments.size() == 1 && block.segments.first().x == 0;
        for (const Segment& segment : block.segments) {
            const double x = aligned ? alignedStart(segment) : segment.x;
            // The epsilon keeps exact grid positions from falling a column short.
            place(line, int(std::floor(x / cell + 1e-6)), segment.text);
        }
        lines.append(line);
    }
    return lines;
}

}  // namespace preview
