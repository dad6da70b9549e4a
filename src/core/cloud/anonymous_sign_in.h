#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

#include "cloud/access_token_source.h"
#include "cloud/cloud_error.h"
#include "cloud/reply_waits.h"
#include "cloud/sign_in_config.h"

class Clock;
class QNetworkAccessManager;

// The till's own Firebase account, made without the cashier noticing: an anonymous account
// is created on first need (Identity Toolkit accounts:signUp), its refresh token is kept in
// the account file (readable by the user only), and the short-lived ID token that every
// database request carries is renewed with it (Secure Token) before it expires. Nothing
// happens at construction, so a till without a network starts as usual and signs in with
// its first request that gets through. Tokens are never logged or shown.
class AnonymousSignIn final : public QObject, public AccessTokenSource {
    Q_OBJECT
  public:
    // An ID token is renewed once less than this is left of it.
    static constexpr std::chrono::minutes kRenewBefore{5};

    // `network` is the HTTP stack to use; the object makes its own, with its first request,
    // when it is null.
    AnonymousSignIn(SignInConfig config, const Clock& clock,
                    QNetworkAccessManager* network = nullptr, QObject* parent = nullptr);
    // Callers still waiting for a sign-in or renewal resume at once, inside the destructor,
    // with CloudError "CANCELLED", and so does any request made from then on; they must touch
    // nothing that this object's end has already destroyed.
    ~AnonymousSignIn() override;

    QCoro::Task<QString> accessToken() override;
    void tokenRefused(const QString& token) override;

    // The account's id, which the database's rules know it by; signs in or renews first when
    // needed, so it is the id of the account whose token the next request carries.
    QCoro::Task<QString> accountId();
    // An account is kept, from an earlier run or this one.
    bool hasAccount() const { return !refreshToken_.isEmpty(); }
    // A sign-in or renewal is under way (whoever ends this object's life waits for it).
    bool isSigningIn() const { return busy_; }
    // At logout: forgets the account, in memory and on disk. The next request makes a new one.
    void signOut();

  Q_SIGNALS:
    // A sign-in or renewal ended, well or not (callers that waited for it look again).
    void attemptEnded();

  private:
    bool tokenIsFresh() const;
    QCoro::Task<> obtainToken();
    QNetworkAccessManager& network();
    QCoro::Task<QJsonObject> post(QUrl url, QByteArray contentType, QByteArray body);
    void forget();
    void loadAccount();
    void saveAccount() const;

    SignInConfig config_;
    const Clock& clock_;
    QNetworkAccessManager* network_;  // null until the first request when not given
    QString localId_;
    QString refreshToken_;
    QString idToken_;
    std::chrono::system_clock::time_point expiresAt_{};
    bool busy_ = false;
    int attemptsEnded_ = 0;
    std::optional<CloudError> lastFailure_;
    // Moves on at each sign-out, so an attempt that started before it keeps nothing.
    int generation_ = 0;
    // Callers suspended here: for the end of the attempt under way (without a reply), or for
    // the answer to their own request.
    ReplyWaits waits_{*this};
};
