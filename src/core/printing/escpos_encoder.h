#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// The ESC/POS commands a receipt uses, for a 58 mm printer: 384 printable dots in a grid of
// 12 units. The encoder keeps the style in force and sends only the style bytes that
// differ, so the stream is the same whoever builds it.
namespace escpos {

enum class Align { Left, Center, Right };
enum class Font { A, B };

struct Style {
    Align align = Align::Left;
    bool bold = false;
    int width = 1;   // 1 or 2
    int height = 1;  // 1 or 2
    // Unset keeps the font in force.
    std::optional<Font> font;
};

struct Column {
    QString text;
    int width = 1;  // grid units, 1 to 12; a row's widths add up to 12
    Style style;
};

// A row whose widths do not add up to 12, or a width outside 1 to 12.
class InvalidRow : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

inline constexpr int kPaperDots = 384;
inline constexpr int kGridUnits = 12;
inline constexpr int kColumnGapDots = 5;

// Characters per line at width 1.
int charactersPerLine(Font font);

// `text` in lines of at most `capacity` characters, broken at spaces; a word longer than a
// line is cut. An empty text is one empty line.
QStringList wrapWords(const QString& text, int capacity);

// The printer's byte for `text`: a few look-alikes become their Latin-1 form, the rest is
// ISO-8859-1 with "?" for a character it cannot hold. Each such character is added to
// `unprintable` (when given) so the caller can say so.
QByteArray encodeText(const QString& text, QStringList* unprintable = nullptr);

class Encoder {
  public:
    // ESC @; the style in force becomes left, bold off, 1 x 1, font not set.
    void reset();
    // A line at position 0 in `style`, ended by LF.
    void text(const QString& text, const Style& style);
    // Columns at their absolute positions, ended by LF; text longer than its column
    // continues in the same column on the rows that follow. Throws InvalidRow.
    void row(const QList<Column>& columns);
    // The same, but each column's text breaks at spaces into as many rows as it needs.
    void wrappedRow(const QList<Column>& columns);
    // How many characters the column of `width` units starting at grid unit `start` holds in
    // `style` (the font in force when the style leaves it unset).
    int capacity(int start, int width, const Style& style) const;
    // ESC d n.
    void feed(int lines);
    // A centred QR code of `data`, module 4 dots, error correction L.
    void qrCode(const QString& data);
    // Five LF and a full cut.
    void cut();

    const QByteArray& bytes() const { return bytes_; }
    // Characters that printed as "?", in order.
    const QStringList& unprintable() const { return unprintable_; }

  private:
    struct Printed {
        QByteArray text;
        int width;
        Style style;
    };
    void applyStyle(const Style& wanted);
    void printRow(const QList<Printed>& columns);
    double characterWidth(const Style& style) const;

    QByteArray bytes_;
    QStringList unprintable_;
    Style inForce_;
};

}  // namespace escpos
