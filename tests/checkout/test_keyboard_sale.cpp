/*
 * Runs the sale screen, the navigator and the payment dialog together and drives them only with
 * key presses sent to the focused widget. Because the keys name no target, the run also checks
 * that the focus moves from the scanner field to the dialog and back. The services are registered
 * before the screen is built, and the window must be active before the first key. The finished
 * sale is sent on, then read back as a stored order and as reduced stock.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "checkout_fixture.h"
#include "components/header.h"
#include "composition/till_composition.h"
#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/products_controller.h"
#include "navigation/widget_navigator.h"
#include "sale/sale_screen_actions.h"
#include "sale_screen_testing.h"
#include "test_environment.h"
#include "views/cart/payment_dialog.h"
#include "views/dashboard/sub_pages/dashboard.h"

namespace {
// Keys as a keyboard or a scanner sends them: to whatever has the focus.
void type(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}
// The focused widget is looked up once per call, so the whole text goes to one widget even if a
// key moves the focus.
void typeText(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
}
void scan(const QString& code) {
    typeText(code);
    type(Qt::Key_Return);
}
}  // namespace

// A whole sale at the counter with no mouse: scan, scan, Enter, the cash, Enter.
class KeyboardSaleTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void aSaleFromScannerAndKeyboardStoresOneOrder() {
        REQUIRE_EMULATOR();
        CheckoutFixture till(QStringLiteral("keyboard-sale"));
        ProductPtr bread = till.addProduct(QStringLiteral("bread"), QStringLiteral("10"));
        ProductPtr milk = till.addProduct(QStringLiteral("milk"), QStringLiteral("10"));
        bread->price = QStringLiteral("12.5");
        bread->barcode = QStringLiteral("111");
        bread->tax = QStringLiteral("0");
        milk->price = QStringLiteral("7.25");
        milk->barcode = QStringLiteral("222");
        milk->tax = QStringLiteral("0.1");
        ProductsController& products = Registry::get<ProductsController>();
        // The edits above touch the products, not the list that holds them; setting a copy with
        // the same pointers sets the list as well.
        products.products.set(QList<ProductPtr>(products.products.value()));

        QWidget surface;
        surface.resize(1200, 800);
        auto navigator = std::make_shared<WidgetNavigator>(surface);
        till.registry().put<Navigator>(navigator);
        registerCheckoutServices(till.registry());  // the checkout closes this navigator's dialog
        registerPaymentDialog(*navigator);
        sale::toggleBarcodeMode(Registry::get<FunctionalityController>());
        auto* screen = new Dashboard(registeredSaleScreenServices());
        navigator->showRoot(screen);
        surface.show();
        QApplication::setActiveWindow(&surface);
        QVERIFY(QTest::qWaitForWindowActive(&surface));
        // Keys follow the focus, so the first scan has to wait until the scanner field has it.
        QTRY_VERIFY(screen->header()->scannerField()->hasFocus());

        scan(QStringLiteral("111"));
        scan(QStringLiteral("222"));
        scan(QStringLiteral("111"));
        // No code is typed before this Return, so it opens the payment.
        type(Qt::Key_Return);
        auto* dialog = qobject_cast<PaymentDialog*>(navigator->topContent());
        QVERIFY(dialog);
        // Two breads at 12.5 and one milk at 7.25 make 32.25; the milk's tax of 0.1 is added as an
        // amount, not a rate, which gives 32.35.
        QCOMPARE(dialog->amountDueLabel()->text(), QStringLiteral("K32.35"));
        typeText(QStringLiteral("40.5"));
        QCOMPARE(dialog->changeLabel()->text(), QStringLiteral("K8.15"));
        type(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(navigator->openCount(), 0, 30000);
        QVERIFY(till.sendAll());

        const std::vector<FirestoreDocument> orders = till.orders();
        QCOMPARE(orders.size(), size_t(1));
        const FirestoreDocument& order = orders.front();
        QCOMPARE(order.field(QStringLiteral("total"))->toString(), QStringLiteral("32.35"));
        QCOMPARE(order.field(QStringLiteral("tax"))->toString(), QStringLiteral("0.1"));
        QCOMPARE(order.field(QStringLiteral("cash"))->toString(), QStringLiteral("40.5"));
        QCOMPARE(order.field(QStringLiteral("change"))->toString(), QStringLiteral("8.15"));
        // Ten breads were in stock and two were scanned.
        QCOMPARE(till.storedStock(QStringLiteral("bread")), QStringLiteral("8"));
        QVERIFY(Registry::get<CartController>().cartItems.value().isEmpty());

        // The next customer's scan goes straight into the new cart.
        scan(QStringLiteral("222"));
        const QList<CartItemPtr>& cart = Registry::get<CartController>().cartItems.value();
        QCOMPARE(cart.size(), 1);
        QCOMPARE(cart.first()->product, milk);
    }
};

QTEST_MAIN(KeyboardSaleTest)
#include "test_keyboard_sale.moc"
