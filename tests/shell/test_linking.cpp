/*
 * Starts whole tills against the Firestore emulator and follows them through linking: the code
 * shown as QR, the phone's link found, the download, the opened shell, live changes and logout. A
 * Till holds a database project and the running app; after start() the tests reach the app's
 * objects through the Registry and the navigator, and play the phone by writing link documents.
 * The configuration folder and the project variable must be in place before start(), so each test
 * creates ScopedConfigDir first and then the Till. Most results arrive through the event loop,
 * which is why the tests wait with the QTRY macros.
 */
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "app/main_window.h"
#include "app/my_app.h"
#include "app/startup.h"
#include "auth/linking_session.h"
#include "auth/mobile_syncer.h"
#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"
#include "components/network_image.h"
#include "components/ovelbtn.h"
#include "components/qr_code_view.h"
#include "composition/till_composition.h"
#include "controllers/functionality_controller.h"
#include "controllers/loader_status_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "emulator_seed.h"
#include "fake_tray_icon.h"
#include "helpers/device_connection_helper.h"
#include "helpers/methods.h"
#include "navigation/widget_navigator.h"
#include "preferences/local_preferences.h"
#include "qr_decode.h"
#include "run_task.h"
#include "test_environment.h"
#include "views/dashboard/anchor.h"

using emulator::str;

namespace {
const QString kLinks = QStringLiteral("linked_devices");

// Reads the code from the widget as drawn, so a wrong or hidden picture is noticed and not only a
// wrong text. If the decoder is missing, the returned marker equals no device code, and the failed
// comparison names the reason.
QString decodeQr(QWidget& view) {
    bool available = false;
    const QString text = decodeQrCode(view.grab().toImage(), &available);
    return available ? text : QStringLiteral("<zbarimg missing>");
}

// Loads rules into the emulator that let `project` be read but not written.
bool refuseWrites(const QString& project) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1/emulator/v1/projects/%2:securityRules")
                                     .arg(emulator::host(), project)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The literals are raw, so \n is sent as a backslash and an n, which JSON turns into the line
    // break after rules_version. Reading stays open so that logout can still find the link and the
    // test can count it afterwards.
    const QByteArray rules =
        R"({"rules":{"files":[{"content":"rules_version = '2';\nservice cloud.firestore {)"
        R"( match /databases/{db}/documents { match /{d=**} {)"
        R"( allow read: if true; allow write: if false; } } }"}]}})";
    QNetworkReply* reply = network.put(request, rules);
    // The spy is connected before the event loop runs again, so the finished signal cannot be
    // missed.
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(10000);
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (!ok)
        qWarning() << "Could not load the rules:" << reply->readAll();
    reply->deleteLater();
    return ok;
}

// A till started against its own emulator project, with a store the phone can link it to.
struct Till {
    // Must stay above projectEnv: members are initialised in the order of their declaration, and
    // projectEnv is built from this name.
    QString project;
    ScopedEnv projectEnv;
    std::shared_ptr<FakeTrayIcon> tray;
    // Declared last and so destroyed first: the app shuts down while its tray and the project
    // variable are still there.
    std::unique_ptr<Startup> startup;

    explicit Till(const QString& purpose)
        : project(emulator::freshProjectId(purpose)),
          projectEnv("TALLIMO_FIRESTORE_PROJECT", project.toUtf8()) {}
    // Runs before the members are destroyed, so cloud() can still look up the client of the
    // running app. If start() was not called, startup is null and nothing is looked up. qWaitFor
    // keeps the event loop turning, so outstanding answers can arrive; after five seconds it gives
    // up with a warning and does not fail the test.
    ~Till() {
        // A download the test no longer watches may still wait for the database.
        if (startup && !QTest::qWaitFor([this] { return cloud().pendingRequests() == 0; }, 5000)) {
            qWarning("a request of the finished test is still unanswered");
        }
    }

    void start() {
        tray = std::make_shared<FakeTrayIcon>();
        // To start again, reset startup first, as the restart test does. Otherwise the new app
        // would be built while the old one still exists, because the assignment destroys the old
        // one last.
        startup = std::make_unique<Startup>(QStringList{QStringLiteral("tallimo-pos")},
                                            Startup::Platform{tray, nullptr});
        QTRY_VERIFY_WITH_TIMEOUT(startup->window().isVisible(), 5000);
        // The linking screen shows its code once the database was seen to let the till in.
        if (MobileSyncer* linking = syncer())
            QTRY_VERIFY_WITH_TIMEOUT(
                linking->session().code() || !linking->session().failure().isEmpty(), 5000);
    }
    WidgetNavigator& navigator() {
        return qobject_cast<MyApp*>(startup->window().root())->navigator();
    }
    // Finds the linking screen whether it is the root itself, as after a logout, or sits inside
    // another root. Gives null while the shell is shown. Ask again after the root has changed, as
    // an earlier pointer may belong to a screen that is gone.
    MobileSyncer* syncer() {
        QWidget* root = navigator().currentRoot();
        if (auto* alone = qobject_cast<MobileSyncer*>(root))
            return alone;
        return root ? root->findChild<MobileSyncer*>() : nullptr;
    }
    // Looked up at each call, so once a test puts another client into the Registry, the helpers
    // below use that one too.
    FirestoreClient& cloud() { return Registry::get<FirestoreClient>(); }
    // An empty text means that no id is stored. Tests that expect a new code therefore also check
    // that it is not empty, since an empty text differs from the old code as well.
    QString deviceId() {
        return Registry::get<LocalPreferences>().readText("device_id").value_or(QString());
    }
    // The ids s1 and u1 are the ones writeLink puts into a link, so a till that finds such a link
    // can download both documents.
    void seedStore() {
        emulator::seed(cloud(), "store", "s1",
                       {{"name", str("Corner Shop")},
                        {"email", str("o@shop.example")},
                        {"description", str("")},
                        {"phone", str("")},
                        {"address", str("")},
                        {"district", str("")},
                        {"province", str("")},
                        {"area", str("")},
                        {"logo", str("")},
                        {"printer_mac", str("")},
                        {"location", str("1,2")},
                        {"datetime", str("")},
                        {"street", str("")},
                        {"cover", str("")},
                        {"hasDelivery", emulator::boolean(false)},
                        {"isOnline", emulator::boolean(true)}});
        emulator::seed(cloud(), "users", "u1",
                       {{"email", str("o@shop.example")},
                        {"displayName", str("Mutinta")},
                        {"photo", str("")},
                        {"datetime", str("")},
                        {"isAdmin", emulator::boolean(true)}});
    }
    // Plays the phone's part. The link starts with isConnected false, and it is the till that sets
    // it to true after finding it.
    void writeLink(const QString& id, const QString& linkedId) {
        emulator::seed(cloud(), kLinks, id,
                       {{"linked_id", str(linkedId)},
                        {"userid", str("u1")},
                        {"storeid", str("s1")},
                        {"isConnected", emulator::boolean(false)}});
    }
    std::vector<FirestoreDocument> links(const QString& linkedId) {
        return runTask(cloud().query(kLinks, {{"linked_id", FirestoreValue::string(linkedId)}}));
    }
};
}  // namespace

class TestLinking : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theCodeIsStoredShownAsQrAndKeptAcrossStarts() {
        REQUIRE_EMULATOR();
        ScopedConfigDir config;
        Till till(QStringLiteral("code"));
        till.start();
        const QString code = till.deviceId();
        // A UUID in text form without braces: 32 hexadecimal digits and 4 hyphens.
        QCOMPARE(code.size(), 36);
        QCOMPARE(till.syncer()->session().code().value_or(QString()), code);
        QCOMPARE(decodeQr(*till.syncer()->qrCode()), code);
        QVERIFY(!till.syncer()->session().found());
        QVERIFY(till.syncer()->session().isSearching());
        // The code has to be on disk before the app is stopped, or the second start might not find
        // it and would make a new one.
        Registry::get<LocalPreferences>().flushed().waitForFinished();

        till.startup.reset();
        till.start();
        QCOMPARE(till.deviceId(), code);
        QCOMPARE(decodeQr(*till.syncer()->qrCode()), code);
    }

    // A stored device_id that is no UUID (here 1 MB of text) is replaced, with a warning.
    void aStoredIdThatIsNoUuidIsReplaced() {
        REQUIRE_EMULATOR();
        ScopedConfigDir config;
        {
            // The inner scope ends this object before the till starts, and the wait for flushed()
            // makes sure that the till reads the long text from disk.
            LocalPreferences stored(config.path());
            stored.load();
            stored.write(LocalPreferences::kDeviceId, QString(1 << 20, QLatin1Char('x')));
            stored.flushed().waitForFinished();
        }
        Till till(QStringLiteral("bad-id"));
        // Has to come before start(), which gives the warning. Qt Test also fails the test if the
        // expected message does not appear.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("device_id is not a device identifier"));
        till.start();
        const QString code = till.deviceId();
        QCOMPARE(code.size(), 36);
        QCOMPARE(till.syncer()->session().code().value_or(QString()), code);
        QVERIFY(till.syncer()->session().isSearching());
    }

    // A link naming a store that does not exist: the screen says so, and "Try again" starts
    // a new round that downloads the store once it is there, counting what arrives.
    void aFailedDownloadIsSaidAndTriedAgain() {
        REQUIRE_EMULATOR();
        ScopedConfigDir config;
        Till till(QStringLiteral("failed-download"));
        till.start();
        MobileSyncer* syncer = till.syncer();
        // An hour's delay keeps the shell from replacing the linking screen, so `syncer` stays
        // valid and its texts can be read after the download. It is set before the link is
        // written, so it holds for the first download too.
        syncer->download().setShellDelay(std::chrono::hours(1));
        till.writeLink(QStringLiteral("link-1"), till.deviceId());
        QTRY_VERIFY_WITH_TIMEOUT(syncer->isShowingFailure(), 5000);
        QVERIFY2(syncer->failureText().contains("does not exist"),
                 qPrintable(syncer->failureText()));
        QVERIFY(syncer->tryAgainButton()->isVisible());

        till.seedStore();
        // Two products of store s1 and no orders, which gives the counts 2 and 0 in the progress
        // text below.
        for (const char* id : {"p1", "p2"}) {
            FirestoreFields product{{"store_id", str("s1")},
                                    {"name", str(id)},
                                    {"description", str("")},
                                    {"category", str("Home")},
                                    {"images", FirestoreValue::array({})},
                                    {"stock_quantity", str("4")},
                                    {"price", str("2.5")},
                                    {"quantity", str("4")},
                                    {"tax", str("0")},
                                    {"barcode", str(id)},
                                    {"cost", str("2")}};
            emulator::seed(till.cloud(), "product", id, product);
        }
        QTest::mouseClick(syncer->tryAgainButton(), Qt::LeftButton);
        // Checked without waiting: the click itself has to clear the old failure, before any
        // answer of the new round arrives.
        QVERIFY(!syncer->isShowingFailure());
        QTRY_VERIFY_WITH_TIMEOUT(syncer->session().found(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(syncer->progressText(),
                                  QStringLiteral("Products received: 2   Orders received: 0"),
                                  5000);
        QTRY_VERIFY(!syncer->isShowingFailure());
        QTRY_COMPARE(Registry::get<ProductsController>().products.value().size(), 2);
    }

    // A missing or malformed project is named on screen; nothing is searched for.
    void anUnusableProjectIsNamedAndNothingIsSent_data() {
        QTest::addColumn<QByteArray>("project");
        QTest::newRow("unset") << QByteArray();
        QTest::newRow("malformed") << QByteArray("bad/../x y");
    }
    void anUnusableProjectIsNamedAndNothingIsSent() {
        QFETCH(QByteArray, project);
        ScopedConfigDir config;
        Till till(QStringLiteral("project"));
        // Comes after the Till, whose constructor sets the same variable to a usable project, and
        // before start(), so that the app meets this value.
        ScopedEnv unusable("TALLIMO_FIRESTORE_PROJECT", project);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("firestore/project"));
        till.start();
        MobileSyncer* syncer = till.syncer();
        QVERIFY(syncer->isShowingFailure());
        QVERIFY2(syncer->failureText().contains("firestore/project"),
                 qPrintable(syncer->failureText()));
        QVERIFY(!syncer->tryAgainButton()->isVisible());
        QVERIFY(!syncer->qrCode()->isVisible());
        QVERIFY(!syncer->session().isSearching());
        // The client refuses any request for it before it leaves the computer.
        bool refused = false;
        try {
            runTask(till.cloud().get("store", "s1"));
        } catch (const CloudError& error) {
            // An HTTP code of 0 tells the client's own refusal from an answer of the server, which
            // would carry an HTTP status.
            refused = error.status() == QStringLiteral("INVALID_ARGUMENT") && error.httpCode() == 0;
        }
        QVERIFY(refused);
    }

    void thePhonesLinkIsFoundMarkedAndTheShellOpens() {
        REQUIRE_EMULATOR();
        ScopedConfigDir config;
        Till till(QStringLiteral("link"));
        till.start();
        till.seedStore();
        MobileSyncer* syncer = till.syncer();
        // Short enough to wait for the shell, yet it leaves the linking screen up for a moment, so
        // that session and photo can be checked through `syncer` before the screen is replaced.
        syncer->download().setShellDelay(std::chrono::milliseconds(300));
        QVERIFY(syncer->isShowingLoaderAnimation());  // "loading..." before any download
        // Created before the link is written, so the count at the end covers every update from
        // this link; exactly one means a single download.
        QSignalSpy stores(&Registry::get<StoreController>(), &StoreController::updated);

        till.writeLink(QStringLiteral("link-1"), till.deviceId());
        QTRY_VERIFY_WITH_TIMEOUT(syncer->session().found(), 2500);
        QVERIFY(!syncer->session().isSearching());
        QTRY_COMPARE(Registry::get<StoreController>().store.value()->name,
                     QStringLiteral("Corner Shop"));
        // Read without waiting, so the user must already be set by the time the store's name is
        // seen.
        QCOMPARE(Registry::get<UserController>().user.value()->displayName,
                 QStringLiteral("Mutinta"));
        // No photo: the green check-circle stands in.
        QCOMPARE(syncer->photo()->state(), NetworkImage::State::Failed);
        // The query is sent again at each try until the till has marked the link. front() needs a
        // result, which the link written above provides.
        QTRY_VERIFY(till.links(till.deviceId()).front().field("isConnected")->toBool());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<Anchor*>(till.navigator().currentRoot()), 5000);
        QCOMPARE(qobject_cast<Anchor*>(till.navigator().currentRoot())->shownPage(),
                 QStringLiteral("dashboard"));
        QCOMPARE(stores.count(), 1);
    }

    void aLateSecondFindStartsNoSecondDownloadButRegenerateDoes() {
        REQUIRE_EMULATOR();
        ScopedConfigDir config;
        Till till(QStringLiteral("late"));
        till.start();
        till.seedStore();
        // The reference stays usable for the whole test because the hour's delay below keeps the
        // linking screen, which owns the session, in place.
        LinkingSession& session = till.syncer()->session();
        till.syncer()->download().setShellDelay(std::chrono::hours(1));
        till.writeLink(QStringLiteral("link-1"), till.deviceId());
        QSignalSpy stores(&Registry::get<StoreController>(), &StoreController::updated);
        // Two searches under way at once, as when the database is slower than a tick.
        session.findConnection(*session.code());
        session.findConnection(*session.code());
        QTRY_VERIFY(session.found());
        QTRY_COMPARE(Registry::get<LoaderStatusController>().message.value(),
                     QStringLiteral("Almost done!..."));
        // Both searches have ended: one download came of them.
        QTRY_COMPARE(till.cloud().pendingRequests(), 0);
        // Meaningful only after the wait for no pending requests: before that, a second download
        // could still be on its way and the count of one would prove nothing.
        QCOMPARE(stores.count(), 1);

        // The round button searches again with the same code and downloads again.
        const QString code = *session.code();
        // The spy is kept, so the second download raises the count from 1 to 2, while the code
        // must stay the same.
        till.syncer()->regenerateButton()->click();
        QCOMPARE(*session.code(), code);
        QTRY_COMPARE_WITH_TIMEOUT(stores.count(), 2, 3000);
    }

    // Once linked, the till follows the store live; the phone deleting the link sends it back
    // to the linking screen with a new code.
    void aLinkedTillFollowsChangesUntilThePhoneDeletesTheLink() {
        REQUIRE_EMULATOR();
        ScopedConfigDir config;
        Till till(QStringLiteral("live"));
        till.start();
        till.seedStore();
        till.syncer()->download().setShellDelay(std::chrono::milliseconds(100));
        const QString code = till.deviceId();
        till.writeLink(QStringLiteral("link-1"), code);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<Anchor*>(till.navigator().currentRoot()), 8000);

        // Changes the name in the database alone. The till's StoreController can show it only by
        // following the document, as nothing here asks for a new download.
        runTask(till.cloud().update("store", "s1", {{"name", str("Corner Shop II")}}));
        QTRY_COMPARE_WITH_TIMEOUT(Registry::get<StoreController>().store.value()->name,
                                  QStringLiteral("Corner Shop II"), 10000);

        emulator::removeWatched(till.cloud(), kLinks, QStringLiteral("link-1"));
        // Both conditions are needed: syncer() is null as long as the shell is shown, and a new id
        // shows that the old code was given up.
        QTRY_VERIFY_WITH_TIMEOUT(till.syncer() != nullptr && till.deviceId() != code, 10000);
        QVERIFY(!till.deviceId().isEmpty());
        // The screen is looked up again, since the one from before the shell no longer stands.
        QTRY_VERIFY_WITH_TIMEOUT(till.syncer()->session().code(), 5000);
        QCOMPARE(decodeQr(*till.syncer()->qrCode()), till.deviceId());
    }

    void logoutWithoutAMatchingLinkRenewsTheCode() {
        REQUIRE_EMULATOR();
        ScopedConfigDir config;
        Till till(QStringLiteral("nomatch"));
        till.start();
        // A link with another code gives the logout nothing to delete, and its survival below
        // shows that links of other tills are left alone.
        till.writeLink(QStringLiteral("other"), QStringLiteral("someone-else"));
        const QString before = till.deviceId();
        Methods methods;
        runTask(methods.logout());
        QCOMPARE(till.links(QStringLiteral("someone-else")).size(), size_t(1));
        auto* linking = qobject_cast<MobileSyncer*>(till.navigator().currentRoot());
        QVERIFY(linking);  // alone, without the title bar
        const QString after = till.deviceId();
        QVERIFY(!after.isEmpty());
        QVERIFY(after != before);
        // The new code shows once the database has answered the new screen's first search.
        QTRY_COMPARE_WITH_TIMEOUT(decodeQr(*linking->qrCode()), after, 10000);

        // The tray still answers on the lone linking screen.
        Q_EMIT till.tray->entryClicked(QStringLiteral("statistics_window"));
        QCOMPARE(Registry::get<FunctionalityController>().currentPage.value(),
                 QStringLiteral("stats"));
        QList<int> codes;
        const auto previous = MyApp::exitProcess;
        // Records the exit code in place of ending the process. The function refers to the local
        // list, so the previous one must be put back before the test returns. The code is checked
        // right after the signal, so the exit has to happen during the emit.
        MyApp::exitProcess = [&codes](int code) { codes.append(code); };
        Q_EMIT till.tray->entryClicked(QStringLiteral("exit_app"));
        MyApp::exitProcess = previous;
        QCOMPARE(codes, QList<int>{0});
    }

    // The phone scanned twice: a link left standing would open the store to whoever
    // registers the code next, so every one goes.
    void logoutDeletesEveryLinkOfTheCode() {
        REQUIRE_EMULATOR();
        ScopedConfigDir config;
        Till till(QStringLiteral("twomatch"));
        till.start();
        // Kept before the logout, because deviceId() gives the new code afterwards and the links
        // have to be looked for under the old one.
        const QString code = till.deviceId();
        // Not yet found: the searches would open the shell otherwise.
        till.syncer()->download().setShellDelay(std::chrono::hours(1));
        till.writeLink(QStringLiteral("a-first"), code);
        till.writeLink(QStringLiteral("b-second"), code);
        Methods methods;
        runTask(methods.logout());
        // One link remaining would already fail here, so the logout must not stop after its first
        // match.
        QVERIFY(till.links(code).empty());
        QVERIFY(till.deviceId() != code);
    }

    // Two places to fail: with the database unreachable the logout cannot even look for the link;
    // with the deletion refused it finds the link but cannot remove it. In both cases code, shell
    // and open dialog must stay.
    void aFailedQueryOrDeletionLeavesTheTillAsItWas_data() {
        QTest::addColumn<bool>("deletionRefused");
        QTest::newRow("database unreachable") << false;
        QTest::newRow("deletion refused") << true;
    }
    void aFailedQueryOrDeletionLeavesTheTillAsItWas() {
        QFETCH(bool, deletionRefused);
        REQUIRE_EMULATOR();
        ScopedConfigDir config;
        Till till(QStringLiteral("fail"));
        till.start();
        const QString code = till.deviceId();
        // The shell replaces the linking screen, whose search would find the link below.
        till.navigator().replaceRoot(Navigator::kShellRoot);
        auto* shell = qobject_cast<Anchor*>(till.navigator().currentRoot());
        QVERIFY(shell);
        // Written while the database still accepts writes from this client; after either failure
        // below is set up it could not be stored.
        till.writeLink(QStringLiteral("link-1"), code);
        // The open dialog is a witness: openCount() is still 1 at the end only if the failed
        // logout did not close it or open another.
        till.navigator().show(MessageDialogRequest{{}, QStringLiteral("Are you sure?")});
        if (deletionRefused) {
            // The link is found, but the database's rules refuse to delete it.
            QVERIFY(refuseWrites(till.project));
        } else {
            // A copy of the till's settings in which only the host differs. The new client goes
            // into the Registry before registerUnlinkFlow is called, so that the flow is built
            // with it.
            FirestoreConfig unreachable = till.cloud().config();
            unreachable.emulatorHost = QStringLiteral("127.0.0.1:9");
            Registry::current().put(std::make_shared<FirestoreClient>(unreachable));
            registerUnlinkFlow(Registry::current(), {});  // the logout's client is this one
        }
        Methods methods;
        // An exception leaving runTask would fail the test, so the logout has to deal with the
        // database error itself.
        runTask(methods.logout());
        QCOMPARE(till.deviceId(), code);
        QCOMPARE(till.navigator().currentRoot(), shell);
        QCOMPARE(till.navigator().openCount(), 1);
        if (deletionRefused)
            QCOMPARE(till.links(code).size(), size_t(1));
    }
};

// Creates a full QApplication, which the windows and widgets of the till need, and runs the slots
// in the order of their declaration.
QTEST_MAIN(TestLinking)
#include "test_linking.moc"
