/*
 * Checks that a client sends its token with a write, a read and a query. Each data row loads rules
 * for signed-in callers into a new project, runs the requests in turn and compares the error
 * status, which is empty when nothing was thrown. With the token all three must pass; without it
 * the write is refused and the others are not reached.
 */
#include <QTest>

#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "run_task.h"
#include "security_fixture.h"
#include "test_environment.h"

using emulator::str;

namespace {

// The pattern covers documents at any depth, and request.auth is null for a request without a
// token.
const QByteArray kSignedInOnly = R"(rules_version = '2';
service cloud.firestore { match /databases/{db}/documents { match /{d=**} {
  allow read, write: if request.auth != null; } } })";

}  // namespace

class TestAccessTokens : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void everyRequestCarriesTheToken_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("status");
        QTest::newRow("no token: refused") << QString() << QStringLiteral("PERMISSION_DENIED");
        QTest::newRow("administrator token: allowed") << QStringLiteral("owner") << QString();
    }
    void everyRequestCarriesTheToken() {
        REQUIRE_EMULATOR();
        QFETCH(QString, token);
        QFETCH(QString, status);
        const QString project = emulator::freshProjectId(QStringLiteral("tokens"));
        QVERIFY(security::loadRules(project, kSignedInOnly));
        FirestoreClient client(emulator::config(project));
        if (!token.isEmpty())
            client.setAccessTokens(std::make_shared<FixedAccessToken>(token));

        // A write, a read and a query: each travels its own way (commit, batchGet, runQuery).
        QString answer;
        try {
            runTask(client.create(QStringLiteral("c"), QStringLiteral("d"), {{"a", str("1")}}));
            QCOMPARE(runTask(client.get(QStringLiteral("c"), QStringLiteral("d"))).id,
                     QStringLiteral("d"));
            // The project is new, so the document created above is the only one.
            QCOMPARE(runTask(client.query(QStringLiteral("c"), {})).size(), size_t(1));
        } catch (const CloudError& error) {
            answer = error.status();
        }
        QCOMPARE(answer, status);
    }
};

QTEST_GUILESS_MAIN(TestAccessTokens)
#include "test_access_tokens.moc"
