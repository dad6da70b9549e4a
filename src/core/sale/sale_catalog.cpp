/*
 * Answers the sale screen's searches, barcode lookups and category list from an index over the
 * product list. A change signal marks the index stale, and refresh() rebuilds it on the next query
 * that needs it, also when the list's shape differs from the one recorded. filter() works on
 * positions in the product list, so entries_, text_ and the remembered results are valid only for
 * the list they were built from. The categories have their own stale flag and shape because they
 * can be built or adopted before the full index.
 */
#include "sale/sale_catalog.h"

#include <QHash>
#include <cstring>

#include "controllers/products_controller.h"
#include "models/product_categories.h"
#include "sale/product_filter.h"

namespace {

// Products held in remembered results, all queries together (a few megabytes).
constexpr qsizetype kResultsLimit = 1'000'000;

// Whether `needle` occurs in text[at, at + size).
bool containsAt(const std::u16string& text, qsizetype at, qsizetype size, QStringView needle) {
    // `needle` must not be empty, since its first character is read and its length reduced by one;
    // matches() handles the empty query before calling. Limiting the scan to `size` keeps a match
    // from running out of one field into its neighbour in the shared text: with "cola" followed by
    // "123", "a1" is not found.
    const qsizetype length = needle.size();
    if (length > size) {
        return false;
    }
    const char16_t* hay = text.data() + at;
    const char16_t* pattern = reinterpret_cast<const char16_t*>(needle.utf16());
    const char16_t first = pattern[0];
    const size_t restBytes = size_t(length - 1) * sizeof(char16_t);
    // Compares the first character before calling memcmp, which skips most positions cheaply. For
    // a needle of one character restBytes is 0, and memcmp then reports equality.
    for (qsizetype i = 0, last = size - length; i <= last; ++i) {
        if (hay[i] == first && std::memcmp(hay + i + 1, pattern + 1, restBytes) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

SaleCatalog::SaleCatalog(ProductsController& products, QObject* parent)
    : QObject(parent), products_(products) {
    connect(&products_.products, &ObservableSignal::changed, this, [this] {
        // Only marks the index for rebuilding, so several changes in a row cost one rebuild at the
        // next query. entries_ and text_ can wait for it because they hold no product pointers.
        stale_ = true;
        categoriesStale_ = true;
        // Let go of the old records now, not at the next search.
        resultsByQuery_.clear();
        resultsHeld_ = 0;
        byBarcode_.clear();
    });
}

SaleCatalog::Shape SaleCatalog::shapeOf(const QList<ProductPtr>& list) {
    // A cheap fingerprint that takes the same time for any list size. The end pointers are null
    // for an empty list, where first() and last() must not be called.
    return {list.size(), list.constData(), list.isEmpty() ? nullptr : list.first().get(),
            list.isEmpty() ? nullptr : list.last().get()};
}

void SaleCatalog::refresh() {
    products_.completeList();  // a start's first products alone would answer wrongly
    // A replaced list announces itself. One changed in place announces nothing: an append or
    // removal shows in the size or the storage, and records are never swapped in place.
    if (!stale_ && built_ == shapeOf(products_.products.value())) {
        return;
    }
    rebuild();
}

const QStringList& SaleCatalog::categories() {
    const Shape shape = shapeOf(products_.products.value());
    // An up-to-date full index has already filled categories_. Otherwise the list is walked only
    // if the categories themselves are stale or were built from another shape, which leaves
    // adopted ones in use.
    if ((stale_ || built_ != shape) && (categoriesStale_ || categoriesBuilt_ != shape)) {
        rebuildCategories();
    }
    return categories_;
}

void SaleCatalog::rebuildCategories() {
    const QList<ProductPtr>& current = products_.products.value();
    categories_ = categoriesInListOrder(current);
    categoriesBuilt_ = shapeOf(current);
    categoriesStale_ = false;
}

void SaleCatalog::adoptCategories(const QList<ProductPtr>& list, QStringList categories) {
    const Shape shape = shapeOf(products_.products.value());
    if (shapeOf(list) != shape || (!stale_ && built_ == shape)) {
        return;  // another list, or the catalog's own are built
    }
    categories_ = std::move(categories);
    categoriesBuilt_ = shape;
    categoriesStale_ = false;
}

ProductPtr SaleCatalog::productByBarcode(const QString& code) {
    refresh();
    return byBarcode_.value(code);
}

bool SaleCatalog::matches(const Entry& entry, QStringView lowerQuery) const {
    // The empty test has to come first, because containsAt() needs at least one character.
    return lowerQuery.isEmpty() || containsAt(text_, entry.nameAt, entry.nameSize, lowerQuery) ||
           containsAt(text_, entry.barcodeAt, entry.barcodeSize, lowerQuery);
}

QList<ProductPtr> SaleCatalog::filter(const QString& searchText,
                                      const QList<QString>& selectedCategories) {
    const QList<ProductPtr>& current = products_.products.value();
    if (searchText.isEmpty() && selectedCategories.contains(sale::kAllCategories)) {
        return current;  // everything passes
    }
    refresh();
    // Remembered results already include the category test, so they hold for one selection only.
    // The same categories in another order also count as a change, which costs a new search but
    // gives the same products.
    if (selectedCategories != resultsSelection_) {
        resultsByQuery_.clear();
        resultsHeld_ = 0;
        resultsSelection_ = selectedCategories;
    }
    const QString query = searchText.toLower();
    if (auto known = resultsByQuery_.constFind(query); known != resultsByQuery_.cend()) {
        return known->shown;
    }

    // Whatever matches a query also matches each of its beginnings, so the longest known
    // beginning bounds the search.
    const Result* narrowest = nullptr;
    qsizetype narrowestLength = -1;
    for (auto it = resultsByQuery_.cbegin(); it != resultsByQuery_.cend(); ++it) {
        // Starting from -1 lets the remembered empty query, of length 0, qualify as a beginning.
        // With "c" and "co" known, a search for "col" starts from the positions of "co".
        if (it.key().size() > narrowestLength && query.startsWith(it.key())) {
            narrowest = &it.value();
            narrowestLength = it.key().size();
        }
    }
    Result result;
    if (narrowest) {
        for (const qsizetype at : narrowest->positions) {
            // No category test is needed here: these positions passed it under the same selection.
            if (matches(entries_.at(at), query)) {
                result.positions.append(at);
            }
        }
    } else {
        // Settles the selection once per category, so the loop over the products reads a flag by
        // index instead of comparing category texts.
        QList<bool> categoryShown(categories_.size(), false);
        const bool anyCategory = selectedCategories.contains(sale::kAllCategories);
        for (qsizetype c = 0; c < categories_.size(); ++c) {
            categoryShown[c] = anyCategory || selectedCategories.contains(categories_.at(c));
        }
        for (qsizetype at = 0; at < entries_.size(); ++at) {
            const Entry& entry = entries_.at(at);
            if (categoryShown.at(entry.category) && matches(entry, query)) {
                result.positions.append(at);
            }
        }
    }
    // Positions are distinct and ascending, so equal counts mean that every product passed.
    // Assigning the QList shares its storage instead of copying the pointers.
    if (result.positions.size() == current.size()) {
        result.shown = current;  // everything passes: share the list itself
    } else {
        result.shown.reserve(result.positions.size());
        for (const qsizetype at : std::as_const(result.positions)) {
            result.shown.append(current.at(at));
        }
    }

    // Queries a cashier types are short; a pasted run of long ones must not pile up.
    if (resultsHeld_ + result.positions.size() > kResultsLimit) {
        // `narrowest` points into this hash, so clearing must come after its positions have been
        // read. The new result is stored afterwards even if it alone exceeds the limit.
        resultsByQuery_.clear();
        resultsHeld_ = 0;
    }
    resultsHeld_ += result.positions.size();
    // The query was not in the hash when looked up above, so this adds an entry and resultsHeld_
    // stays equal to the sum of the stored positions.
    return resultsByQuery_.emplace(query, std::move(result))->shown;
}

void SaleCatalog::rebuild() {
    const QList<ProductPtr>& current = products_.products.value();
    // This pass fills the categories as well, so both shapes and both stale flags are brought up
    // to date together.
    built_ = shapeOf(current);
    categoriesBuilt_ = built_;
    categoriesStale_ = false;

    text_.clear();
    entries_.clear();
    entries_.reserve(current.size());
    categories_.clear();
    byBarcode_.clear();
    byBarcode_.reserve(current.size());
    resultsByQuery_.clear();
    resultsHeld_ = 0;
    QHash<QString, qsizetype> categoryPositions;
    for (const ProductPtr& product : current) {
        const QString lowerName = product->name.toLower();
        Entry entry{};
        // Kept as an offset, not a pointer, because text_ may move as it grows. The size comes
        // from the lower-cased name, whose length can differ from the original's.
        entry.nameAt = qsizetype(text_.size());
        entry.nameSize = lowerName.size();
        text_.append(reinterpret_cast<const char16_t*>(lowerName.utf16()), lowerName.size());
        entry.barcodeAt = qsizetype(text_.size());
        entry.barcodeSize = product->barcode.size();
        text_.append(reinterpret_cast<const char16_t*>(product->barcode.utf16()),
                     product->barcode.size());
        auto category = categoryPositions.constFind(product->category);
        if (category == categoryPositions.cend()) {
            // The size before the append is the position the new category will get: Drinks,
            // Snacks, Drinks are stored as 0, 1, 0.
            category = categoryPositions.insert(product->category, categories_.size());
            categories_.append(product->category);  // first occurrence, list order
        }
        entry.category = *category;
        entries_.append(entry);
        // First in list order wins.
        if (!byBarcode_.contains(product->barcode)) {
            byBarcode_.insert(product->barcode, product);
        }
    }
    stale_ = false;
}
