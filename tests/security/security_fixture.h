#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "cloud/firestore_client.h"
#include "test_environment.h"

// Cloud tests with access rules: the test emulator's projects have none until a test loads
// them, and rules apply to the one project they were loaded for.
namespace security {

// The rules file shipped in the repository.
QByteArray shippedRules();

// Loads `rules` into `project` on the test emulator; false (with the emulator's reason on
// the console) when it refuses them.
bool loadRules(const QString& project, const QByteArray& rules);

// A client of `project` with the emulator's administrator access, which passes every rule:
// it plays the phone and sets up fixtures.
std::unique_ptr<FirestoreClient> adminClient(const QString& project);

}  // namespace security

namespace security {
// FIREBASE_AUTH_EMULATOR_HOST, e.g. "127.0.0.1:9099"; empty when no Authentication emulator
// runs.
QString authEmulatorHost();
}  // namespace security

// Skips the current QtTest function when either emulator is missing (scripts/test starts both).
#define REQUIRE_EMULATORS()                                                                   \
    do {                                                                                      \
        if (emulator::host().isEmpty() || security::authEmulatorHost().isEmpty())             \
            QSKIP(                                                                            \
                "FIRESTORE_EMULATOR_HOST or FIREBASE_AUTH_EMULATOR_HOST is not set; run the " \
                "tests with scripts/test");                                                   \
    } while (false)
