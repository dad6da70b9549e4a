/*
 * Drives the whole sale screen through real widgets, with mouse clicks and keys sent where a
 * cashier's would go. A test fills the fixture's holders, builds a Dashboard, or one of its panels
 * alone, from registeredSaleScreenServices(), and then checks the widgets, the cart lines, the
 * sounds played and the dialogs opened. In most tests the fixture's navigator only records
 * dialogs. Tests about focus and dialog entry put a real WidgetNavigator into the registry first,
 * and they must do so before the screen's services are collected. Checks that wait on focus,
 * printing or animation use the QTRY macros.
 */
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QVariantAnimation>

#include "checkout/payment_session.h"
#include "composition/till_composition.h"

#include "components/cart_item.h"
#include "components/category_list_item.h"
#include "components/category_strip.h"
#include "components/data_grid_view.h"
#include "components/elided_label.h"
#include "components/fitting_label.h"
#include "components/grid_product_item.h"
#include "components/header.h"
#include "components/keyboard_panel.h"
#include "components/numeric_keypad.h"
#include "components/ovelbtn.h"
#include "components/oveltext.h"
#include "components/product_grid_view.h"
#include "components/sidebar_menu_item.h"
#include "controllers/store_controller.h"
#include "controllers/text_editing_controller.h"
#include "helpers/methods.h"
#include "navigation/widget_navigator.h"
#include "return_desk_fixture.h"
#include "sale/product_tiles_model.h"
#include "sale/sale_screen_actions.h"
#include "sale_fixture.h"
#include "sale_screen_testing.h"
#include "views/cart/cart_container.h"
#include "views/cart/discount_dialog.h"
#include "views/cart/payment_dialog.h"
#include "views/dashboard/sub_pages/dashboard.h"
#include "views/orders/return_dialog.h"

namespace {
// Puts a star behind a selected chip, so one comparison covers the chips' order, their texts and
// which of them are on.
QStringList chipTexts(CategoryStrip* strip) {
    QStringList texts;
    for (CategoryListItem* chip : strip->chips())
        texts << chip->text() + (chip->isSelected() ? "*" : "");
    return texts;
}
}  // namespace

class TestSaleScreen : public QObject {
    Q_OBJECT
    // Keys as a keyboard or a scanner sends them: to whatever has the focus.
    static void type(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // The focus is looked up once for the code and again for Return, because the first keys can
    // move it, for example by closing a message. Some widget must have the focus before this is
    // called.
    static void scan(const QString& code) {
        QTest::keyClicks(QApplication::focusWidget(), code);
        type(Qt::Key_Return);
    }

  private Q_SLOTS:
    void layoutStripAndFooter() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("1", "Cola", "5", "1", "1", "Drinks"),
                       SaleFixture::product("2", "Bread", "5", "1", "2", "Food"),
                       SaleFixture::product("3", "Juice", "5", "1", "3", "drinks")});
        Dashboard screen(registeredSaleScreenServices());
        screen.resize(1200, 800);
        screen.show();
        // The sizes below are real only once the window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        QCOMPARE(screen.splitter()->sizes().at(1), Dashboard::kCartStartWidth);
        // The splitter is asked for far more and then far less than the cart panel allows. The
        // panel's own limits must win both times, whatever share was requested.
        screen.splitter()->setSizes({100, 1000});
        QCOMPARE(screen.cartPanel()->width(), Dashboard::kCartMaxWidth);
        screen.splitter()->setSizes({1000, 10});
        QCOMPARE(screen.cartPanel()->width(), Dashboard::kCartMinWidth);

        QCOMPARE(chipTexts(screen.categoryStrip()),
                 (QStringList{"All*", "Drinks", "Food", "drinks"}));
        QCOMPARE(screen.tiles()->tiles().products().size(), 3);
        QCOMPARE(screen.productArea(), screen.tiles());
        QVERIFY(!screen.keyboardPanel()->isVisible());
        QCOMPARE(screen.findChild<QLabel*>("soldToday")->text(),
                 QStringLiteral("  0 items sold today"));

        // Index 0 is All, so index 2 is the second category in list order.
        screen.categoryStrip()->chips().at(2)->click();  // Food
        QCOMPARE(chipTexts(screen.categoryStrip()),
                 (QStringList{"All", "Drinks", "Food*", "drinks"}));
        QCOMPARE(SaleFixture::names(screen.tiles()->tiles().products()), QStringList{"Bread"});

        screen.categoryStrip()->viewSwitch()->click();
        QCOMPARE(screen.productArea(), screen.table());
        // The switch to the table keeps the Food filter: one row and not three.
        QCOMPARE(screen.table()->model()->rowCount(), 1);
    }

    // Amber at or below the threshold (5 unless set), never at 0 where the cover stays.
    void lowStockBadgeFollowsTheThreshold() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("1", "Cola", "3"),
                       SaleFixture::product("2", "Tea", "9"),
                       SaleFixture::product("3", "Rice", "0")});
        ProductGridView grid(registeredSaleScreenServices());
        grid.resize(900, 300);
        grid.tiles().reload(f.products().products.value());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const auto badged = [&grid] {
            // Grabs the viewport and not the whole grid, because visualRect() answers in viewport
            // coordinates and the sampled points must fit the picture.
            const QImage shot = grid.viewport()->grab().toImage();
            QList<bool> amber;
            for (int column = 0; column < 3; ++column) {
                const QRect cell = grid.visualRect(grid.tiles().index(0, column));
                const QPointF inside =
                    TileGeometry::forCell(cell).lowStock.topLeft() + QPointF(6, 11);
                // The colour is compared exactly, so the point must lie on the plain fill of the
                // badge. If the badge's shape or text moves, the offset above has to move along
                // with it.
                amber.append(shot.pixelColor(inside.toPoint()) == QColor(0xFF, 0xB3, 0x00));
            }
            return amber;
        };
        // With the threshold at 5, a stock of 3 is marked and 9 is not. A stock of 0 is below it
        // too but stays unmarked.
        QCOMPARE(badged(), (QList<bool>{true, false, false}));
        // Nothing is reloaded after the write. The next picture must already follow the new
        // threshold, where 9 is within 10.
        Registry::get<LocalPreferences>().write(LocalPreferences::kLowStockThreshold, 10);
        QCOMPARE(badged(), (QList<bool>{true, true, false}));
    }

    void aNewProductListShowsAtOnceWithItsChips() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("1", "Cola", "5", "1", "1", "Drinks")});
        Dashboard screen(registeredSaleScreenServices());
        screen.resize(1200, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // A new list (a download, a change from the phone) filters again: its tiles and
        // chips show without a tap.
        f.setProducts({SaleFixture::product("2", "Bread", "5", "1", "2", "Food"),
                       SaleFixture::product("3", "Milk", "5", "1", "3", "Dairy")});
        QCOMPARE(chipTexts(screen.categoryStrip()), (QStringList{"All*", "Food", "Dairy"}));
        QCOMPARE(screen.tiles()->tiles().products().size(), 2);
        // Fetched after the second list has arrived, since the chip at this place stood for Drinks
        // before.
        CategoryListItem* food = screen.categoryStrip()->chips().at(1);
        QTest::mouseClick(food, Qt::LeftButton);
        QCOMPARE(f.ui().selectedCategories.value(), QList<QString>{"Food"});
        QCOMPARE(screen.tiles()->tiles().products().size(), 1);
    }

    void emptyStoreShowsOnlyAllAndTheCashier() {
        SaleFixture f;
        auto user = std::make_shared<UserModel>();
        user->displayName = "Mary Banda";
        // Set before the screen is built, so the header has to show the user it finds and not wait
        // for a change.
        Registry::get<UserController>().user.set(user);
        Dashboard screen(registeredSaleScreenServices());
        QCOMPARE(chipTexts(screen.categoryStrip()), QStringList{"All*"});
        QCOMPARE(screen.tiles()->model()->rowCount(), 0);
        QStringList texts;
        for (QLabel* label : screen.header()->findChildren<QLabel*>())
            texts << label->text();
        QVERIFY(texts.contains("Cashier"));
        QVERIFY(texts.contains("Mary Banda"));
        QCOMPARE(screen.header()->searchField()->field()->placeholderText(),
                 QStringLiteral("Search product"));
    }

    void searchFieldAndOnScreenKeyboardFilter() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("1", "Cola"), SaleFixture::product("2", "Bread")});
        Dashboard screen(registeredSaleScreenServices());
        screen.show();

        QTest::keyClicks(screen.header()->searchField()->field(), "BR");
        // The typed text must reach the shared controller, because the filter and the on-screen
        // keyboard work on that and not on the field.
        QCOMPARE(f.ui().searchController.value()->text(), QStringLiteral("BR"));
        QCOMPARE(SaleFixture::names(screen.tiles()->tiles().products()), QStringList{"Bread"});
        QVERIFY(f.lines().isEmpty());  // searching never touches the cart

        screen.header()->keyboardSwitch()->click();
        QVERIFY(screen.keyboardPanel()->isVisible());
        // The keyboard logs each key it is given. One expected message is registered per press,
        // and a press that logged nothing would fail the test.
        QTest::ignoreMessage(QtInfoMsg, "backspace");
        QTest::ignoreMessage(QtInfoMsg, "backspace");
        QTest::ignoreMessage(QtInfoMsg, "c");
        // Two backspaces remove "BR" and the "c" starts a new query. The field, the controller and
        // the tiles must follow the on-screen keys just as they follow typed ones.
        screen.keyboardPanel()->keyboard()->press("backspace");
        screen.keyboardPanel()->keyboard()->press("backspace");
        screen.keyboardPanel()->keyboard()->press("c");
        QCOMPARE(screen.header()->searchField()->field()->text(), QStringLiteral("c"));
        QCOMPARE(SaleFixture::names(screen.tiles()->tiles().products()), QStringList{"Cola"});

        // Shift shows capitals on the letter keys for the next letter only.
        auto* keyO = screen.keyboardPanel()->findChild<QPushButton*>("key_o");
        QTest::ignoreMessage(QtInfoMsg, "shift");
        screen.keyboardPanel()->keyboard()->press("shift");
        QCOMPARE(keyO->text(), QStringLiteral("O"));
        QTest::ignoreMessage(QtInfoMsg, "o");
        screen.keyboardPanel()->keyboard()->press("o");
        // Shift changed the letter but not the result: the query "cO" still finds Cola, as names
        // are matched without regard to case.
        QCOMPARE(f.ui().searchController.value()->text(), QStringLiteral("cO"));
        QCOMPARE(keyO->text(), QStringLiteral("o"));
        QCOMPARE(SaleFixture::names(screen.tiles()->tiles().products()), QStringList{"Cola"});

        // Closing from within the panel must also clear the holder's flag, or the panel and the
        // keyboard switch would disagree.
        screen.keyboardPanel()->findChild<SidebarMenuItem*>("closeKeyboard")->click();
        QVERIFY(!f.ui().isKeyboardVisible.value());
        QVERIFY(!screen.keyboardPanel()->isVisible());
    }

    void scannerFieldExistsOnlyInBarcodeModeAndTakesScans() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("1", "Cola", "5", "10", "600123")});
        Dashboard screen(registeredSaleScreenServices());
        screen.show();
        QApplication::setActiveWindow(&screen);
        // Widgets get the keyboard focus only in an active window, so the focus checks below would
        // be meaningless without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        Header* header = screen.header();
        QVERIFY(!header->scannerField());

        header->barcodeSwitch()->click();
        QVERIFY(f.ui().isBarcodeMode.value());
        QLineEdit* scanner = header->scannerField();
        QVERIFY(scanner);
        // The field takes keys without taking up room, so the header looks the same in both modes.
        QCOMPARE(scanner->size(), QSize(0, 0));
        QTRY_VERIFY(scanner->hasFocus());

        QTest::ignoreMessage(QtInfoMsg, "Scanned: 600123");
        QTest::keyClicks(scanner, "600123");
        QTest::keyClick(scanner, Qt::Key_Return);
        QCOMPARE(f.lines().size(), 1);
        // The field empties itself after a scan. Otherwise the next code would be added to the end
        // of this one.
        QCOMPARE(scanner->text(), QString());
        QTest::keyClick(scanner, Qt::Key_Return);  // empty: the pay button's Enter
        QCOMPARE(f.lines().first()->quantity, 1);
        QCOMPARE(f.navigator->stack, QStringList{"payment"});
        QVERIFY(scanner->hasFocus());  // redraws keep the field and its focus

        // Leaving the mode makes the accessor return null again, so its callers have to expect
        // null and should not keep the pointer.
        header->barcodeSwitch()->click();
        QVERIFY(!header->scannerField());
    }

    // In barcode mode the scanner's keys reach the scanner field whatever came before: a
    // dismissed payment dialog, a tap elsewhere, a "NOT FOUND!" still open.
    void scansAreNeverLost() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("1", "Cola", "5", "10", "111"),
                       SaleFixture::product("2", "Tea", "5", "4", "222")});
        QWidget surface;
        surface.resize(1200, 800);
        // A real navigator takes the place of the recording one, because this test is about where
        // the focus goes when actual dialogs open and close. It is registered before the screen
        // collects its services, so both use the same one.
        auto navigator = std::make_shared<WidgetNavigator>(surface);
        f.scope.registry().put<Navigator>(navigator);
        registerCheckoutServices(f.scope.registry());  // the checkout closes this dialog
        registerPaymentDialog(*navigator);
        // The mode is on before the screen exists, so the header must build the scanner field at
        // the start and not only when the switch is used.
        sale::toggleBarcodeMode(f.ui());
        auto* screen = new Dashboard(registeredSaleScreenServices());
        navigator->showRoot(screen);
        surface.show();
        QApplication::setActiveWindow(&surface);
        QVERIFY(QTest::qWaitForWindowActive(&surface));
        QTRY_VERIFY(screen->header()->scannerField()->hasFocus());
        // The units per line in cart order. Cola is scanned first and Tea second, so {2, 1} means
        // two Cola and one Tea.
        const auto quantities = [&f] {
            QList<qint64> units;
            for (const CartItemPtr& line : f.lines())
                units.append(line->quantity);
            return units;
        };

        scan("111");
        QCOMPARE(quantities(), (QList<qint64>{1}));
        // Enter opens the payment, Escape dismisses it: the next scan counts.
        type(Qt::Key_Return);
        QCOMPARE(navigator->openCount(), 1);
        type(Qt::Key_Escape);
        QCOMPARE(navigator->openCount(), 0);
        scan("222");
        QCOMPARE(quantities(), (QList<qint64>{1, 1}));

        // The pay button clicked and the dialog dismissed by a click outside it.
        QTest::mouseClick(screen->cartPanel()->payButton(), Qt::LeftButton);
        QCOMPARE(navigator->openCount(), 1);
        // The click goes to a corner of the open widget and still counts as outside the dialog, so
        // that widget covers more than the dialog's own box.
        QTest::mouseClick(navigator->openWidgets().last(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(navigator->openCount(), 0);
        scan("111");
        QCOMPARE(quantities(), (QList<qint64>{2, 1}));

        // An unknown code, then a good one while "NOT FOUND!" is still open.
        scan("999");
        QCOMPARE(navigator->openCount(), 1);
        // One scan has to do two things, close the message and add the product. If the message
        // swallowed the keys, Tea would stay at 1.
        scan("222");
        QCOMPARE(navigator->openCount(), 0);
        QCOMPARE(quantities(), (QList<qint64>{2, 2}));
        // Escape answers the message as well, and leaves the cart alone.
        scan("998");
        // The same key that dismisses the payment also closes the message, and the unknown code
        // must not be left behind to be sold or joined to the next one.
        type(Qt::Key_Escape);
        QCOMPARE(navigator->openCount(), 0);
        QCOMPARE(quantities(), (QList<qint64>{2, 2}));

        // Focus taken by a tap on the products goes back; the search field keeps its keys.
        QTest::mouseClick(screen->tiles()->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
        scan("111");
        QCOMPARE(quantities(), (QList<qint64>{3, 2}));
        QTest::mouseClick(screen->header()->searchField()->field(), Qt::LeftButton);
        // No Return follows, and the text must land in the search. If the focus were pulled back
        // to the scanner field here, searching would be impossible in barcode mode.
        QTest::keyClicks(QApplication::focusWidget(), "Tea");
        QCOMPARE(f.ui().searchController.value()->text(), QStringLiteral("Tea"));
    }

    // "Void last sale": without a sale, or with one older than ten minutes, it only says so
    // and asks nothing; within the window it asks once, voids this till's last sale whole and
    // prints its return receipt.
    void voidLastSaleAsksOnceWithinTheWindow() {
        SaleFixture f;
        Dashboard screen(registeredSaleScreenServices());
        LocalDatabase& database = Registry::get<LocalDatabase>();
        const auto tapVoid = [&] {
            QTest::mouseClick(screen.cartPanel()->voidButton(), Qt::LeftButton);
        };
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        tapVoid();
        QVERIFY(f.navigator->widgets.isEmpty());  // nothing to ask about
        QCOMPARE(f.navigator->notifications.last().text,
                 QStringLiteral("This till has no sale to void."));

        // The fixture's clock says 10:30: a sale of 10:19 is too old, one of 10:25 is not.
        QueuedSale old = twoLineQueuedSale(QStringLiteral("2024-05-17 10:19:00.000"),
                                           QStringLiteral("3F2AT000000000000001"));
        // Eleven minutes lie between this sale and the fixture's clock, one more than the limit.
        database.saveSale(old);
        tapVoid();
        QVERIFY(f.navigator->widgets.isEmpty());  // refused before anyone is asked
        QCOMPARE(f.navigator->notifications.last().text,
                 QStringLiteral("A sale can be voided only within 10 minutes."));
        QVERIFY(database.returnsOf(old.orderId).empty());

        // The printer is made ready only now, since the refused attempts above must not print. The
        // store has to name the address of a device the fake printer knows, and the connection has
        // to succeed.
        auto store = std::make_shared<StoreModel>();
        store->printerMac = f.printer->devices.first().address;
        Registry::get<StoreController>().store.set(store);
        f.printer->failConnect = false;
        QueuedSale recent = twoLineQueuedSale(QStringLiteral("2024-05-17 10:25:00.000"),
                                              QStringLiteral("3F2AT000000000000002"));
        // The newer sale is now the till's last one, so the void must pick this one and leave the
        // older sale without a return.
        database.saveSale(recent);
        tapVoid();
        QCOMPARE(f.navigator->widgets.size(), 1);
        QCOMPARE(f.navigator->widgets.last().name, QStringLiteral("confirm_void"));
        {
            // The recording navigator keeps a function that builds the dialog's content and does
            // not show it. The body made here has no parent, so this scope owns it and deletes it
            // at the closing brace.
            std::unique_ptr<QObject> body(
                f.navigator->widgets.last().content(f.navigator->widgetHandles.last()));
            auto* button = body->findChild<Ovelbtn*>(QStringLiteral("confirm"));
            QVERIFY(button);
            button->click();
        }
        QVERIFY(!f.navigator->isOpen(f.navigator->widgetHandles.last()));
        QCOMPARE(f.navigator->notifications.last().title, QStringLiteral("Sale voided"));
        // The void is kept as a return of that order, told apart from an ordinary one by its
        // reason. There is exactly one, so a single confirmation must not store it twice.
        const std::vector<QueuedSale> voided = database.returnsOf(recent.orderId);
        QCOMPARE(voided.size(), size_t(1));
        QCOMPARE(voided.front().order.value(QStringLiteral("reason")).toString(),
                 QStringLiteral("Void"));
        QCOMPARE(voided.front().decrements.size(), 2);  // every line back to stock
        // Printing goes on after the click has returned, so the result is waited for. The last
        // check waits until the "printing" dialog has closed again.
        QTRY_COMPARE(f.printer->writes.size(), 1);
        QVERIFY(f.printer->printed().contains("RETURN"));
        QVERIFY(f.printer->printed().contains("Void"));
        QTRY_VERIFY(!f.navigator->stack.contains(QStringLiteral("printing")));
    }

    // The last sale's "Return", by touch and by Ctrl+R: the Return dialog of Sales History
    // for the sale "Reprint last receipt" prints; its OK keeps the return and prints it.
    void returnOfTheLastSaleOpensTheReturnDialog() {
        SaleFixture f;
        Dashboard screen(registeredSaleScreenServices());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Gives the Ctrl+R below a widget to be sent to. Without a focus widget there would be no
        // receiver for the key.
        screen.setFocus();

        QTest::mouseClick(screen.cartPanel()->returnButton(), Qt::LeftButton);
        QVERIFY(f.navigator->widgets.isEmpty());
        QCOMPARE(f.navigator->notifications.last().title, QStringLiteral("No sale to return"));

        LocalDatabase& database = Registry::get<LocalDatabase>();
        // This sale is from the day before. The ten minutes that limit a void do not apply to a
        // return.
        QueuedSale sold = twoLineQueuedSale(QStringLiteral("2024-05-16 09:00:00.000"),
                                            QStringLiteral("3F2AT000000000000003"));
        database.saveSale(sold);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(f.navigator->widgets.size(), 1);
        QCOMPARE(f.navigator->widgets.last().title, QStringLiteral("Return"));
        // Closes the dialog that the shortcut opened. The navigator's record still lists it, which
        // is why the next count is 2 and not 1.
        f.navigator->close(f.navigator->widgetHandles.last());

        QTest::mouseClick(screen.cartPanel()->returnButton(), Qt::LeftButton);
        QCOMPARE(f.navigator->widgets.size(), 2);
        // The cast proves that the content is the return dialog itself, and the pointer owns it
        // because it was built without a parent.
        std::unique_ptr<ReturnDialog> dialog(qobject_cast<ReturnDialog*>(
            f.navigator->widgets.last().content(f.navigator->widgetHandles.last())));
        QVERIFY(dialog);
        QCOMPARE(dialog->unitsOf(0)->maximum(), 2);  // the sale's own lines
        // One unit of the second line is given back, and the amount to pay back in the notice is
        // for that unit alone.
        dialog->unitsOf(1)->setValue(1);
        dialog->okButton()->click();
        QCOMPARE(database.returnsOf(sold.orderId).size(), size_t(1));
        QCOMPARE(f.navigator->notifications.last().text, QStringLiteral("Pay back K5.50"));
        // No printer in reach: the cashier is told, the return stays kept.
        QTRY_COMPARE(f.navigator->notifications.last().title,
                     QStringLiteral("Receipt not printed"));
        QTRY_VERIFY(!f.navigator->stack.contains(QStringLiteral("printing")));
    }

    // At a fresh start, with barcode mode off and the focus on the side bar (or nowhere), a
    // scan still lands and Enter opens the payment; a count typed first sets the quantity.
    void scansAndEnterLandFromAnywhereInTheWindow() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("1", "Cola", "5", "10", "111"),
                       SaleFixture::product("2", "Tea", "5", "4", "222")});
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* sideBar = new QPushButton("Home", &window);
        row->addWidget(sideBar);
        // The screen sits beside a button that can take the focus, as it would next to the side
        // bar. That makes it possible to type while the focus is outside the screen.
        auto* screen = new Dashboard(registeredSaleScreenServices(), &window);
        row->addWidget(screen, 1);
        window.resize(1200, 800);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!f.ui().isBarcodeMode.value());
        QTRY_VERIFY(screen->hasFocus());  // the sale screen holds the focus at a start

        scan("111");
        QCOMPARE(f.lines().size(), 1);
        // With the focus on this button, Return could also press it. The window has to treat the
        // keys as a scan before the button gets them.
        sideBar->setFocus();
        // A count, a star and a barcode read as "three of 222" and make one line of 3 units, not
        // three lines.
        scan("3*222");
        QCOMPARE(f.lines().size(), 2);
        QCOMPARE(f.lines().at(1)->quantity, 3);
        QCOMPARE(f.lines().at(1)->tax, Money());  // the product's tax text "0"
        // A count alone sets the selected line (the one just added), up to its stock.
        scan("9×");
        // Nine were asked for and the stock is 5, so the line is set to 5 and the cashier is told.
        // Both the multiplication sign and the star end a count.
        QCOMPARE(f.lines().at(1)->quantity, 5);
        QCOMPARE(f.navigator->notifications.last().title, QStringLiteral("Stock limit reached"));
        scan("2*");
        QCOMPARE(f.lines().at(1)->quantity, 2);

        // Nothing has been typed since the last Return, so this one means payment and not the end
        // of a code.
        type(Qt::Key_Return);
        QCOMPARE(f.navigator->stack, QStringList{"payment"});
        // The payment dialog is closed so that the search below starts with the screen free to
        // take keys.
        f.navigator->dismissTop();

        // The search field keeps its keys; Escape there empties it.
        QTest::mouseClick(screen->header()->searchField()->field(), Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), "Te");
        QCOMPARE(f.ui().searchController.value()->text(), QStringLiteral("Te"));
        // The keys went to the search alone: the cart still has its two lines.
        QCOMPARE(f.lines().size(), 2);
        type(Qt::Key_Escape);
        QCOMPARE(f.ui().searchController.value()->text(), QString());
    }

    // The cart by keyboard: arrows move the highlighted line, + and - change it, Delete
    // takes it out (asking first unless it is the line just added); the newest line is
    // highlighted and in sight.
    void cartLinesByKeyboard() {
        SaleFixture f;
        QList<ProductPtr> products;
        // The items get the barcodes 101 to 109, so scanning them in order makes nine lines with
        // Item 9 as the newest.
        for (int i = 1; i <= 9; ++i)
            products.append(SaleFixture::product(QString::number(i),
                                                 QStringLiteral("Item %1").arg(i), "5", "10",
                                                 QStringLiteral("10%1").arg(i)));
        f.setProducts(products);
        Dashboard screen(registeredSaleScreenServices());
        screen.resize(1024, 700);
        screen.show();
        QApplication::setActiveWindow(&screen);
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        for (int i = 1; i <= 9; ++i)
            scan(QStringLiteral("10%1").arg(i));
        CartContainer* cart = screen.cartPanel();
        // Gives an empty text when no line is selected, so a lost selection shows up as a failed
        // comparison and not as a crash.
        const auto selectedName = [cart] {
            const CartItemPtr line = cart->selectedLine();
            return line ? line->product->name : QString();
        };
        QCOMPARE(selectedName(), QStringLiteral("Item 9"));
        CartItem* newest = cart->rows().last();
        QVERIFY(newest->isSelected());
        // The visible region is as tall as the row only when the whole row has been scrolled into
        // view. Scrolling may take a moment, so this is retried.
        QTRY_COMPARE(newest->visibleRegion().boundingRect().height(), newest->height());

        type(Qt::Key_Plus);
        QCOMPARE(cart->selectedLine()->quantity, 2);
        type(Qt::Key_Minus);
        QCOMPARE(cart->selectedLine()->quantity, 1);
        type(Qt::Key_Up);
        type(Qt::Key_Up);
        QCOMPARE(selectedName(), QStringLiteral("Item 7"));
        // Two steps up from Item 9 is Item 7, at index 6. Only one row may be highlighted, so the
        // newest must have lost its mark.
        QVERIFY(cart->rows().at(6)->isSelected() && !newest->isSelected());

        type(Qt::Key_Delete);  // not the line last added: asked first
        QCOMPARE(f.navigator->stack, QStringList{"confirm_remove_line"});
        QCOMPARE(f.lines().size(), 9);
        // Dismissing the question counts as a no. Item 7 stays and remains selected, which is why
        // two steps down reach Item 9 again.
        f.navigator->dismissTop();
        type(Qt::Key_Down);
        type(Qt::Key_Down);
        type(Qt::Key_Delete);  // the line just scanned goes at once
        QCOMPARE(f.lines().size(), 8);
        QVERIFY(f.navigator->stack.isEmpty());
        // The selection moves to the line that is now last, so the keyboard still has a line to
        // act on after a removal.
        QCOMPARE(selectedName(), QStringLiteral("Item 8"));
    }

    // Ctrl+D for the selected line from the keyboard; the order's "Discount…" and the keypad
    // by touch; a cashier's discount beyond the limit is refused in the dialog, which stays.
    void discountsByKeyboardAndByTouch() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("1", "Cola", "5", "10", "111"),
                       SaleFixture::product("2", "Tea", "5", "4", "222")});
        QWidget surface;
        surface.resize(1200, 800);
        // The discount dialog is needed as a real widget with a keypad that can take the focus, so
        // the recording navigator is replaced before the screen is built.
        auto navigator = std::make_shared<WidgetNavigator>(surface);
        f.scope.registry().put<Navigator>(navigator);
        registerCheckoutServices(f.scope.registry());
        auto* screen = new Dashboard(registeredSaleScreenServices());
        navigator->showRoot(screen);
        surface.show();
        QApplication::setActiveWindow(&surface);
        QVERIFY(QTest::qWaitForWindowActive(&surface));
        scan("111");
        scan("222");
        CartContainer* cart = screen->cartPanel();
        // isVisibleTo() asks whether the label would show within the panel, which keeps the answer
        // independent of the state of the window around it.
        QVERIFY(!cart->discountLabel()->isVisibleTo(cart));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(navigator->openCount(), 1);
        auto* entry = navigator->openWidgets().last()->findChild<DiscountEntry*>();
        QVERIFY(entry);
        QTRY_VERIFY(entry->keypad()->hasFocus());
        QTest::keyClicks(entry->keypad(), "10");
        QTest::keyClick(entry->keypad(), Qt::Key_Return);
        QCOMPARE(navigator->openCount(), 0);
        // The discount holds its value as an amount for both kinds, so 10 with Percent means ten
        // percent. The selected line is Tea at K4, which gives K0.40 off and leaves 14 - 0.40 =
        // K13.60.
        QCOMPARE(f.lines().last()->discount, (Discount{Discount::Kind::Percent, kwacha(10)}));
        QVERIFY(cart->discountLabel()->isVisibleTo(cart));
        QCOMPARE(cart->discountLabel()->text(), QStringLiteral("-K0.40"));
        QCOMPARE(cart->totalLabel()->text(), QStringLiteral("K13.60"));

        QTest::mouseClick(cart->findChild<QPushButton*>("orderDiscount"), Qt::LeftButton);
        // The entry is looked up again, because the first dialog was closed and its pointer must
        // not be used any more.
        entry = navigator->openWidgets().last()->findChild<DiscountEntry*>();
        QVERIFY(entry);
        entry->setKind(Discount::Kind::Amount);
        QTest::mouseClick(entry->keypad()->digitKey(5), Qt::LeftButton);
        QTest::mouseClick(entry->keypad()->okButton(), Qt::LeftButton);
        // The limit counts the line's discount together with the order's: 5 + 0.40 is more than a
        // tenth of 14, which is 1.40.
        QCOMPARE(navigator->openCount(), 1);  // K5.40 of K14: beyond 10%
        QVERIFY(entry->error()->isVisibleTo(entry));
        // A refused entry must leave the cart as it was while the dialog waits for a smaller one.
        QVERIFY(f.cart().cartDiscount.isNone());
        QTest::mouseClick(entry->keypad()->backspaceKey(), Qt::LeftButton);
        // 1 + 0.40 is exactly 1.40, so a discount that just meets the limit is accepted. The total
        // becomes 14 - 1.40 = K12.60.
        QTest::mouseClick(entry->keypad()->digitKey(1), Qt::LeftButton);
        QTest::mouseClick(entry->keypad()->okButton(), Qt::LeftButton);
        QCOMPARE(navigator->openCount(), 0);
        QCOMPARE(cart->discountLabel()->text(), QStringLiteral("-K1.40"));
        QCOMPARE(cart->totalLabel()->text(), QStringLiteral("K12.60"));
    }

    // F2 switches barcode mode, and the switch is where the cashier left it on the next run.
    void barcodeSwitchIsKeptAndTakesF2() {
        SaleFixture f;
        {
            // The inner scope ends the first screen's life before the second is built, as a
            // restart would.
            Dashboard screen(registeredSaleScreenServices());
            screen.show();
            QApplication::setActiveWindow(&screen);
            QVERIFY(QTest::qWaitForWindowActive(&screen));
            QVERIFY(screen.header()->barcodeSwitch()->toolTip().contains("F2"));
            type(Qt::Key_F2);
            QVERIFY(f.ui().isBarcodeMode.value());
            QTRY_VERIFY(screen.header()->scannerField()->hasFocus());
        }
        f.ui().isBarcodeMode.set(false);  // a new run starts from the holder's default
        Dashboard again(registeredSaleScreenServices());
        // The holder was set to false just above, so the value can only have come back from where
        // the first screen kept it. It is in place as soon as the constructor has run.
        QVERIFY(f.ui().isBarcodeMode.value());
        QVERIFY(again.header()->scannerField());
    }

    // A tile's name takes a second line before it is cut, so the size at its end shows.
    void tileNamesTakeTwoLinesBeforeTheyAreCut() {
        QFont font;
        font.setBold(true);
        const QFontMetrics metrics(font);
        // The width is measured with the same font the function is given, so the test does not
        // depend on which font is installed. "Mealie Meal 10" fits with two pixels to spare, and "
        // kg" no longer does.
        const int width = metrics.horizontalAdvance("Mealie Meal 10") + 2;
        using Lines = std::pair<QString, QString>;
        QCOMPARE(nameLines("Mealie Meal", metrics, width), (Lines{"Mealie Meal", ""}));
        QCOMPARE(nameLines("Mealie Meal 10 kg", metrics, width), (Lines{"Mealie Meal 10", "kg"}));
        const Lines long_ = nameLines("Mealie Meal 10 kg breakfast white roller", metrics, width);
        QCOMPARE(long_.first, QStringLiteral("Mealie Meal 10"));
        QVERIFY(long_.second.endsWith(QChar(0x2026)));  // the rest, cut at the end
        QVERIFY(metrics.horizontalAdvance(long_.second) <= width);
        // A single word offers no place to break. It must still give a first line that is not
        // empty and fits the width.
        const Lines oneWord = nameLines("Supercalifragilisticexpialidocious", metrics, width);
        QVERIFY(!oneWord.first.isEmpty() && metrics.horizontalAdvance(oneWord.first) <= width);
    }

    void tilesShareOneShutterPlayerAndTheTableIsSilent() {
        SaleFixture f;
        f.setProducts(
            {SaleFixture::product("1", "Cola", "5"), SaleFixture::product("2", "Tea", "0")});
        Dashboard screen(registeredSaleScreenServices());
        screen.resize(1200, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        ProductGridView* grid = screen.tiles();
        // Taken once the screen stands, so that players made while it was built do not enter the
        // comparison.
        const int playersBefore = f.sounds->created;

        const QRect colaCell = grid->visualRect(grid->model()->index(0, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, colaCell.center());
        QCOMPARE(f.lines().size(), 1);
        // The buttons are painted and not widgets of their own. Their places come from the same
        // geometry as the drawing, given in viewport coordinates.
        const TileGeometry g = TileGeometry::forCell(colaCell);
        grid->tapAt(g.plus.center().toPoint());
        QCOMPARE(f.lines().first()->quantity, 2);
        grid->tapAt(g.minus.center().toPoint());
        QCOMPARE(f.lines().first()->quantity, 1);
        grid->tapAt(g.minus.center().toPoint());  // greyed at 1: nothing
        QCOMPARE(f.lines().size(), 1);
        QCOMPARE(f.lines().first()->quantity, 1);
        grid->tapAt(colaCell.center());  // the tile itself takes the line out
        QVERIFY(f.lines().isEmpty());
        const QRect teaCell = grid->visualRect(grid->model()->index(0, 1));
        grid->tapAt(teaCell.center());  // stock "0": nothing
        QVERIFY(f.lines().isEmpty());
        // Plus and minus sounded once each, and adding and removing the line gave one sound
        // between them, which makes three. The greyed minus and the tile without stock were
        // silent.
        QCOMPARE(f.played(), QStringList(3, "shutter_sound.wav"));
        // The tiles share the one player registered with the sounds: only the cart line
        // row made one.
        QCOMPARE(f.sounds->created, playersBefore + 1);
        // The line had been removed, so this tap makes a new cart row and with it one more player.
        // Taps on the tiles themselves make none.
        grid->tapAt(colaCell.center());
        QCOMPARE(f.sounds->created, playersBefore + 2);  // only the new row's player
        grid->tapAt(colaCell.center());
        QCOMPARE(f.played().size(), 4);

        screen.categoryStrip()->viewSwitch()->click();
        // Row 1 is Tea, as the table lists the products in the same order as the tiles.
        screen.table()->tapRow(1);  // stock "0": the table does not sell it either
        QVERIFY(f.lines().isEmpty());
        screen.table()->tapRow(0);
        QCOMPARE(f.lines().size(), 1);
        QCOMPARE(f.lines().first()->product->name, QStringLiteral("Cola"));
        QCOMPARE(f.played().size(), 4);  // the table plays nothing
    }

    // A tap on a greyed plus or minus changes nothing: it neither counts nor reaches the tile.
    void greyedTileButtonsDoNothing_data() {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<int>("inCart");  // units of the line; 0: no line
        QTest::addColumn<bool>("plus");   // which button is tapped
        QTest::newRow("plus at the stock limit") << "2" << 2 << true;
        QTest::newRow("minus at one unit") << "5" << 1 << false;
        QTest::newRow("plus of a product not in the cart") << "5" << 0 << true;
        QTest::newRow("minus of a product not in the cart") << "5" << 0 << false;
    }
    void greyedTileButtonsDoNothing() {
        QFETCH(QString, stock);
        QFETCH(int, inCart);
        QFETCH(bool, plus);
        SaleFixture f;
        const ProductPtr cola = SaleFixture::product("1", "Cola", stock);
        f.setProducts({cola});
        // The line is in the cart before the screen is built, so the tile has its limits from the
        // first painting on.
        if (inCart > 0)
            f.addLine(cola, inCart);
        Dashboard screen(registeredSaleScreenServices());
        screen.resize(1200, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        ProductGridView* grid = screen.tiles();
        const TileGeometry g = TileGeometry::forCell(grid->visualRect(grid->model()->index(0, 0)));
        const QPoint button = (plus ? g.plus : g.minus).center().toPoint();
        // A real mouse click is sent here, so the path from the event to the button is tested
        // along with the rule.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button);
        // A click that fell through to the tile would add a missing line or remove an existing
        // one, so the number of lines gives it away. The quantity shows whether the button itself
        // counted.
        QCOMPARE(f.lines().size(), inCart > 0 ? 1 : 0);
        if (inCart > 0)
            QCOMPARE(f.lines().first()->quantity, inCart);
        QVERIFY(f.played().isEmpty());
    }

    // Every digit of a large amount is shown: the text fits its label at the screen's size.
    void largeAmountsAreNeverCut() {
        SaleFixture f;
        // A name of any length is cut to the row, never the amount beside it.
        f.addLine(SaleFixture::product("1", "Generator " + QString(1 << 20, QLatin1Char('x')), "9",
                                       "9999999.99"),
                  9, 9999999.99, 1111111.11);
        Dashboard screen(registeredSaleScreenServices());
        screen.resize(1200, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        CartContainer* panel = screen.cartPanel();
        // Nine units at 9,999,999.99 plus 1,111,111.11 tax each: 9 x 11,111,111.10 =
        // 99,999,999.90.
        QCOMPARE(panel->totalLabel()->text(), QStringLiteral("K99,999,999.90"));
        QCOMPARE(panel->rows().size(), 1);
        const QLabel* name = panel->rows().first()->nameLabel();
        // The name is over a million characters long. It must end in an ellipsis and, measured in
        // the label's own font, stay within the label's width.
        QVERIFY(name->text().startsWith("Generator x") && name->text().endsWith(QChar(0x2026)));
        QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->width());
        for (QLabel* label : {panel->totalLabel(), panel->subtotalLabel(), panel->taxLabel(),
                              panel->rows().first()->amountLabel()}) {
            auto* fitting = qobject_cast<FittingLabel*>(label);
            QVERIFY2(fitting, qPrintable(label->text()));
            // Measured in the font the label has chosen to fit, not in the font it was given,
            // because shrinking the font is how the digits are kept.
            const qreal needed =
                QFontMetricsF(fitting->fittedFont()).horizontalAdvance(label->text());
            QVERIFY2(needed <= label->contentsRect().width(), qPrintable(label->text()));
            QVERIFY2(label->isVisible(), qPrintable(label->text()));
        }
    }

    void cartPanelShowsLinesAmountsAndControls() {
        SaleFixture f;
        CartContainer panel(registeredSaleScreenServices());
        panel.show();
        QCOMPARE(panel.title()->text(), QStringLiteral("Current Order (0)"));
        QVERIFY(panel.emptyPicture()->isVisible());
        QCOMPARE(panel.totalLabel()->text(), QStringLiteral("K0.00"));
        QCOMPARE(panel.payButton()->style().backgroundColor, AppPalette::inactive());
        // With an empty cart both controls must do nothing: no dialog opens and no sound is
        // played.
        panel.tapPay();
        panel.tapClearAll();
        QVERIFY(f.navigator->stack.isEmpty());
        QVERIFY(f.played().isEmpty());

        const ProductPtr bread = SaleFixture::product("b", "Bread", "3", "10.5");
        f.addLine(bread, 2, 10.5, 1.68);
        f.addLine(SaleFixture::product("m", "Milk", "9", "4"), 1, 4.0, 0);
        // The panel was built while the cart was empty, so it learns of the two lines through this
        // announcement.
        f.cart().update();
        QCOMPARE(panel.title()->text(), QStringLiteral("Current Order (2)"));
        // Subtotal 2 x 10.5 + 4 = 25.00, tax 2 x 1.68 = 3.36, total 28.36.
        QCOMPARE(panel.subtotalLabel()->text(), QStringLiteral("K25.00"));
        QCOMPARE(panel.taxLabel()->text(), QStringLiteral("K3.36"));
        QCOMPARE(panel.totalLabel()->text(), QStringLiteral("K28.36"));
        QCOMPARE(panel.payButton()->style().backgroundColor, AppPalette::primary());
        QCOMPARE(panel.rows().size(), 2);
        CartItem* row = panel.rows().first();
        // The row shows price times quantity without tax: 2 x 10.5 = 21.00.
        QCOMPARE(row->amountLabel()->text(), QStringLiteral("K21.00"));

        row->tapPlus();  // 3 of stock 3
        QCOMPARE(row->quantityLabel()->text(), QStringLiteral("3"));
        QCOMPARE(panel.rows().first(), row);  // the row stays with its line
        row->tapPlus();                       // at the stock: nothing
        // Two taps and one sound: the tap that was refused at the stock limit stayed silent.
        QCOMPARE(f.played(), QStringList{"shutter_sound.wav"});

        panel.tapPay();
        QCOMPARE(f.navigator->payments.size(), 1);
        const PaymentSession& pay = *f.navigator->payments.first().session;
        // The session must see the third unit just added: 3 x 10.5 + 4 = 35.5.
        QCOMPARE(pay.subtotal(), kwacha(35.5));
        QCOMPARE(pay.tax(), panel.amounts().tax);
        QCOMPARE(pay.total(), kwacha(35.5) + panel.amounts().tax);
        // The checkout closes exactly the dialog it was opened for.
        QCOMPARE(pay.checkout().dialog(), f.navigator->top());
        panel.tapPay();  // a dialog is open: nothing
        // A second tap while the payment is open must not start another session for the same cart.
        QCOMPARE(f.navigator->payments.size(), 1);

        // A negative distance swipes to the left, here by the row's full width.
        row->swipe(-row->width());  // carried off: removed, no sound
        QCOMPARE(panel.rows().size(), 1);
        panel.tapClearAll();
        // Clearing the cart has a sound of its own. The swipe before it added nothing to the list.
        QCOMPARE(f.played(), (QStringList{"shutter_sound.wav", "recycle.wav"}));
        // Retried because the picture need not be back at the moment the cart is emptied.
        QTRY_VERIFY(panel.emptyPicture()->isVisible());
        QCOMPARE(panel.title()->text(), QStringLiteral("Current Order (0)"));
    }

    void cartRowIsRemovedOnlyByASwipePastItsThreshold_data() {
        QTest::addColumn<bool>("duringEntry");  // pressed while the row still bounces in
        QTest::addColumn<double>("drag");       // share of the row's width, leftwards
        QTest::addColumn<bool>("removed");
        // The rows place the threshold somewhere between 0.2 and 0.6 of the row's width. A press
        // while the row is still moving must not be taken for a swipe.
        QTest::newRow("click during the bounce-in") << true << 0.0 << false;
        QTest::newRow("short drag snaps back") << false << 0.2 << false;
        QTest::newRow("drag past the threshold") << false << 0.6 << true;
    }
    void cartRowIsRemovedOnlyByASwipePastItsThreshold() {
        QFETCH(bool, duringEntry);
        QFETCH(double, drag);
        QFETCH(bool, removed);
        SaleFixture f;
        CartContainer panel(registeredSaleScreenServices());
        panel.resize(350, 700);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        f.addLine(SaleFixture::product("b", "Bread"));
        f.cart().update();
        CartItem* row = panel.rows().first();
        if (!duringEntry) {
            // A drag measured while the row still bounces in would mix the two movements, so those
            // cases wait until the animation has stopped. The first case skips the wait on
            // purpose.
            const auto* bounceIn = row->findChild<QVariantAnimation*>();
            QVERIFY(bounceIn);
            QTRY_COMPARE_WITH_TIMEOUT(bounceIn->state(), QAbstractAnimation::Stopped, 5000);
        }

        // Pressed near the right edge, which leaves room for a drag to the left.
        const QPoint from(row->width() - 60, row->height() / 2);
        QTest::mousePress(row, Qt::LeftButton, {}, from);
        // With a share of 0 the pointer ends where it began, so press and release make a plain
        // click.
        const QPoint to = from - QPoint(int(drag * row->width()), 0);
        QTest::mouseMove(row, to);
        QTest::mouseRelease(row, Qt::LeftButton, {}, to);
        QCOMPARE(f.lines().isEmpty(), removed);
        // The row is silent in each case, whether it snaps back or is removed.
        QVERIFY(f.played().isEmpty());
    }
};

// This program shows widgets, so it needs a full QApplication, unlike the tests that run with the
// guiless main.
QTEST_MAIN(TestSaleScreen)
#include "test_sale_screen.moc"
