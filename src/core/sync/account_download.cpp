#include "sync/account_download.h"

#include <QPointer>

#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "controllers/loader_status_controller.h"
#include "logging.h"
#include "models/store_model.h"
#include "models/user_model.h"
#include "storage/local_database.h"
#include "sync/account_stream.h"
#include "sync/live_updates.h"
#include "sync/local_account.h"
#include "sync/sale_queue.h"

namespace {

using List = AccountStream::List;

// Each document of the list that is left out, with its id and reason, on the console.
void sayLeftOut(const AccountStream::ListRead& read) {
    for (const QString& leftOut : read.leftOut) {
        qCWarning(lcSync).noquote() << leftOut;
    }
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

// What the download goes on with after waiting for its worker: the till may have closed
// meanwhile and taken any of them (a wait for the cloud ends with the client instead).
class Collaborators {
  public:
    Collaborators(AccountDownload& download, const AccountDownload::Services& services)
        : download_(&download),
          cloud_(&services.cloud),
          account_(&services.account),
          queue_(&services.queue),
          loader_(&services.loader),
          live_(services.live),
          followsLive_(services.live != nullptr) {}

    bool gone() const {
        return !download_ || !cloud_ || !account_ || !queue_ || !loader_ ||
               (followsLive_ && !live_);
    }

  private:
    QPointer<AccountDownload> download_;
    QPointer<FirestoreClient> cloud_;
    QPointer<LocalAccount> account_;
    QPointer<SaleQueue> queue_;
    QPointer<LoaderStatusController> loader_;
    QPointer<LiveUpdates> live_;
    bool followsLive_;
};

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
    const Collaborators present(*this, services_);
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

        // Each answer goes into the local database as it arrives, beside the stored account,
        // which it replaces only once both are in.
        AccountStream stream(services.account.databasePath());
        setStage(Stage::ReadingProducts);
        say(QStringLiteral("Fetching products..."));
        QString productCollection = QStringLiteral("product");
        const QList<FieldFilter> products = productFilters(link.storeId);
        std::function<void(QByteArray)> productPieces = stream.piecesOf(List::Products);
        co_await cloud.queryInto(productCollection, products, productPieces);
        AccountStream::ListRead productsRead = co_await stream.finish(List::Products);
        if (present.gone()) {
            co_return;  // the till closed meanwhile
        }
        loader.productsReceived.set(productsRead.documents);
        loader.update();

        setStage(Stage::ReadingOrders);
        say(QStringLiteral("Fetching Orders details..."));
        QString orderCollection = QStringLiteral("order");
        const QList<FieldFilter> orders = orderFilters(*store, *user);
        std::function<void(QByteArray)> orderPieces = stream.piecesOf(List::Orders);
        co_await cloud.queryInto(orderCollection, orders, orderPieces);
        AccountStream::ListRead ordersRead = co_await stream.finish(List::Orders);
        if (present.gone()) {
            co_return;
        }
        loader.ordersReceived.set(ordersRead.documents);
        loader.update();

        // Its outcome only reaches the console.
        if (services.confirmLink) {
            services.confirmLink(store->phone);
        }

        // A document that breaks a reading rule is left out of what is shown, so that it
        // cannot keep every till of the store from its account; the rest is sold from.
        setStage(Stage::Keeping);
        say(QStringLiteral("Almost done!..."));
        sayLeftOut(productsRead);
        sayLeftOut(ordersRead);
        QString storeText = documentText(storeDocument);
        QString userText = documentText(userDocument);
        AccountStream::Kept kept =
            co_await stream.keep(linkId, std::move(storeText), std::move(userText));
        if (present.gone()) {
            co_return;
        }

        // Shown from the database as a start shows it: nothing of the download stays held.
        setStage(Stage::Showing);
        if (!kept.ordersProblem.isEmpty()) {
            qCWarning(lcStorage).noquote()
                << "The stored orders cannot be read:" << kept.ordersProblem;
        }
        services.account.showKept(std::move(kept.start), std::move(kept.orders),
                                  int(productsRead.leftOut.size()), int(ordersRead.leftOut.size()));
        // Sales an earlier link of this store left unsent (refused while the till had no
        // access), whoever's link that was, go now; what the rules still refuse stays queued.
        services.queue.linkedTo(store->storeId);
        if (services.live) {
            // As a start follows it, from the read times of this download.
            LiveAccount live = services.account.liveAccount();
            live.productsReadTime = productsRead.readTime;
            live.ordersReadTime = ordersRead.readTime;
            services.live->begin(live);
        }
    } catch (...) {
        if (!present.gone()) {
            setStage(Stage::Idle);
        }
        throw;
    }
    setStage(Stage::Done);
}
