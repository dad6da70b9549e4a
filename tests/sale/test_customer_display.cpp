// The customer display: what it shows through a sale, how it follows the cart and the payment
// dialog, and its window on a till with one screen.
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "checkout/checkout.h"
#include "checkout/counter_payment.h"
#include "checkout/payment_session.h"
#include "checkout/sale_actions.h"
#include "controllers/store_controller.h"
#include "display/customer_display_switch.h"
#include "display/customer_view.h"
#include "display/display_placement.h"
#include "sale/cart_actions.h"
#include "sale/cart_rules.h"
#include "sale_fixture.h"
#include "views/customer_display/customer_display.h"
#include "views/customer_display/customer_display_launcher.h"

using Mode = display::CustomerScreen::Mode;
using namespace std::chrono_literals;

namespace {
const auto kNoon = std::chrono::system_clock::time_point(1'700'000'000s);

// A cart line without a cart. The name also serves as product id, and price and tax are for one
// unit: "Cola", 2, "10.5", "1.68" shows as K21.00 with K3.36 of tax.
CartItemPtr line(const QString& name, qint64 quantity, const char* price, const char* tax = "0") {
    auto made = std::make_shared<CartItemModel>();
    made->product = SaleFixture::product(name, name);
    made->quantity = quantity;
    made->price = kwacha(price);
    made->tax = kwacha(tax);
    return made;
}

// Folds a screen into one string so that a whole state compares at once: "Cola x3 K75.00 * | total
// K75.00", the star marking the newest line. Empty amounts are left out, so an expected text
// without "change" also demands that the screen shows none.
QString describe(const display::CustomerScreen& screen) {
    QStringList parts;
    for (const display::CustomerLine& shown : screen.lines) {
        parts << QStringLiteral("%1 x%2 %3%4")
                     .arg(shown.name)
                     .arg(shown.quantity)
                     .arg(shown.amount, shown.newest ? QStringLiteral(" *") : QString());
    }
    for (const auto& [caption, value] :
         {std::pair{"tax", screen.tax}, std::pair{"total", screen.total},
          std::pair{"cash", screen.tendered}, std::pair{"change", screen.change}}) {
        if (!value.isEmpty()) {
            parts << QString::fromLatin1(caption) + QLatin1Char(' ') + value;
        }
    }
    if (!screen.changeCaption.isEmpty()) {
        parts << QStringLiteral("(") + screen.changeCaption + QStringLiteral(")");
    }
    return parts.join(QStringLiteral(" | "));
}
}  // namespace

class TestCustomerDisplay : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The screen over the states of a sale, from the first line to the idle picture again.
    void screenThroughASale_data() {
        // The state is more than a label: screenThroughASale reads its words and digits to build
        // the input, so a new row has to keep to the known beginnings.
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty cart, nothing paid") << "idle" << int(Mode::Idle) << "";
        QTest::newRow("first line")
            << "one" << int(Mode::Sale) << "Cola x3 K75.00 * | total K75.00";
        // 2 x 10.50 + 4.00 is 25.00, and 2 x 1.68 of tax makes 28.36. Line amounts are shown
        // before tax.
        QTest::newRow("second line is the newest")
            << "two" << int(Mode::Sale)
            << "Cola x2 K21.00 | Soap x1 K4.00 * | tax K3.36 | total K28.36";
        QTest::newRow("payment open, no cash yet")
            << "paying" << int(Mode::Sale)
            << "Cola x2 K21.00 | Soap x1 K4.00 * | tax K3.36 | total K28.36";
        QTest::newRow("cash handed over")
            << "tendered 30" << int(Mode::Sale)
            << "Cola x2 K21.00 | Soap x1 K4.00 * | tax K3.36 | total K28.36 | cash "
               "K30.00 | change K1.64 | (Change)";
        // 28 less 28.36 is -0.36: the caption carries the sign, and the amount is shown without
        // it.
        QTest::newRow("cash short of the total")
            << "tendered 28" << int(Mode::Sale)
            << "Cola x2 K21.00 | Soap x1 K4.00 * | tax K3.36 | total K28.36 | cash "
               "K28.00 | change K0.36 | (Still due)";
        QTest::newRow("paid, just now")
            << "paid 0s" << int(Mode::ThankYou) << "cash K30.00 | change K1.64 | (Your change)";
        // A change of zero is left out together with its caption, instead of showing K0.00.
        QTest::newRow("paid exactly, no change to give")
            << "paid exact" << int(Mode::ThankYou) << "cash K28.36";
        // 7 and 8 seconds stand on the two sides of the limit; at 8 exactly the thank-you is
        // already over.
        QTest::newRow("thank you is still up")
            << "paid 7s" << int(Mode::ThankYou) << "cash K30.00 | change K1.64 | (Your change)";
        QTest::newRow("thank you is over") << "paid 8s" << int(Mode::Idle) << "";
        QTest::newRow("the next scan ends the thank you")
            << "paid 0s, next line" << int(Mode::Sale) << "Tea x1 K9.00 * | total K9.00";
    }
    // Builds the input by hand and calls customerScreen, without a cart, a view or a timer. The
    // state's first word picks the parts: "one" and "two" set the lines, "tendered 30" adds a
    // payment to the two-line cart, and "paid" leaves the cart empty and sets the finished sale.
    void screenThroughASale() {
        QFETCH(QString, state);
        display::CustomerInput input;
        input.now = kNoon;
        if (state == QLatin1String("one")) {
            input.lines = {line("Cola", 3, "25")};
        } else if (state != QLatin1String("idle") && !state.startsWith(QLatin1String("paid"))) {
            input.lines = {line("Cola", 2, "10.5", "1.68"), line("Soap", 1, "4")};
        }
        if (!input.lines.isEmpty()) {
            // newest points into input.lines, so it has to be set again when the lines are
            // replaced, as "next line" does below.
            input.newest = input.lines.last().get();
        }
        if (state == QLatin1String("paying")) {
            input.payment = display::PaymentShown{QString(), Money()};
        } else if (state.startsWith(QLatin1String("tendered "))) {
            // Nine characters are "tendered " with its space. The change is cash less 28.36, the
            // total of the two lines, so it goes negative for 28.
            const QString cash = state.mid(9);
            input.payment =
                display::PaymentShown{cash, kwacha(cash.toLatin1().constData()) - kwacha("28.36")};
        } else if (state.startsWith(QLatin1String("paid"))) {
            const bool exact = state == QLatin1String("paid exact");
            // Sum handed over, change, and the time of payment. That time stays at kNoon while
            // input.now moves on by 7 or 8 seconds.
            input.paid = display::PaidShown{exact ? kwacha("28.36") : kwacha("30"),
                                            exact ? Money() : kwacha("1.64"), kNoon};
            if (state.contains(QLatin1String("7s"))) {
                input.now = kNoon + 7s;
            } else if (state.contains(QLatin1String("8s"))) {
                input.now = kNoon + 8s;
            } else if (state.contains(QLatin1String("next line"))) {
                input.lines = {line("Tea", 1, "9")};
                input.newest = input.lines.first().get();
            }
        }
        const display::CustomerScreen screen = display::customerScreen(input);
        QTEST(int(screen.mode), "mode");
        QTEST(describe(screen), "shown");
        QVERIFY(screen.discount.isEmpty());  // nothing at this till gives a discount yet
    }

    // The view follows the cart and the payment dialog's own session; it highlights the line
    // that changed last and ends "Thank you" by the clock.
    void viewFollowsTheCartAndThePaymentDialog() {
        SaleFixture f;
        const ProductPtr cola = SaleFixture::product("p1", "Cola", "5", "10");
        const ProductPtr soap = SaleFixture::product("p2", "Soap", "5", "4");
        f.setProducts({cola, soap});
        // Made before the first tap, so the view is there for each change of the cart.
        CustomerView view(f.cart(), f.products(), Registry::get<CounterPayment>(),
                          Registry::get<StoreController>(), *f.clock);
        QSignalSpy changed(&view, &CustomerView::changed);
        QCOMPARE(view.screen().mode, Mode::Idle);

        sale::tapTile(f.cart(), cola, *f.clock);
        sale::tapTile(f.cart(), soap, *f.clock);
        QCOMPARE(describe(view.screen()),
                 QStringLiteral("Cola x1 K10.00 | Soap x1 K4.00 * | total K14.00"));
        // Counting up an earlier line makes it the newest.
        sale::increaseLine(f.cart(), QStringLiteral("p1"));
        QCOMPARE(describe(view.screen()),
                 QStringLiteral("Cola x2 K20.00 * | Soap x1 K4.00 | total K24.00"));
        // Taking out the newest line leaves the last one highlighted.
        sale::removeLine(f.cart(), QStringLiteral("p1"));
        QCOMPARE(describe(view.screen()), QStringLiteral("Soap x1 K4.00 * | total K4.00"));
        // Cola comes back as a new line at the end, behind Soap, and is the newest again.
        sale::tapTile(f.cart(), cola, *f.clock);
        // A product renamed elsewhere (a live update changes the record in place).
        changed.clear();
        cola->name = QStringLiteral("Cola 500 ml");
        f.products().update();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(view.screen().lines.last().name, QStringLiteral("Cola 500 ml"));

        // A payment opened and dismissed shows nothing of it afterwards.
        CheckoutServices& services = Registry::get<CheckoutServices>();
        checkout::openPaymentDialog(services, kwacha(14), Money(), kwacha(14));
        // The navigator records the request with its session, which takes the dialog's place here:
        // digits pressed on the session reach the customer's screen.
        f.navigator->payments.last().session->pressDigit(5);
        QCOMPARE(view.screen().tendered, QStringLiteral("K5.00"));
        f.navigator->dismissTop();
        f.navigator->payments.clear();
        QVERIFY(view.screen().tendered.isEmpty());

        checkout::openPaymentDialog(services, kwacha(14), Money(), kwacha(14));
        // Held here as well, so the session outlives the dialog while the test waits for its
        // signal.
        const std::shared_ptr<PaymentSession> session = f.navigator->payments.last().session;
        // Digits are appended: 2 then 0 is 20, and 20 less 14 is the K6.00 of change.
        session->pressDigit(2);
        session->pressDigit(0);
        QCOMPARE(describe(view.screen()),
                 QStringLiteral("Soap x1 K4.00 | Cola 500 ml x1 K10.00 * | total K14.00 | cash "
                                "K20.00 | change K6.00 | (Change)"));
        changed.clear();
        // The spy has to be in place before confirm(). The checkout may end after confirm()
        // returns, so the wait below lets the event loop run until the signal is there.
        QSignalSpy finished(session.get(), &PaymentSession::checkoutFinished);
        session->confirm();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!changed.isEmpty());
        const display::CustomerScreen thanks = view.screen();
        QCOMPARE(thanks.mode, Mode::ThankYou);
        QCOMPARE(thanks.change, QStringLiteral("K6.00"));
        QCOMPARE(*thanks.thankYouUntil,
                 Registry::get<CounterPayment>().lastPaid()->at + display::kThankYouFor);
        // The clock is moved to the end itself, and the screen is idle at that moment. Nothing
        // else is called: screen() goes by the clock when asked.
        f.clock->advance(display::kThankYouFor);
        QCOMPARE(view.screen().mode, Mode::Idle);
    }

    void placementPrefersAScreenThatIsNotTheTills_data() {
        QTest::addColumn<int>("screens");
        QTest::addColumn<int>("till");
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("fullScreen");
        // Screens count from 0, and -1 means that the till's screen is not known. The display
        // takes the lowest number that is not the till's: with three screens and the till on 1 it
        // is 0. With the till unknown it takes 1, as if the till were on the first. A lone screen
        // is shared, so there it stays a window.
        QTest::newRow("one screen: a window on it") << 1 << 0 << 0 << false;
        QTest::newRow("two screens, till on the first") << 2 << 0 << 1 << true;
        QTest::newRow("two screens, till on the second") << 2 << 1 << 0 << true;
        QTest::newRow("three screens, till on the second") << 3 << 1 << 0 << true;
        QTest::newRow("till's screen unknown") << 2 << -1 << 1 << true;
    }
    void placementPrefersAScreenThatIsNotTheTills() {
        QFETCH(int, screens);
        QFETCH(int, till);
        const display::Placement placement = display::placeCustomerDisplay(screens, till);
        QTEST(placement.screen, "screen");
        QTEST(placement.fullScreen, "fullScreen");
    }

    // One screen: the display is a window of its own; the switch opens and closes it, and
    // closing the window clears the switch.
    void windowOnATillWithOneScreen() {
        SaleFixture f;
        Registry::get<StoreController>().store.value()->name = QStringLiteral("Kabwata Corner");
        const ProductPtr cola = SaleFixture::product("p1", "Cola", "5", "10");
        f.setProducts({cola});
        QWidget till;
        till.resize(400, 300);
        till.show();
        auto& wanted = Registry::get<CustomerDisplaySwitch>();
        CustomerDisplayLauncher launcher(
            {wanted, f.cart(), f.products(), Registry::get<CounterPayment>(),
             Registry::get<StoreController>()},
            *f.clock, &till);
        QVERIFY(!launcher.window());

        // Put in directly, so update() has to announce it. The table shows 2 x 10 = K20.00 without
        // tax; the total adds 2 x 0.80 and reads K21.60.
        f.cart().cartItems.ref().append(line("Cola", 2, "10", "0.8"));
        f.cart().update();
        wanted.wanted.set(true);
        // A QPointer turns null when the window is deleted, which is how the closing below can be
        // checked without touching a dead object.
        QPointer<CustomerDisplay> shown = launcher.window();
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown.data()));
        QVERIFY(!shown->isFullScreen());
        // It opens on the sale as it stands.
        QCOMPARE(shown->linesTable()->rowCount(), 1);
        QCOMPARE(shown->linesTable()->item(0, 2)->text(), QStringLiteral("K20.00"));
        QVERIFY(shown->linesTable()->item(0, 0)->font().bold());
        QCOMPARE(shown->totalLabel()->text(), QStringLiteral("K21.60"));
        // Nothing of the cashier's own: no stock, no costs.
        const QList<QLabel*> labels = shown->findChildren<QLabel*>();
        for (QLabel* text : labels) {
            QVERIFY2(!text->text().contains(QLatin1String("stock"), Qt::CaseInsensitive),
                     qPrintable(text->text()));
        }
        // The discount's place is there, hidden while the sale has none.
        QLabel* discountCaption = nullptr;
        // The caption is found by its text, and the check after the loop fails if it is gone, so a
        // removed label does not pass as a hidden one.
        for (QLabel* text : labels) {
            if (text->text() == QLatin1String("Discount")) {
                discountCaption = text;
            }
        }
        QVERIFY(discountCaption && !discountCaption->isVisible());

        f.cart().cartItems.ref().clear();
        f.cart().update();
        QCOMPARE(shown->shown().mode, Mode::Idle);

        shown->close();
        // The window may go only once the event loop runs, so this waits. The switch must be off
        // by then, or the set(true) below would change nothing.
        QTRY_VERIFY(!shown);
        QVERIFY(!wanted.wanted.value());
        wanted.wanted.set(true);
        QVERIFY(launcher.window());
        wanted.wanted.set(false);
        QTRY_VERIFY(!launcher.window());

        // Settings' "open at every start".
        auto& preferences = Registry::get<LocalPreferences>();
        // Nothing is stored yet, so the window stays shut. The write below is asynchronous and has
        // to end before the preference is read again.
        launcher.applyStartPreference(preferences);
        QVERIFY(!launcher.window());
        preferences.write(CustomerDisplaySwitch::kOpenAtStart, true).waitForFinished();
        launcher.applyStartPreference(preferences);
        QVERIFY(launcher.window());
    }

    // With TALLIMO_SCREENSHOT set to a file name, draws the display in the middle of a payment
    // into it (the README's picture).
    void pictureForTheReadme() {
        const QString target = qEnvironmentVariable("TALLIMO_SCREENSHOT");
        if (target.isEmpty()) {
            QSKIP("TALLIMO_SCREENSHOT names no file");
        }
        SaleFixture f;
        auto store = std::make_shared<StoreModel>();
        store->name = QStringLiteral("Kabwata Corner Shop");
        Registry::get<StoreController>().store.set(store);
        const QList<ProductPtr> products = {
            SaleFixture::product("p1", "Mealie meal 10 kg", "40", "185.00"),
            SaleFixture::product("p2", "Cooking oil 2 l", "30", "92.50"),
            SaleFixture::product("p3", "Fresh milk 1 l", "25", "24.00"),
            SaleFixture::product("p4", "Bread loaf", "20", "18.50")};
        f.setProducts(products);
        CustomerView view(f.cart(), f.products(), Registry::get<CounterPayment>(),
                          Registry::get<StoreController>(), *f.clock);
        CustomerDisplay shown(view);
        shown.resize(1024, 640);
        // The four taps and one more milk come to 185.00 + 92.50 + 2 x 24.00 + 18.50 = 344.00. The
        // typed 400 leaves K56.00 of change to be seen in the picture, and the milk is highlighted
        // as the last line touched.
        for (const ProductPtr& product : products) {
            sale::tapTile(f.cart(), product, *f.clock);
        }
        sale::increaseLine(f.cart(), QStringLiteral("p3"));
        const sale::CartAmounts due = sale::cartAmounts(f.lines());
        checkout::openPaymentDialog(Registry::get<CheckoutServices>(), due.total, due.tax,
                                    due.subtotal);
        const std::shared_ptr<PaymentSession> session = f.navigator->payments.last().session;
        for (const int digit : {4, 0, 0}) {
            session->pressDigit(digit);
        }
        shown.show();
        // Grabbed only once the window is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        QVERIFY(shown.grab().save(target));
    }
};

// These tests open real windows, so they need the full application object and a platform plugin to
// show them.
QTEST_MAIN(TestCustomerDisplay)
#include "test_customer_display.moc"
