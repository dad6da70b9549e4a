#pragma once

#include "models/cart_item_model.h"
#include "platform/navigator.h"

#include <QColor>
#include <QString>

namespace sale {

enum class ScanOutcome {
    Ignored,       // empty text: nothing happens, the field keeps its text
    NotFound,      // the "NOT FOUND!" dialog
    CountedUp,     // the existing line of that barcode got one more unit
    LimitReached,  // the "Stock limit reached" notification
    OutOfStock,    // the "Out of Stock" notification
    Added,         // a new line of one unit with the product's price and tax
    Abandoned,     // price or tax unreadable: nothing changed, the field keeps its text
};

// Handles the text a barcode scanner typed into the scanner field (followed by Enter).
// Uses the registry's holders, Clock and Navigator.
// `notFound`, when given, receives the handle of the "NOT FOUND!" dialog it opened. `units`
// (a count typed before the scan, "3*") is how many the scan adds, up to the stock: what the
// stock does not cover shows "Stock limit reached".
ScanOutcome handleScan(const QString& scanned, DialogHandle* notFound = nullptr, qint64 units = 1);

// What the counter typed before Enter ("600123", "3*600123", "3*"), as a scan: a count alone
// sets the quantity of `selected` (the cart's selected line) up to its stock.
ScanOutcome handleTypedEntry(const QString& typed, const CartItemPtr& selected,
                             DialogHandle* notFound = nullptr);

// Whether the scanner field is emptied after the scan.
inline bool clearsScannerField(ScanOutcome outcome) {
    return outcome != ScanOutcome::Ignored && outcome != ScanOutcome::Abandoned;
}

// Notification colours: an orange accent with black text, a red accent with white text.
inline QColor stockLimitBackground() {
    return QColor::fromRgba(0xFFFFAB40);
}
inline QColor outOfStockBackground() {
    return QColor::fromRgba(0xFFFF5252);
}

}  // namespace sale
