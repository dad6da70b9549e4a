#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "checkout_fixture.h"
#include "components/grid_product_item.h"
#include "components/product_grid_view.h"
#include "controllers/products_controller.h"
#include "emulator_seed.h"
#include "run_task.h"
#include "sale_screen_testing.h"
#include "sync/local_account.h"
#include "test_environment.h"
#include "views/dashboard/sub_pages/dashboard.h"

// What a tile puts on the screen is the cloud's stock less this till's sales still waiting,
// through every way the stock changes: a sale saved, a change from the phone, a sale sent,
// and the sale's own change coming back live before the queue hears the cloud's answer.
class ShownStockTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theTileShowsTheCloudStockLessWhatWaits() {
        REQUIRE_EMULATOR();
        CheckoutFixture till(QStringLiteral("shown-stock"));
        const ProductPtr curls = till.addProduct(QStringLiteral("curls"), QStringLiteral("40"));
        Dashboard screen(registeredSaleScreenServices());
        screen.resize(1200, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const GridProductItem& tile = screen.tiles()->delegate();
        QTRY_COMPARE(tile.drawnStockLine("curls"), QStringLiteral("40 remaining"));

        // A live change as the live updates hand it over: the stock the cloud sent.
        const auto live = [&](const QString& cloud) {
            ProductsController& products = Registry::get<ProductsController>();
            Registry::get<LocalAccount>().showLiveProducts(
                QList<ProductPtr>(products.products.value()), {{QStringLiteral("curls"), cloud}},
                {});
        };
        const auto phoneSets = [&](const QString& stock) {
            runTask(till.reader().update(QStringLiteral("product"), QStringLiteral("curls"),
                                         {{QStringLiteral("quantity"), emulator::str(stock)}}));
            live(stock);
        };
        struct Step {
            const char* what;
            std::function<void()> act;
            QString shown;
        };
        const QList<Step> steps{
            {"a sale of 2 waits", [&] { QVERIFY(till.sell(curls, 2)); }, "38"},
            {"the phone restocks to 50 meanwhile", [&] { phoneSets("50"); }, "48"},
            {"the sale is sent", [&] { QVERIFY(till.sendAll()); }, "48"},
            {"a sale of 1 waits", [&] { QVERIFY(till.sell(curls, 1)); }, "47"},
            // The cloud's answer to the commit may come after the stream's news of it.
            {"its change comes back live first", [&] { live("47"); }, "46"},
            {"the queue hears the answer", [&] { QVERIFY(till.sendAll()); }, "47"},
            {"the same change again", [&] { live("47"); }, "47"},
        };
        for (const Step& step : steps) {
            step.act();
            QTRY_COMPARE_WITH_TIMEOUT(tile.drawnStockLine("curls"), step.shown + " remaining",
                                      3000);
            QCOMPARE(curls->quantity, step.shown);
            qInfo("%s: %s", step.what, qPrintable(step.shown));
        }
        QCOMPARE(till.storedStock(QStringLiteral("curls")), QStringLiteral("47"));
    }

    // A sale sent leaves what the till shows as it was (the cloud's stock fell by the units
    // that stopped waiting): the products holder does not announce, so nothing is redrawn,
    // however many products the store has; the stored stock follows all the same.
    void aSentSaleRedrawsNothingWhenTheShownStockStays() {
        REQUIRE_EMULATOR();
        CheckoutFixture till(QStringLiteral("shown-stock-sent"));
        const ProductPtr curls = till.addProduct(QStringLiteral("curls"), QStringLiteral("40"));
        const ProductPtr other = till.addProduct(QStringLiteral("other"), QStringLiteral("9"));
        QVERIFY(till.sell(curls, 2));
        QCOMPARE(curls->quantity, QStringLiteral("38"));
        QSignalSpy announced(&Registry::get<ProductsController>(), &Holder::updated);
        QVERIFY(till.sendAll());
        QCOMPARE(till.storedStock(QStringLiteral("curls")), QStringLiteral("38"));
        QCOMPARE(curls->quantity, QStringLiteral("38"));
        QCOMPARE(other->quantity, QStringLiteral("9"));
        QCOMPARE(announced.count(), 0);
    }
};

QTEST_MAIN(ShownStockTest)
#include "test_shown_stock.moc"
