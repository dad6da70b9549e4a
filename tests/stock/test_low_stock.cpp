/*
 * Checks when a product counts as low on stock, which products a change has just brought down to
 * the threshold, and what the user is told about it. The stock functions are tested directly: take
 * stockLevels(), change a quantity, then ask crossingsDown() what moved from above the threshold
 * to it or below. The watcher tests follow the same path through a ProductsController, whose
 * update() announces a change, to a RecordingNavigator that keeps the notifications. Products are
 * shared pointers, so a test changes the very object the controller lists, and the levels must be
 * taken before the change.
 */
#include <QTemporaryDir>
#include <QTest>

#include "controllers/products_controller.h"
#include "preferences/local_preferences.h"
#include "recording_navigator.h"
#include "stock/low_stock.h"
#include "stock/low_stock_watcher.h"

namespace {

// The stock is text, as in the model, so that a test can also pass one that does not read as a
// number.
ProductPtr product(const QString& id, const QString& name, const QString& stock) {
    auto product = std::make_shared<ProductModel>();
    product->productId = id;
    product->name = name;
    product->quantity = stock;
    return product;
}

}  // namespace

class TestLowStock : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    std::unique_ptr<LocalPreferences> preferences_;
    std::unique_ptr<ProductsController> products_;
    std::unique_ptr<RecordingNavigator> navigator_;
    // Created inside the tests that need it. It is given references to the three objects above, so
    // it must go before the products and preferences do.
    std::unique_ptr<LowStockWatcher> watcher_;

    // Stands for a sale: the quantity changes in place, without replacing the list, and then
    // update() announces it. The quantity has to change first, because the announcement is what
    // makes the watcher compare.
    void sell(const ProductPtr& sold, const QString& stockAfter) {
        sold->quantity = stockAfter;
        products_->update();
    }

  private Q_SLOTS:
    void init() {
        // The folder belongs to the whole class, so these are new preferences for each test but on
        // the same path.
        preferences_ = std::make_unique<LocalPreferences>(folder_.path());
        products_ = std::make_unique<ProductsController>();
        navigator_ = std::make_unique<RecordingNavigator>();
    }
    // The watcher goes first because it refers to the others. Pending preference writes are waited
    // for before their object is dropped. The navigator is simply replaced by the next init().
    void cleanup() {
        watcher_.reset();
        products_.reset();
        preferences_->flushed().waitForFinished();
        preferences_.reset();
    }

    void crossingDown_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<qint64>("threshold");
        QTest::addColumn<QString>("message");  // empty: no crossing

        // The threshold itself counts as low: 6 is above 5, and 5 is not.
        QTest::newRow("reaches the threshold") << "6"
                                               << "5" << qint64(5) << "Bread: 5 left";
        QTest::newRow("falls past it") << "20"
                                       << "2" << qint64(5) << "Bread: 2 left";
        QTest::newRow("sells out") << "9"
                                   << "0" << qint64(5) << "Bread is out of stock";
        QTest::newRow("stays above") << "9"
                                     << "6" << qint64(5) << "";
        // A crossing has to start above the threshold, so a product already at 5 is not reported
        // again at 4.
        QTest::newRow("was low already") << "5"
                                         << "4" << qint64(5) << "";
        QTest::newRow("goes back up") << "2"
                                      << "40" << qint64(5) << "";
        // With a threshold of 0 there is still one crossing left, from 1 to sold out.
        QTest::newRow("threshold 0, sells out") << "1"
                                                << "0" << qint64(0) << "Bread is out of stock";
        // 3 is low, but with no readable stock before it there is nothing to have come down from.
        QTest::newRow("was unreadable") << "n/a"
                                        << "3" << qint64(5) << "";
        QTest::newRow("becomes unreadable") << "9"
                                            << "" << qint64(5) << "";
    }
    void crossingDown() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(qint64, threshold);
        QFETCH(QString, message);
        const ProductPtr bread = product("p1", "Bread", before);
        // Taken while the old quantity is still in place. Both calls get the same product object,
        // so the levels must hold the earlier stock themselves.
        const stock::StockLevels levels = stock::stockLevels({bread});
        bread->quantity = after;
        const QList<stock::StockCrossing> crossings =
            stock::crossingsDown(levels, {bread}, threshold);
        // A failed comparison leaves the test here, so first() below is not reached on an empty
        // list.
        QCOMPARE(crossings.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(stock::crossingMessage(crossings.first()), message);
        }
    }

    // Home's list and the tiles' badge: at or below the threshold; the badge leaves 0 to the
    // "Out of stock" cover, and an unreadable stock is never low.
    void lowProductsAndBadges() {
        const QList<ProductPtr> products{
            product("a", "Soap", "5"), product("b", "Rice", "0"),   product("c", "milk", "3"),
            product("d", "Tea", "6"),  product("e", "Salt", "abc"), product("f", "Bread", "3"),
        };
        QStringList low;
        for (const ProductPtr& each : stock::lowStockProducts(products, 5)) {
            low.append(each->name);
        }
        // Lowest stock first, and equal stocks by name: Bread comes before milk at 3 although the
        // list had milk first. Tea at 6 and the unreadable Salt are left out.
        QCOMPARE(low, (QStringList{"Rice", "Bread", "milk", "Soap"}));
        QStringList badged;
        for (const ProductPtr& each : products) {
            if (stock::showsLowStockBadge(*each, 5)) {
                badged.append(each->name);
            }
        }
        // The badge is asked for product by product, so these stay in the list's own order.
        QCOMPARE(badged, (QStringList{"Soap", "milk", "Bread"}));
    }

    // A product's own level from the phone decides for it when above 0; the others, and
    // levels of 0 or that do not read, follow the shop's threshold (5 here).
    void aProductsOwnLevelDecidesForIt_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<bool>("low");
        QTest::addColumn<bool>("badge");
        // The first two rows are chosen so that the product's own level reverses the shop's
        // answer: 8 is not low against 5 but is against 10, and 3 is low against 5 but not against
        // 2.
        QTest::newRow("own 10, stock 8") << "10"
                                         << "8" << true << true;
        QTest::newRow("own 2, stock 3") << "2"
                                        << "3" << false << false;
        QTest::newRow("own 2, stock 0") << "2"
                                        << "0" << true << false;
        QTest::newRow("0 takes the default") << "0"
                                             << "4" << true << true;
        QTest::newRow("unreadable takes the default") << "lots"
                                                      << "6" << false << false;
    }
    void aProductsOwnLevelDecidesForIt() {
        QFETCH(QString, level);
        QFETCH(QString, stock);
        QFETCH(bool, low);
        QFETCH(bool, badge);
        const ProductPtr oil = product("o", "Oil", stock);
        oil->lowStockLevel = level;
        QCOMPARE(stock::lowStockProducts({oil}, 5).size(), low ? 1 : 0);
        QCOMPARE(stock::showsLowStockBadge(*oil, 5), badge);
        // The notice when a sale takes it from 20 to its stock now.
        oil->quantity = QStringLiteral("20");
        // 20 is above all the levels used in the rows, so a crossing is found exactly when the
        // stock it ends at is low.
        const stock::StockLevels before = stock::stockLevels({oil});
        oil->quantity = stock;
        QCOMPARE(stock::crossingsDown(before, {oil}, 5).size(), low ? 1 : 0);
    }

    void thresholdComesFromThePreferences() {
        QCOMPARE(stock::lowStockThreshold(*preferences_), stock::kDefaultLowStockThreshold);
        preferences_->write(LocalPreferences::kLowStockThreshold, 12);
        QCOMPARE(stock::lowStockThreshold(*preferences_), 12);
        // Anything but a whole number from 0 up falls back to the default.
        for (const QJsonValue& odd : {QJsonValue(-1), QJsonValue(2.5), QJsonValue("7")}) {
            // Writing over the 12 each time means a value left from before can't pass for the
            // default. The text "7" is refused too: it has to be stored as a number.
            preferences_->write(LocalPreferences::kLowStockThreshold, odd);
            QCOMPARE(stock::lowStockThreshold(*preferences_), stock::kDefaultLowStockThreshold);
        }
    }

    void watcherNamesWhatASaleTookToTheThreshold() {
        const ProductPtr bread = product("p1", "Bread", "7");
        const ProductPtr milk = product("p2", "Milk", "6");
        const ProductPtr soap = product("p3", "Soap", "30");
        products_->products.set({bread, milk, soap});
        // No threshold is set here, so the stocks suit a default from 1 to 5: 6 has to be above it
        // and 1 must not be.
        watcher_ = std::make_unique<LowStockWatcher>(*products_, *preferences_, *navigator_);

        sell(bread, "6");
        QVERIFY(navigator_->notifications.isEmpty());
        // One sale of several products: one notification naming each product that crossed.
        bread->quantity = "1";
        milk->quantity = "0";
        soap->quantity = "29";
        // One update() for all three changes gives one notification. Using sell() for each would
        // announce them separately.
        products_->update();
        QCOMPARE(navigator_->notifications.size(), 1);
        QCOMPARE(navigator_->notifications.first().title, QStringLiteral("Low stock"));
        // The names follow the list's order, and soap, going from 30 to 29, is not mentioned.
        QCOMPARE(navigator_->notifications.first().text,
                 QStringLiteral("Bread: 1 left; Milk is out of stock"));
        // Already low: the next sale of it says nothing more.
        sell(bread, "0");
        QCOMPARE(navigator_->notifications.size(), 1);
    }

    void newDownloadsAndThresholdChangesOnlySetTheLevels() {
        const ProductPtr bread = product("p1", "Bread", "9");
        products_->products.set({bread});
        watcher_ = std::make_unique<LowStockWatcher>(*products_, *preferences_, *navigator_);

        // A download replaces the list (then announces): no sale happened here.
        products_->products.set({product("p1", "Bread", "2")});
        products_->update();
        QVERIFY(navigator_->notifications.isEmpty());

        // After a raised threshold the products already under it are not news either.
        const ProductPtr tea = product("p2", "Tea", "8");
        products_->products.set({tea});
        products_->update();
        preferences_->write(LocalPreferences::kLowStockThreshold, 10);
        products_->update();
        QVERIFY(navigator_->notifications.isEmpty());
        // From 8 to 7 with the threshold now 10: tea was already low, so this sale crosses
        // nothing.
        sell(tea, "7");
        QVERIFY(navigator_->notifications.isEmpty());

        // Shows that the silence above was not a watcher that had stopped: rice goes from 11 to 10
        // and is reported, which also proves the new threshold is in use.
        const ProductPtr rice = product("p3", "Rice", "11");
        products_->products.set({rice});
        products_->update();
        sell(rice, "10");
        QCOMPARE(navigator_->notifications.size(), 1);
        QCOMPARE(navigator_->notifications.first().text, QStringLiteral("Rice: 10 left"));
    }
};

QTEST_MAIN(TestLowStock)
#include "test_low_stock.moc"
