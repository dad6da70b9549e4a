#pragma once

#include "platform/navigator.h"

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
// `notFound`, when given, receives the handle of the "NOT FOUND!" dialog it opened.
ScanOutcome handleScan(const QString& scanned, DialogHandle* notFound = nullptr);

// Whether the scanner field is emptied after the scan.
inline bool clearsScannerField(ScanOutcome outcome) {
    return outcome != ScanOutcome::Ignored && outcome != ScanOutcome::Abandoned;
}

}  // namespace sale
