#pragma once

#include <QString>

class FunctionalityController;
class SaleCatalog;

// The sale screen's own actions on the shared holders, kept free of widgets.
namespace sale {

// Recomputes the shown products from the catalogue's product list, the search text and the
// selected categories, and stores them as a new list (which tells the screen to redraw
// completely).
void runFilter(FunctionalityController& ui, SaleCatalog& catalog);

// Chip taps: change the selection, filter again, announce.
void tapAllChip(FunctionalityController& ui, SaleCatalog& catalog);
void tapCategoryChip(FunctionalityController& ui, SaleCatalog& catalog, const QString& category);

// Flips the sort direction, then sorts the shown products by it; the first tap sorts Z to A.
void tapSort(FunctionalityController& ui);
void tapViewSwitch(FunctionalityController& ui);
// The keyboard panel's close arrow and the header's keyboard switch.
void hideKeyboardPanel(FunctionalityController& ui);
void toggleKeyboardPanel(FunctionalityController& ui);
// The header's barcode switch; returns the new mode.
bool toggleBarcodeMode(FunctionalityController& ui);

}  // namespace sale
