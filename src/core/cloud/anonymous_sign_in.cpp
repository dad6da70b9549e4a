/*
 * Gets, keeps and renews the anonymous account whose ID token cloud requests carry. A caller
 * enters through accessToken(), which hands out the token in memory while it is fresh and
 * otherwise runs one attempt, obtainToken(), for the callers waiting at that moment. An attempt
 * renews with the kept refresh token or signs up, sends its request through post(), and changes
 * the members only after the whole answer has been checked. Callers suspend in waits_, which the
 * destructor ends, so the code after each wait looks at `cancelled` first. A sign-out during an
 * attempt is noticed by a change of generation_.
 */
#include "cloud/anonymous_sign_in.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <memory>
#include <utility>

#include "logging.h"
#include "platform/clock.h"
#include "platform/durable_file.h"
#include "platform/private_files.h"

namespace {

// Lets a unique_ptr own a network reply. The coroutine may resume from within the reply's own
// signal, where a plain delete would destroy an object still in use; deleteLater() leaves that to
// the event loop.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// The answers with which Secure Token says the account itself is gone for good.
bool accountIsGone(const QString& message) {
    // Compared by prefix, as further text may follow the code word. A match costs the till its
    // account, so other refusals must not be added lightly.
    return message.startsWith(QLatin1String("INVALID_REFRESH_TOKEN")) ||
           message.startsWith(QLatin1String("TOKEN_EXPIRED")) ||
           message.startsWith(QLatin1String("USER_DISABLED")) ||
           message.startsWith(QLatin1String("USER_NOT_FOUND"));
}

QByteArray signUpBody() {
    return QJsonDocument(QJsonObject{{QStringLiteral("returnSecureToken"), true}})
        .toJson(QJsonDocument::Compact);
}

// The form that post() sends for a renewal: grant_type=refresh_token&refresh_token=<the kept
// token>.
QByteArray refreshBody(const QString& refreshToken) {
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), refreshToken);
    return form.query(QUrl::FullyEncoded).toUtf8();
}

// "3600" (seconds, as text) in both answers.
std::chrono::seconds lifetime(const QJsonValue& value) {
    // Text that is not a number, a JSON number instead of text, zero and negative values all give
    // 0, which obtainToken() treats as a missing lifetime.
    bool ok = false;
    const qint64 seconds = value.toString().toLongLong(&ok);
    return std::chrono::seconds(ok && seconds > 0 ? seconds : 0);
}

CloudError cancelled() {
    return CloudError(QStringLiteral("CANCELLED"), 0,
                      QStringLiteral("the sign-in was ended: the till's account was closed"));
}

}  // namespace

// `clock` is kept by reference and must outlive this object. Only the account file is read here;
// idToken_ stays empty, so the first accessToken() goes to the network even with a kept account.
AnonymousSignIn::AnonymousSignIn(SignInConfig config, const Clock& clock,
                                 QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), config_(std::move(config)), clock_(clock), network_(network) {
    loadAccount();
}

QNetworkAccessManager& AnonymousSignIn::network() {
    // Made with the first sign-in or renewal, not at start-up.
    if (!network_) {
        // A child of this object, so it is deleted with it; a manager passed to the constructor
        // stays its owner's.
        network_ = new QNetworkAccessManager(this);
    }
    return *network_;
}

AnonymousSignIn::~AnonymousSignIn() {
    // Every caller still waiting resumes now with "CANCELLED" instead of staying suspended
    // for ever (its frame would never be freed); the members are still alive meanwhile. One
    // that asks again from there fails at once.
    waits_.end();
}

bool AnonymousSignIn::tokenIsFresh() const {
    // With a token that expires at 13:00 this holds until just before 12:55; at 12:55 exactly,
    // 12:55 + 5 min < 13:00 is false and the token is renewed.
    return !idToken_.isEmpty() && clock_.now() + kRenewBefore < expiresAt_;
}

QCoro::Task<QString> AnonymousSignIn::accessToken() {
    if (waits_.ended()) {
        throw cancelled();
    }
    // Callers that ask while a sign-in runs wait for it and share its outcome.
    while (busy_) {
        // The number the running attempt will have once it ends. With 4 ended it is 5; if the
        // count still reads 5 on waking, lastFailure_ belongs to the attempt this caller waited
        // for.
        const int waitingFor = attemptsEnded_ + 1;
        ReplyWaits::Waiter waiter;
        co_await waits_.wait(waiter);
        if (waiter.cancelled) {
            throw cancelled();
        }
        // Not certain even after a success: the token may have been refused or the account signed
        // out before this caller woke. It then loops, or makes an attempt of its own.
        if (tokenIsFresh()) {
            QString token = idToken_;
            co_return token;
        }
        if (attemptsEnded_ == waitingFor && lastFailure_) {
            throw *lastFailure_;
        }
    }
    if (!tokenIsFresh()) {
        // No suspension lies between the last look at busy_ and this line, so two callers cannot
        // both start an attempt.
        busy_ = true;
        lastFailure_.reset();
        try {
            co_await obtainToken();
        } catch (const CloudError& error) {
            // Kept instead of let through, so that the lines below still clear busy_ and wake the
            // waiting callers, who throw the same error.
            lastFailure_ = error;
        }
        // Cleared and counted before the signal, so a directly connected slot already sees
        // isSigningIn() as false.
        busy_ = false;
        ++attemptsEnded_;
        Q_EMIT attemptEnded();
        if (!waits_.ended()) {
            // Queued, so the waiters resume from the event loop and not inside this call. With
            // `this` as context the call is dropped if the object is gone by then.
            QMetaObject::invokeMethod(
                this, [this] { waits_.resumeWithoutReply(); }, Qt::QueuedConnection);
        }
        if (lastFailure_) {
            throw *lastFailure_;
        }
    }
    // Returned through a local, as in FixedAccessToken: a member moved out by co_return would
    // leave idToken_ empty and force a needless renewal.
    QString token = idToken_;
    co_return token;
}

void AnonymousSignIn::tokenRefused(const QString& token) {
    // Two requests may carry the same token A. The first refusal clears it and B is fetched; the
    // late second refusal of A must not discard B. The refresh token stays, so the next call
    // renews the same account.
    if (token == idToken_) {
        idToken_.clear();
    }
}

QCoro::Task<QString> AnonymousSignIn::accountId() {
    // Through a valid token: the kept account may turn out to be refused and replaced.
    // (Kept in a local: GCC 12 destroys an unused co_await result twice.)
    const QString token = co_await accessToken();
    Q_UNUSED(token);
    // Read after the wait, since obtainToken() may have replaced the account meanwhile.
    QString id = localId_;
    co_return id;
}

void AnonymousSignIn::signOut() {
    // Makes an attempt under way throw its answer away; without it, that answer would bring back
    // the account just forgotten.
    ++generation_;
    localId_.clear();
    refreshToken_.clear();
    idToken_.clear();
    if (QFile::exists(config_.accountFile) && !QFile::remove(config_.accountFile)) {
        qCWarning(lcAuth).noquote() << "Could not delete the sign-in file" << config_.accountFile;
    }
}

QCoro::Task<> AnonymousSignIn::obtainToken() {
    const int generation = generation_;
    bool renewing = hasAccount();
    QJsonObject answer;
    if (renewing) {
        QUrl url = config_.refreshUrl();
        QByteArray type = QByteArrayLiteral("application/x-www-form-urlencoded");
        QByteArray body = refreshBody(refreshToken_);
        try {
            answer = co_await post(std::move(url), std::move(type), std::move(body));
        } catch (const CloudError& error) {
            // Only a refused account is replaced. Without a network the status is "UNAVAILABLE"
            // and the account is kept for the next try; after a sign-out no new account is made
            // here.
            if (error.status() != QStringLiteral("UNAUTHENTICATED") || generation != generation_) {
                throw;
            }
            // The account was deleted or disabled: a new one is made at once; the till must
            // then be linked again, as the database knows it by its account.
            qCWarning(lcAuth).noquote()
                << "The till's account was refused (" + error.message() +
                       "); it signs in with a new account and must be linked again";
            // Not signOut(): that would move generation_ on, and this attempt would then reject
            // its own new account below.
            forget();
            // The sign-up waits until after the handler because C++ allows no co_await inside a
            // catch block. The flag also selects the sign-up's key names below.
            renewing = false;
        }
    }
    if (!renewing) {
        QUrl url = config_.signUpUrl();
        QByteArray type = QByteArrayLiteral("application/json");
        QByteArray body = signUpBody();
        answer = co_await post(std::move(url), std::move(type), std::move(body));
    }
    if (generation != generation_) {
        throw CloudError(QStringLiteral("UNAUTHENTICATED"), 0,
                         QStringLiteral("the till signed out while it was signing in"));
    }
    // The two services name the same things differently.
    const QString idToken =
        answer.value(QLatin1String(renewing ? "id_token" : "idToken")).toString();
    const QString refreshToken =
        answer.value(QLatin1String(renewing ? "refresh_token" : "refreshToken")).toString();
    const QString localId =
        answer.value(QLatin1String(renewing ? "user_id" : "localId")).toString();
    const std::chrono::seconds validFor =
        lifetime(answer.value(QLatin1String(renewing ? "expires_in" : "expiresIn")));
    // Checked before any member changes, so an incomplete answer to a renewal leaves the kept
    // account as it was.
    if (idToken.isEmpty() || refreshToken.isEmpty() || localId.isEmpty() ||
        validFor == std::chrono::seconds(0)) {
        throw CloudError(QStringLiteral("INTERNAL"), 200,
                         QStringLiteral("the sign-in service's answer lacks the account's tokens"));
    }
    // Compared before the members are overwritten. A renewal that returns the same refresh token
    // writes no file; the ID token and its expiry are not stored.
    const bool changed = refreshToken != refreshToken_ || localId != localId_;
    idToken_ = idToken;
    refreshToken_ = refreshToken;
    localId_ = localId;
    expiresAt_ = clock_.now() + validFor;
    if (changed) {
        saveAccount();
    }
    if (!renewing) {
        qCInfo(lcAuth) << "The till signed in with a new anonymous account";
    }
}

// Sends one POST and returns the JSON object of a 2xx answer; everything else becomes a
// CloudError. The parameters are taken by value so that they live in the coroutine's frame across
// the wait.
QCoro::Task<QJsonObject> AnonymousSignIn::post(QUrl url, QByteArray contentType, QByteArray body) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // A header rather than ?key=, so the key never appears in a URL or an error text.
    request.setRawHeader("X-Goog-Api-Key", config_.key().toUtf8());
    request.setTransferTimeout(config_.timeoutMs);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(network().post(request, body));
    ReplyWaits::Waiter waiter;
    waiter.reply = reply.get();
    co_await waits_.wait(waiter);
    if (waiter.cancelled) {
        // Nothing more of it is wanted; the reply goes with its network or on its own.
        reply->abort();
        throw cancelled();
    }
    // 0 when no HTTP answer came. Looked at before reply->error(), which Qt also sets for answers
    // such as 400, whose body is still needed.
    const int httpCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    if (httpCode == 0) {
        // Qt ends a transfer that exceeds the timeout by aborting it, so the cancelled error means
        // a timeout here; the destructor's case has already left above.
        if (reply->error() == QNetworkReply::TimeoutError ||
            reply->error() == QNetworkReply::OperationCanceledError) {
            throw CloudError(QStringLiteral("DEADLINE_EXCEEDED"), 0,
                             QStringLiteral("no answer from the sign-in service within %1 ms")
                                 .arg(config_.timeoutMs));
        }
        throw CloudError(
            QStringLiteral("UNAVAILABLE"), 0,
            QStringLiteral("the sign-in service cannot be reached: %1").arg(reply->errorString()));
    }
    // A body that is not a JSON object reads as an empty one: with a 2xx code obtainToken() then
    // reports "INTERNAL", otherwise the general text below is used.
    const QJsonObject json = QJsonDocument::fromJson(answer).object();
    if (httpCode < 200 || httpCode > 299) {
        // {"error":{"code":400,"message":"INVALID_REFRESH_TOKEN",...}}: the message names the
        // reason and never carries a token.
        const QString message = json.value(QStringLiteral("error"))
                                    .toObject()
                                    .value(QStringLiteral("message"))
                                    .toString();
        // The account check comes first, because "UNAUTHENTICATED" makes obtainToken() replace the
        // account. 400 with USER_DISABLED gives that, 503 gives "UNAVAILABLE", and 403 with
        // another message "PERMISSION_DENIED", which keeps the account.
        const QString status = accountIsGone(message) ? QStringLiteral("UNAUTHENTICATED")
                               : httpCode >= 500      ? QStringLiteral("UNAVAILABLE")
                                                      : QStringLiteral("PERMISSION_DENIED");
        throw CloudError(
            status, httpCode,
            message.isEmpty() ? QStringLiteral("the sign-in service refused") : message);
    }
    co_return json;
}

// Drops a refused account within a running attempt; unlike signOut() it leaves generation_ alone.
void AnonymousSignIn::forget() {
    localId_.clear();
    refreshToken_.clear();
    idToken_.clear();
    QFile::remove(config_.accountFile);
}

void AnonymousSignIn::loadAccount() {
    QFile file(config_.accountFile);
    if (!file.exists()) {
        return;
    }
    if (const QString problem = notAFileProblem(config_.accountFile); !problem.isEmpty()) {
        qCWarning(lcAuth).noquote() << "Cannot read the sign-in file:" << problem;
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcAuth).noquote() << "Cannot read the sign-in file" << config_.accountFile
                                    << "; the till signs in with a new account";
        return;
    }
    const QJsonObject account = QJsonDocument::fromJson(file.readAll()).object();
    localId_ = account.value(QStringLiteral("localId")).toString();
    refreshToken_ = account.value(QStringLiteral("refreshToken")).toString();
    // Half an account counts as none. Both are cleared because hasAccount() looks at the refresh
    // token alone and would otherwise try to renew without an id.
    if (localId_.isEmpty() || refreshToken_.isEmpty()) {
        localId_.clear();
        refreshToken_.clear();
        qCWarning(lcAuth).noquote() << "The sign-in file" << config_.accountFile
                                    << "is damaged; the till signs in with a new account";
    }
}

void AnonymousSignIn::saveAccount() const {
    const QJsonObject account{{QStringLiteral("localId"), localId_},
                              {QStringLiteral("refreshToken"), refreshToken_}};
    // Written whole or not at all, readable by the user only.
    const QString failure = replaceFileDurably(
        config_.accountFile, QJsonDocument(account).toJson(QJsonDocument::Compact));
    // Only logged: the account goes on working from memory for this run.
    if (!failure.isEmpty()) {
        qCWarning(lcAuth).noquote() << "Could not keep the till's sign-in:" << failure;
    }
}
