#include "sync/unlink_flow.h"

#include <qcorofuture.h>
#include <QPointer>

#include "auth/linking_session.h"
#include "cloud/firestore_client.h"
#include "logging.h"
#include "platform/navigator.h"
#include "platform/start_detached.h"
#include "preferences/local_preferences.h"
#include "sync/live_updates.h"
#include "sync/local_account.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"

UnlinkFlow::UnlinkFlow(Services services, std::chrono::milliseconds drainLimit, QObject* parent)
    : QObject(parent), services_(std::move(services)), drainLimit_(drainLimit) {}

void UnlinkFlow::setStage(Stage stage) {
    if (stage_ != stage) {
        stage_ = stage;
        Q_EMIT stageChanged(stage);
    }
}

void UnlinkFlow::linkGone() {
    if (stage_ != Stage::Idle) {
        return;
    }
    setStage(Stage::SendingSales);
    startDetached(drainAndLeave(), this, lcSync(), "Unlinking after the link was deleted");
}

void UnlinkFlow::accessLost(const QString& reason) {
    if (stage_ != Stage::Idle) {
        return;
    }
    qCWarning(lcSync).noquote() << "The cloud refuses this till for good (" + reason +
                                       "); it goes back to the linking screen, its sales kept";
    setStage(Stage::Leaving);
    startDetached(leave(), this, lcSync(), "Unlinking after the access was lost");
}

QCoro::Task<> UnlinkFlow::logOut() {
    if (stage_ != Stage::Idle) {
        co_return;
    }
    const int unsent = services_.status.unsentCount();
    if (unsent == 0) {
        co_await deleteLinksAndLeave();
        co_return;
    }
    // The sales stay queued whatever is answered: they go with the next link to their store.
    setStage(Stage::Confirming);
    QPointer<UnlinkFlow> self(this);
    services_.confirm(logoutWithUnsentText(unsent), [self] {
        // Idle too: another dialog's closing may have ended the wait, this one still stands.
        if (self && (self->stage_ == Stage::Confirming || self->stage_ == Stage::Idle)) {
            startDetached(self->deleteLinksAndLeave(), self, lcSync(), "Logging out");
        }
    });
    // Asked and left open: a cancel (the dialog closed) lets a later logout ask again.
    connect(
        &services_.navigator, &Navigator::closed, this,
        [this](DialogHandle) {
            if (stage_ == Stage::Confirming) {
                setStage(Stage::Idle);
            }
        },
        Qt::SingleShotConnection);
}

QCoro::Task<> UnlinkFlow::drainAndLeave() {
    QPointer<UnlinkFlow> alive(this);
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

QCoro::Task<> UnlinkFlow::deleteLinksAndLeave() {
    QPointer<UnlinkFlow> alive(this);
    setStage(Stage::DeletingLinks);
    const QString code =
        services_.preferences.readText(LocalPreferences::kDeviceId).value_or(QString());
    // Our own deletion of the link is no news for the live updates; they end once it is done.
    // Guarded: a till closing meanwhile ends the requests with the live updates gone.
    const QPointer<LiveUpdates> updates(&services_.live);
    updates->expectOwnUnlink(true);
    try {
        co_await deleteLinks(code);
    } catch (const std::exception& error) {
        // The till stays linked and on its screen; the cashier can try again.
        qCWarning(lcLinking) << "Log-out failed:" << error.what();
        if (updates) {
            updates->expectOwnUnlink(false);
        }
        if (alive) {
            setStage(Stage::Idle);
        }
        co_return;
    }
    if (!alive) {
        co_return;
    }
    co_await leave();
}

QCoro::Task<> UnlinkFlow::deleteLinks(QString code) {
    if (code.isEmpty()) {
        co_return;  // no code, no link: an empty text would name links meant for nobody
    }
    FirestoreClient& cloud = services_.cloud;
    QString collection = LinkingSession::kLinkedDevices;
    const QList<FieldFilter> filters = linkFilter(code);
    // Every link that names the code: one left standing would let whoever registers the code
    // next reach the store through it.
    const std::vector<FirestoreDocument> links = co_await cloud.query(collection, filters);
    for (const FirestoreDocument& link : links) {
        QString id = link.id;
        co_await cloud.deleteDocument(collection, id);
    }
}

QCoro::Task<> UnlinkFlow::leave() {
    QPointer<UnlinkFlow> alive(this);
    setStage(Stage::Leaving);
    services_.live.end();
    const QString deviceId =
        services_.preferences.readText(LocalPreferences::kDeviceId).value_or(QString());
    // A link the phone left standing beside the deleted one goes too (the rules keep the
    // released code from opening it either way).
    try {
        co_await deleteLinks(deviceId);
    } catch (const std::exception& error) {
        qCInfo(lcSync) << "The code's remaining links could not be deleted:" << error.what();
    }
    if (!alive) {
        co_return;
    }
    // The link is gone: the grant goes, the code is released, the account is signed out.
    co_await services_.binding.release(deviceId);
    if (!alive) {
        co_return;
    }
    const QString key = LocalPreferences::kDeviceId;
    co_await services_.preferences.remove(key);
    if (!alive) {
        co_return;
    }
    services_.account.forget();
    if (const int unsent = services_.status.unsentCount(); unsent > 0) {
        qCWarning(lcSync) << unsent << "sales stay in the queue until this till is linked to"
                          << "its store again";
    }
    services_.navigator.replaceRoot(Navigator::kLinkingRoot);
    setStage(Stage::Idle);
}

namespace {
QString salesAre(int count) {
    return count == 1 ? QStringLiteral("1 sale is") : QStringLiteral("%1 sales are").arg(count);
}
}  // namespace

QString logoutWithUnsentText(int unsentCount) {
    return QStringLiteral(
               "%1 not in the cloud yet. %2 on this computer and %3 sent when this till is "
               "linked to the same store again. Log out anyway?")
        .arg(salesAre(unsentCount),
             unsentCount == 1 ? QStringLiteral("It stays") : QStringLiteral("They stay"),
             unsentCount == 1 ? QStringLiteral("is") : QStringLiteral("are"));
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
