#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <string>

#include "models/product_model.h"

class ProductsController;

// What the sale screen derives from the product list and would otherwise recompute on every
// keystroke or scan: the lower-cased names and the barcodes laid out in one block of text
// (a filter walks memory in order instead of chasing 200,000 strings), the category list and
// an index from barcode text to the first product in list order. Everything is rebuilt when
// the list is replaced (or found grown or shrunk in place), never per lookup. A record's
// name, category and barcode never change after it is built.
class SaleCatalog : public QObject {
    Q_OBJECT
  public:
    explicit SaleCatalog(ProductsController& products, QObject* parent = nullptr);

    // Brings the catalog up to the current product list (done by every query below; the
    // whole list unfiltered and the categories need no index, so the first frame of the sale
    // screen does not wait for one; the start builds it right after).
    void refresh();
    const QStringList& categories();
    // The categories of `list` found where it was read (in list order, as categories()
    // finds them), taken while it is the current list: a large start's first frame then does
    // not walk the whole list for them.
    void adoptCategories(const QList<ProductPtr>& list, QStringList categories);
    // The first product of the current list whose barcode equals `code` exactly, or null.
    ProductPtr productByBarcode(const QString& code);

    // sale::filterProducts over the current list, answered from the results of shorter
    // queries: typing narrows the last result instead of walking the whole list, and
    // deleting finds the earlier result again.
    QList<ProductPtr> filter(const QString& searchText, const QList<QString>& selectedCategories);

  private:
    struct Entry {
        qsizetype nameAt;
        qsizetype nameSize;
        qsizetype barcodeAt;
        qsizetype barcodeSize;
        qsizetype category;  // position in categories_
    };

    // What a list looked like when something was built from it.
    struct Shape {
        qsizetype size = 0;
        const ProductPtr* storage = nullptr;
        const ProductModel* first = nullptr;
        const ProductModel* last = nullptr;
        bool operator==(const Shape&) const = default;
    };
    static Shape shapeOf(const QList<ProductPtr>& list);

    void rebuild();
    void rebuildCategories();
    bool matches(const Entry& entry, QStringView lowerQuery) const;

    ProductsController& products_;
    bool stale_ = true;
    bool categoriesStale_ = true;
    Shape built_;
    Shape categoriesBuilt_;

    std::u16string text_;
    QList<Entry> entries_;
    QStringList categories_;
    QHash<QString, ProductPtr> byBarcode_;
    // Positions in the list of the products shown for each lower-cased query, for one
    // category selection; cleared when the list or the selection changes.
    struct Result {
        QList<qsizetype> positions;
        QList<ProductPtr> shown;
    };
    QList<QString> resultsSelection_;
    QHash<QString, Result> resultsByQuery_;
    qsizetype resultsHeld_ = 0;
};
