/*
 * Shows the filtered products as a table and turns a click on a row into a cart change. The rows
 * live in the source, which reload() fills from the shown list and refreshCells() merely
 * refreshes. A click passes its row number to tapRow(), which finds the product in the same source
 * and applies the cart rules to it.
 */
#include "components/data_grid_view.h"

#include <QHeaderView>

#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/registry.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "sale/cart_actions.h"
#include "sale/cart_rules.h"
#include "sale/products_data_source.h"

DataGridListView::DataGridListView(const SaleScreenServices& services, QWidget* parent)
    : QTableView(parent), services_(services), source_(new ProductsDataSource(this)) {
    setModel(source_);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setStyleSheet(
        QStringLiteral("QTableView { background: white; alternate-background-color: "
                       "#F7F7F7; gridline-color: #E0E0E0; }"));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(40);
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultSectionSize(90);
    header->setMinimumSectionSize(40);
    // Every column stays in sight at 1024 px: the description takes what is left (and gives
    // way first), the others keep their widths; no sideways scrolling.
    header->setStretchLastSection(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyColumnWidths();

    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { tapRow(index.row()); });
}

void DataGridListView::reload() {
    source_->reload(Registry::get<FunctionalityController>().filteredProducts.value());
    // A model reset gives the header its default section sizes back.
    applyColumnWidths();
}

void DataGridListView::applyColumnWidths() {
    QHeaderView* header = horizontalHeader();
    // Without columns there is nothing to size, and the fixed column numbers below would name
    // sections the header does not have.
    if (header->count() == 0) {
        return;
    }
    for (int column = 0; column < header->count(); ++column) {
        header->setSectionResizeMode(column, column == ProductsDataSource::Description
                                                 ? QHeaderView::Stretch
                                                 : QHeaderView::Interactive);
    }
    // Stock Qty and QTY stay at the default 90, so the fixed columns take 50 + 200 + 110 + 90 + 90
    // = 540; a table 1024 wide leaves about 484 for the description.
    header->resizeSection(ProductsDataSource::SerialNumber, 50);
    header->resizeSection(ProductsDataSource::Name, 200);
    header->resizeSection(ProductsDataSource::Price, 110);
}

void DataGridListView::refreshCells() {
    source_->refreshCells();
}

void DataGridListView::tapRow(int row) {
    // A row without a product ends the tap with no effect.
    if (const ProductPtr product = source_->productAt(row)) {
        CartController& cart = Registry::get<CartController>();
        // The order of the two tests matters: a product already in the cart skips the notice, so a
        // tap still reaches its line even if the product could not be added now.
        if (!sale::firstLineOfProduct(cart.cartItems.value(), product->productId) &&
            sale::noticeUnsellable(*product, services_.navigator)) {
            return;
        }
        sale::tapTableRow(cart, product, services_.clock);
    }
}
