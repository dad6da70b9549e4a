/*
 * Keeps the till's view of its returns in step with the local database and the cloud. The book
 * reads only from the database; the download brings the cloud's returns, and its signal makes the
 * book read again. Returns taken here and sales sent by the queue lead to the same reload, for the
 * store shown at that moment. The part that follows the live updates is connected separately, so
 * the book can be registered before they exist.
 */
#include "composition/returns_setup.h"

#include <memory>

#include "checkout/return_desk.h"
#include "cloud/firestore_client.h"
#include "composition/needed.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "logging.h"
#include "platform/start_detached.h"
#include "returns/returns_book.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "sync/live_updates.h"
#include "sync/returns_download.h"
#include "sync/sale_queue.h"

namespace {
// Gives an empty id while no store is shown, so callers need no check of their own.
QString storeIdOf(const StoreController& store) {
    const StorePtr shown = store.store.value();
    return shown ? shown->storeId : QString();
}
}  // namespace

void registerReturnsBook(Registry& registry) {
    LocalDatabase& database = need<LocalDatabase>(registry);
    StoreController& store = need<StoreController>(registry);
    ReturnsBook& book = registry.put(std::make_shared<ReturnsBook>(database));
    ReturnsDownload& download =
        registry.put(std::make_shared<ReturnsDownload>(need<FirestoreClient>(registry), database));
    QObject::connect(&download, &ReturnsDownload::kept, &book,
                     [&book](const QString& storeId) { book.reload(storeId); });
    // The local reload comes first, so the book takes in the new return without waiting for the
    // network; the cloud read then runs on its own.
    QObject::connect(
        &need<ReturnDesk>(registry), &ReturnDesk::returnTaken, &book, [&book, &download, &store] {
            book.reload(storeIdOf(store));
            // What other tills took meanwhile comes with it.
            startDetached(download.again(), &download, lcSync(), "reading the store's returns");
        });
    // A return of this till reaching the cloud is no longer shown as not sent.
    QObject::connect(&need<SaleQueue>(registry), &SaleQueue::saleSent, &book,
                     [&book, &store](const QString& id) {
                         // The signal comes for plain sales too; only an id the book still holds
                         // as an unsent return is worth a reload.
                         if (book.isUnsentReturn(id)) {
                             book.reload(storeIdOf(store));
                         }
                     });
    book.reload(storeIdOf(store));
}

void readReturnsWhenLive(Registry& registry) {
    followReturns(need<LiveUpdates>(registry), need<ReturnsDownload>(registry));
}

void followReturns(LiveUpdates& live, ReturnsDownload& download) {
    QObject::connect(
        &live, &LiveUpdates::begun, &download, [&download](const LiveAccount& account) {
            // Each start of the updates launches a whole read for the account just begun, so
            // changes missed while the stream was down are picked up.
            startDetached(download.run({account.storeId, account.userId, account.owner}), &download,
                          lcSync(), "reading the store's returns");
        });
    QObject::connect(
        &live, &LiveUpdates::returnsChanged, &download,
        [&download](const std::vector<FirestoreDocument>& changed, const QStringList& removed) {
            // A storage error must stop here, as Qt does not support exceptions that leave a slot.
            try {
                download.keepLive(changed, removed);
            } catch (const StorageError& error) {
                // The next read of the cloud brings them again.
                qCWarning(lcSync).noquote()
                    << "Live returns not kept in the local database:" << error.what();
            }
        });
}
