#pragma once
// What the sale receipt and the return receipt print alike: the separator line and the
// style of a line of text.

#include <QString>
#include <optional>

#include "printing/escpos_encoder.h"

namespace receipt_style {

// The row of stars between a receipt's parts, the width of Font B's 42 columns.
inline const QString kSeparator = QString(42, QLatin1Char('*'));

// A line's style: alignment, bold, size (as wide as it is high) and font (the printer's
// current one when none is named).
inline escpos::Style line(escpos::Align align, bool bold = false, int size = 1,
                          std::optional<escpos::Font> font = {}) {
    return escpos::Style{align, bold, size, size, font};
}

// The separator's own style: Font B, so its 42 stars span the paper.
inline escpos::Style separator() {
    return line(escpos::Align::Left, false, 1, escpos::Font::B);
}

}  // namespace receipt_style
