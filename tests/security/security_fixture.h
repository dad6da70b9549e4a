#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>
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

// A loopback port that refuses connections until opened, then relays every connection to
// `target` ("127.0.0.1:9099"): a network that comes back.
class TcpRelay : public QObject {
  public:
    explicit TcpRelay(QString target);
    // The port, reserved at construction and free until open().
    quint16 port() const { return port_; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    bool open();

  private:
    void relay();
    QString target_;
    quint16 port_ = 0;
    QTcpServer server_;
};

}  // namespace security

namespace security {
// The Authentication emulator of the test run, e.g. "127.0.0.1:9099"; empty when none runs.
// scripts/test passes it as TALLIMO_TEST_AUTH_EMULATOR_HOST, so that only the tests that
// want a signed-in till (with FIREBASE_AUTH_EMULATOR_HOST set for it) get one.
QString authEmulatorHost();
}  // namespace security

// Skips the current QtTest function when either emulator is missing (scripts/test starts both).
#define REQUIRE_EMULATORS()                                                                       \
    do {                                                                                          \
        if (emulator::host().isEmpty() || security::authEmulatorHost().isEmpty())                 \
            QSKIP(                                                                                \
                "FIRESTORE_EMULATOR_HOST or TALLIMO_TEST_AUTH_EMULATOR_HOST is not set; run the " \
                "tests with scripts/test");                                                       \
    } while (false)
