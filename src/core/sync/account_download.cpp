#include "sync/account_download.h"

#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "controllers/loader_status_controller.h"
#include "logging.h"
#include "models/store_model.h"
#include "models/user_model.h"
#include "sync/live_updates.h"
#include "sync/local_account.h"
#include "sync/sale_queue.h"

namespace {

// The documents of a query answer, counted without reading them (for the progress shown
// while the download runs): each result that holds a document names it under "document".
qint64 countDocuments(const QueryResponse& answer) {
    static const QByteArray key = QByteArrayLiteral("\"document\"");
    const QByteArray& body = answer.body;
    qint64 count = 0;
    for (qsizetype at = body.indexOf(key); at >= 0; at = body.indexOf(key, at + key.size())) {
        qsizetype next = at + key.size();
        while (next < body.size() && (body[next] == ' ' || body[next] == '\n' ||
                                      body[next] == '\r' || body[next] == '\t')) {
            ++next;
        }
        if (next < body.size() && body[next] == ':') {
            ++count;
        }
    }
    return count;
}

// Request parts are built outside the coroutine (GCC 12 and braced lists in coroutines).
QList<FieldFilter> productFilters(const QString& storeId) {
    return {{QStringLiteral("store_id"), FirestoreValue::string(storeId)}};
}

// The owner sees every order of the store, anyone else only their own.
QList<FieldFilter> orderFilters(const StoreModel& store, const UserModel& user) {
    QList<FieldFilter> filters{{QStringLiteral("storeId"), FirestoreValue::string(store.storeId)}};
    if (!isStoreOwner(user, store)) {
        filters.append({QStringLiteral("user"), FirestoreValue::string(user.user)});
    }
    return filters;
}

}  // namespace

AccountDownload::AccountDownload(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

void AccountDownload::setStage(Stage stage) {
    if (stage_ != stage) {
        stage_ = stage;
        Q_EMIT stageChanged(stage);
    }
}

void AccountDownload::say(const QString& message) {
    services_.loader.message.set(message);
    services_.loader.update();
}

QCoro::Task<> AccountDownload::run(QString linkId) {
    Services& services = services_;
    FirestoreClient& cloud = services.cloud;
    LoaderStatusController& loader = services.loader;
    try {
        // Cloud calls take locals, not temporaries: GCC 12 mishandles temporaries in co_await.
        setStage(Stage::ReadingLink);
        QString linkCollection = QStringLiteral("linked_devices");
        const FirestoreDocument linkDocument = co_await cloud.get(linkCollection, linkId);
        const LinkTarget link = linkFromDocument(linkDocument);

        // The database lets the till at its store and user only through the grant of the
        // link it stands on now: written before anything it guards is read.
        setStage(Stage::Granting);
        co_await services.binding.grantFromLink(linkDocument);

        setStage(Stage::ReadingStoreAndUser);
        QString storeCollection = QStringLiteral("store");
        const FirestoreDocument storeDocument = co_await cloud.get(storeCollection, link.storeId);
        QString userCollection = QStringLiteral("users");
        const FirestoreDocument userDocument = co_await cloud.get(userCollection, link.userId);
        // Store and user first, so the linking screen can show who is signing in.
        const StorePtr store = storeFromDocument(storeDocument);
        const UserPtr user = userFromDocument(userDocument);
        services.account.showStoreAndUser(storeDocument, userDocument);

        // Answers stay undecoded until every query is in, so a large catalogue is held once.
        setStage(Stage::ReadingProducts);
        say(QStringLiteral("Fetching products..."));
        QString productCollection = QStringLiteral("product");
        const QList<FieldFilter> products = productFilters(link.storeId);
        const QueryResponse productAnswer =
            co_await cloud.queryResponse(productCollection, products);
        loader.productsReceived.set(countDocuments(productAnswer));
        loader.update();

        setStage(Stage::ReadingOrders);
        say(QStringLiteral("Fetching Orders details..."));
        QString orderCollection = QStringLiteral("order");
        const QList<FieldFilter> orders = orderFilters(*store, *user);
        const QueryResponse orderAnswer = co_await cloud.queryResponse(orderCollection, orders);
        loader.ordersReceived.set(countDocuments(orderAnswer));
        loader.update();

        // Its outcome only reaches the console.
        if (services.confirmLink) {
            services.confirmLink(store->phone);
        }

        // Records are built in the order the database returned them; a document that breaks
        // a reading rule ends the download here, with the account and the lists untouched.
        setStage(Stage::Keeping);
        say(QStringLiteral("Almost done!..."));
        LiveAccount live;
        live.linkId = linkId;
        live.storeId = store->storeId;
        live.userId = user->user;
        live.owner = isStoreOwner(*user, *store);
        live.storeVersion = storeDocument.updateTime;
        live.userVersion = userDocument.updateTime;
        live.productsReadTime = productAnswer.readTime();
        live.ordersReadTime = orderAnswer.readTime();
        StoredAccount account;
        account.linkId = linkId;
        account.store = storeDocument;
        account.user = userDocument;
        productAnswer.forEachDocument([&](FirestoreDocument&& document) {
            live.productVersions.insert(document.id, document.updateTime);
            account.products.push_back(std::move(document));
        });
        orderAnswer.forEachDocument([&](FirestoreDocument&& document) {
            live.orderVersions.insert(document.id, document.updateTime);
            account.orders.push_back(std::move(document));
        });
        // Replaces the stored account (the sale queue stays) and shows it.
        services.account.keep(account);
        // Sales an earlier link of this store left unsent (refused while the till had no
        // access), whoever's link that was, go now; what the rules still refuse stays queued.
        services.queue.linkedTo(live.storeId);
        if (services.live) {
            services.live->begin(live);
        }
    } catch (...) {
        setStage(Stage::Idle);
        throw;
    }
    setStage(Stage::Done);
}
