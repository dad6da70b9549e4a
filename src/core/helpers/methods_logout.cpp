#include <QPointer>

#include "auth/linking_session.h"
#include "cloud/firestore_client.h"
#include "controllers/registry.h"
#include "helpers/methods.h"
#include "logging.h"
#include "platform/navigator.h"
#include "preferences/local_preferences.h"
#include "sync/live_updates.h"
#include "sync/sale_queue_status.h"
#include "sync/unlink_flow.h"

QCoro::Task<> Methods::logout() {
    // Everything this needs is in the registry: the screen that made this object may be
    // replaced while the logout waits.
    const SaleQueueStatus& queue = Registry::get<SaleQueueStatus>();
    if (queue.unsentCount() > 0) {
        // The sales belong to this account: a logout now would leave them to the next one.
        qCWarning(lcLinking) << "Log-out refused:" << queue.unsentCount() << "sales wait";
        MessageDialogRequest refusal;
        refusal.title = QStringLiteral("Cannot log out yet");
        refusal.message = QStringLiteral(
                              "%1 not in the cloud yet. Log out once the indicator says "
                              "\"All sales sent\".")
                              .arg(queue.unsentCount() == 1
                                       ? QStringLiteral("1 sale is")
                                       : QStringLiteral("%1 sales are").arg(queue.unsentCount()));
        Registry::get<Navigator>().show(refusal);
        co_return;
    }
    LocalPreferences& preferences = Registry::get<LocalPreferences>();
    FirestoreClient& cloud = Registry::get<FirestoreClient>();
    const QString deviceId = preferences.readText(LocalPreferences::kDeviceId).value_or(QString());
    const QString collection = LinkingSession::kLinkedDevices;
    const QList<FieldFilter> filters = linkFilter(deviceId);
    // Our own deletion of the link is no news for the live updates; they end once it is done.
    // Guarded: a till closing meanwhile ends the requests with the live updates gone.
    const QPointer<LiveUpdates> updates(&Registry::get<LiveUpdates>());
    updates->expectOwnUnlink(true);
    try {
        const std::vector<FirestoreDocument> links = co_await cloud.query(collection, filters);
        if (!links.empty())
            co_await cloud.deleteDocument(collection, links.front().id);
    } catch (const std::exception& error) {
        // The till stays linked and on its screen; the cashier can try again.
        qCWarning(lcLinking) << "Log-out failed:" << error.what();
        if (updates) {
            updates->expectOwnUnlink(false);
        }
        co_return;
    }
    // From here on as when the phone deletes the link.
    co_await Registry::get<UnlinkFlow>().leave();
}
