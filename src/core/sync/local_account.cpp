#include "sync/local_account.h"

#include <qcorotimer.h>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>

#include "auth/linking_session.h"
#include "cloud/cloud_error.h"
#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "logging.h"
#include "sale/number_text.h"
#include "stock/shown_stock.h"
#include "storage/sqlite_connection.h"
#include "sync/account_download.h"
#include "sync/live_updates.h"
#include "sync/sale_commit.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"
#include "sync/unlink_flow.h"

namespace {
const QString kQuantity = QStringLiteral("quantity");

using stock::isNumberText;

// The shown stock: the stored stock less the units of this till's sales not yet sent.
void showStock(ProductModel& product, const QString& stored, qint64 unsent) {
    product.quantity = stock::shownStock(stored, unsent);
}

// What a download left out, in the words the Home page shows.
QString leftOutText(int orders, int products) {
    QStringList parts;
    if (orders > 0) {
        parts << (orders == 1 ? QStringLiteral("1 sale") : QStringLiteral("%1 sales").arg(orders));
    }
    if (products > 0) {
        parts << (products == 1 ? QStringLiteral("1 product")
                                : QStringLiteral("%1 products").arg(products));
    }
    if (parts.isEmpty()) {
        return {};
    }
    const bool one = orders + products == 1;
    return parts.join(QStringLiteral(" and ")) +
           (one ? QStringLiteral(" could not be read and is left out")
                : QStringLiteral(" could not be read and are left out"));
}

}  // namespace

LocalAccount::LocalAccount(LocalDatabase& database, SaleQueue& queue, SaleQueueStatus& status,
                           Holders holders, QObject* parent)
    : QObject(parent), database_(database), status_(status), holders_(holders) {
    connect(&queue, &SaleQueue::stockCommitted, this, &LocalAccount::onStockCommitted);
    // A sale saved or sent changes the waiting units: the shown stock follows from here alone.
    connect(&status, &SaleQueueStatus::unitsChanged, this, &LocalAccount::onUnsentUnitsChanged);
}

LiveAccount LocalAccount::liveAccount() const {
    return LiveAccount::fromDatabase(database_);
}

QString LocalAccount::linkId() const {
    return database_.accountLinkId();
}

bool LocalAccount::load(std::optional<StoredAccountStart> preloaded, Orders orders) {
    return show(std::move(preloaded), orders, Head::ToShow);
}

bool LocalAccount::show(std::optional<StoredAccountStart> preloaded, Orders orders,
                        Head storeAndUser) {
    forgetRestOfProducts();
    try {
        if (!preloaded) {
            std::optional<StoredAccountHead> head = database_.accountHead();
            if (!head) {
                return false;
            }
            preloaded = StoredAccountStart::of(std::move(*head), database_.productRecords());
        }
        QList<ProductPtr> products = std::move(preloaded->products);
        if (storeAndUser == Head::ToShow) {
            showStoreAndUser(preloaded->head.store, preloaded->head.user);
        }
        storedStock_.clear();
        stockProducts_ = products;
        stockTexts_ = std::move(preloaded->stock);
        holders_.products.products.set(std::move(products));
        applyShownStockOfRecords();
        if (preloaded->restAfter) {
            restAfter_ = preloaded->restAfter;
            holders_.products.setRestToBring([this] { showRestOfProducts(); });
        }
        holders_.products.update();
    } catch (const std::exception& error) {
        // A record that no longer reads (another version's rules): link and download anew.
        qCWarning(lcStorage).noquote() << "The stored account cannot be shown:" << error.what();
        database_.clearAccount();
        return false;
    }
    ordersShown_ = false;
    if (orders == Orders::ReadNow) {
        readStoredOrders();
    }
    return true;
}

LocalAccount::RestOfProducts LocalAccount::readRestOfProducts(const QString& path, qint64 after) {
    RestOfProducts read;
    try {
        read.products = LocalDatabase::readProductRecordsAfter(path, after);
    } catch (const std::exception& error) {
        read.error = QString::fromUtf8(error.what());
    }
    return read;
}

void LocalAccount::readRestOfProducts() {
    if (!restAfter_ || productsReader_.joinable()) {
        return;  // the list is whole, or being completed
    }
    productsReader_ = std::thread([this, path = database_.path(), after = *restAfter_] {
        // Taken on the UI thread only after joining this thread.
        restRead_ = readRestOfProducts(path, after);
        QMetaObject::invokeMethod(
            this, [this] { holders_.products.completeList(); }, Qt::QueuedConnection);
    });
}

void LocalAccount::forgetRestOfProducts() {
    holders_.products.setRestToBring({});
    restAfter_.reset();
    if (productsReader_.joinable()) {
        productsReader_.join();  // what it read is not wanted any more
    }
    restRead_.reset();
}

void LocalAccount::showRestOfProducts() {
    if (!restAfter_) {
        return;
    }
    if (productsReader_.joinable()) {
        productsReader_.join();
    } else {
        // Asked for before the read began (a scan right at the start): read it now.
        restRead_ = readRestOfProducts(database_.path(), *restAfter_);
    }
    restAfter_.reset();
    RestOfProducts read = std::move(restRead_).value_or(RestOfProducts{});
    restRead_.reset();
    if (!read.error.isEmpty()) {
        qCWarning(lcStorage).noquote()
            << "The stored products after the first" << holders_.products.products.value().size()
            << "cannot be read; the till shows those alone until the next start:" << read.error;
        Q_EMIT productsWhole();
        return;
    }
    QList<ProductPtr>& rest = read.products;
    if (rest.isEmpty()) {
        Q_EMIT productsWhole();
        return;
    }
    QList<ProductPtr> products = holders_.products.products.value();
    products.reserve(products.size() + rest.size());
    const bool anyUnsent = status_.anyUnsentUnits();
    for (ProductPtr& product : rest) {
        // A record's quantity is the stock text its document holds; storedStock() takes it
        // from here when it is first needed, as it does for the first products.
        const QString stored = product->quantity;
        const qint64 unsent = anyUnsent ? status_.unsentUnits(product->productId) : 0;
        if (unsent != 0 || !isNumberText(stored)) {
            showStock(*product, stored, unsent);
        }
        stockProducts_.append(product);
        stockTexts_.append(stored);
        products.append(std::move(product));
    }
    holders_.products.products.set(std::move(products));
    holders_.products.update();
    Q_EMIT productsWhole();
}

void LocalAccount::readStoredOrders() {
    if (ordersShown_ || ordersReading_) {
        return;  // nothing to read, or being read
    }
    ordersReading_ = true;
    if (ordersReader_.joinable()) {
        ordersReader_.join();  // an earlier account's, done
    }
    const quint64 generation = generation_;
    ordersReader_ = std::thread([this, path = database_.path(), generation] {
        PackedOrders stored;
        try {
            stored = LocalDatabase::readOrderRecords(path);
        } catch (const std::exception& error) {
            qCWarning(lcStorage).noquote() << "The stored orders cannot be read:" << error.what();
        }
        // Delivered on the UI thread; dropped when this object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, stored = std::move(stored), generation]() mutable {
                showStoredOrders(std::move(stored), generation);
            },
            Qt::QueuedConnection);
    });
}

void LocalAccount::showStoredOrders(PackedOrders stored, quint64 generation) {
    if (generation != generation_) {
        return;  // a download replaced the account meanwhile, or it was forgotten
    }
    ordersReading_ = false;
    // Sales made and changes received since the start are newer than the file's copy: each
    // replaces the stored order of its id, or follows the stored ones.
    for (const OrderPtr& order : holders_.orders.orders.value()) {
        if (order) {
            stored.put(*order);
        }
    }
    holders_.orders.orders.set(std::move(stored));
    holders_.orders.update();
    ordersShown_ = true;
    Q_EMIT storedOrdersShown();
}

void LocalAccount::showKept(std::optional<StoredAccountStart> kept, PackedOrders orders,
                            int productsLeftOut, int ordersLeftOut) {
    if (const QString leftOut = leftOutText(ordersLeftOut, productsLeftOut); leftOut != leftOut_) {
        leftOut_ = leftOut;
        Q_EMIT leftOutChanged();
    }
    // What is being read of the replaced account is not wanted any more, and none of its
    // orders is merged into the stored ones.
    ++generation_;
    ordersReading_ = false;
    holders_.orders.orders.set({});
    if (kept) {
        keepShownRecords(kept->products);
    }
    // The download has shown the store and the user already.
    if (!show(std::move(kept), Orders::ReadWhenAsked, Head::Shown)) {
        throw StorageError(QStringLiteral("the downloaded account cannot be read back"), 0);
    }
    showStoredOrders(std::move(orders), generation_);
}

void LocalAccount::keep(const StoredAccount& account) {
    int productsLeftOut = 0;
    int ordersLeftOut = 0;
    for (const FirestoreDocument& document : account.products) {
        try {
            productFromDocument(document);
        } catch (const DocumentMappingError& error) {
            qCWarning(lcSync).noquote()
                << "Product" << document.id << "is left out:" << error.message();
            ++productsLeftOut;
        }
    }
    for (const FirestoreDocument& document : account.orders) {
        try {
            orderFromDocument(document);
        } catch (const DocumentMappingError& error) {
            qCWarning(lcSync).noquote()
                << "Order" << document.id << "is left out:" << error.message();
            ++ordersLeftOut;
        }
    }
    database_.saveAccount(account);
    showKept(LocalDatabase::readAccountStart(database_.path()),
             LocalDatabase::readOrderRecords(database_.path()), productsLeftOut, ordersLeftOut);
}

void LocalAccount::keepShownRecords(QList<ProductPtr>& fresh) const {
    QHash<QString, ProductPtr> shown;
    for (const ProductPtr& product : holders_.products.products.value()) {
        shown.insert(product->productId, product);
    }
    for (ProductPtr& product : fresh) {
        if (const ProductPtr known = shown.value(product->productId)) {
            *known = *product;
            product = known;
        }
    }
}

void LocalAccount::showStoreAndUser(const FirestoreDocument& store, const FirestoreDocument& user) {
    UserPtr userRecord = userFromDocument(user);
    StorePtr storeRecord = storeFromDocument(store);
    holders_.store.store.set(storeRecord);
    holders_.store.update();
    holders_.user.user.set(userRecord);
    holders_.user.update();
}

void LocalAccount::forget() {
    forgetRestOfProducts();
    database_.clearAccount();
    ++generation_;
    ordersReading_ = false;  // what is being read is not wanted any more
    ordersShown_ = true;
    storedStock_.clear();
    stockProducts_.clear();
    stockTexts_.clear();
}

QString LocalAccount::cloudStockOf(const FirestoreDocument& product) {
    const FirestoreValue* quantity = product.field(kQuantity);
    return quantity ? quantity->textForm() : QStringLiteral("null");
}

void LocalAccount::showLiveProducts(QList<ProductPtr> products,
                                    const QHash<QString, QString>& cloudStock,
                                    const QStringList& removed) {
    QHash<QString, QString>& stored = storedStock();
    for (const QString& id : removed) {
        stored.remove(id);
    }
    for (auto it = cloudStock.cbegin(); it != cloudStock.cend(); ++it) {
        stored.insert(it.key(), it.value());
    }
    holders_.products.products.set(std::move(products));
    applyShownStock();
    holders_.products.update();
}

void LocalAccount::onStockCommitted(const QList<CommittedStock>& stock) {
    holders_.products.completeList();  // a waiting sale may be of a product not yet shown
    QHash<QString, QString>& stored = storedStock();
    for (const CommittedStock& committed : stock) {
        if (stored.contains(committed.productId)) {
            stored.insert(committed.productId, committed.quantity);
            committedUnshown_.insert(committed.productId);
        }
    }
    // Shown with the lower waiting count that follows at once (onUnsentUnitsChanged).
}

QHash<QString, QString>& LocalAccount::storedStock() {
    if (!stockProducts_.isEmpty()) {
        storedStock_.reserve(stockProducts_.size());
        for (qsizetype i = 0; i < std::min(stockProducts_.size(), stockTexts_.size()); ++i) {
            storedStock_.insert(stockProducts_.at(i)->productId, stockTexts_.at(i));
        }
        stockProducts_.clear();
        stockTexts_.clear();
    }
    return storedStock_;
}

ProductPtr LocalAccount::shownProduct(const QString& productId) {
    const QList<ProductPtr>& products = holders_.products.products.value();
    const auto at = [&]() -> ProductPtr {
        const auto found = productPositions_.constFind(productId);
        if (found == productPositions_.cend() || *found >= products.size()) {
            return nullptr;
        }
        const ProductPtr& product = products.at(*found);
        return product->productId == productId ? product : nullptr;
    };
    if (ProductPtr product = at()) {
        return product;
    }
    // The list changed since the positions were taken (or the product is not in it, which is
    // rare: a product's stock is kept because it is listed): once per change of the list.
    productPositions_.clear();
    productPositions_.reserve(products.size());
    for (qsizetype i = 0; i < products.size(); ++i) {
        if (!productPositions_.contains(products.at(i)->productId)) {
            productPositions_.insert(products.at(i)->productId, i);  // the first of an id
        }
    }
    return at();
}

void LocalAccount::onUnsentUnitsChanged(const QSet<QString>& productIds) {
    QSet<QString> changed = productIds;
    changed.unite(std::exchange(committedUnshown_, {}));
    holders_.products.completeList();  // a waiting sale may be of a product not yet shown
    const QHash<QString, QString>& stored = storedStock();
    // Only the products of the sale at hand: a sent sale's stock and its units leaving the
    // waiting ones usually cancel out, and then nothing is redrawn.
    bool shownChanged = false;
    for (const QString& productId : std::as_const(changed)) {
        const auto found = stored.constFind(productId);
        const ProductPtr product = found == stored.cend() ? nullptr : shownProduct(productId);
        if (!product) {
            continue;
        }
        const QString before = product->quantity;
        showStock(*product, *found, status_.unsentUnits(productId));
        shownChanged = shownChanged || product->quantity != before;
    }
    if (shownChanged) {
        holders_.products.update();
    }
}

void LocalAccount::applyShownStock() {
    committedUnshown_.clear();
    const QHash<QString, QString>& stored = storedStock();
    for (const ProductPtr& product : holders_.products.products.value()) {
        if (const auto found = stored.constFind(product->productId); found != stored.cend()) {
            showStock(*product, *found, status_.unsentUnits(product->productId));
        }
    }
}

void LocalAccount::applyShownStockOfRecords() {
    // The records as load() set them, with their stock texts in stockTexts_. With no sale
    // waiting (the usual start) only a text that is not a plain count needs a look, and the
    // texts lie side by side where the records do not.
    const QList<ProductPtr>& products = holders_.products.products.value();
    const bool anyUnsent = status_.anyUnsentUnits();
    for (qsizetype i = 0; i < std::min(products.size(), stockTexts_.size()); ++i) {
        const QString& stored = stockTexts_.at(i);
        const qint64 unsent = anyUnsent ? status_.unsentUnits(products.at(i)->productId) : 0;
        if (unsent != 0 || !isNumberText(stored)) {
            showStock(*products.at(i), stored, unsent);
        }
    }
}

LocalAccount::~LocalAccount() {
    retryWait_.end();
    if (productsReader_.joinable()) {
        productsReader_.join();
    }
    if (ordersReader_.joinable()) {
        ordersReader_.join();
    }
}

QCoro::Task<> LocalAccount::refresh(FirestoreClient& client, AccountDownload& download,
                                    UnlinkFlow& unlink, LiveUpdates& live, QString deviceId) {
    QPointer<LocalAccount> alive(this);
    RetryBackoff backoff(SaleQueue::defaultTiming());
    const QList<FieldFilter> filters = linkFilter(deviceId);
    const QString storedLink = linkId();
    // Until the cloud answers once: a till that started offline refreshes when it is back.
    // Only a failure that may pass is tried again; a refusal does not change by itself.
    std::vector<FirestoreDocument> links;
    bool downloaded = false;
    QString lost;
    for (;;) {
        std::optional<CloudError> failure;
        try {
            QString collection = LinkingSession::kLinkedDevices;
            links = co_await client.query(collection, filters);
            // The same link: the live updates resume from where the last run stopped. Another
            // one (the phone linked this code anew) may name another store or user: the
            // account is downloaded for it, its grant first; the sale queue stays.
            if (links.empty() || links.front().id == storedLink) {
                break;
            }
            co_await download.run(links.front().id);
            downloaded = true;
            break;
        } catch (const CloudError& error) {
            if (isRefusal(error.status())) {
                lost = QString::fromUtf8(error.what());
                break;
            }
            failure = error;
        } catch (const std::exception& error) {
            // A store or user this till cannot read: no retry will read it.
            lost = QString::fromUtf8(error.what());
            break;
        }
        if (!alive) {
            co_return;
        }
        const std::chrono::milliseconds delay = backoff.nextDelay();
        qCInfo(lcSync).noquote() << "Checking the link failed:" << failure->what()
                                 << "- trying again in" << delay.count() << "ms";
        co_await retryWait_.until(delay);
        if (retryWait_.ended()) {
            co_return;
        }
    }
    if (!alive) {
        co_return;
    }
    if (!lost.isEmpty()) {
        // Its account was replaced, its code is not its own any more, or the link standing
        // for its code grants it nothing: only a new link helps.
        unlink.accessLost(lost);
        co_return;
    }
    if (links.empty()) {
        unlink.linkGone();
        co_return;
    }
    if (downloaded) {
        qCInfo(lcSync) << "The account was downloaded for the code's new link";
        co_return;  // the download started the live updates from what it read
    }
    // What changed meanwhile reaches the holders from here on.
    live.begin(liveAccount());
}
