#include "sale/sale_catalog.h"

#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "sale/product_filter.h"

SaleCatalog::SaleCatalog(ProductsController& products, QObject* parent)
    : QObject(parent), products_(products) {
    connect(&products_.products, &ObservableSignal::changed, this, [this] { stale_ = true; });
}

SaleCatalog& SaleCatalog::instance() {
    Registry& registry = Registry::current();
    if (SaleCatalog* catalog = registry.find<SaleCatalog>()) {
        return *catalog;
    }
    return registry.put(std::make_shared<SaleCatalog>(Registry::get<ProductsController>()));
}

const QStringList& SaleCatalog::lowerNames() {
    refreshIfStale();
    return lowerNames_;
}

const QStringList& SaleCatalog::categories() {
    refreshIfStale();
    return categories_;
}

ProductPtr SaleCatalog::productByBarcode(const QString& code) {
    refreshIfStale();
    return byBarcode_.value(code);
}

void SaleCatalog::refreshIfStale() {
    const QList<ProductPtr>& current = products_.products.value();
    // The list may also have been changed in place, which announces nothing to the catalog:
    // compare the records (a pointer walk, far cheaper than rebuilding).
    if (!stale_ && builtFrom_.size() == current.size()) {
        bool same = true;
        for (qsizetype i = 0; i < current.size() && same; ++i) {
            same = builtFrom_.at(i) == current.at(i).get();
        }
        if (same) {
            return;
        }
    }
    rebuild();
}

void SaleCatalog::rebuild() {
    const QList<ProductPtr>& current = products_.products.value();
    builtFrom_.clear();
    builtFrom_.reserve(current.size());
    lowerNames_.clear();
    lowerNames_.reserve(current.size());
    byBarcode_.clear();
    byBarcode_.reserve(current.size());
    for (const ProductPtr& product : current) {
        builtFrom_.append(product.get());
        lowerNames_.append(product->name.toLower());
        // First in list order wins.
        if (!byBarcode_.contains(product->barcode)) {
            byBarcode_.insert(product->barcode, product);
        }
    }
    categories_ = sale::categoryList(current);
    stale_ = false;
}
