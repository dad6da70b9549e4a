// Parking a cart to serve the next customer, bringing it back, and what a restart or a
// product changed meanwhile does to it.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "components/ovelbtn.h"
#include "composition/till_composition.h"
#include "navigation/widget_navigator.h"
#include "sale/parked_carts.h"
#include "sale_fixture.h"
#include "sale_screen_testing.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "views/cart/cart_container.h"
#include "views/cart/payment_dialog.h"
#include "views/dashboard/sub_pages/dashboard.h"
#include "views/parked_carts/park_bar.h"

namespace {
// Follows parked carts from the cart to the local database and back. Most tests fill the fixture's
// cart, park it through ParkedCarts, resume it and compare the lines by the text built here, such
// as "Cola x2 @10.5+1.68" for name, quantity, unit price and unit tax. A restart is imitated by
// opening the same file a second time and giving a new ParkedCarts the fixture's cart. One test
// works on the storage alone, and one drives the real sale screen with key presses.
QString lineSummary(const QList<CartItemPtr>& lines) {
    QStringList out;
    for (const CartItemPtr& line : lines) {
        out << QStringLiteral("%1 x%2 @%3+%4")
                   .arg(line->product->name)
                   .arg(line->quantity)
                   .arg(line->price.text(), line->tax.text());
    }
    return out.join(QStringLiteral(", "));
}
}  // namespace

class TestParkedCarts : public QObject {
    Q_OBJECT
  private:
    // Looked up at each call instead of being kept, so no reference is carried over from one
    // test's fixture to the next.
    static ParkedCarts& parked() { return Registry::get<ParkedCarts>(); }

  private Q_SLOTS:
    void parkEmptiesTheCartAndResumeBringsItBackAsParked() {
        SaleFixture f;
        const ProductPtr cola = SaleFixture::product("p1", "Cola", "5", "10.5");
        const ProductPtr soap = SaleFixture::product("p2", "Soap", "9", "4");
        f.setProducts({cola, soap});
        f.addLine(cola, 2, 10.5, 1.68);
        f.addLine(soap, 1, 4);
        // Copied now because parking empties the list; resuming must give back this time and not
        // the time of the resume.
        const QString colaAdded = f.lines().first()->addedAt;
        QSignalSpy announced(&parked(), &Holder::updated);

        QVERIFY(parked().park(QStringLiteral("  gone for the milk ")));
        QVERIFY(f.lines().isEmpty());
        // Parking announces itself once, although it both empties the cart and adds to the parked
        // list.
        QCOMPARE(announced.size(), 1);
        QCOMPARE(parked().carts().size(), 1);
        const ParkedCartRow kept = parked().carts().first();
        // The spaces around the note are trimmed, those inside it stay.
        QCOMPARE(kept.note, QStringLiteral("gone for the milk"));
        // The first 16 characters reach to the minute, leaving out seconds and milliseconds.
        QCOMPARE(kept.parkedAt.left(16), QStringLiteral("2024-05-17 10:30"));
        // Tax is part of the total: 2 × (10.5 + 1.68) + 4 = 28.36.
        QCOMPARE(sale::parkedTotal(kept), kwacha("28.36"));
        // Units are counted, not lines: 2 + 1.
        QCOMPARE(sale::parkedUnits(kept), 3);

        QCOMPARE(parked().resume(kept.id), ParkedCarts::Resume::Done);
        QCOMPARE(lineSummary(f.lines()), QStringLiteral("Cola x2 @10.5+1.68, Soap x1 @4.0+0.0"));
        // Compares the pointers. The parked row holds just a product id, so resuming has to find
        // the shared record again.
        QCOMPARE(f.lines().first()->product, cola);  // the record the till shows
        QCOMPARE(f.lines().first()->addedAt, colaAdded);
        QVERIFY(parked().carts().isEmpty());
        // The cart must be empty here, or the answer could be CartNotEmpty instead of Gone.
        f.cart().cartItems.ref().clear();
        QCOMPARE(parked().resume(kept.id), ParkedCarts::Resume::Gone);
        // An empty cart has nothing to park.
        QVERIFY(!parked().park(QString()));
        QVERIFY(parked().carts().isEmpty());
    }

    void aSecondCartParksBesideTheFirstAndAFullCartIsNotOverwritten() {
        SaleFixture f;
        const ProductPtr cola = SaleFixture::product("p1", "Cola");
        const ProductPtr soap = SaleFixture::product("p2", "Soap");
        f.setProducts({cola, soap});
        f.addLine(cola, 1);
        QVERIFY(parked().park(QStringLiteral("first")));
        // Gives the two carts different parking times, so the order checked below has something to
        // go by.
        f.clock->advance(std::chrono::minutes(3));
        f.addLine(soap, 2);
        QVERIFY(parked().park(QStringLiteral("second")));
        QCOMPARE(parked().carts().size(), 2);
        QCOMPARE(parked().carts().at(0).note, QStringLiteral("first"));  // oldest first
        QCOMPARE(parked().carts().at(1).note, QStringLiteral("second"));

        // The next customer's cart is not replaced by a parked one.
        f.addLine(cola, 4);
        // A refused resume must change neither side: the cart keeps its four units and both parked
        // carts stay in the list.
        QCOMPARE(parked().resume(parked().carts().at(0).id), ParkedCarts::Resume::CartNotEmpty);
        QCOMPARE(lineSummary(f.lines()), QStringLiteral("Cola x4 @25.0+0.0"));
        QCOMPARE(parked().carts().size(), 2);
    }

    void parkedCartsSurviveARestartAndStayOffTheQueue() {
        SaleFixture f;
        const ProductPtr cola = SaleFixture::product("p1", "Cola");
        const ProductPtr soap = SaleFixture::product("p2", "Soap");
        f.setProducts({cola, soap});
        // 12.25 differs from the product's own price of 25, so the check after the reopening shows
        // that the line's price was stored.
        f.addLine(cola, 2, 12.25, 0.5);
        // The dash and the quotation marks check that the note passes through storage unchanged.
        QVERIFY(parked().park(QStringLiteral("Mrs Banda \u2013 \"back soon\"")));
        f.addLine(soap, 1);
        f.addLine(cola, 1);
        QVERIFY(parked().park(QString()));

        // The next run opens the same file.
        auto reopened = LocalDatabase::open(f.local->path()).database;
        // Parked carts share the file with the sales waiting to be sent, but they are not sales
        // and must not be sent as such.
        QVERIFY(reopened->unsentSales().empty());
        // The new instance works on the fixture's cart, which the second park left empty; with
        // lines in it the resume below would be refused.
        ParkedCarts afterRestart(*reopened, f.cart(), f.products(), *f.navigator, *f.clock);
        QCOMPARE(afterRestart.carts().size(), 2);
        const ParkedCartRow first = afterRestart.carts().at(0);
        QCOMPARE(first.note, QStringLiteral("Mrs Banda \u2013 \"back soon\""));
        QCOMPARE(first.lines.size(), 1);
        QCOMPARE(first.lines.first().price, kwacha(12.25));
        QCOMPARE(first.lines.first().tax, kwacha(0.5));
        QCOMPARE(afterRestart.carts().at(1).lines.size(), 2);

        QCOMPARE(afterRestart.resume(afterRestart.carts().at(1).id), ParkedCarts::Resume::Done);
        // Soap was added before Cola, and that order survives storage.
        QCOMPARE(lineSummary(f.lines()), QStringLiteral("Soap x1 @25.0+0.0, Cola x1 @25.0+0.0"));
        // Opening the file once more shows that the resume removed its row on disk and not just in
        // memory.
        QCOMPARE(LocalDatabase::open(f.local->path()).database->parkedCarts().size(), size_t(1));
    }

    // The line's and the cart's discounts are parked with the cart, kept over a restart and
    // come back with it; the parked total is what the customer would pay.
    void discountsAreParkedWithTheCart() {
        SaleFixture f;
        const ProductPtr cola = SaleFixture::product("p1", "Cola", "5", "10.5");
        const ProductPtr soap = SaleFixture::product("p2", "Soap", "9", "4");
        f.setProducts({cola, soap});
        f.addLine(cola, 2, 10.5, 1.68);
        f.addLine(soap, 1, 4);
        const Discount tenPercent{Discount::Kind::Percent, kwacha(10)};
        const Discount amount{Discount::Kind::Amount, kwacha("2.9")};
        // Set directly on the line, so the discount limit plays no part in this test.
        f.lines().first()->discount = tenPercent;
        f.cart().cartDiscount = amount;
        QVERIFY(parked().park(QString()));
        // The discount leaves with the parked cart; otherwise the next customer would get it.
        QVERIFY(f.cart().cartDiscount.isNone());

        auto reopened = LocalDatabase::open(f.local->path()).database;
        ParkedCarts afterRestart(*reopened, f.cart(), f.products(), *f.navigator, *f.clock);
        const ParkedCartRow kept = afterRestart.carts().first();
        QCOMPARE(kept.cartDiscount, amount);
        // 21 less 10 percent is 18.9, plus 4 is 22.9, less 2.9 is 20. The reduced tax of 2.64
        // brings it to 22.64.
        QCOMPARE(sale::parkedTotal(kept), kwacha("22.64"));
        QCOMPARE(afterRestart.resume(kept.id), ParkedCarts::Resume::Done);
        QCOMPARE(f.lines().first()->discount, tenPercent);
        // The line parked without a discount must not pick one up from its neighbour or from the
        // cart.
        QVERIFY(f.lines().last()->discount.isNone());
        QCOMPARE(f.cart().cartDiscount, amount);
    }

    // A file set aside as damaged (here: written by a newer program) keeps its parked carts
    // in the new one, as it keeps its unsent sales.
    void aDamagedFileKeepsItsParkedCarts() {
        // No fixture is needed, as this test goes to the storage directly.
        QTemporaryDir dir;
        ParkedCartRow cart;
        cart.parkedAt = QStringLiteral("2024-05-16 18:00:00.000");
        cart.note = QStringLiteral("kept");
        cart.lines = {{QStringLiteral("p1"), QStringLiteral("Cola"), 2, kwacha("12.5"), Money(),
                       QStringLiteral("2024-05-16 17:59:00.000")}};
        // The opened database is not kept beyond this statement, so the version can be changed
        // behind its back before the next opening.
        LocalDatabase::open(dir.path()).database->parkCart(cart);
        // user_version is a number SQLite stores in the file for the application's own use.
        SqliteConnection(QDir(dir.path()).filePath(LocalDatabase::kFileName))
            .exec("PRAGMA user_version = 99");

        const LocalDatabase::Opened opened = LocalDatabase::open(dir.path());
        // The report tells how many parked carts were carried over, so the rescue does not pass
        // silently.
        QVERIFY2(opened.report.contains(QStringLiteral("1 parked cart(s)")),
                 qPrintable(opened.report));
        const std::vector<ParkedCartRow> kept = opened.database->parkedCarts();
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(kept.front().note, QStringLiteral("kept"));
        QCOMPARE(kept.front().lines.first().quantity, 2);
        QCOMPARE(kept.front().lines.first().price, kwacha("12.5"));
    }

    // What the store changed while the cart was parked: the price stays as parked, the
    // stock is checked again.
    void aParkedLineMeetsItsProductAsItIsNow_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("lines");
        // One flag stands for two results: the outcome Adjusted and a notification to the cashier.
        // A change of price alone causes neither.
        QTest::addColumn<bool>("noticed");
        // The same record gets a new price, while the next row puts another object with the same
        // id in its place. Both must leave the line at 25.
        QTest::newRow("price raised in place") << "price"
                                               << "Cola x3 @25.0+0.0" << false;
        QTest::newRow("record replaced, price raised") << "replaced"
                                                       << "Cola x3 @25.0+0.0" << false;
        // Three were parked and two are left, so the line is cut to two instead of being dropped.
        QTest::newRow("stock fell below the line") << "stock 2"
                                                   << "Cola x2 @25.0+0.0" << true;
        // With no stock the line is left out, and as it was the only one the cart stays empty.
        QTest::newRow("sold out") << "stock 0"
                                  << "" << true;
        QTest::newRow("deleted from the store") << "deleted"
                                                << "" << true;
    }
    void aParkedLineMeetsItsProductAsItIsNow() {
        QFETCH(QString, change);
        SaleFixture f;
        const ProductPtr cola = SaleFixture::product("p1", "Cola", "9");
        f.setProducts({cola});
        f.addLine(cola, 3);
        QVERIFY(parked().park(QString()));

        if (change == QLatin1String("price")) {
            cola->price = QStringLiteral("99");
        } else if (change == QLatin1String("replaced")) {
            f.setProducts({SaleFixture::product("p1", "Cola", "9", "99")});
        } else if (change.startsWith(QLatin1String("stock "))) {
            // Skips the six characters of "stock ", so "stock 2" sets the quantity to "2".
            cola->quantity = change.mid(6);
        } else {
            f.setProducts({});
        }
        f.products().update();

        const ParkedCarts::Resume outcome = parked().resume(parked().carts().first().id);
        QTEST(lineSummary(f.lines()), "lines");
        QTEST(outcome == ParkedCarts::Resume::Adjusted, "noticed");
        QTEST(!f.navigator->notifications.isEmpty(), "noticed");
        // The parked cart is used up even when none of its lines could come back.
        QVERIFY(parked().carts().isEmpty());
        // The rows "sold out" and "deleted" leave no line, and first() on an empty list is not
        // allowed.
        if (!f.lines().isEmpty()) {
            // The line is the record the till shows now, not the one it was parked with.
            QCOMPARE(f.lines().first()->product, f.products().products.value().first());
        }
    }

    // The counter's round from the keyboard: F8 parks with a note, the next customer is
    // served, Shift+F8 lists the parked sales and Enter brings one back, parking the cart
    // that is there first when it is not empty.
    void parkServeAndResumeFromTheKeyboard() {
        SaleFixture f;
        const ProductPtr cola = SaleFixture::product("p1", "Cola", "5", "10");
        const ProductPtr soap = SaleFixture::product("p2", "Soap", "5", "4");
        f.setProducts({cola, soap});
        QWidget surface;
        surface.resize(1200, 800);
        auto navigator = std::make_shared<WidgetNavigator>(surface);
        // Takes the place of the fixture's navigator before the checkout services are registered
        // and the dashboard is built, so that they open real dialogs on the surface.
        f.scope.registry().put<Navigator>(navigator);
        registerCheckoutServices(f.scope.registry());
        registerPaymentDialog(*navigator);
        auto* screen = new Dashboard(registeredSaleScreenServices());
        navigator->showRoot(screen);
        surface.show();
        // Key presses follow the focus widget, and a window has to be active before one of its
        // widgets can hold the focus.
        QApplication::setActiveWindow(&surface);
        QVERIFY(QTest::qWaitForWindowActive(&surface));
        // Finds the target anew at each press, because opening and closing dialogs moves the
        // focus. With no focus widget the active window gets the key.
        const auto key = [](QKeyCombination combination) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget()
                                                          : QApplication::activeWindow();
            QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
        };
        ParkBar* bar = screen->cartPanel()->findChild<ParkBar*>();
        QVERIFY(bar);
        QCOMPARE(bar->parkedButton()->text(), QStringLiteral("Parked (0)"));

        f.addLine(cola, 2, 10);
        f.cart().update();
        key(Qt::Key_F8);
        QCOMPARE(navigator->openCount(), 1);
        // The focus may arrive after the dialog has opened, so wait for it; typing earlier would
        // send the note elsewhere.
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("milk"));
        key(Qt::Key_Return);
        QCOMPARE(navigator->openCount(), 0);  // no payment dialog opened by that Enter
        QVERIFY(f.lines().isEmpty());
        QCOMPARE(parked().carts().size(), 1);
        QCOMPARE(parked().carts().first().note, QStringLiteral("milk"));
        // The label is read again without touching the bar, so the bar has to follow the parked
        // list by itself.
        QCOMPARE(bar->parkedButton()->text(), QStringLiteral("Parked (1)"));

        // The next customer, not yet paid, when the first one comes back.
        f.addLine(soap, 1, 4);
        f.cart().update();
        key(Qt::SHIFT | Qt::Key_F8);
        QCOMPARE(navigator->openCount(), 1);
        // The list itself must hold the focus for Enter to pick a parked sale.
        QTRY_VERIFY(qobject_cast<QListWidget*>(QApplication::focusWidget()));
        key(Qt::Key_Return);
        // Asked first: park the cart that is there.
        QCOMPARE(navigator->openCount(), 1);
        // The null check comes first because there may be no focus widget while one dialog gives
        // way to the next.
        QTRY_VERIFY(QApplication::focusWidget() &&
                    QApplication::focusWidget()->objectName() == QLatin1String("confirm"));
        // This one Enter parks the soap and then resumes the cola.
        key(Qt::Key_Return);
        QCOMPARE(navigator->openCount(), 0);
        QCOMPARE(f.lines().size(), 1);
        QCOMPARE(f.lines().first()->product, cola);
        QCOMPARE(f.lines().first()->quantity, 2);
        // Still one, but a different one: the cola has left the list and the soap has joined it.
        QCOMPARE(parked().carts().size(), 1);
        QCOMPARE(parked().carts().first().lines.first().productId, QStringLiteral("p2"));
    }

    void cartsOfEarlierDaysAreTheOnesTheEndOfDayLists() {
        SaleFixture f;
        const ProductPtr cola = SaleFixture::product("p1", "Cola");
        f.setProducts({cola});
        f.addLine(cola, 1);
        QVERIFY(parked().park(QStringLiteral("yesterday's")));
        // A full day on, the clock shows the same time on the next date, so the two carts differ
        // by their day.
        f.clock->advance(std::chrono::hours(24));
        f.addLine(cola, 1);
        QVERIFY(parked().park(QStringLiteral("today's")));

        const QList<ParkedCartRow> earlier = parked().parkedBefore(parked().today());
        QCOMPARE(earlier.size(), 1);
        QCOMPARE(earlier.first().note, QStringLiteral("yesterday's"));
        // The limit is exclusive: the first cart was parked on that very day, so it does not count
        // as before it.
        QVERIFY(parked().parkedBefore(parked().today().addDays(-1)).isEmpty());
    }
};

// The sale screen is made of widgets, so this test needs a full QApplication.
QTEST_MAIN(TestParkedCarts)
#include "test_parked_carts.moc"
