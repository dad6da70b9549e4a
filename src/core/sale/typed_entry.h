#pragma once

#include <QString>
#include <optional>

// What a cashier or a scanner typed at the counter before Enter: a code, optionally preceded
// by a count and "*" (or "×"): "3*600123" sells 3 of that product, "3*" alone sets the
// quantity of the cart's selected line.
namespace sale {

struct TypedEntry {
    std::optional<qint64> units;  // the count before "*", at least 1
    QString code;                 // empty when only a count was typed
};

// The longest count read is four digits; "0*", "*5" or a count of more digits is taken as a
// code like any other text.
TypedEntry parseTypedEntry(const QString& text);

}  // namespace sale
