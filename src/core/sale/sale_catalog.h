#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include "models/product_model.h"

class ProductsController;

// What the sale screen derives from the product list and would otherwise recompute on every
// keystroke or scan: the lower-cased names, the category list and an index from barcode text
// to the first product in list order. Everything is rebuilt when the list is replaced (or
// found changed in place), never per lookup. A record's name, category and barcode never
// change after the record is built, so records are recognised by identity.
class SaleCatalog : public QObject {
    Q_OBJECT
  public:
    explicit SaleCatalog(ProductsController& products, QObject* parent = nullptr);

    // The one catalog of the current registry, made on first use.
    static SaleCatalog& instance();

    // Lower-cased names in the order of the current product list.
    const QStringList& lowerNames();
    const QStringList& categories();
    // The first product of the current list whose barcode equals `code` exactly, or null.
    ProductPtr productByBarcode(const QString& code);

  private:
    void refreshIfStale();
    void rebuild();

    ProductsController& products_;
    bool stale_ = true;
    QList<ProductModel*> builtFrom_;
    QStringList lowerNames_;
    QStringList categories_;
    QHash<QString, ProductPtr> byBarcode_;
};
