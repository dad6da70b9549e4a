/*
 * Finds or makes this computer's device code, has it registered when the till signs in, shows it
 * and polls the database for a link that carries it. The path runs from generateRandomCodeAndCheck
 * through registerAndShow to showCode, whose timer calls findConnection until a link is found.
 * Without sign-in the registration step is skipped. The member coroutines can resume after the
 * session is destroyed, so they test a QPointer before touching members. round_ and foundRound_
 * separate a current search result from a late one.
 */
#include "auth/linking_session.h"

#include <QPointer>
#include <QTimer>

#include "auth/device_id.h"
#include "auth/link_binding.h"
#include "cloud/firestore_client.h"
#include "controllers/registry.h"
#include "helpers/device_connection_helper.h"
#include "logging.h"
#include "platform/start_detached.h"
#include "preferences/local_preferences.h"

namespace {
// Request parts are built outside the coroutines: GCC miscompiles QStringLiteral inside one.
FirestoreFields connectedField() {
    return {{QStringLiteral("isConnected"), FirestoreValue::boolean(true)}};
}

// Takes the helper by value, so the coroutine itself shares ownership and the helper lives until
// the download ends, even when the session is gone. Errors stop here as a log line because no
// caller awaits the task.
QCoro::Task<> runDownload(std::shared_ptr<DeviceConnectionHelper> download, QString linkId) {
    try {
        co_await download->getConnectedDeviceDetails(linkId);
    } catch (const std::exception& error) {
        qCWarning(lcLinking) << "Account download failed:" << error.what();
    }
}

// Uses no session state, so the update can finish after the session is destroyed. A failure is
// only logged and does not undo the find.
QCoro::Task<> runMarkConnected(QString linkId) {
    const FirestoreFields connected = connectedField();
    try {
        co_await Registry::get<FirestoreClient>().update(LinkingSession::kLinkedDevices, linkId,
                                                         connected);
    } catch (const std::exception& error) {
        qCWarning(lcLinking) << "Could not mark the link connected:" << error.what();
    }
}
}  // namespace

QList<FieldFilter> linkFilter(const QString& deviceId) {
    return {{QStringLiteral("linked_id"), FirestoreValue::string(deviceId)}};
}

LinkingSession::LinkingSession(QObject* parent)
    : QObject(parent), download_(std::make_shared<DeviceConnectionHelper>()) {}

LinkingSession::~LinkingSession() {
    stopChecking();
}

bool LinkingSession::isSearching() const {
    return timer_ && timer_->isActive();
}

void LinkingSession::generateRandomCodeAndCheck() {
    auto& preferences = Registry::get<LocalPreferences>();
    // An empty stored text is no identifier: it would match links meant for nobody. Nor is
    // anything else that is not a UUID (a damaged file, a hand edit): it is replaced.
    QString code = preferences.readText(LocalPreferences::kDeviceId).value_or(QString());
    if (!code.isEmpty() && !isDeviceId(code)) {
        qCWarning(lcLinking).noquote() << "The stored device_id is not a device identifier ("
                                       << code.size() << "characters); a new one replaces it";
        code.clear();
    }
    const bool newCode = code.isEmpty();
    if (newCode)
        code = newDeviceId();
    // Written before the registration begins, so a retry reads this same code back instead of
    // making another.
    preferences.write(LocalPreferences::kDeviceId, code);
    if (!LinkBinding::current().signsIn()) {
        showCode(code);
        return;
    }
    // The code is shown only once it is this till's: whoever registers a code first is the
    // one who can read the link written for it.
    if (registering_)
        return;
    // Set before the call below, because the coroutine runs at once up to its first suspension and
    // may already clear the flag; setting it afterwards could leave it true for good.
    registering_ = true;
    startDetached(registerAndShow(code, newCode), this, lcLinking(), "Registering the code");
}

QCoro::Task<> LinkingSession::registerAndShow(QString code, bool newCode) {
    QPointer<LinkingSession> self(this);
    bool registered = false;
    QString failure;
    try {
        LinkBinding binding = LinkBinding::current();
        registered = co_await binding.registerCode(code);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // The session may have been destroyed during the wait; every step below uses its members.
    if (!self)
        co_return;
    // Cleared before generateRandomCodeAndCheck is called again below, which would otherwise
    // return at its registering_ test.
    registering_ = false;
    if (failure.isEmpty() && !registered && !newCode) {
        // The stored code is another account's (this till's sign-in was lost): a new one.
        qCWarning(lcLinking) << "The stored device code belongs to another account; making a "
                                "new one";
        // With the stored code gone, the next call makes a fresh one and passes newCode as true. A
        // refusal of that one takes the timed retry below, so this branch cannot call itself in a
        // tight loop.
        Registry::get<LocalPreferences>().remove(LocalPreferences::kDeviceId);
        generateRandomCodeAndCheck();
        co_return;
    }
    if (!failure.isEmpty() || !registered) {
        if (failure.isEmpty())
            failure = QStringLiteral(
                "the database refused to register a new code (are the "
                "till's access rules deployed?)");
        qCWarning(lcLinking).noquote()
            << "Could not register the device code, trying again shortly:" << failure;
        // The timer is bound to this object and lapses with it. The test inside skips the retry
        // when another call has started a registration during the pause. The retry finds the code
        // stored, so newCode is then false and a second refusal replaces the code.
        QTimer::singleShot(kRegisterRetryMs, this, [this] {
            if (!registering_)
                generateRandomCodeAndCheck();
        });
        co_return;
    }
    showCode(code);
}

void LinkingSession::showCode(const QString& code) {
    code_ = code;
    Q_EMIT changed();
    startCheckingConnection(code);
}

void LinkingSession::startCheckingConnection(const QString& code) {
    stopChecking();
    // Results of searches begun under the previous timer now belong to an older round and are
    // dropped in findConnection.
    ++round_;
    timer_ = new QTimer(this);
    timer_->setInterval(kSearchPeriodMs);
    connect(timer_, &QTimer::timeout, this, [this, code] { findConnection(code); });
    timer_->start();
}

void LinkingSession::regenerate() {
    stopChecking();
    generateRandomCodeAndCheck();
}

void LinkingSession::stopChecking() {
    if (timer_) {
        timer_->stop();
        // findConnection can get here from within the timer's own timeout signal, so the timer
        // must not be deleted on the spot.
        timer_->deleteLater();
        timer_ = nullptr;
    }
}

QCoro::Task<> LinkingSession::findConnection(QString code) {
    // Remembers the round this search belongs to. If it starts in round 2 and the code is shown
    // again meanwhile, round_ is 3 when the answer comes and the answer is ignored. If two
    // searches of round 3 overlap, the first find sets foundRound_ to 3 and the second returns.
    const int round = round_;
    QPointer<LinkingSession> self(this);
    std::vector<FirestoreDocument> links;
    const QList<FieldFilter> filters = linkFilter(code);
    try {
        links = co_await Registry::get<FirestoreClient>().query(kLinkedDevices, filters);
    } catch (const std::exception& error) {
        qCWarning(lcLinking) << "Link search failed:" << error.what();
        co_return;
    }
    if (!self || links.empty())
        co_return;
    // A search of this round already found the link, or the round is over.
    if (foundRound_ == round || round != round_)
        co_return;
    const QString linkId = links.front().id;
    found_ = true;
    // Nothing suspends between the test above and this line, so two overlapping searches cannot
    // both get past it.
    foundRound_ = round;
    Q_EMIT changed();
    startDownload(linkId);
    markConnected(linkId);
    stopChecking();
}

void LinkingSession::startDownload(const QString& linkId) {
    // The returned task is dropped on purpose: a QCoro coroutine keeps running without its task
    // object.
    runDownload(download_, linkId);
}

void LinkingSession::markConnected(const QString& linkId) {
    runMarkConnected(linkId);
}
