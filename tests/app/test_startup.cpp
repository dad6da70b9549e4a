/*
 * Drives the start of the till with a fake tray icon and checks what is ready at once and what
 * comes later. A Startup builds its window and registry in the constructor; the window appears,
 * the modules load and the tray is filled after the event loop runs, which happens inside the QTRY
 * macros. Plain checks before the first QTRY therefore describe the state before the first frame.
 * Other tests use the module loaders directly, naming a module that does not exist to see the
 * fallback and its log line.
 */
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "app/main_window.h"
#include "app/module_setup.h"
#include "app/my_app.h"
#include "app/startup.h"
#include "cloud/firestore_config.h"
#include "cloud/listen_client.h"
#include "components/queue_indicator.h"
#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "fake_tray_icon.h"
#include "helpers/module_sales_charts.h"
#include "platform/asset_paths.h"
#include "platform/module_print_dialog.h"
#include "platform/modules.h"
#include "platform/sale_sounds.h"
#include "platform/session_bus.h"
#include "platform/sound_module.h"
#include "preferences/local_preferences.h"
#include "printing/bluetooth_module.h"
#include "printing/module_ble_radio.h"
#include "recording_navigator.h"
#include "run_task.h"
#include "sync/live_status.h"
#include "sync/sale_queue_status.h"
#include "test_environment.h"
#include "views/tools/smart_ovelin.h"

namespace {
// Notes the files it is asked to play instead of playing them, and counts the players made. The
// players write into this object's list by reference, so it has to be there whenever one of them
// plays.
class RecordingSoundModule final : public SoundModule {
  public:
    std::unique_ptr<SoundFilePlayer> createPlayer() override {
        ++created;
        return std::make_unique<Player>(played);
    }
    QStringList played;
    int created = 0;

  private:
    class Player final : public SoundFilePlayer {
      public:
        explicit Player(QStringList& played) : played_(played) {}
        void playFile(const QString& path) override { played_.append(path); }

      private:
        QStringList& played_;
    };
};
}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // What the first frame does not need loads after it, from the modules beside the
    // executable: the live updates' transport and the sound player.
    void theModulesLoadAfterTheFirstFrame() {
        ScopedConfigDir config;
        // An expected message has to be announced before it is logged; Qt Test fails the test when
        // it does not come.
        QTest::ignoreMessage(QtInfoMsg, "Modules loaded: live updates, sounds");
        Startup startup({QStringLiteral("tallimo-pos")},
                        {std::make_shared<FakeTrayIcon>(), nullptr});
        auto* listen = startup.registry().find<ListenClient>();
        auto* sounds =
            dynamic_cast<ModuleSoundPlayers*>(startup.registry().find<SoundPlayerFactory>());
        QVERIFY(listen && sounds);
        QVERIFY(!listen->hasTransport());
        QVERIFY(!sounds->hasModule());
        // Runs the event loop until the transport is there. The sound module is then checked
        // without waiting, so it has to be loaded by that time.
        QTRY_VERIFY(listen->hasTransport());
        QVERIFY(sounds->hasModule());
    }

    // A till copied without its live-update module sells on what it last downloaded: the
    // cashier is told on screen and the indicator keeps saying it.
    void aMissingLiveUpdateModuleIsShownOnScreen() {
        FirestoreConfig config;
        config.projectId = QStringLiteral("no-project");
        config.emulatorHost = QStringLiteral("127.0.0.1:9");
        ListenClient listen(config, nullptr);
        LiveStatus live;
        ModuleSoundPlayers sounds;
        RecordingNavigator navigator;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^No live updates: "));
        QTest::ignoreMessage(QtInfoMsg, "Modules loaded: sounds");
        // The first name is a module that does not exist, the second the real sound module: one
        // failure must not keep the next from loading.
        loadModules({&listen, &live, sounds, &navigator},
                    {QStringLiteral("tallimo_nothing"), QStringLiteral("tallimo_sound")});
        QVERIFY(!listen.hasTransport());
        QCOMPARE(liveStatusText(live),
                 QStringLiteral("Live updates off: a part of the program is missing — reinstall"));
        QVERIFY(liveStatusDetails(live).contains(QStringLiteral("tallimo_nothing")));
        QCOMPARE(navigator.notifications.size(), 1);
        QCOMPARE(navigator.notifications.first().title, QStringLiteral("Live updates off"));
        QCOMPARE(navigator.notifications.first().severity, NoticeSeverity::Warning);

        // The indicator is made after the failure, so it has to take the text from the current
        // state and not wait for a change.
        SaleQueueStatus queue;
        QueueIndicator indicator(queue, live, navigator);
        QVERIFY(indicator.text().contains(liveStatusText(live)));
    }

    void aModuleThatCannotBeLoadedSaysWhy() {
        QString error;
        QVERIFY(!loadModule<SoundModule>(QStringLiteral("tallimo_nothing"), error));
        QVERIFY2(error.startsWith(QStringLiteral("tallimo_nothing was not found in ")),
                 qPrintable(error));
        QVERIFY(error.contains(moduleFolders().first()));
        // A real module of another kind: the file is found, but it does not offer the SoundModule
        // interface, so the reason differs from the one above.
        QVERIFY(!loadModule<SoundModule>(QStringLiteral("tallimo_listen"), error));
        QVERIFY2(error.contains(QStringLiteral("is not the module expected")), qPrintable(error));
    }

    // The print module loads when the first job is shown, and the system print dialog opens
    // for the job; without the module the job is not shown, and the log says why.
    void printingLoadsItsModuleWhenFirstUsed() {
        PrintJob job;
        job.name = QStringLiteral("Sales Report");
        bool finished = false;
        // A coroutine lambda keeps its captures in the lambda object and not in the coroutine's
        // frame, so show has to stay alive until both tasks are done.
        const auto show = [&](PrintDialogBridge& bridge) -> QCoro::Task<> {
            co_await bridge.showPrintDialog(job);
            finished = true;
        };

        ModulePrintDialog missing(QStringLiteral("tallimo_nothing"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Cannot print \"Sales Report\": the print "
                                                "module could not be loaded \\(tallimo_nothing "
                                                "was not found in "));
        // No event loop runs between this call and the check, so the missing module has to end the
        // task without a wait.
        const QCoro::Task<> unshown = show(missing);
        QVERIFY(finished);

        finished = false;
        ModulePrintDialog dialog;
        const QCoro::Task<> shown = show(dialog);
        QWidget* opened = nullptr;
        // Looks for the dialog by class name among the top-level windows, as it is created inside
        // the module and no pointer to it is handed out. The assignment inside the condition keeps
        // the widget found for the checks below.
        QTRY_VERIFY((opened = [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->inherits("QPrintDialog") && widget->isVisible())
                    return widget;
            return static_cast<QWidget*>(nullptr);
        }()));
        QCOMPARE(opened->windowTitle(), QStringLiteral("Print Sales Report"));
        // The task is still waiting while the dialog is open; rejecting it, called by name because
        // opened is a plain QWidget, lets it end.
        QVERIFY(!finished);
        QMetaObject::invokeMethod(opened, "reject");
        QTRY_VERIFY(finished);
    }

    // The statistics page's charts come from the charts module, loaded when the first is
    // asked for; without the module each chart is a line saying so, and the log says why.
    void chartsComeFromTheirModule() {
        const MonthlySales sales(CalendarMonth{2024, 3}, CalendarMonth{2024, 3});
        ModuleSalesCharts charts;
        const std::unique_ptr<QWidget> bars(charts.barChart(sales, nullptr));
        const std::unique_ptr<QWidget> line(charts.lineChart(sales, nullptr));
        // Compared by class name, because the chart classes belong to the module and are not known
        // here.
        QCOMPARE(bars->metaObject()->className(), "SalesBarChart");
        QCOMPARE(line->metaObject()->className(), "SalesLineChart");

        ModuleSalesCharts missing(QStringLiteral("tallimo_nothing"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^No charts: the charts module could not be "
                                                "loaded \\(tallimo_nothing was not found in "));
        const std::unique_ptr<QWidget> noBars(missing.barChart(sales, nullptr));
        const std::unique_ptr<QWidget> noLine(missing.lineChart(sales, nullptr));  // no 2nd line
        for (QWidget* chart : {noBars.get(), noLine.get()}) {
            auto* text = qobject_cast<QLabel*>(chart);
            QVERIFY(text);
            QCOMPARE(text->text(), QString::fromLatin1(ModuleSalesCharts::kUnavailableText));
        }
    }

    // The printer link's radio comes from the Bluetooth module, loaded when the link first
    // scans or connects; without the module nothing is seen or opened, and the log says why.
    void thePrinterRadioComesFromTheBluetoothModule() {
        QString error;
        auto* module = loadModule<BluetoothModule>(QStringLiteral("tallimo_bluetooth"), error);
        QVERIFY2(module, qPrintable(error));
        // Making the radio is all that is tested with the real module, so no adapter has to scan
        // or connect.
        QVERIFY(module->createRadio());

        ModuleBleRadio missing(QStringLiteral("tallimo_nothing"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^No Bluetooth: the Bluetooth module could not be "
                                                "loaded \\(tallimo_nothing was not found in "));
        int seen = 0;
        // Without the module the scan has to end without calling back once; it is the first use,
        // so it is also what logs the message expected above.
        runTask(missing.scan(std::chrono::milliseconds(50), [&seen](const PrinterDevice&) {
            ++seen;
            return true;
        }));
        QCOMPARE(seen, 0);
        QVERIFY(!runTask(missing.open(QStringLiteral("00:11:22:33:44:55"))));
        QVERIFY(!missing.isOpen());
        QVERIFY(missing.characteristics().isEmpty());
    }

    // Players made before the module is there (the screens of the first frame) are silent
    // until then, and play through it from then on, one module player each.
    void soundPlayersPlayThroughTheModuleOnceItIsThere() {
        ModuleSoundPlayers sounds;
        std::unique_ptr<SoundPlayer> early = sounds.create();
        // Dropped and not kept for later: the list compared below has no entry for it.
        early->play(kShutterSound);
        RecordingSoundModule module;
        sounds.setModule(&module);
        early->play(kShutterSound);
        early->play(kRecycleSound);
        sounds.create()->play(kRecycleSound);
        QCOMPARE(module.played, (QStringList{assetPath(kShutterSound), assetPath(kRecycleSound),
                                             assetPath(kRecycleSound)}));
        // Three sounds, but two players: the early one plays twice through the same module player
        // and the second call to create() adds its own.
        QCOMPARE(module.created, 2);
    }

    // Where the desktop runs a session bus the till uses it; where it runs none, libdbus is
    // kept from starting one (a fork of the whole process).
    void aDesktopWithoutASessionBusGetsNoneStarted_data() {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("busSocket");
        QTest::addColumn<QByteArray>("expected");
        // An address already set is left as it is, even with no bus in the runtime folder.
        QTest::newRow("an address given")
            << QByteArray("unix:path=/run/bus") << false << QByteArray("unix:path=/run/bus");
        // The variable stays unset here, which qgetenv() returns as empty.
        QTest::newRow("the runtime folder's bus") << QByteArray() << true << QByteArray();
        QTest::newRow("no bus at all") << QByteArray() << false << QByteArray("disabled:");
    }
    void aDesktopWithoutASessionBusGetsNoneStarted() {
        QFETCH(QByteArray, address);
        QFETCH(bool, busSocket);
        QFETCH(QByteArray, expected);
        // The process's own variables are put back whatever the outcome.
        const auto saved = [](const char* name) {
            // nullopt stands for a variable that is not set, which is different from one set to an
            // empty text; restore() removes the first and writes the second.
            return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        };
        const auto restore = [](const char* name, const std::optional<QByteArray>& value) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        };
        const std::optional<QByteArray> savedAddress = saved("DBUS_SESSION_BUS_ADDRESS");
        const std::optional<QByteArray> savedRuntime = saved("XDG_RUNTIME_DIR");
        QTemporaryDir runtime;
        if (busSocket) {
            // An ordinary file called bus is enough, which shows that its presence is checked and
            // no connection is needed. The QVERIFY comes before the first change to the
            // environment, so leaving here needs nothing put back.
            QFile bus(runtime.filePath(QStringLiteral("bus")));
            QVERIFY(bus.open(QIODevice::WriteOnly));
        }
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // An empty address in the table means the variable is removed, not set to an empty text.
        restore("DBUS_SESSION_BUS_ADDRESS",
                address.isEmpty() ? std::nullopt : std::optional(address));

        keepFromStartingASessionBus();
        // Read before the variables are put back and compared after it: QCOMPARE returns from the
        // function when it fails, which would skip the restoring and spoil later tests.
        const QByteArray result = qgetenv("DBUS_SESSION_BUS_ADDRESS");

        restore("XDG_RUNTIME_DIR", savedRuntime);
        restore("DBUS_SESSION_BUS_ADDRESS", savedAddress);
        QCOMPARE(result, expected);
    }

    void windowIsFramelessSizedThenMaximisedAndShown() {
        ScopedConfigDir config;
        auto tray = std::make_shared<FakeTrayIcon>();
        Startup startup({QStringLiteral("tallimo-pos")}, {tray, nullptr});
        MainWindow& window = startup.window();
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window.size(), MainWindow::kInitialSize);
        QVERIFY(!window.isVisible());  // nothing is shown before the event loop runs
        QVERIFY(qobject_cast<MyApp*>(window.root()));
        QTRY_VERIFY(window.isVisible());
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        // Maximised, the screens reach the window's edges: the title bar runs across it.
        QTRY_COMPARE(window.root()->geometry(), window.rect());
        QVERIFY(window.maximumSize().width() > 1200);  // resizable

        // Set once the first frame is on screen.
        QTRY_VERIFY(tray->iconPath.endsWith(QStringLiteral("assets/tallimo_logo_nolabel.ico")));
        // Five commands with a separator between neighbours: 5 + 4 = 9. Separators have an empty
        // key, as the list below shows.
        QCOMPARE(tray->menu.size(), 9);
        QStringList keys;
        for (const TrayMenuEntry& entry : tray->menu)
            keys << entry.key;
        QCOMPARE(keys, (QStringList{"home_window", "", "sales_window", "", "statistics_window", "",
                                    "logout_window", "", "exit_app"}));
        QCOMPARE(tray->menu.at(8).label, QStringLiteral("Exit App"));
        QCOMPARE(tray->menu.at(1).kind, QStringLiteral("separator"));

        // Holders and preferences are registered and loaded before any screen.
        QVERIFY(startup.registry().find<CartController>());
        QVERIFY(startup.registry().find<FunctionalityController>());
        QVERIFY(startup.registry().find<LocalPreferences>());
    }

    void withoutASystemTrayStartUpGoesOn() {
        ScopedConfigDir config;
        auto tray = std::make_shared<FakeTrayIcon>(false);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("No system tray"));
        Startup startup({QStringLiteral("tallimo-pos")}, {tray, nullptr});
        QTRY_VERIFY(startup.window().isVisible());
        // Asked after the first frame, with the modules.
        QTRY_VERIFY(startup.registry().find<ListenClient>()->hasTransport());
        // Empty has a meaning at this point, because the tray is asked together with the modules,
        // whose loading was awaited above; earlier these would be empty on a desktop with a tray
        // too.
        QVERIFY(tray->menu.isEmpty());
        QVERIFY(tray->iconPath.isEmpty());
    }

    // A null title or none at all takes the default without a warning; a description that is
    // missing, not an object or with a title that is not text takes it with one. The arguments go
    // straight to Startup, so descriptions that parsePosCommandLine() refuses are tried here too.
    void subWindowCaption_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("warns");
        QTest::newRow("empty object") << QStringList{"sub_window", "{}"} << "Smart Ovelin" << false;
        QTest::newRow("title") << QStringList{"sub_window", R"({"title":"X"})"} << "X" << false;
        QTest::newRow("null title")
            << QStringList{"sub_window", R"({"title":null})"} << "Smart Ovelin" << false;
        QTest::newRow("not an object")
            << QStringList{"sub_window", "[1]"} << "Smart Ovelin" << true;
        QTest::newRow("missing argument") << QStringList{"sub_window"} << "Smart Ovelin" << true;
        QTest::newRow("title not text")
            << QStringList{"sub_window", R"({"title":5})"} << "Smart Ovelin" << true;
    }
    void subWindowCaption() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, caption);
        QFETCH(bool, warns);
        ScopedConfigDir config;
        if (warns) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^sub_window: "));
        }
        arguments.prepend(QStringLiteral("tallimo-pos"));
        Startup startup(arguments, {std::make_shared<FakeTrayIcon>(), nullptr});
        QVERIFY(startup.isSubWindow());
        auto* window = qobject_cast<SmartOvelin*>(startup.window().root());
        QVERIFY(window);
        QCOMPARE(window->title(), caption);
    }

    void theSecondaryWindowLeavesTheTrayWithoutAListener() {
        ScopedConfigDir config;
        auto tray = std::make_shared<FakeTrayIcon>();
        Startup startup(
            {QStringLiteral("tallimo-pos"), QStringLiteral("sub_window"), QStringLiteral("{}")},
            {tray, nullptr});
        QTRY_VERIFY(startup.window().isVisible());
        // Prepared as for the till: icon and menu set, holders and preferences there.
        QTRY_COMPARE(tray->menu.size(), 9);
        QVERIFY(startup.registry().find<LocalPreferences>());
        auto& ui = *startup.registry().find<FunctionalityController>();
        const QString page = ui.currentPage.value();
        // The signals are sent as the tray would send them. The menu was awaited first, so the
        // lack of a reaction is not just that of a tray still to be set up.
        Q_EMIT tray->pressed(Qt::LeftButton);
        Q_EMIT tray->entryClicked(QStringLiteral("statistics_window"));
        QCOMPARE(tray->popUps, 0);
        QCOMPARE(ui.currentPage.value(), page);
    }

    void otherFirstArgumentsStartThePointOfSale_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        // The word is compared exactly, so this starts the till. Startup itself does not refuse
        // it, while parsePosCommandLine() calls a word in the wrong case an error.
        QTest::newRow("case differs") << QStringList{"Sub_window", "{}"};
        QTest::newRow("other") << QStringList{"--verbose"};
    }
    void otherFirstArgumentsStartThePointOfSale() {
        QFETCH(QStringList, arguments);
        ScopedConfigDir config;
        arguments.prepend(QStringLiteral("tallimo-pos"));
        Startup startup(arguments, {std::make_shared<FakeTrayIcon>(), nullptr});
        // Checked without running the event loop: the root widget is chosen while the Startup is
        // built.
        QVERIFY(!startup.isSubWindow());
        QVERIFY(qobject_cast<MyApp*>(startup.window().root()));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
