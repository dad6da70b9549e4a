#pragma once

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
// `notFound`, when given, receives the handle of the "NOT FOUND!" dialog it opened.
ScanOutcome handleScan(const ScanServices& services, const QString& scanned,
                       DialogHandle* notFound = nullptr);

// Whether the scanner field is emptied after the scan.
inline bool clearsScannerField(ScanOutcome outcome) {
    return outcome != ScanOutcome::Ignored && outcome != ScanOutcome::Abandoned;
}

}  // namespace sale
