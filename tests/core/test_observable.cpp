/*
 * Pins down who is told about a change, and when. An Observable emits changed when set replaces
 * its value, while a Holder emits updated as an announcement for the whole controller; edits
 * through ref reach neither by themselves. The other tests cover the values the controllers start
 * with, their lookup through the current Registry scope, and text editing at a cursor. Tests that
 * look controllers up open a scope and register the holders in it first.
 */
#include <QSignalSpy>
#include <QTest>

#include "composition/state_holders.h"
#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/loader_status_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "platform/clock.h"

class TestObservable : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void replacingNotifiesOnlyWhenTheValueDiffers() {
        Observable<QString> text{QStringLiteral("loading...")};
        QSignalSpy spy(&text, &ObservableSignal::changed);
        // Strings are compared by content, so an equal text built anew is still no change.
        text.set(QStringLiteral("loading..."));
        QCOMPARE(spy.count(), 0);
        text.set(QStringLiteral("Fetching products..."));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(text.value(), QStringLiteral("Fetching products..."));
    }

    void recordsDifferOnlyWhenTheyAreAnotherObject() {
        auto store = std::make_shared<StoreModel>();
        Observable<StorePtr> observed{store};
        QSignalSpy spy(&observed, &ObservableSignal::changed);
        // Records are compared by pointer, not by their fields. Handing the same object over again
        // stays silent.
        observed.set(store);
        QCOMPARE(spy.count(), 0);
        observed.set(std::make_shared<StoreModel>(*store));  // equal fields, another object
        QCOMPARE(spy.count(), 1);
    }

    void inPlaceChangesNotifyNobody() {
        Observable<QList<ProductPtr>> list;
        auto store = std::make_shared<StoreModel>();
        Observable<StorePtr> record{store};
        QSignalSpy listSpy(&list, &ObservableSignal::changed);
        QSignalSpy recordSpy(&record, &ObservableSignal::changed);
        // ref gives direct access to the held value and bypasses the comparison and signal in set.
        // Code that edits this way has to announce the change by other means.
        list.ref().append(std::make_shared<ProductModel>());
        list.ref().clear();
        record.ref()->name = QStringLiteral("Shop");
        QCOMPARE(listSpy.count(), 0);
        QCOMPARE(recordSpy.count(), 0);
        // The list is empty again by now, and replacing it with another empty one still notifies:
        // lists are not compared by content.
        list.set({});  // a replacement is always another list
        QCOMPARE(listSpy.count(), 1);
    }

    void addToCartAppendsInPlaceAndAnnounces() {
        CartController cart;
        QSignalSpy announced(&cart, &Holder::updated);
        // Two spies keep the two channels apart. Each addToCart fires the holder's updated signal,
        // but the item list stays silent because it is appended to in place.
        QSignalSpy replaced(&cart.cartItems, &ObservableSignal::changed);
        auto product = std::make_shared<ProductModel>();
        auto first = std::make_shared<CartItemModel>(
            CartItemModel{product, 1, Money::whole(10), Money(), {}});
        cart.addToCart(first);
        cart.addToCart(std::make_shared<CartItemModel>(
            CartItemModel{product, 1, Money::whole(10), Money(), {}}));
        QCOMPARE(announced.count(), 2);
        QCOMPARE(replaced.count(), 0);
        // No merging: callers look for an existing line themselves.
        QCOMPARE(cart.cartItems.value().size(), 2);
        // This compares pointers: the cart holds the very object it was given, so later changes to
        // that object show in the cart.
        QCOMPARE(cart.cartItems.value().first(), first);
        QCOMPARE(cart.cartItems.value().first()->product, product);
    }

    void holdersStartWithTheirInitialValues() {
        const QDateTime at(QDate(2024, 5, 1), QTime(13, 45));
        FakeClock clock(at);
        // Declared after the clock, so the scope is destroyed first and the clock outlives the
        // holders registered with it.
        Registry::Scope scope;
        registerStateHolders(scope.registry(), clock);

        const StoreModel& store = *Registry::get<StoreController>().store.value();
        QVERIFY(store.storeId.isEmpty() && store.name.isEmpty() && store.printerMac.isEmpty());
        QVERIFY(Registry::get<UserController>().user.value()->displayName.isEmpty());
        QVERIFY(Registry::get<CartController>().cartItems.value().isEmpty());
        QVERIFY(Registry::get<OrdersController>().orders.value().isEmpty());
        QVERIFY(Registry::get<ProductsController>().products.value().isEmpty());
        QCOMPARE(Registry::get<LoaderStatusController>().message.value(),
                 QStringLiteral("loading..."));

        auto& ui = Registry::get<FunctionalityController>();
        QCOMPARE(ui.isKeyboardVisible.value(), false);
        QCOMPARE(ui.isBarcodeMode.value(), false);
        QVERIFY(ui.searchController.value()->text().isEmpty());
        QVERIFY(ui.filteredProducts.value().isEmpty());
        QCOMPARE(ui.selectedCategories.value(), QList<QString>{QStringLiteral("All")});
        QCOMPARE(ui.isListView.value(), false);
        QCOMPARE(ui.currentPage.value(), QStringLiteral("dashboard"));
        // Today, every sale of it included: the history lists what is sold from the start on.
        QCOMPARE(ui.startDate.value(), QDateTime(at.date(), QTime(0, 0)).addMSecs(-1));
        // With the clock at 13:45 on 1 May, the range runs from 30 April 23:59:59.999 to 2 May
        // 00:00. The order filter leaves out sales exactly on a bound, so the start lies 1 ms
        // before midnight to let in a sale at 00:00.
        QCOMPARE(ui.endDate.value(), QDateTime(at.date().addDays(1), QTime(0, 0)));
        QCOMPARE(ui.isSortAscending.value(), true);
    }

    void pageChangeIsSeenOnlyWithTheAnnouncement() {
        FakeClock clock;
        FunctionalityController ui(clock);
        QSignalSpy announced(&ui, &Holder::updated);
        // Setting the page does not raise the holder's updated signal. A listener on that signal
        // learns of the page only when update follows.
        ui.currentPage.set(QStringLiteral("orders"));
        QCOMPARE(announced.count(), 0);
        ui.update();
        QCOMPARE(announced.count(), 1);
    }

    void registryLooksUpTheOneObjectPerTypeInTheCurrentScope() {
        FakeClock clock;
        Registry::Scope outer;
        registerStateHolders(outer.registry(), clock);
        // Kept as an address because identity is what matters: both scopes hold a CartController,
        // and the outer one must be found again once the inner scope ends.
        CartController* outerCart = &Registry::get<CartController>();
        {
            Registry::Scope inner;
            registerStateHolders(inner.registry(), clock);
            QVERIFY(&Registry::get<CartController>() != outerCart);
            QCOMPARE(&Registry::get<CartController>(), &Registry::get<CartController>());
        }
        QCOMPARE(&Registry::get<CartController>(), outerCart);
    }

    void textEditingControllerEditsAtTheCursor() {
        TextEditingController controller;
        QSignalSpy spy(&controller, &TextEditingController::changed);
        controller.insert(QStringLiteral("cla"));
        controller.setCursor(0);
        controller.insert(QStringLiteral("x"));
        QCOMPARE(controller.text(), QStringLiteral("xcla"));
        QCOMPARE(controller.cursor(), 1);
        controller.backspace();
        controller.backspace();  // nothing before the cursor
        QCOMPARE(controller.text(), QStringLiteral("cla"));
        // Text and cursor go from "cla" at 3 to 0, then "xcla" at 1, then "cla" at 0, and the last
        // backspace finds nothing to remove. That makes five calls but four signals.
        QCOMPARE(spy.count(), 4);
    }
};

QTEST_GUILESS_MAIN(TestObservable)
#include "test_observable.moc"
