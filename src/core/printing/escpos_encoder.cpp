/*
 * Builds a receipt as a growing byte stream of ESC/POS commands. Text is first turned into one
 * byte per character, which lets the row code count, cut and align by byte. Rows are laid out on a
 * 12-unit grid, and each piece of text is preceded by an absolute dot position and the style
 * changes it needs. The encoder's record of the style in force must match the printer's, so
 * reset() comes first when the printer's state is unknown. wrappedRow() breaks text at words and
 * passes each line to row(), which checks the widths before anything is added.
 */
#include "printing/escpos_encoder.h"

#include <cmath>

namespace escpos {
namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char LF = 0x0A;

constexpr double kDotsPerUnit = double(kPaperDots) / kGridUnits;

char32_t substitute(char32_t c) {
    switch (c) {
        case 0x2019:  // right single quotation mark
        case 0x00B4:  // acute accent
            return U'\'';
        case 0x00BB:  // right-pointing double angle quotation mark
            return U'"';
        case 0x00A0:  // no-break space
            return U' ';
        case 0x2022:  // bullet
            return U'.';
        default:
            return c;
    }
}

// ESC $ takes the position low byte first: 318 dots go out as 3E 01.
QByteArray position(int dots) {
    QByteArray command{"\x1B\x24", 2};
    command.append(char(dots & 0xFF));
    command.append(char((dots >> 8) & 0xFF));
    return command;
}

// Column edges in dots: the first column starts at the paper's edge.
double columnFrom(int unit) {
    // At 32 dots a unit, unit 6 starts at dot 191, which is also where a column ending there
    // stops; kColumnGapDots alone keeps neighbours apart.
    return unit == 0 ? 0.0 : kDotsPerUnit * unit - 1;
}
double columnTo(int unit) {
    return kDotsPerUnit * unit - 1;
}

// Frames one GS ( k command for a QR symbol. A single parameter byte gives length 3, sent low byte
// first.
QByteArray qrFunction(char function, const QByteArray& parameters) {
    const int length = int(parameters.size()) + 2;  // cn and fn count too
    QByteArray command{"\x1D\x28\x6B", 3};
    command.append(char(length & 0xFF));
    command.append(char((length >> 8) & 0xFF));
    command.append(char(0x31));
    command.append(function);
    command.append(parameters);
    return command;
}

}  // namespace

int charactersPerLine(Font font) {
    return font == Font::B ? 42 : 32;
}

QByteArray encodeText(const QString& text, QStringList* unprintable) {
    QByteArray encoded;
    encoded.reserve(text.size());
    // By code point, so a character beyond the BMP prints as one "?".
    for (const char32_t codePoint : text.toUcs4()) {
        // Substitution comes before the range test, so a typographic apostrophe prints as a plain
        // one and is not reported as unprintable.
        const char32_t c = substitute(codePoint);
        if (c <= 0xFF) {
            encoded.append(char(c));
        } else {
            encoded.append('?');
            if (unprintable) {
                unprintable->append(QString::fromUcs4(&c, 1));
            }
        }
    }
    return encoded;
}

void Encoder::reset() {
    bytes_.append(ESC).append('@');
    // With no font recorded, the next style that names one is sent even if it is Font::A.
    inForce_ = Style{};
}

void Encoder::applyStyle(const Style& wanted) {
    if (wanted.align != inForce_.align) {
        const char n = wanted.align == Align::Left     ? '0'
                       : wanted.align == Align::Center ? '1'
                                                       : '2';
        bytes_.append(ESC).append('a').append(n);
        inForce_.align = wanted.align;
    }
    if (wanted.bold != inForce_.bold) {
        bytes_.append(ESC).append('E').append(char(wanted.bold ? 1 : 0));
        inForce_.bold = wanted.bold;
    }
    if (wanted.font && wanted.font != inForce_.font) {
        bytes_.append(ESC).append('M').append(char(*wanted.font == Font::B ? 1 : 0));
        inForce_.font = wanted.font;
    }
    if (wanted.width != inForce_.width || wanted.height != inForce_.height) {
        // Width goes in the high four bits and height in the low four, each less one: double width
        // and height give 17.
        bytes_.append(GS).append('!').append(char(16 * (wanted.width - 1) + (wanted.height - 1)));
        inForce_.width = wanted.width;
        inForce_.height = wanted.height;
    }
    // Cancel Kanji mode so single bytes print as single characters.
    bytes_.append(FS).append('.');
}

// Needs a capacity of at least 1, or cutting a long word would never end. With 12, "fresh orange
// juice" gives "fresh orange" (5 + 1 + 6 = 12) and "juice". Repeated spaces collapse into one.
QStringList wrapWords(const QString& text, int capacity) {
    QStringList lines;
    QString current;
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!current.isEmpty() && current.size() + 1 + word.size() <= capacity) {
            current += QLatin1Char(' ') + word;
            continue;
        }
        if (!current.isEmpty()) {
            lines.append(current);
            current.clear();
        }
        while (word.size() > capacity) {
            lines.append(word.left(capacity));
            word.remove(0, capacity);
        }
        // The tail of a cut word stays open, so the next word may still join it.
        current = word;
    }
    if (!current.isEmpty() || lines.isEmpty()) {
        lines.append(current);
    }
    return lines;
}

void Encoder::text(const QString& text, const Style& style) {
    bytes_.append(position(0));
    applyStyle(style);
    bytes_.append(encodeText(text, &unprintable_));
    bytes_.append(LF);
}

// An unset font falls back to the one in force, then to A. A is 384 / 32 = 12 dots wide and B
// about 9.14, doubled at width 2.
double Encoder::characterWidth(const Style& style) const {
    const Font font = style.font.value_or(inForce_.font.value_or(Font::A));
    return double(kPaperDots) / charactersPerLine(font) * style.width;
}

int Encoder::capacity(int start, int width, const Style& style) const {
    const double from = columnFrom(start);
    const double to = columnTo(start + width);
    // Units 0 to 6 in font A leave 191 - 5 = 186 dots, and 186 / 12 rounds down to 15 characters.
    // The gap also applies to a full-width column, which holds 31 and not 32.
    return int(std::floor((to - kColumnGapDots - from) / characterWidth(style)));
}

void Encoder::wrappedRow(const QList<Column>& columns) {
    QList<QStringList> lines;
    qsizetype rows = 1;
    int unit = 0;
    for (const Column& column : columns) {
        lines.append(
            wrapWords(column.text, std::max(1, capacity(unit, column.width, column.style))));
        rows = std::max(rows, lines.back().size());
        unit += column.width;
    }
    for (qsizetype r = 0; r < rows; ++r) {
        QList<Column> part = columns;
        for (qsizetype c = 0; c < part.size(); ++c) {
            // Columns with fewer lines give an empty string here, which keeps their width in the
            // row.
            part[c].text = lines[c].value(r);
        }
        row(part);
    }
}

void Encoder::row(const QList<Column>& columns) {
    int sum = 0;
    for (const Column& column : columns) {
        if (column.width < 1 || column.width > kGridUnits) {
            throw InvalidRow("a column is 1 to 12 grid units wide");
        }
        sum += column.width;
    }
    // An empty list is refused too, since its sum is 0.
    if (sum != kGridUnits) {
        throw InvalidRow("the widths of a row add up to 12 grid units");
    }
    // Encoding happens once, before any splitting, so a character carried to a later row is not
    // reported twice.
    QList<Printed> printed;
    for (const Column& column : columns) {
        printed.append({encodeText(column.text, &unprintable_), column.width, column.style});
    }
    printRow(printed);
}

// Prints one line and calls itself with whatever did not fit: 20 characters in a 15-character
// column leave 5 for the next line. This ends because, at the style widths 1 and 2, even a
// one-unit column takes a character each time (26 / 24 rounds down to 1).
void Encoder::printRow(const QList<Printed>& columns) {
    QList<Printed> continuation;
    bool continues = false;
    int unit = 0;
    for (const Printed& column : columns) {
        const double from = columnFrom(unit);
        const double to = columnTo(unit + column.width);
        unit += column.width;

        const double charWidth = characterWidth(column.style);
        const int capacity = int(std::floor((to - kColumnGapDots - from) / charWidth));
        QByteArray shown = column.text;
        if (shown.size() > capacity) {
            continuation.append({shown.mid(capacity), column.width, column.style});
            shown.truncate(capacity);
            continues = true;
        } else {
            // A finished column stays as an empty entry; without it the columns to its right would
            // shift left.
            continuation.append({QByteArray(), column.width, column.style});
        }

        const double length = double(shown.size());
        double start = from;
        if (column.style.align == Align::Right) {
            // In units 6 to 12, "12.50" in font A starts at 383 - 5 - 5 * 12 = 318. Continued text
            // is aligned again by its own length.
            start = to - kColumnGapDots - length * charWidth;
        } else if (column.style.align == Align::Center) {
            start = from + (to - kColumnGapDots - from) / 2 - length * charWidth / 2;
        }
        bytes_.append(position(int(std::round(std::max(0.0, start)))));
        // This updates the style in force, so a later column with no font of its own is measured
        // in this column's font.
        applyStyle(column.style);
        bytes_.append(shown);
    }
    bytes_.append(LF);
    if (continues) {
        printRow(continuation);
    }
}

// The count is sent as a single byte, so only 0 to 255 arrive unchanged.
void Encoder::feed(int lines) {
    bytes_.append(ESC).append('d').append(char(lines));
}

// The symbol's settings and data must be sent before the print function, which prints what is
// stored. Centring stays in force afterwards, until the next style changes it.
void Encoder::qrCode(const QString& data) {
    applyStyle(Style{Align::Center, false, 1, 1, std::nullopt});
    bytes_.append(qrFunction('C', QByteArray(1, char(4))));                 // module size 4 dots
    bytes_.append(qrFunction('E', QByteArray(1, '0')));                     // error correction L
    bytes_.append(qrFunction('P', '0' + encodeText(data, &unprintable_)));  // store the data
    bytes_.append(qrFunction('R', QByteArray(1, '0')));                     // size information
    bytes_.append(qrFunction('Q', QByteArray(1, '0')));                     // print the symbol
}

void Encoder::cut() {
    bytes_.append(QByteArray(5, LF));
    bytes_.append(GS).append('V').append('0');
}

}  // namespace escpos
