#pragma once

#include "models/cart_item_model.h"
#include "platform/navigator.h"

#include <QString>

class CartController;
class Clock;
class SaleCatalog;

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

// What a scan works with: the cart it adds to, the catalogue it looks the barcode up in, the
// clock of a new line and the navigator that tells the cashier.
struct ScanServices {
    Navigator& navigator;
    CartController& cart;
    SaleCatalog& catalog;
    const Clock& clock;
};

// Handles the text a barcode scanner typed into the scanner field (followed by Enter).
// `notFound`, when given, receives the handle of the "NOT FOUND!" dialog it opened. `units`
// (a count typed before the scan, "3*") is how many the scan adds, up to the stock: what the
// stock does not cover shows "Stock limit reached".
ScanOutcome handleScan(const ScanServices& services, const QString& scanned,
                       DialogHandle* notFound = nullptr, qint64 units = 1);

// What the counter typed before Enter ("600123", "3*600123", "3*"), as a scan: a count alone
// sets the quantity of `selected` (the cart's selected line) up to its stock.
ScanOutcome handleTypedEntry(const ScanServices& services, const QString& typed,
                             const CartItemPtr& selected, DialogHandle* notFound = nullptr);

// Whether the scanner field is emptied after the scan.
inline bool clearsScannerField(ScanOutcome outcome) {
    return outcome != ScanOutcome::Ignored && outcome != ScanOutcome::Abandoned;
}

}  // namespace sale
