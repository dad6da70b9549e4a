// The customer display on a till with two screens: full screen on the one the till is not on.
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "checkout/counter_payment.h"
#include "controllers/store_controller.h"
#include "display/customer_display_switch.h"
#include "sale_fixture.h"
#include "views/customer_display/customer_display.h"
#include "views/customer_display/customer_display_launcher.h"

// Runs the customer display on a simulated desktop of two screens. main writes the screen layout
// to a JSON file and names it in the environment before QApplication exists, then runs the test.
// The test puts a till window on one screen after the other, turns the shared switch on and
// expects the launcher's window to fill the other screen.
class TestCustomerDisplayScreens : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theDisplayGoesFullScreenOnTheSecondScreen() {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        SaleFixture f;
        // Trying the till on both screens rules out a display that simply takes the last screen in
        // the list.
        for (QScreen* tillScreen : screens) {
            QWidget till;
            // The inset of 10 pixels keeps the till wholly inside its screen: 1280 by 800 becomes
            // 1260 by 780.
            till.setGeometry(tillScreen->geometry().adjusted(10, 10, -10, -10));
            till.show();
            QVERIFY(QTest::qWaitForWindowExposed(&till));
            QCOMPARE(till.screen(), tillScreen);

            auto& wanted = Registry::get<CustomerDisplaySwitch>();
            CustomerDisplayLauncher launcher(
                {wanted, f.cart(), f.products(), Registry::get<CounterPayment>(),
                 Registry::get<StoreController>()},
                *f.clock, &till);
            wanted.wanted.set(true);
            CustomerDisplay* shown = launcher.window();
            QVERIFY(shown);
            QVERIFY(QTest::qWaitForWindowExposed(shown));
            QVERIFY(shown->isFullScreen());
            QVERIFY(shown->screen() != tillScreen);
            QCOMPARE(shown->geometry(), shown->screen()->geometry());
            wanted.wanted.set(false);
        }
    }
};

// The offscreen desktop with two screens side by side, set up before the application.
int main(int argc, char** argv) {
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    file.write(R"({"screens": [
        {"name": "till", "x": 0, "y": 0, "width": 1280, "height": 800,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "customer", "x": 1280, "y": 0, "width": 1024, "height": 600,
         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    // Qt picks its platform plugin while QApplication is constructed, so setting this later would
    // have no effect.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    QApplication app(argc, argv);
    TestCustomerDisplayScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_customer_display_screens.moc"
