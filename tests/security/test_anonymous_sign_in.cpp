#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "cloud/anonymous_sign_in.h"
#include "cloud/cloud_error.h"
#include "platform/clock.h"
#include "recording_network_access_manager.h"
#include "run_task.h"
#include "security_fixture.h"

namespace {

// Every console line of the test, to show that no token ever reaches it.
QStringList g_console;
void keepConsole(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_console.append(message);
}

QJsonObject readJson(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

int requestsTo(const RecordingNetworkAccessManager& network, const char* path) {
    int count = 0;
    for (const auto& sent : network.sent)
        count += sent.url.contains(path) ? 1 : 0;
    return count;
}

QString statusOf(QCoro::Task<QString> task) {
    try {
        runTask(std::move(task));
    } catch (const CloudError& error) {
        return error.status();
    }
    return {};
}

}  // namespace

class TestAnonymousSignIn : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    FakeClock clock_{std::chrono::system_clock::now()};
    RecordingNetworkAccessManager network_;

    SignInConfig config() const {
        SignInConfig config;
        config.emulatorHost = security::authEmulatorHost();
        config.accountFile = folder_.filePath(QStringLiteral("account.json"));
        return config;
    }

  private Q_SLOTS:
    void init() {
        QFile::remove(config().accountFile);
        network_.sent.clear();
        g_console.clear();
        qInstallMessageHandler(keepConsole);
    }
    void cleanup() { qInstallMessageHandler(nullptr); }

    // One account per till, made on first need and kept across runs: callers that ask at once
    // share one sign-up, a restart renews with the kept refresh token instead of making a
    // new account, and the account file is for the user's eyes only.
    void oneAccountMadeOnceAndKept() {
        REQUIRE_EMULATORS();
        QString first;
        QString accountId;
        {
            AnonymousSignIn signIn(config(), clock_, &network_);
            QVERIFY(!signIn.hasAccount());
            QCoro::Task<QString> a = signIn.accessToken();
            QCoro::Task<QString> b = signIn.accessToken();
            first = runTask(std::move(a));
            QCOMPARE(runTask(std::move(b)), first);
            accountId = runTask(signIn.accountId());
            QVERIFY(!accountId.isEmpty());
            QCOMPARE(requestsTo(network_, "accounts:signUp"), 1);
        }
        const QString file = config().accountFile;
        QCOMPARE(QFile::permissions(file) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(readJson(file).value("localId").toString(), accountId);

        AnonymousSignIn restarted(config(), clock_, &network_);
        QVERIFY(restarted.hasAccount());
        QVERIFY(!runTask(restarted.accessToken()).isEmpty());
        QCOMPARE(runTask(restarted.accountId()), accountId);
        QCOMPARE(requestsTo(network_, "accounts:signUp"), 1);
        QCOMPARE(requestsTo(network_, "securetoken.googleapis.com/v1/token"), 1);

        const QString refreshToken = readJson(file).value("refreshToken").toString();
        for (const QString& line : std::as_const(g_console)) {
            QVERIFY2(!line.contains(first) && !line.contains(refreshToken), qPrintable(line));
        }
    }

    // The ID token is renewed a little before it expires, and only then; a refused one is
    // renewed at once.
    void tokenRenewedBeforeItExpires() {
        REQUIRE_EMULATORS();
        AnonymousSignIn signIn(config(), clock_, &network_);
        const QString token = runTask(signIn.accessToken());
        clock_.advance(std::chrono::minutes(54));  // the emulator's tokens last an hour
        QCOMPARE(runTask(signIn.accessToken()), token);
        QCOMPARE(requestsTo(network_, "v1/token"), 0);
        clock_.advance(std::chrono::minutes(2));
        QVERIFY(!runTask(signIn.accessToken()).isEmpty());
        QCOMPARE(requestsTo(network_, "v1/token"), 1);
        signIn.tokenRefused(runTask(signIn.accessToken()));
        runTask(signIn.accessToken());
        QCOMPARE(requestsTo(network_, "v1/token"), 2);
        QCOMPARE(requestsTo(network_, "accounts:signUp"), 1);
    }

    // Logout forgets the account here and on disk; the next request makes a new one.
    void signOutForgetsTheAccount() {
        REQUIRE_EMULATORS();
        AnonymousSignIn signIn(config(), clock_, &network_);
        const QString before = runTask(signIn.accountId());
        signIn.signOut();
        QVERIFY(!QFile::exists(config().accountFile));
        QVERIFY(!signIn.hasAccount());
        const QString after = runTask(signIn.accountId());
        QVERIFY(after != before);
    }

    // An account the service no longer knows (deleted in the console, say) is dropped for a new
    // one at once; no network is only a failure of this attempt.
    void refusedAccountAndNoNetwork() {
        REQUIRE_EMULATORS();
        {
            QFile file(config().accountFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"localId":"gone","refreshToken":"no-such-token"})");
        }
        AnonymousSignIn signIn(config(), clock_, &network_);
        // Asked first, as the code's registration does: the id of the account that signs the
        // next request, not the refused one.
        const QString account = runTask(signIn.accountId());
        QVERIFY(account != QStringLiteral("gone"));
        QCOMPARE(readJson(config().accountFile).value("localId").toString(), account);

        SignInConfig offline = config();
        offline.emulatorHost = QStringLiteral("127.0.0.1:1");
        offline.accountFile = folder_.filePath(QStringLiteral("offline.json"));
        AnonymousSignIn unreachable(offline, clock_, &network_);
        QCOMPARE(statusOf(unreachable.accessToken()), QStringLiteral("UNAVAILABLE"));
        QVERIFY(!QFile::exists(offline.accountFile));
    }

    // Ended while a sign-up or a renewal is out: the caller that started it and one that
    // waits for it resume at once with CANCELLED, and the answer arriving afterwards (on a
    // network that outlives the object, or on its own that goes with it) touches nothing.
    void endedWhileSigningIn_data() {
        QTest::addColumn<bool>("renewing");
        QTest::addColumn<bool>("ownNetwork");
        QTest::newRow("sign-up, shared network") << false << false;
        QTest::newRow("sign-up, own network") << false << true;
        QTest::newRow("renewal, shared network") << true << false;
        QTest::newRow("renewal, own network") << true << true;
    }
    void endedWhileSigningIn() {
        REQUIRE_EMULATORS();
        QFETCH(bool, renewing);
        QFETCH(bool, ownNetwork);
        if (renewing) {
            AnonymousSignIn earlier(config(), clock_, &network_);
            QVERIFY(!runTask(earlier.accessToken()).isEmpty());
        }
        network_.sent.clear();
        auto signIn =
            std::make_unique<AnonymousSignIn>(config(), clock_, ownNetwork ? nullptr : &network_);
        QCOMPARE(signIn->hasAccount(), renewing);
        QCoro::Task<QString> starting = signIn->accessToken();
        QCoro::Task<QString> waiting = signIn->accountId();
        QVERIFY(signIn->isSigningIn());
        if (!ownNetwork) {
            QCOMPARE(requestsTo(network_, renewing ? "v1/token" : "accounts:signUp"), 1);
        }
        signIn.reset();
        QVERIFY(starting.isReady());
        QVERIFY(waiting.isReady());
        QCOMPARE(statusOf(std::move(starting)), QStringLiteral("CANCELLED"));
        QCOMPARE(statusOf(std::move(waiting)), QStringLiteral("CANCELLED"));
        // Long enough for the emulator's answer to come and be dropped.
        QTest::qWait(300);
    }
};

QTEST_GUILESS_MAIN(TestAnonymousSignIn)
#include "test_anonymous_sign_in.moc"
