/*
 * Applies what a Firestore Listen stream reports to the till's holders and its local database.
 * begin() opens six targets for one account, and the client's signals then fill two buffers:
 * round_ for the holders and pending_ for the database. Handlers never touch a holder's records
 * themselves; they call scheduleFlush(), and flush() takes both buffers together on a later pass
 * of the event loop. The document versions in account_ tell a document sent again from a changed
 * one and say what the till holds. A deleted link is only marked by the handlers; flush() ends the
 * updates after the last changes are in.
 */
#include "sync/live_updates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include "cloud/document_mapping.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "logging.h"
#include "storage/sqlite_connection.h"
#include "sync/local_account.h"

namespace {

// Collection names serve the queries, and for products and orders also the full document names a
// whole read is compared by, so both uses must stay the same.
const QString kProducts = QStringLiteral("product");
const QString kOrders = QStringLiteral("order");
const QString kReturns = QStringLiteral("refund");

QString lastSegment(const QString& name) {
    // A full name ending in "product/p4" gives "p4", the id the version tables and rounds are
    // keyed by.
    return name.section(QLatin1Char('/'), -1);
}

// The records of one holder list changed in one round: records keep their objects, so that
// whoever refers to one (a cart line) sees the change.
template <typename Ptr>
QList<Ptr> mergedList(const QList<Ptr>& current, const QList<QString>& ids,
                      QHash<QString, Ptr>& updates, const QSet<QString>& removed,
                      const std::function<QString(const Ptr&)>& idOf) {
    // With current [a, b, c], b removed, updates for c and d, and ids [c, d], the result is [a, c,
    // d]: c is the same object with new contents, d is appended. Records keep their place in the
    // list.
    QList<Ptr> next;
    next.reserve(current.size() + updates.size());
    for (const Ptr& record : current) {
        const QString id = idOf(record);
        if (removed.contains(id)) {
            continue;
        }
        if (auto it = updates.find(id); it != updates.end()) {
            *record = **it;
            // A used update leaves the table, so the second loop appends only records the current
            // list did not have. The caller's table is consumed by this: a round can be merged
            // once.
            updates.erase(it);
        }
        next.append(record);
    }
    for (const QString& id : ids) {
        if (auto it = updates.find(id); it != updates.end()) {
            next.append(*it);
            updates.erase(it);
        }
    }
    return next;
}

}  // namespace

// One listened collection's changes of a round (products or orders), waiting for the flush.
template <typename Ptr>
struct CollectionRound {
    QHash<QString, Ptr> records;
    QList<QString> arrival;  // new ids in arrival order
    QSet<QString> removed;
    bool changed = false;

    QList<Ptr> mergedInto(const QList<Ptr>& current,
                          const std::function<QString(const Ptr&)>& idOf) {
        return mergedList<Ptr>(current, arrival, records, removed, idOf);
    }
};

// What changes with one document of a collection: the versions the till holds, the round, and
// what goes to the local database.
template <typename Ptr>
struct CollectionChange {
    // These refer to the owner's tables, so an object of this type is made for a single call. The
    // round feeds the holders and the stored lists feed the database; a change has to reach both,
    // or the screen and the file drift apart.
    QHash<QString, QString>& versions;
    CollectionRound<Ptr>& round;
    std::vector<FirestoreDocument>& stored;
    QStringList& storedRemovals;

    // Takes `document` into the round unless it was sent again unchanged or cannot be read
    // (said on the console as `what`). True when it changed something.
    bool put(const FirestoreDocument& document, Ptr (*fromDocument)(const FirestoreDocument&),
             const char* what) {
        // The update time serves as the version and is compared for equality only. A document
        // without one is taken each time, since nothing shows that it is unchanged.
        const auto known = versions.constFind(document.id);
        if (known != versions.cend() && !document.updateTime.isEmpty() &&
            *known == document.updateTime) {
            return false;  // sent again unchanged
        }
        Ptr record;
        try {
            record = fromDocument(document);
        } catch (const DocumentMappingError& error) {
            qCWarning(lcSync).noquote()
                << "Live update of" << what << "skipped:" << error.message();
            // The version table is left as it was, so the same document is tried again if it is
            // sent again.
            return false;
        }
        versions.insert(document.id, document.updateTime);
        // A document that returns in the round it was removed in cancels that removal here, and
        // the one waiting for the database a few lines below.
        round.removed.remove(document.id);
        // An id enters the arrival list once a round, whether or not the till already lists it.
        // When p4 changes twice, it keeps its first position and the later record replaces the
        // earlier one.
        if (!round.records.contains(document.id)) {
            round.arrival.append(document.id);
        }
        round.records.insert(document.id, record);
        storedRemovals.removeAll(document.id);
        stored.push_back(document);
        round.changed = true;
        return true;
    }

    void remove(const QString& id) {
        // Forgetting the version matters when the document comes back unchanged: with the old
        // entry still there, put() would take it for a repeat and drop it.
        versions.remove(id);
        round.records.remove(id);
        round.arrival.removeAll(id);
        round.removed.insert(id);
        storedRemovals.append(id);
        round.changed = true;
    }
};

LiveAccount LiveAccount::fromStored(const StoredAccount& stored) {
    LiveAccount account;
    account.linkId = stored.linkId;
    account.storeId = stored.store.id;
    account.userId = stored.user.id;
    // Ownership decides how wide the order and return queries are, so it is worked out from the
    // stored user and store together. The read times stay empty here; begin() then looks for a
    // kept resume point.
    account.owner = isStoreOwner(*userFromDocument(stored.user), *storeFromDocument(stored.store));
    account.storeVersion = stored.store.updateTime;
    account.userVersion = stored.user.updateTime;
    for (const FirestoreDocument& product : stored.products) {
        account.productVersions.insert(product.id, product.updateTime);
    }
    for (const FirestoreDocument& order : stored.orders) {
        account.orderVersions.insert(order.id, order.updateTime);
    }
    return account;
}

LiveAccount LiveAccount::fromDatabase(const LocalDatabase& database) {
    const std::optional<StoredAccountHead> head = database.accountHead();
    // Without a stored account there is no link, store or user to listen to, so this throws
    // instead of returning an empty account.
    if (!head) {
        throw std::runtime_error("no account is stored");
    }
    LiveAccount account;
    account.linkId = head->linkId;
    account.storeId = head->store.id;
    account.userId = head->user.id;
    account.owner = isStoreOwner(*userFromDocument(head->user), *storeFromDocument(head->store));
    account.storeVersion = head->store.updateTime;
    account.userVersion = head->user.updateTime;
    // Only ids with their update times are fetched for products and orders; unlike fromStored(),
    // this needs none of their documents.
    StoredVersions versions = database.versions();
    account.productVersions = std::move(versions.products);
    account.orderVersions = std::move(versions.orders);
    return account;
}

// Changes of one round, waiting for the flush.
struct LiveUpdates::Round {
    CollectionRound<ProductPtr> products;
    CollectionRound<OrderPtr> orders;
    // One slot is enough for the store and one for the user: a later version in the same round
    // replaces the earlier.
    std::optional<FirestoreDocument> store;
    std::optional<FirestoreDocument> user;
    std::vector<FirestoreDocument> returns;
    QStringList removedReturns;
};

LiveUpdates::LiveUpdates(ListenClient& client, LocalDatabase& database, LocalAccount& account,
                         QObject* parent)
    : QObject(parent),
      client_(client),
      database_(database),
      local_(account),
      store_(account.holders().store),
      user_(account.holders().user),
      products_(account.holders().products),
      orders_(account.holders().orders),
      round_(std::make_unique<Round>()) {
    connect(&client_, &ListenClient::documentChanged, this, &LiveUpdates::onDocumentChanged);
    connect(&client_, &ListenClient::documentRemoved, this, &LiveUpdates::onDocumentRemoved);
    connect(&client_, &ListenClient::targetCurrent, this, &LiveUpdates::onTargetCurrent);
    connect(&client_, &ListenClient::resumePointChanged, this, &LiveUpdates::onResumePoint);
    connect(&client_, &ListenClient::existenceFilter, this, &LiveUpdates::onExistenceFilter);
    connect(&client_, &ListenClient::targetRefused, this, &LiveUpdates::onTargetRefused);
}

// Round is only complete in this source file, and the unique_ptr holding it needs the complete
// type to delete it.
LiveUpdates::~LiveUpdates() = default;

QString LiveUpdates::resumeKey(int targetId) {
    return QStringLiteral("listen/target/%1").arg(targetId);
}

QString LiveUpdates::documentName(const QString& collection, const QString& id) const {
    return client_.config().documentsName() + QLatin1Char('/') + collection + QLatin1Char('/') + id;
}

ListenTarget LiveUpdates::targetFor(int targetId) const {
    switch (targetId) {
        case kLinkTarget:
            return ListenTarget::forDocuments(
                targetId, {documentName(QStringLiteral("linked_devices"), account_.linkId)});
        case kStoreTarget:
            return ListenTarget::forDocuments(
                targetId, {documentName(QStringLiteral("store"), account_.storeId)});
        case kUserTarget:
            return ListenTarget::forDocuments(
                targetId, {documentName(QStringLiteral("users"), account_.userId)});
        case kProductsTarget: {
            QList<FieldFilter> filters{
                {QStringLiteral("store_id"), FirestoreValue::string(account_.storeId)}};
            return ListenTarget::forQuery(targetId, kProducts, filters);
        }
        case kOrdersTarget: {
            // The same queries as the account download: the owner's whole store, a
            // cashier's own sales.
            QList<FieldFilter> filters{
                {QStringLiteral("storeId"), FirestoreValue::string(account_.storeId)}};
            // A cashier's query carries a second filter on the user. As the filters are part of
            // the signature, a resume point kept while the user was an owner does not match
            // afterwards.
            if (!account_.owner) {
                filters.append({QStringLiteral("user"), FirestoreValue::string(account_.userId)});
            }
            return ListenTarget::forQuery(targetId, kOrders, filters);
        }
        case kReturnsTarget: {
            // The rules let a till read the returns of the orders it may read.
            QList<FieldFilter> filters{
                {QStringLiteral("storeId"), FirestoreValue::string(account_.storeId)}};
            if (!account_.owner) {
                filters.append({QStringLiteral("user"), FirestoreValue::string(account_.userId)});
            }
            return ListenTarget::forQuery(targetId, kReturns, filters);
        }
        default:
            break;
    }
    return {};
}

QString LiveUpdates::signatureOf(const ListenTarget& target) const {
    // The signature covers what the target asks for, not its id, token or read time. Two targets
    // with equal signatures ask the same question, so a point kept for one continues the other.
    // QJsonObject orders its keys, which makes the text comparable as a plain string.
    QJsonObject signature;
    signature.insert(QStringLiteral("documents"), QJsonArray::fromStringList(target.documents));
    signature.insert(QStringLiteral("collection"), target.collection);
    QJsonArray filters;
    for (const FieldFilter& filter : target.filters) {
        filters.append(QJsonArray{filter.field, filter.value.toJson()});
    }
    signature.insert(QStringLiteral("filters"), filters);
    return QString::fromUtf8(QJsonDocument(signature).toJson(QJsonDocument::Compact));
}

void LiveUpdates::begin(const LiveAccount& account) {
    // The previous account's targets are stopped and its waiting changes flushed before account_
    // and the flags are replaced.
    end();
    account_ = account;
    linkGone_ = false;
    ownUnlink_ = false;
    running_ = true;
    for (const int id :
         {kLinkTarget, kStoreTarget, kUserTarget, kProductsTarget, kOrdersTarget, kReturnsTarget}) {
        ListenTarget target = targetFor(id);
        // Only products and orders can bring a read time from a fresh download. It goes before a
        // kept point, which may describe a moment earlier than the lists just downloaded; the
        // stored token is then not even looked up.
        const QString readTime = id == kProductsTarget ? account.productsReadTime
                                 : id == kOrdersTarget ? account.ordersReadTime
                                                       : QString();
        if (!readTime.isEmpty()) {
            target.readTime = readTime;
        } else if (const std::optional<QString> stored = database_.value(resumeKey(id))) {
            // A point kept for another query (another store, another user) is no use.
            const QJsonObject point = QJsonDocument::fromJson(stored->toUtf8()).object();
            // Text that does not parse gives an empty object, whose signature matches no target.
            // The target is then listened to without a resume point.
            if (point.value(QStringLiteral("target")).toString() == signatureOf(target)) {
                target.resumeToken = QByteArray::fromBase64(
                    point.value(QStringLiteral("token")).toString().toLatin1());
                target.readTime = point.value(QStringLiteral("readTime")).toString();
            }
        }
        client_.listen(target);
    }
    // The client starts after all targets are handed to it, and begun() follows once the stream
    // has been asked for.
    client_.start();
    Q_EMIT begun(account_);
}

void LiveUpdates::end() {
    if (!running_) {
        return;
    }
    // Cleared first, so that signals sent while the client stops are ignored by the handlers, and
    // so that the flush below does not come back here through its link check.
    running_ = false;
    for (const int id :
         {kLinkTarget, kStoreTarget, kUserTarget, kProductsTarget, kOrdersTarget, kReturnsTarget}) {
        client_.stopListening(id);
    }
    client_.stop();
    // Changes that arrived before the end still reach the holders and the database, without
    // waiting for the timer.
    flush();
}

void LiveUpdates::onDocumentChanged(const FirestoreDocument& document, const QList<int>& targetIds,
                                    const QList<int>& removedTargetIds) {
    if (!running_) {
        return;
    }
    for (const int id : targetIds) {
        switch (id) {
            case kStoreTarget:
                // The exchange stores the new version and yields the old one in one step. A store
                // document sent again with the same update time changes nothing; the user is
                // treated the same way.
                if (std::exchange(account_.storeVersion, document.updateTime) !=
                    document.updateTime) {
                    round_->store = document;
                    ++documentsApplied_;
                }
                break;
            case kUserTarget:
                if (std::exchange(account_.userVersion, document.updateTime) !=
                    document.updateTime) {
                    round_->user = document;
                    ++documentsApplied_;
                }
                break;
            case kProductsTarget:
                putProduct(document);
                break;
            case kOrdersTarget:
                putOrder(document);
                break;
            case kReturnsTarget:
                // No versions are kept for returns, so a return sent again is passed on again.
                round_->returns.push_back(document);
                break;
            default:
                break;
        }
    }
    // A document that left a query (another store's now) is gone from this till's view.
    if (removedTargetIds.contains(kProductsTarget)) {
        removeProduct(document.id);
    }
    if (removedTargetIds.contains(kOrdersTarget)) {
        removeOrder(document.id);
    }
    if (removedTargetIds.contains(kReturnsTarget)) {
        round_->removedReturns.append(document.id);
    }
    scheduleFlush();
}

void LiveUpdates::onDocumentRemoved(const QString& name, const QList<int>& targetIds) {
    if (!running_) {
        return;
    }
    const QString id = lastSegment(name);
    if (targetIds.contains(kLinkTarget) ||
        name == documentName(QStringLiteral("linked_devices"), account_.linkId)) {
        // Only marked here: flush() acts on it after applying what came with the deletion.
        // Matching the name as well as the target catches a removal that does not list the link's
        // target.
        linkGone_ = true;
    }
    if (targetIds.contains(kProductsTarget)) {
        removeProduct(id);
    }
    if (targetIds.contains(kOrdersTarget)) {
        removeOrder(id);
    }
    if (targetIds.contains(kReturnsTarget)) {
        round_->removedReturns.append(id);
    }
    scheduleFlush();
}

void LiveUpdates::onTargetCurrent(int targetId, bool fullRead, const QSet<QString>& names) {
    // Absence proves something only after a full read. On a resumed stream, documents that did not
    // change are not named, and comparing against those names would remove them.
    if (!running_ || !fullRead) {
        return;
    }
    // A whole read names every document that matches: what else is held is gone.
    switch (targetId) {
        case kLinkTarget:
            // The link target asks for a single document, so a full read without names means that
            // document does not exist.
            if (names.isEmpty()) {
                linkGone_ = true;
            }
            break;
        case kProductsTarget: {
            products_.completeList();  // what is gone is looked for in the whole list
            QStringList gone;
            for (const ProductPtr& product : products_.products.value()) {
                // Products already removed in this round are still in the holder's list until the
                // flush, so they are passed over rather than removed twice.
                if (!names.contains(documentName(kProducts, product->productId)) &&
                    !round_->products.removed.contains(product->productId)) {
                    gone.append(product->productId);
                }
            }
            // Products that arrived in this round may not be in the holder's list yet and are
            // checked apart. The ids are collected first because removeProduct() changes the
            // arrival list being walked.
            for (const QString& id : round_->products.arrival) {
                if (!names.contains(documentName(kProducts, id))) {
                    gone.append(id);
                }
            }
            for (const QString& id : gone) {
                removeProduct(id);
            }
            break;
        }
        case kOrdersTarget: {
            // This till's sales not yet in the cloud are listed without being there.
            const QSet<QString> waiting = database_.unsentOrderIds();
            QStringList gone;
            // The version table already includes orders put in this round, so one loop is enough.
            // With o1, o2 and o3 held, o1 named and o2 waiting to be sent, only o3 is removed.
            // Collecting first keeps removeOrder() from changing the table under the iterator.
            for (auto it = account_.orderVersions.cbegin(); it != account_.orderVersions.cend();
                 ++it) {
                if (!names.contains(documentName(kOrders, it.key())) &&
                    !waiting.contains(it.key())) {
                    gone.append(it.key());
                }
            }
            for (const QString& id : gone) {
                removeOrder(id);
            }
            break;
        }
        default:
            break;
    }
    scheduleFlush();
}

void LiveUpdates::onResumePoint(int targetId, const QByteArray& token, const QString& readTime) {
    if (!running_) {
        return;
    }
    // The signature is kept beside the token so that begin() can tell whether the point still
    // belongs to the query it would ask. The token is raw bytes, hence Base64 inside the JSON
    // text.
    QJsonObject point;
    point.insert(QStringLiteral("target"), signatureOf(targetFor(targetId)));
    point.insert(QStringLiteral("token"), QString::fromLatin1(token.toBase64()));
    point.insert(QStringLiteral("readTime"), readTime);
    // Queued rather than written at once: the point goes to the database in the same
    // applyLiveChanges() call as the documents waiting with it. A point written ahead of them
    // could make a restart resume past changes that were never stored.
    pending_.values.emplace_back(
        resumeKey(targetId),
        QString::fromUtf8(QJsonDocument(point).toJson(QJsonDocument::Compact)));
    scheduleFlush();
}

void LiveUpdates::onTargetRefused(int targetId, const QString& status, const QString&) {
    // The database's rules let a till read its link only while the link stands for its code:
    // one it may no longer read was deleted (or given to another code), and the till's
    // access went with it. Without rules a deletion arrives as a deletion.
    if (!running_ || targetId != kLinkTarget || status != QLatin1String("PERMISSION_DENIED")) {
        return;
    }
    // Treated as a deletion from here on: the next flush ends the updates.
    linkGone_ = true;
    scheduleFlush();
}

void LiveUpdates::onExistenceFilter(int targetId, int count) {
    // After a resume the service may only say how many documents match; when that is not
    // what this till holds, something was deleted meanwhile: read the query whole.
    qsizetype held = -1;
    if (targetId == kProductsTarget) {
        held = account_.productVersions.size();
    } else if (targetId == kOrdersTarget) {
        held = account_.orderVersions.size();
    }
    // A held count of -1 marks targets that are not counted. With 120 products held and a filter
    // of 118, the query is read again in full, and onTargetCurrent() then removes those it does
    // not name.
    if (held >= 0 && held != count) {
        qCInfo(lcSync) << "Live updates: target" << targetId << "holds" << held << "of" << count
                       << "documents; reading it whole";
        client_.readAgain(targetId);
    }
}

void LiveUpdates::putProduct(const FirestoreDocument& document) {
    CollectionChange<ProductPtr> change{account_.productVersions, round_->products,
                                        pending_.products, pending_.removedProducts};
    documentsApplied_ += change.put(document, &productFromDocument, "a product") ? 1 : 0;
}

void LiveUpdates::removeProduct(const QString& id) {
    ++documentsApplied_;
    CollectionChange<ProductPtr>{account_.productVersions, round_->products, pending_.products,
                                 pending_.removedProducts}
        .remove(id);
}

void LiveUpdates::putOrder(const FirestoreDocument& document) {
    CollectionChange<OrderPtr> change{account_.orderVersions, round_->orders, pending_.orders,
                                      pending_.removedOrders};
    documentsApplied_ += change.put(document, &orderFromDocument, "an order") ? 1 : 0;
}

void LiveUpdates::removeOrder(const QString& id) {
    ++documentsApplied_;
    CollectionChange<OrderPtr>{account_.orderVersions, round_->orders, pending_.orders,
                               pending_.removedOrders}
        .remove(id);
}

void LiveUpdates::scheduleFlush() {
    // One timer serves the whole round; further changes join the buffers until flush() clears the
    // flag.
    if (flushScheduled_) {
        return;
    }
    flushScheduled_ = true;
    // Everything that arrived in the same round of answers goes in together.
    QTimer::singleShot(0, this, &LiveUpdates::flush);
}

void LiveUpdates::flush() {
    // A change is merged into the whole list, and a product the start has not shown yet is
    // read from the file before the change is written there.
    products_.completeList();
    flushScheduled_ = false;
    // Both buffers are swapped for empty ones before any holder is updated, so a change that comes
    // in while listeners react belongs to the next round and does not alter this one.
    std::unique_ptr<Round> round = std::exchange(round_, std::make_unique<Round>());
    LocalDatabase::LiveChanges changes = std::exchange(pending_, {});
    if (round->store) {
        changes.store = round->store;
        try {
            store_.store.set(storeFromDocument(*round->store));
            store_.update();
        } catch (const DocumentMappingError& error) {
            qCWarning(lcSync).noquote() << "Live update of the store skipped:" << error.message();
            // A document that cannot be read is kept out of the database too, so the stored store
            // stays the last one that could be shown.
            changes.store.reset();
        }
    }
    if (round->user) {
        changes.user = round->user;
        try {
            user_.user.set(userFromDocument(*round->user));
            user_.update();
        } catch (const DocumentMappingError& error) {
            qCWarning(lcSync).noquote() << "Live update of the user skipped:" << error.message();
            changes.user.reset();
        }
    }
    if (round->orders.changed) {
        // Kept packed: removed orders leave, changed ones are replaced in place, new ones
        // follow in the order they arrived.
        PackedOrders& orders = orders_.orders.ref();
        orders.remove(QList<QString>(round->orders.removed.cbegin(), round->orders.removed.cend()));
        for (const QString& id : std::as_const(round->orders.arrival)) {
            // The arrival list holds changed orders as well as new ones, each id once, and the
            // record is the latest of the round.
            if (const OrderPtr order = round->orders.records.value(id)) {
                orders.put(*order);
            }
        }
        orders_.update();
    }
    if (round->products.changed) {
        // Filled in arrival order, so for a product that changed twice in the round the later
        // document's stock is the one passed on.
        QHash<QString, QString> cloudStock;
        for (const FirestoreDocument& document : changes.products) {
            cloudStock.insert(document.id, LocalAccount::cloudStockOf(document));
        }
        // A new list object: whatever indexes the list (the sale screen's catalog) rebuilds.
        local_.showLiveProducts(round->products.mergedInto(
                                    products_.products.value(),
                                    [](const ProductPtr& product) { return product->productId; }),
                                cloudStock, changes.removedProducts);
    }
    // The database comes after the holders. A failure is logged and does not stop the signals and
    // the link check below.
    try {
        database_.applyLiveChanges(changes);
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote()
            << "Live update not kept in the local database:" << error.what();
    }
    // Returns go out by signal only; they are not among the changes handed to the database.
    if (!round->returns.empty() || !round->removedReturns.isEmpty()) {
        Q_EMIT returnsChanged(round->returns, round->removedReturns);
    }
    Q_EMIT applied();
    // Last, so that changes received together with the deletion are applied first. end() clears
    // running_ and flushes once more; that inner flush finds running_ false here, so linkDeleted()
    // is not sent twice.
    if (linkGone_ && running_) {
        end();
        // The flag silences only the announcement; the updates have ended either way.
        if (!ownUnlink_) {
            qCInfo(lcSync) << "The link of this till was deleted";
            Q_EMIT linkDeleted();
        }
    }
}
