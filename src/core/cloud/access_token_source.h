#pragma once

#include <qcorotask.h>
#include <QString>

// Where a cloud request gets the token that proves which account sends it: REST requests
// carry it as "Authorization: Bearer <token>", gRPC streams as the "authorization" metadata
// with the same value. The till's source is its anonymous account (signed in once, refreshed
// before it expires); tools with the emulator's administrator access use a fixed token.
class AccessTokenSource {
  public:
    virtual ~AccessTokenSource() = default;

    // A token that stays valid for at least the next minute. Signs in or refreshes first when
    // needed; callers that ask at the same time share one sign-in. Throws CloudError when none
    // can be had: "UNAVAILABLE" or "DEADLINE_EXCEEDED" without a network, "UNAUTHENTICATED"
    // when the account itself is refused. Never logs the token.
    virtual QCoro::Task<QString> accessToken() = 0;

    // The service answered UNAUTHENTICATED to a request that carried `token`: the next
    // accessToken() gets a fresh one instead of handing the refused one out again.
    virtual void tokenRefused(const QString& token) = 0;
};

// A token that never changes, such as the emulator's administrator token "owner".
class FixedAccessToken final : public AccessTokenSource {
  public:
    explicit FixedAccessToken(QString token) : token_(std::move(token)) {}

    QCoro::Task<QString> accessToken() override {
        // A copy: GCC 12 moves a member named in co_return out of the object.
        QString token = token_;
        co_return token;
    }
    void tokenRefused(const QString&) override {}

  private:
    QString token_;
};
