#include "helpers/device_connection_helper.h"

#include <QTimer>
#include <memory>

#include "auth/link_binding.h"
#include "cloud/cloud_error.h"
#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "controllers/loader_status_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "helpers/methods.h"
#include "logging.h"
#include "platform/navigator.h"
#include "platform/start_detached.h"
#include "sync/live_updates.h"
#include "sync/local_account.h"
#include "sync/sale_queue.h"

namespace {

// The confirmation runs on its own; its Methods object lives as long as the send.
// The pointer keeps the methods alive until the message is sent.
QCoro::Task<> sendConfirmation(std::shared_ptr<Methods> methods, QString phone) {
    co_await methods->sendSMS(std::move(phone));
}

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

}  // namespace

DeviceConnectionHelper::DeviceConnectionHelper(QObject* parent)
    : QObject(parent),
      store_(Registry::get<StoreController>()),
      user_(Registry::get<UserController>()),
      products_(Registry::get<ProductsController>()),
      orders_(Registry::get<OrdersController>()),
      loader_(Registry::get<LoaderStatusController>()) {}

QCoro::Task<> DeviceConnectionHelper::getConnectedDeviceDetails(QString linkId) {
    try {
        co_await download(std::move(linkId));
    } catch (const std::exception& error) {
        qCWarning(lcCloud).noquote() << "Account download failed:" << error.what();
        throw;
    }
}

QCoro::Task<> DeviceConnectionHelper::download(QString linkId) {
    FirestoreClient& client = Registry::get<FirestoreClient>();

    // The link, then the store and the user it names (ids checked before any request).
    // Cloud calls take locals, not temporaries: GCC 12 mishandles temporaries in co_await.
    QString linkCollection = QStringLiteral("linked_devices");
    const FirestoreDocument linkDocument = co_await client.get(linkCollection, linkId);
    const LinkTarget link = linkFromDocument(linkDocument);
    // The database lets the till at its store and user only through the grant of the link.
    LinkBinding binding = LinkBinding::current();
    co_await binding.grantFromLink(linkDocument);
    QString storeCollection = QStringLiteral("store");
    const FirestoreDocument storeDocument = co_await client.get(storeCollection, link.storeId);
    QString userCollection = QStringLiteral("users");
    const FirestoreDocument userDocument = co_await client.get(userCollection, link.userId);

    // Store and user first, so the linking screen can show who is signing in.
    UserPtr user = userFromDocument(userDocument);
    StorePtr store = storeFromDocument(storeDocument);
    store_.store.set(store);
    store_.update();
    user_.user.set(user);
    user_.update();
    loader_.message.set(QStringLiteral("Fetching products..."));
    loader_.update();

    // Answers stay undecoded until every query is in, so a large catalogue is held once.
    QString productCollection = QStringLiteral("product");
    QList<FieldFilter> productFilters{
        {QStringLiteral("store_id"), FirestoreValue::string(link.storeId)}};
    const QueryResponse productAnswer =
        co_await client.queryResponse(productCollection, productFilters);
    loader_.productsReceived.set(countDocuments(productAnswer));
    loader_.update();

    // The owner sees every order of the store, anyone else only their own; decided on the
    // holders' current records.
    loader_.message.set(QStringLiteral("Fetching Orders details..."));
    loader_.update();
    const StorePtr currentStore = store_.store.value();
    const UserPtr currentUser = user_.user.value();
    QList<FieldFilter> orderFilters{
        {QStringLiteral("storeId"), FirestoreValue::string(currentStore->storeId)}};
    if (!isStoreOwner(*currentUser, *currentStore)) {
        orderFilters.append({QStringLiteral("user"), FirestoreValue::string(currentUser->user)});
    }
    QString orderCollection = QStringLiteral("order");
    const QueryResponse orderAnswer = co_await client.queryResponse(orderCollection, orderFilters);
    loader_.ordersReceived.set(countDocuments(orderAnswer));
    loader_.update();

    // The confirmation message is not awaited; its outcome only reaches the console.
    startDetached(sendConfirmation(std::make_shared<Methods>(), store_.store.value()->phone), this,
                  lcCloud(), "Link confirmation message");

    // Records are built in the order the database returned them; a document that breaks
    // a reading rule ends the download here, with the lists untouched.
    loader_.message.set(QStringLiteral("Almost done!..."));
    loader_.update();
    // What live updates start from: each document's version and the queries' read times;
    // and the documents themselves, kept on this computer.
    LiveAccount live;
    live.linkId = linkId;
    live.storeId = currentStore->storeId;
    live.userId = currentUser->user;
    live.owner = isStoreOwner(*currentUser, *currentStore);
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

    // Kept on this computer, so the next start opens the shell at once; both lists are
    // replaced before either is announced.
    Registry::get<LocalAccount>().keep(account);
    // Sales an earlier link of this store left unsent (refused once the link was gone) go now.
    Registry::get<SaleQueue>().linkedTo(live.storeId);

    // From now on what changes in the cloud reaches the holders as it happens. Start-up
    // registers the live updates; a download run on its own (its tests) has none.
    if (LiveUpdates* updates = Registry::current().find<LiveUpdates>()) {
        updates->begin(live);
    }

    // One tick only; the shell replaces this screen, and with it this helper.
    QTimer::singleShot(shellDelay_, this,
                       [] { Registry::get<Navigator>().replaceRoot(Navigator::kShellRoot); });
}
