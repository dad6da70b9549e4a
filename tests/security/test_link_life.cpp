#include <QDir>
#include <QFile>
#include <QTest>

#include <QLabel>
#include "auth/link_binding.h"
#include "auth/linking_session.h"
#include "auth/mobile_syncer.h"
#include "controllers/user_controller.h"

#include "components/ovelbtn.h"
#include "components/qr_code_view.h"
#include "helpers/device_connection_helper.h"
#include "helpers/methods.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"
#include "signed_in_till.h"
#include "storage/local_database.h"
#include "sync/live_updates.h"
#include "sync/sale_queue_status.h"
#include "sync/unlink_flow.h"
#include "views/dashboard/anchor.h"

using namespace link_life;

namespace {

// What happens to a linked till's link or account while it is closed.
enum class WhileClosed {
    ReLinkedSameUser,   // the phone deletes the link and links the code again
    ReLinkedOtherUser,  // the same, as the store's cashier
    LinkDeleted,        // the phone deletes the link
    AccountForgotten,   // the sign-in service no longer knows the till's account
    AccountFileDamaged,
};

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

bool onShell(SignedInTill& till) {
    return qobject_cast<Anchor*>(till.navigator().currentRoot()) != nullptr;
}

}  // namespace

// A till's link for its whole life, with the shipped rules and a signed-in till: whatever
// happens to its link or account, it either sells with its sales reaching the cloud, or shows
// the linking screen with its queue intact, and never sticks.
class TestLinkLife : public QObject {
    Q_OBJECT

    // Started, linked by the phone as `user` and on the shell; `code` is the code it showed.
    static void linkAs(SignedInTill& till, const QString& user, QString* shown = nullptr) {
        QTRY_VERIFY_WITH_TIMEOUT(till.syncer() && till.syncer()->session().code(), 15000);
        till.syncer()->download().setShellDelay(std::chrono::milliseconds(100));
        const QString code = *till.syncer()->session().code();
        if (shown)
            *shown = code;
        QVERIFY(companion(till.project,
                          {QStringLiteral("link"), code, QStringLiteral("--user"), user}));
        QTRY_VERIFY_WITH_TIMEOUT(onShell(till), 20000);
    }

  private Q_SLOTS:
    void aStartAfterTheLinkChangedWhileClosed_data() {
        QTest::addColumn<WhileClosed>("event");
        QTest::addColumn<bool>("sells");
        QTest::addColumn<QString>("userAfter");
        // The sale made at the start, in the owner's name, is refused until the till has a
        // link again: sent once the owner's link stands, kept (refused, with its reason) under
        // the cashier's, whose grant does not cover the owner's sales.
        QTest::addColumn<int>("refusedAfter");
        QTest::newRow("re-linked, same user")
            << WhileClosed::ReLinkedSameUser << true << QStringLiteral("demo-owner") << 0;
        QTest::newRow("re-linked, another user")
            << WhileClosed::ReLinkedOtherUser << true << QStringLiteral("demo-cashier") << 1;
        QTest::newRow("link deleted") << WhileClosed::LinkDeleted << false << QString() << 1;
        QTest::newRow("account forgotten")
            << WhileClosed::AccountForgotten << false << QString() << 1;
        QTest::newRow("account.json damaged")
            << WhileClosed::AccountFileDamaged << false << QString() << 1;
    }
    void aStartAfterTheLinkChangedWhileClosed() {
        QFETCH(WhileClosed, event);
        QFETCH(bool, sells);
        QFETCH(QString, userAfter);
        QFETCH(int, refusedAfter);
        REQUIRE_EMULATORS();
        SignedInTill till(QStringLiteral("life"), security::authEmulatorHost());
        QVERIFY(security::loadRules(till.project, security::shippedRules()));
        QVERIFY(companion(till.project, {QStringLiteral("seed-demo")}));
        till.start();
        QString code;
        linkAs(till, QStringLiteral("owner"), &code);
        const QString firstLink = Registry::get<LocalDatabase>().accountLinkId();
        QVERIFY(!firstLink.isEmpty());
        Registry::get<LocalPreferences>().flushed().waitForFinished();
        till.startup.reset();

        const QString accountFile = QDir(till.config.path()).filePath("account.json");
        switch (event) {
            case WhileClosed::ReLinkedSameUser:
            case WhileClosed::ReLinkedOtherUser:
                QVERIFY(companion(till.project, {QStringLiteral("unlink"), code}));
                QVERIFY(companion(
                    till.project,
                    {QStringLiteral("link"), code, QStringLiteral("--user"),
                     event == WhileClosed::ReLinkedSameUser ? QStringLiteral("owner")
                                                            : QStringLiteral("cashier")}));
                break;
            case WhileClosed::LinkDeleted:
                QVERIFY(companion(till.project, {QStringLiteral("unlink"), code}));
                break;
            case WhileClosed::AccountForgotten:
                writeFile(accountFile, R"({"localId":"gone","refreshToken":"not-a-token"})");
                break;
            case WhileClosed::AccountFileDamaged:
                writeFile(accountFile, "{\"localId\": \"trunc");
                break;
        }

        // It opens on its stored account and sells at once; the sale waits for the cloud.
        till.start();
        QVERIFY(onShell(till));
        QVERIFY(sellOne());
        SaleQueueStatus& queue = Registry::get<SaleQueueStatus>();
        QCOMPARE(queue.unsentCount(), 1);

        if (sells) {
            // The code's new link is downloaded, grant first: the till sells on it.
            QTRY_VERIFY_WITH_TIMEOUT(Registry::get<LocalDatabase>().accountLinkId() != firstLink,
                                     30000);
            QVERIFY(onShell(till));
            QTRY_COMPARE_WITH_TIMEOUT(Registry::get<UserController>().user.value()->user, userAfter,
                                      10000);
            QTRY_COMPARE_WITH_TIMEOUT(queue.refusedCount(), refusedAfter, 30000);
            QTRY_COMPARE_WITH_TIMEOUT(queue.unsentCount(), refusedAfter, 30000);
            if (refusedAfter > 0)  // counted on screen with its reason
                QVERIFY(!queue.refusals().front().reason.isEmpty());
            QVERIFY(sellOne());  // in the new user's name: it goes
            QTRY_COMPARE_WITH_TIMEOUT(queue.unsentCount(), refusedAfter, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(Registry::get<LiveUpdates>().isRunning(), 15000);
            if (refusedAfter == 0)
                return;
            // A logout with the sale still unsent asks first: "Cancel" changes nothing, a new
            // logout asks again, "Confirm" goes and keeps the sale.
            Methods methods;
            runTask(methods.logout());
            QCOMPARE(till.navigator().openCount(), 1);
            till.navigator().topContent()->findChild<Ovelbtn*>("cancel")->click();
            QCOMPARE(till.navigator().openCount(), 0);
            QVERIFY(onShell(till));
            QCOMPARE(Registry::get<UnlinkFlow>().stage(), UnlinkFlow::Stage::Idle);
            runTask(methods.logout());
            QCOMPARE(till.navigator().openCount(), 1);
            QCOMPARE(till.navigator().topContent()->findChild<QLabel*>()->text(),
                     logoutWithUnsentText(1));
            QVERIFY(onShell(till));
            till.navigator().topContent()->findChild<Ovelbtn*>("confirm")->click();
            QTRY_VERIFY_WITH_TIMEOUT(till.syncer() && till.syncer()->session().code(), 30000);
            QCOMPARE(queue.unsentCount(), 1);
            QVERIFY(runTask(till.phone->query(LinkingSession::kLinkedDevices, linkFilter(code)))
                        .empty());
            return;
        }
        // Nothing will let it in again by itself: the linking screen, the sale kept and named.
        QTRY_VERIFY_WITH_TIMEOUT(till.syncer() && till.syncer()->session().code(), 30000);
        const QString nextCode = *till.syncer()->session().code();
        QVERIFY(nextCode != code);
        QCOMPARE(queue.unsentCount(), 1);
        QCOMPARE(queue.refusedCount(), refusedAfter);
        QVERIFY(!till.syncer()->unsentNotice().isEmpty());
        // Linked again to the same store: the kept sale goes.
        linkAs(till, QStringLiteral("owner"));
        QTRY_COMPARE_WITH_TIMEOUT(queue.unsentCount(), 0, 30000);
    }

    // The phone wrote two links for one code (it scanned twice). However the till's link
    // ends, none of them stays standing and the code is released: a stranger who saw the QR
    // code can register it no more and gets nothing through a link.
    void twoLinksForOneCode_data() {
        QTest::addColumn<bool>("logout");
        QTest::newRow("logout") << true;
        QTest::newRow("the phone deletes the followed link") << false;
    }
    void twoLinksForOneCode() {
        QFETCH(bool, logout);
        REQUIRE_EMULATORS();
        SignedInTill till(QStringLiteral("twice"), security::authEmulatorHost());
        QVERIFY(security::loadRules(till.project, security::shippedRules()));
        QVERIFY(companion(till.project, {QStringLiteral("seed-demo")}));
        till.start();
        QTRY_VERIFY_WITH_TIMEOUT(till.syncer() && till.syncer()->session().code(), 15000);
        const QString code = *till.syncer()->session().code();
        const QString account = till.accountId();
        till.syncer()->download().setShellDelay(std::chrono::milliseconds(100));
        QVERIFY(companion(till.project, {QStringLiteral("link"), code}));
        QVERIFY(companion(till.project, {QStringLiteral("link"), code}));
        QTRY_VERIFY_WITH_TIMEOUT(onShell(till), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(Registry::get<LiveUpdates>().isRunning(), 15000);
        const QString followed = Registry::get<LocalDatabase>().accountLinkId();

        if (logout) {
            Methods methods;
            runTask(methods.logout());
        } else {
            runTask(till.phone->deleteDocument(LinkingSession::kLinkedDevices, followed));
        }
        QTRY_VERIFY_WITH_TIMEOUT(till.syncer() && till.syncer()->session().code(), 30000);
        QVERIFY(*till.syncer()->session().code() != code);
        QTRY_VERIFY_WITH_TIMEOUT(
            runTask(till.phone->query(LinkingSession::kLinkedDevices, linkFilter(code))).empty(),
            10000);
        QCOMPARE(till.registeredTo(code), account);
        QVERIFY(till.released(code));

        // The stranger: a signed-in account of its own, trying to take the code.
        SignInConfig config;
        config.emulatorHost = security::authEmulatorHost();
        config.accountFile = QDir(till.config.path()).filePath("stranger.json");
        SystemClock clock;
        auto stranger = std::make_shared<AnonymousSignIn>(config, clock);
        FirestoreClient strangersClient(emulator::config(till.project));
        strangersClient.setAccessTokens(stranger);
        LinkBinding strangers(strangersClient, stranger.get());
        QVERIFY(!runTask(strangers.registerCode(code)));
        QCOMPARE(till.registeredTo(code), account);
    }

    // A till that cannot sign in (no API key) against a project with the rules: no code is
    // shown, and the screen says what is missing.
    void noSignInNoCode() {
        REQUIRE_EMULATORS();
        SignedInTill till(QStringLiteral("nokey"), security::authEmulatorHost());
        ScopedEnv noAuth("FIREBASE_AUTH_EMULATOR_HOST", QByteArray());
        QVERIFY(security::loadRules(till.project, security::shippedRules()));
        till.start();
        QVERIFY(till.syncer());
        QTRY_VERIFY_WITH_TIMEOUT(till.syncer()->isShowingFailure(), 10000);
        QVERIFY(!till.syncer()->session().code());
        QCOMPARE(till.syncer()->failureText(), LinkingSession::kNoSignIn);
        QVERIFY(!till.syncer()->qrCode()->isVisibleTo(till.syncer()));
    }

    // No network at the first start: the screen says so, shows no code and gets one by itself
    // once the network is back.
    void noConnectionIsSaidAndTriedAgain() {
        REQUIRE_EMULATORS();
        security::TcpRelay network(security::authEmulatorHost());
        SignedInTill till(QStringLiteral("offline-notice"), network.host());
        QVERIFY(security::loadRules(till.project, security::shippedRules()));
        till.start();
        QTRY_COMPARE_WITH_TIMEOUT(till.syncer()->codeNotice(), LinkingSession::kNoConnection,
                                  10000);
        QVERIFY(!till.syncer()->session().code());
        QVERIFY(network.open());
        QTRY_VERIFY_WITH_TIMEOUT(till.syncer()->session().code(),
                                 3 * LinkingSession::kRegisterRetryMs);
        QCOMPARE(till.syncer()->codeNotice(), QString());
    }
};

QTEST_MAIN(TestLinkLife)
#include "test_link_life.moc"
