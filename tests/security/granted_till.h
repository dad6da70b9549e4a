#pragma once
// A till's cloud client as a linked till's first download leaves it: signed in on the
// Authentication emulator, its code registered, linked to a cashier of a store by the phone
// and granted from that link, against a project with the shipped rules.

#include <QString>
#include <memory>

#include "auth/link_binding.h"
#include "cloud/anonymous_sign_in.h"
#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "platform/clock.h"
#include "run_task.h"
#include "security_fixture.h"
#include "test_environment.h"

namespace security {

struct GrantedTill {
    std::shared_ptr<AnonymousSignIn> account;  // the client's access tokens
    std::unique_ptr<FirestoreClient> client;
};

// Signs a till in (its account kept in `accountFile`), registers `code`, lets `admin` link it
// (link document "link1") to `userId` of `storeId` and grants the till from that link. Empty
// `client` when the code could not be registered.
inline GrantedTill grantedTill(const QString& project, FirestoreClient& admin,
                               const QString& accountFile, const Clock& clock, const QString& code,
                               const QString& userId, const QString& storeId) {
    GrantedTill till;
    auto client = std::make_unique<FirestoreClient>(emulator::config(project));
    SignInConfig config;
    config.emulatorHost = authEmulatorHost();
    config.accountFile = accountFile;
    till.account = std::make_shared<AnonymousSignIn>(config, clock);
    client->setAccessTokens(till.account);
    LinkBinding binding(*client, till.account.get());
    if (!runTask(binding.registerCode(code))) {
        return till;
    }
    emulator::seed(admin, QStringLiteral("linked_devices"), QStringLiteral("link1"),
                   {{QStringLiteral("linked_id"), emulator::str(code)},
                    {QStringLiteral("userid"), emulator::str(userId)},
                    {QStringLiteral("storeid"), emulator::str(storeId)}});
    runTask(binding.grantFromLink(
        runTask(client->get(QStringLiteral("linked_devices"), QStringLiteral("link1")))));
    till.client = std::move(client);
    return till;
}

}  // namespace security
