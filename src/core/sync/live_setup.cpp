#include "sync/live_setup.h"

#include <memory>

#include "cloud/firestore_client.h"
#include "cloud/firestore_config.h"
#include "cloud/listen_client.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "helpers/methods.h"
#include "logging.h"
#include "platform/start_detached.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "sync/live_updates.h"

namespace {

// The phone removed the link: the till ends up on the linking screen with a new code, as
// after a logout (the link is already gone, so nothing is deleted).
QCoro::Task<> unlinkAfterDeletedLink() {
    auto methods = std::make_shared<Methods>();
    co_await methods->logout();
}

}  // namespace

void registerLiveUpdates(Registry& registry, const FirestoreConfig& config, const QString& folder,
                         ListenTransport* transport) {
    LocalDatabase* database = registry.find<LocalDatabase>();
    if (database == nullptr) {
        try {
            LocalDatabase::Opened opened = LocalDatabase::open(folder);
            if (!opened.report.isEmpty()) {
                qCWarning(lcStorage).noquote() << opened.report;
            }
            database = &registry.put(std::shared_ptr<LocalDatabase>(std::move(opened.database)));
        } catch (const StorageError& error) {
            qCWarning(lcSync).noquote()
                << "No live updates: the local database cannot be opened:" << error.what();
            return;
        }
    }
    // The stream is signed like every REST request (the till's anonymous account, when the
    // settings enable it).
    FirestoreClient& cloud = Registry::get<FirestoreClient>();
    ListenClient& client =
        registry.put(std::make_shared<ListenClient>(config, transport, cloud.accessTokens()));
    LiveUpdates& live = registry.put(std::make_shared<LiveUpdates>(
        client, *database, Registry::get<StoreController>(), Registry::get<UserController>(),
        Registry::get<ProductsController>(), Registry::get<OrdersController>()));
    QObject::connect(&client, &ListenClient::stateChanged, &client,
                     [&client](ListenClient::State state) {
                         qCInfo(lcSync).noquote() << "Live updates:" << state << client.lastError();
                     });
    QObject::connect(&live, &LiveUpdates::linkDeleted, &live, [&live] {
        startDetached(unlinkAfterDeletedLink(), &live, lcSync(),
                      "Unlinking after the link was deleted");
    });
}
