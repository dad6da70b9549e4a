/*
 * Carries out the taps of the sale screen on the state held in FunctionalityController. The taps
 * change that state first and call ui.update() last; runFilter() leaves that call to its caller.
 * The chip taps store the new selection before filtering, because runFilter() reads it back from
 * the controller.
 */
#include "sale/sale_screen_actions.h"

#include "controllers/functionality_controller.h"
#include "sale/product_filter.h"
#include "sale/sale_catalog.h"

namespace sale {

void runFilter(FunctionalityController& ui, SaleCatalog& catalog) {
    ui.filteredProducts.set(
        catalog.filter(ui.searchController.value()->text(), ui.selectedCategories.value()));
}

void tapAllChip(FunctionalityController& ui, SaleCatalog& catalog) {
    ui.selectedCategories.set(afterTapOnAllChip(ui.selectedCategories.value()));
    runFilter(ui, catalog);
    ui.update();
}

void tapCategoryChip(FunctionalityController& ui, SaleCatalog& catalog, const QString& category) {
    ui.selectedCategories.set(afterTapOnCategoryChip(ui.selectedCategories.value(), category));
    runFilter(ui, catalog);
    ui.update();
}

void tapSort(FunctionalityController& ui) {
    ui.isSortAscending.set(!ui.isSortAscending.value());
    // Uses the direction just flipped, and reorders the shown list itself without filtering again.
    sortByName(ui.filteredProducts.ref(), ui.isSortAscending.value());
    ui.update();
}

void tapViewSwitch(FunctionalityController& ui) {
    ui.isListView.set(!ui.isListView.value());
    ui.update();
}

void hideKeyboardPanel(FunctionalityController& ui) {
    // Sets the value rather than flipping it, so a hidden panel stays hidden.
    ui.isKeyboardVisible.set(false);
    ui.update();
}

void toggleKeyboardPanel(FunctionalityController& ui) {
    ui.isKeyboardVisible.set(!ui.isKeyboardVisible.value());
    ui.update();
}

bool toggleBarcodeMode(FunctionalityController& ui) {
    ui.isBarcodeMode.set(!ui.isBarcodeMode.value());
    ui.update();
    return ui.isBarcodeMode.value();
}

}  // namespace sale
