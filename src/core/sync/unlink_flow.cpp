/*
 * Takes the till off a link that is gone. linkGone() starts run(), which gives the queue a limited
 * time to drain and goes on to leave() whether or not it did; a logout enters leave() directly.
 * The stage shows which part is under way and returns to Idle at the end. The flow can be
 * destroyed during a wait, so both coroutines check a QPointer after waiting before they touch
 * members again.
 */
#include "sync/unlink_flow.h"

#include <qcorofuture.h>
#include <QPointer>

#include "logging.h"
#include "platform/navigator.h"
#include "platform/start_detached.h"
#include "preferences/local_preferences.h"
#include "sync/live_updates.h"
#include "sync/local_account.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"

UnlinkFlow::UnlinkFlow(Services services, std::chrono::milliseconds drainLimit, QObject* parent)
    : QObject(parent), services_(services), drainLimit_(drainLimit) {}

void UnlinkFlow::setStage(Stage stage) {
    if (stage_ != stage) {
        stage_ = stage;
        Q_EMIT stageChanged(stage);
    }
}

void UnlinkFlow::linkGone() {
    // Starts only from Idle, so a second report cannot begin another drain and release beside the
    // first.
    if (stage_ != Stage::Idle) {
        return;
    }
    startDetached(run(), this, lcSync(), "Unlinking after the link was deleted");
}

QCoro::Task<> UnlinkFlow::run() {
    QPointer<UnlinkFlow> alive(this);
    setStage(Stage::SendingSales);
    qCInfo(lcSync) << "This till's link is gone; sending its waiting sales before it links anew";
    // Sales refused meanwhile (the link took the till's access with it) do not hold this up.
    const bool drained = co_await services_.queue.drained(drainLimit_);
    if (!alive) {
        co_return;
    }
    if (!drained) {
        qCWarning(lcSync) << "Sales still wait; they stay in the queue for the next link";
    }
    co_await leave();
}

QCoro::Task<> UnlinkFlow::leave() {
    QPointer<UnlinkFlow> alive(this);
    setStage(Stage::Leaving);
    // Live updates end before the binding is released, so none are followed while the account is
    // taken apart.
    services_.live.end();
    // Read before the removal below, because release() still needs the id.
    const QString deviceId =
        services_.preferences.readText(LocalPreferences::kDeviceId).value_or(QString());
    // The link is gone: so are the till's grant, its code's registration and its account.
    co_await services_.binding.release(deviceId);
    if (!alive) {
        co_return;
    }
    const QString key = LocalPreferences::kDeviceId;
    co_await services_.preferences.remove(key);
    if (!alive) {
        co_return;
    }
    // Forgotten before the linking screen appears; the count read next is what the queue still
    // holds.
    services_.account.forget();
    if (const int unsent = services_.status.unsentCount(); unsent > 0) {
        qCWarning(lcSync) << unsent << "sales stay in the queue until this till is linked to"
                          << "its store again";
    }
    services_.navigator.replaceRoot(Navigator::kLinkingRoot);
    setStage(Stage::Idle);
}

QString unsentAfterUnlinkText(int unsentCount) {
    if (unsentCount <= 0) {
        return {};
    }
    if (unsentCount == 1) {
        return QStringLiteral(
            "1 sale of this till could not be sent. It will be sent when this till is linked "
            "to its store again.");
    }
    return QStringLiteral(
               "%1 sales of this till could not be sent. They will be sent when this till is "
               "linked to its store again.")
        .arg(unsentCount);
}
