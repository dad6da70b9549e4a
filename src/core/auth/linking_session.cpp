#include "auth/linking_session.h"

#include <QPointer>
#include <QTimer>

#include "auth/device_id.h"
#include "auth/link_binding.h"
#include "cloud/cloud_error.h"
#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "controllers/loader_status_controller.h"
#include "controllers/registry.h"
#include "logging.h"
#include "platform/start_detached.h"
#include "preferences/local_preferences.h"

namespace {
// Request parts are built outside the coroutines: GCC miscompiles QStringLiteral inside one.
FirestoreFields connectedField() {
    return {{QStringLiteral("isConnected"), FirestoreValue::boolean(true)}};
}

QCoro::Task<> runDownload(LinkingSession::Download download, QString linkId,
                          QPointer<LinkingSession> session) {
    try {
        co_await download(linkId);
    } catch (const std::exception& error) {
        qCWarning(lcLinking) << "Account download failed:" << error.what();
        if (session) {
            session->downloadFailed(error);
        }
    }
}

// What went wrong with the account download, as the cashier can act on it.
QString plainDownloadFailure(const std::exception& error) {
    if (const auto* cloud = dynamic_cast<const CloudError*>(&error)) {
        const QString& status = cloud->status();
        if (status == QLatin1String("NOT_FOUND")) {
            return QStringLiteral(
                "The store or the user this link names does not exist in the database.");
        }
        if (status == QLatin1String("PERMISSION_DENIED") ||
            status == QLatin1String("UNAUTHENTICATED")) {
            return QStringLiteral("The database refused to give this till the store's data.");
        }
        if (status == QLatin1String("INVALID_ARGUMENT") && cloud->httpCode() == 0) {
            return cloud->message();  // our own check of the settings, already in plain words
        }
        if (cloud->httpCode() == 0 || status == QLatin1String("UNAVAILABLE") ||
            status == QLatin1String("DEADLINE_EXCEEDED")) {
            return QStringLiteral(
                "The database could not be reached. Check the internet connection.");
        }
        return QStringLiteral("The database answered with an error (%1).").arg(status);
    }
    if (const auto* mapping = dynamic_cast<const DocumentMappingError*>(&error)) {
        return QStringLiteral("The store's data holds a record this till cannot read (%1).")
            .arg(QString::fromUtf8(mapping->what()).left(200));
    }
    return QStringLiteral("The store's data could not be read (%1).")
        .arg(QString::fromUtf8(error.what()).left(200));
}

QCoro::Task<> runMarkConnected(FirestoreClient& cloud, QString linkId) {
    const FirestoreFields connected = connectedField();
    co_await cloud.update(LinkingSession::kLinkedDevices, linkId, connected);
}
}  // namespace

QList<FieldFilter> linkFilter(const QString& deviceId) {
    return {{QStringLiteral("linked_id"), FirestoreValue::string(deviceId)}};
}

LinkingSession::LinkingSession(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

LinkingSession::~LinkingSession() {
    stopChecking();
}

bool LinkingSession::isSearching() const {
    return timer_ && timer_->isActive();
}

void LinkingSession::generateRandomCodeAndCheck() {
    // Without a usable project every search would go nowhere (or elsewhere): say so instead.
    const QString problem = services_.cloud.config().projectProblem();
    if (!problem.isEmpty()) {
        qCWarning(lcLinking).noquote() << problem;
        stopChecking();
        code_.reset();
        failure_ = problem;
        Q_EMIT changed();
        return;
    }
    LocalPreferences& preferences = services_.preferences;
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
    preferences.write(LocalPreferences::kDeviceId, code);
    // The code is shown only once it is this till's: whoever registers a code first is the
    // one who can read the link written for it. A till without sign-in shows it once the
    // database is seen to let it in without one.
    if (registering_)
        return;
    registering_ = true;
    Q_EMIT changed();
    startDetached(registerAndShow(code, newCode), this, lcLinking(), "Registering the code");
}

namespace {
// The request did not reach the service or its answer did not come back.
bool unreachable(const CloudError& error) {
    return error.httpCode() == 0 || error.status() == QLatin1String("UNAVAILABLE") ||
           error.status() == QLatin1String("DEADLINE_EXCEEDED");
}

bool refused(const CloudError& error) {
    return error.status() == QLatin1String("PERMISSION_DENIED") ||
           error.status() == QLatin1String("UNAUTHENTICATED");
}

// Without sign-in a database with the tills' rules refuses everything: it shows no code then
// (whoever registered it first would get the link the phone writes for it).
QCoro::Task<> probeWithoutSignIn(FirestoreClient& cloud, QString code) {
    const QList<FieldFilter> filters = linkFilter(code);
    QString collection = LinkingSession::kLinkedDevices;
    co_await cloud.query(collection, filters);
}
}  // namespace

const QString LinkingSession::kNoConnection =
    QStringLiteral("No connection: this till needs the internet once to get its code");
const QString LinkingSession::kNoSignIn = QStringLiteral(
    "This till cannot sign in: no API key (firestore/api_key) is set, and the store's database "
    "lets in only tills that sign in. Set the project's web API key and start the till again.");

QCoro::Task<> LinkingSession::registerAndShow(QString code, bool newCode) {
    QPointer<LinkingSession> self(this);
    const bool signsIn = services_.binding.signsIn();
    bool registered = false;
    std::optional<CloudError> failure;
    QString otherFailure;
    try {
        if (signsIn) {
            LinkBinding binding = services_.binding;
            registered = co_await binding.registerCode(code);
        } else {
            co_await probeWithoutSignIn(services_.cloud, code);
            registered = true;
        }
    } catch (const CloudError& error) {
        failure = error;
    } catch (const std::exception& error) {
        otherFailure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    registering_ = false;
    if (!failure && otherFailure.isEmpty() && !registered && !newCode) {
        // The stored code is another account's (this till's sign-in was lost), or released:
        // a new one.
        qCWarning(lcLinking) << "The stored device code is not this till's to use; making a "
                                "new one";
        services_.preferences.remove(LocalPreferences::kDeviceId);
        generateRandomCodeAndCheck();
        co_return;
    }
    if (!signsIn && failure && refused(*failure)) {
        qCWarning(lcLinking).noquote()
            << "The database refuses a till without sign-in:" << failure->what();
        notice_.clear();
        failure_ = kNoSignIn;
        Q_EMIT changed();
        co_return;  // nothing changes that but a setting and a new start
    }
    if (failure || !otherFailure.isEmpty() || !registered) {
        QString reason = failure ? QString::fromUtf8(failure->what()) : otherFailure;
        if (reason.isEmpty())
            reason = QStringLiteral(
                "the database refused to register a new code (are the "
                "till's access rules deployed?)");
        qCWarning(lcLinking).noquote()
            << "Could not register the device code, trying again shortly:" << reason;
        if (failure && unreachable(*failure)) {
            notice_ = kNoConnection;
        } else if (failure && signsIn && refused(*failure)) {
            // The sign-in service itself says no: a wrong key, or anonymous sign-in off.
            notice_ = QStringLiteral(
                          "This till could not sign in (%1). Check its API key "
                          "(firestore/api_key) and that Anonymous sign-in is on for the project.")
                          .arg(failure->message().left(200));
        } else {
            notice_ = QStringLiteral("This till could not get its code (%1). It tries again.")
                          .arg(reason.left(200));
        }
        Q_EMIT changed();
        QTimer::singleShot(kRegisterRetryMs, this, [this] {
            if (!registering_)
                generateRandomCodeAndCheck();
        });
        co_return;
    }
    notice_.clear();
    if (failure_ == kNoSignIn)
        failure_.clear();  // the database lets it in after all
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
    const int round = round_;
    QPointer<LinkingSession> self(this);
    std::vector<FirestoreDocument> links;
    const QList<FieldFilter> filters = linkFilter(code);
    bool refusedWithoutSignIn = false;
    try {
        links = co_await services_.cloud.query(kLinkedDevices, filters);
    } catch (const CloudError& error) {
        qCWarning(lcLinking) << "Link search failed:" << error.what();
        refusedWithoutSignIn = refused(error) && !services_.binding.signsIn();
    } catch (const std::exception& error) {
        qCWarning(lcLinking) << "Link search failed:" << error.what();
        co_return;
    }
    if (self && refusedWithoutSignIn) {
        // Rules arrived after the code was shown: it is withdrawn.
        stopChecking();
        code_.reset();
        failure_ = kNoSignIn;
        Q_EMIT changed();
        co_return;
    }
    if (!self || links.empty())
        co_return;
    // A search of this round already found the link, or the round is over.
    if (foundRound_ == round || round != round_)
        co_return;
    const QString linkId = links.front().id;
    found_ = true;
    foundRound_ = round;
    Q_EMIT changed();
    startDownload(linkId);
    markConnected(linkId);
    stopChecking();
}

void LinkingSession::startDownload(const QString& linkId) {
    startDetached(runDownload(services_.download, linkId, this), this, lcLinking(),
                  "Account download");
}

void LinkingSession::downloadFailed(const std::exception& error) {
    failure_ = plainDownloadFailure(error);
    Q_EMIT changed();
}

void LinkingSession::tryAgain() {
    if (!canTryAgain()) {
        return;
    }
    failure_.clear();
    found_ = false;
    LoaderStatusController& loader = Registry::get<LoaderStatusController>();
    loader.message.set(QStringLiteral("loading..."));
    loader.productsReceived.set(-1);
    loader.ordersReceived.set(-1);
    loader.update();
    Q_EMIT changed();
    regenerate();
}

void LinkingSession::markConnected(const QString& linkId) {
    startDetached(runMarkConnected(services_.cloud, linkId), this, lcLinking(),
                  "Marking the link connected");
}
