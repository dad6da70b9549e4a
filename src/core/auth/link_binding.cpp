#include "auth/link_binding.h"

#include <QPointer>

#include "cloud/anonymous_sign_in.h"
#include "cloud/cloud_error.h"
#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "logging.h"

namespace {

// Request parts are built outside the coroutines (GCC 12 and braced lists in coroutines).
FirestoreFields registrationFields(const QString& accountId) {
    return {{QStringLiteral("uid"), FirestoreValue::string(accountId)}};
}

FirestoreFields grantFields(const FirestoreDocument& link) {
    const LinkTarget target = linkFromDocument(link);
    return {{QStringLiteral("link"), FirestoreValue::string(link.id)},
            {QStringLiteral("linked_id"),
             link.fields.value(QStringLiteral("linked_id"), FirestoreValue::string(QString()))},
            {QStringLiteral("storeid"), FirestoreValue::string(target.storeId)},
            {QStringLiteral("userid"), FirestoreValue::string(target.userId)}};
}

// Written whole each time: a new download of the same link writes the same grant.
std::vector<FirestoreWrite> grantWrites(const QString& accountId, const FirestoreDocument& link) {
    std::vector<FirestoreWrite> writes;
    writes.push_back(FirestoreWrite::set({LinkBinding::kGrants, accountId}, grantFields(link)));
    return writes;
}

// The registration stays, released: a code is used once, and nobody registers it again.
std::vector<FirestoreWrite> releaseWrites(const QString& accountId, const QString& code) {
    std::vector<FirestoreWrite> writes;
    writes.push_back(FirestoreWrite::remove({LinkBinding::kGrants, accountId}));
    if (!code.isEmpty()) {
        writes.push_back(
            FirestoreWrite::update({LinkBinding::kRegistrations, code},
                                   {{LinkBinding::kReleased, FirestoreValue::boolean(true)}}));
    }
    return writes;
}

bool isReleased(const FirestoreDocument& registration) {
    const FirestoreValue* released = registration.field(LinkBinding::kReleased);
    return released && released->toBool();
}

}  // namespace

LinkBinding::LinkBinding(FirestoreClient& cloud, AnonymousSignIn* account)
    : cloud_(cloud), account_(account) {}

QCoro::Task<bool> LinkBinding::registerCode(QString code) {
    if (!account_) {
        co_return true;
    }
    const QString accountId = co_await account_->accountId();
    const FirestoreFields fields = registrationFields(accountId);
    QString collection = kRegistrations;
    try {
        co_await cloud_.create(collection, code, fields);
        co_return true;
    } catch (const CloudError& error) {
        // Taken already: by this account in an earlier run, or by another one.
        if (error.status() != QStringLiteral("ALREADY_EXISTS") &&
            error.status() != QStringLiteral("PERMISSION_DENIED")) {
            throw;
        }
    }
    // The rules let an account read its own registration only; another's is refused.
    try {
        const FirestoreDocument registration = co_await cloud_.get(collection, code);
        co_return registration.fields.value(QStringLiteral("uid")).toString() == accountId &&
            !isReleased(registration);
    } catch (const CloudError& error) {
        // Another account's, or a code the rules do not take at all: show another one.
        if (error.status() == QStringLiteral("PERMISSION_DENIED") ||
            error.status() == QStringLiteral("NOT_FOUND")) {
            co_return false;
        }
        throw;
    }
}

QCoro::Task<> LinkBinding::grantFromLink(FirestoreDocument link) {
    if (!account_) {
        co_return;
    }
    const QString accountId = co_await account_->accountId();
    std::vector<FirestoreWrite> writes = grantWrites(accountId, link);
    co_await cloud_.commit(std::move(writes));
}

QCoro::Task<> LinkBinding::release(QString code) {
    // Only locals after a wait: a till closing meanwhile ends the request with the binding
    // and the account already gone.
    const QPointer<AnonymousSignIn> account(account_);
    FirestoreClient& cloud = cloud_;
    if (!account) {
        co_return;
    }
    if (account->hasAccount()) {
        try {
            const QString accountId = co_await account->accountId();
            std::vector<FirestoreWrite> writes = releaseWrites(accountId, code);
            co_await cloud.commit(std::move(writes));
        } catch (const std::exception& error) {
            qCWarning(lcAuth) << "Could not remove the till's grant and release its code:"
                              << error.what();
        }
    }
    if (account) {
        account->signOut();
    }
}
