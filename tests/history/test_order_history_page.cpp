/*
 * Drives the order history page and its dialogs as a cashier would, with real controllers and with
 * fakes for navigation, printer, print dialog and file chooser. init() fills a fresh registry
 * before each test; the test then adjusts sales or range, builds the page and clicks. The fake
 * navigator only records a dialog, so buildContent() makes the widget from the recorded entry.
 * Results are read back from the table model, the controllers, the recorded navigation, the bytes
 * sent to the printer and the files written. cleanup() takes the page down before the things it
 * works with.
 */
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <QDateEdit>
#include <QMenu>
#include <QTemporaryDir>
#include "components/network_image.h"
#include "components/network_image_cache.h"
#include "components/receipt_preview.h"
#include "composition/state_holders.h"
#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "fake_file_chooser.h"
#include "fake_print_dialog_bridge.h"
#include "fake_printer_link.h"
#include "helpers/printer_bluetooth_helper.h"
#include "history/history_columns.h"
#include "history/history_texts.h"
#include "images/image_loader.h"
#include "money_testing.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"
#include "printing/preview/escpos_document.h"
#include "printing/preview/receipt_image.h"
#include "recording_navigator.h"
#include "reports/csv_writer.h"
#include "reports/returns_csv.h"
#include "reports/z_report_receipt.h"
#include "return_desk_fixture.h"
#include "returns/returns_book.h"
#include "sale/sale_catalog.h"
#include "test_environment.h"

#include "charts.h"
#include "settings/app_settings.h"
#include "views/dashboard/anchor.h"
#include "views/orders/date_range_dialog.h"
#include "views/orders/end_of_day_dialog.h"
#include "views/orders/history_delegates.h"
#include "views/orders/history_table.h"
#include "views/orders/history_table_model.h"
#include "views/orders/month_grid.h"
#include "views/orders/order_history.h"
#include "views/orders/reprint_dialog.h"
#include "views/orders/return_dialog.h"
#include "views/orders/sold_products_dialog.h"

namespace {
// Cash is 50 whatever the total, and the id keeps its default; a test that searches by till or
// needs other amounts sets them afterwards.
OrderPtr sale(const QString& number, const QString& datetime, double total,
              QList<OrderItem> lines = {}) {
    auto model = std::make_shared<OrderModel>();
    model->orderNo = number;
    model->datetime = datetime;
    model->total = kwacha(total);
    model->cash = kwacha(50);
    model->products = std::move(lines);
    return model;
}

ProductPtr product(const QString& id, const QString& name, const QString& price) {
    auto model = std::make_shared<ProductModel>();
    model->productId = id;
    model->name = name;
    model->price = price;
    return model;
}

// The year is fixed to 2024, the year of the sales and of the fake clock.
QDateTime midnight(int month, int day) {
    return {QDate(2024, month, day), QTime(0, 0), Qt::LocalTime};
}

// The point is in the widget's own coordinates. For a table that means the viewport, because
// visualRect() answers in viewport coordinates.
void click(QWidget* widget, QPoint at) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

// Builds the dialog recorded last, with the handle that belongs to it, so the dialog can close
// itself through the navigator. At least one must have been recorded. The cast gives null when the
// content is of another type, which is why callers check the result first. The caller owns the
// widget, and it is gone at the end of the caller's scope.
template <typename Dialog>
std::unique_ptr<Dialog> buildContent(const RecordingNavigator& navigator) {
    auto* widget =
        qobject_cast<Dialog*>(navigator.widgets.last().content(navigator.widgetHandles.last()));
    if (widget) {
        widget->show();
    }
    return std::unique_ptr<Dialog>(widget);
}
}  // namespace

// State for one test at a time. The raw pointers below borrow objects that the registry scope
// keeps alive, so they are good only between init() and cleanup().
class TestOrderHistoryPage : public QObject {
    Q_OBJECT
    std::unique_ptr<Registry::Scope> scope_;
    // Kept as the fake's own type, because the tests read its records, which the registered
    // interface is not asked for.
    RecordingNavigator* navigator_ = nullptr;
    FakePrintDialogBridge* printDialog_ = nullptr;
    FakePrinterLink* printerLink_ = nullptr;
    FakeFileChooser* fileChooser_ = nullptr;
    FunctionalityController* functionality_ = nullptr;
    OrdersController* orders_ = nullptr;
    // Built by each test rather than by init(), so that a test can first change the sales, the
    // range or the returns the page starts with.
    std::unique_ptr<OrderHistory> page_;
    QtSalesCharts charts_;
    // What the page is given and does not use.
    QTemporaryDir preferencesFolder_;
    // Must stay below the folder: members are initialised in the order of declaration, and this
    // one reads the folder's path.
    LocalPreferences preferences_{preferencesFolder_.path()};
    AppSettings settings_;
    std::unique_ptr<Desk> returns_;  // a return desk over a database of its own

    // Reads the model, not a view, so it works for a column that one of the two table parts hides,
    // and for a page that was never shown.
    QString cell(int row, int column) const {
        return page_->tableModel()->index(row, column).data().toString();
    }
    // Looks the label up by object name. The name must belong to a label on the page, because the
    // result is used without a check.
    QString label(const char* name) const {
        return page_->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // Finds the icon by geometry: the delegate's own functions give its rectangle inside the cell,
    // and the click goes to the middle of it. The page must have been shown, so that the cell has
    // its place. True taps the basket, false the printer; the return icon is tapped by the tests
    // themselves.
    void clickActionOfRow(int row, bool basket) {
        QTableView* view = page_->table()->fixedPart();
        const QRect cellRect =
            view->visualRect(page_->tableModel()->index(row, history::kActionsColumn));
        const QRect icon = basket ? HistoryActionsDelegate::basketRect(cellRect)
                                  : HistoryActionsDelegate::printerRect(cellRect);
        click(view->viewport(), icon.center());
    }

    // What the page is given: the fakes above, and the sale screen's services, charts,
    // preferences and settings it does not use.
    // The page, shown at the size of a till's screen; false when it never came up.
    [[nodiscard]] bool showPage() {
        // Clicks on table icons and checks of column widths need a page that is laid out, so those
        // tests come through here. Tests that only read the model build the page without showing
        // it.
        page_ = std::make_unique<OrderHistory>(pages());
        page_->resize(1200, 800);
        page_->show();
        return QTest::qWaitForWindowExposed(page_.get());
    }

    // The returns holder the page reads, reading the returns again as the desk takes one.
    ReturnsBook& watchReturns() {
        // Callers do this before they build the page, so the book is already in the registry when
        // the page starts.
        ReturnsBook& book =
            scope_->registry().put(std::make_shared<ReturnsBook>(returns_->database));
        // The book is also the context of the connection: Qt drops the connection when the book or
        // the desk goes, so the captured reference is not used after that.
        connect(&returns_->desk, &ReturnDesk::returnTaken, &book, [&book] { book.reload(); });
        return book;
    }

    // Usable only after init(), which sets the pointers taken apart here and makes the return
    // desk.
    PageServices pages() {
        return {printing(),
                {*navigator_, Registry::get<Clock>(), preferences_, Registry::get<SaleCatalog>(),
                 Registry::get<NetworkImageCache>(), returns_->desk},
                charts_,
                *fileChooser_,
                *printDialog_,
                preferences_,
                settings_};
    }
    // Also used to build a second print helper in the tests. It reads the same store, user,
    // products and standing clock as the page, so its receipt can be compared byte by byte with
    // what the page printed.
    PrintServices printing() const {
        return {*printerLink_,
                *navigator_,
                Registry::get<Clock>(),
                Registry::get<StoreController>(),
                Registry::get<UserController>(),
                Registry::get<ProductsController>()};
    }

  private Q_SLOTS:
    // Runs once, ahead of the first init(), so that range bounds and sale times are read in the
    // same zone.
    void initTestCase() { useLocalTimeZone("Africa/Lusaka"); }

    void init() {
        // The scope comes first: the static Registry::get() calls further down look for what is
        // put into it here.
        scope_ = std::make_unique<Registry::Scope>();
        returns_ = std::make_unique<Desk>();
        Registry& registry = scope_->registry();
        auto clock = std::make_shared<FakeClock>(QDateTime(QDate(2024, 6, 3), QTime(9, 30)));
        registry.put<Clock>(clock);
        // Needs the clock, and must precede the lines below that fetch the store, products, orders
        // and functionality controllers.
        registerStateHolders(registry, *clock);
        auto navigator = std::make_shared<RecordingNavigator>();
        // The registry shares ownership of the fake, so the plain pointer stays good after the
        // local one ends with this function. The other fakes are handled in the same way.
        navigator_ = navigator.get();
        // Registered under the interface, since that is the type the code under test asks for.
        registry.put<Navigator>(navigator);
        auto bridge = std::make_shared<FakePrintDialogBridge>();
        printDialog_ = bridge.get();
        registry.put<PrintDialogBridge>(bridge);
        auto link = std::make_shared<FakePrinterLink>();
        printerLink_ = link.get();
        registry.put<PrinterLink>(link);
        auto chooser = std::make_shared<FakeFileChooser>();
        fileChooser_ = chooser.get();
        registry.put<FileChooser>(chooser);
        registerPictureServices(registry, std::make_shared<ImageLoader>());
        auto store = std::make_shared<StoreModel>();
        // The name returns in the end-of-day heading, and the renamed store of a later test starts
        // from a copy of this one.
        store->name = QStringLiteral("Corner Shop");
        store->printerMac = QStringLiteral("AA:BB:CC:DD:EE:FF");
        Registry::get<StoreController>().store.set(store);
        // The sales below keep no line prices, so these are the prices the sold products dialog
        // falls back on.
        Registry::get<ProductsController>().products.set(
            {product("p1", "Soap", "12.50"), product("p2", "Rice", "30")});
        functionality_ = &Registry::get<FunctionalityController>();
        orders_ = &Registry::get<OrdersController>();
        // The end bound is the midnight that opens 31 May, so the last day inside is 30 May. Of
        // the three sales below, the one of 31 May at 10:00 falls outside and two are listed.
        functionality_->startDate.set(midnight(5, 1));
        functionality_->endDate.set(midnight(5, 31));
        // Given oldest first, so a table with the newest on top shows that the page does the
        // sorting.
        orders_->orders.set({
            sale("older", "2024-05-02 08:00:00.000", 7.5, {{"p1", "1"}}),
            sale("newest", "2024-05-20 13:45:12.123456", 25, {{"p1", "2"}, {"p2", "3"}}),
            sale("outside", "2024-05-31 10:00:00.000", 99),
        });
    }

    // The order matters: the page works with the desk and the controllers, so it goes first, and
    // the registry that owns the fakes goes last.
    void cleanup() {
        page_.reset();
        returns_.reset();
        scope_.reset();
    }

    // A fresh start opens on today (the clock says 3 June, 09:30): the sales of the morning
    // and every sale made afterwards, as the checkout lists it, not yesterday's.
    void opensOnTodayAndFollowsNewSales() {
        // init() has already moved the registered controller to May. A second one made from the
        // same clock still has the opening range, which is copied over before the page is built.
        const FunctionalityController fresh(Registry::get<Clock>());
        functionality_->startDate.set(fresh.startDate.value());
        functionality_->endDate.set(fresh.endDate.value());
        // Two sales lie on either side of midnight, one millisecond apart: 23:59:59.999 belongs to
        // yesterday and 00:00:00.000 to today, which makes the count 2.
        orders_->orders.set({sale("yesterday", "2024-06-02 23:59:59.999", 5),
                             sale("midnight", "2024-06-03 00:00:00.000", 5),
                             sale("morning", "2024-06-03 08:00:00.000", 5)});
        page_ = std::make_unique<OrderHistory>(pages());
        QCOMPARE(page_->rangeText(), QStringLiteral("Jun 3 - Jun 3, 2024"));
        QCOMPARE(label("historyCount"), QStringLiteral("2"));

        // 17:45 is later than the clock's 09:30 and is listed all the same: today's range reaches
        // to the end of the day, not to the present moment.
        orders_->orders.ref().append(sale("after start", "2024-06-03 17:45:00.000", 9));
        // The list is changed first and announced second, so the page reads it complete.
        orders_->update();
        QCOMPARE(label("historyCount"), QStringLiteral("3"));
        QCOMPARE(cell(0, history::kOrderNumberColumn), QStringLiteral("after start"));
    }

    void listsTheRangeNewestFirst() {
        // Must stand before the page is built, because the messages come while it is built. Qt
        // Test also fails the test when an expected message never arrives, so this checks the
        // logged range and count.
        QTest::ignoreMessage(QtInfoMsg,
                             "Selected Date Range: 2024-05-01 00:00:00.000 to 2024-05-31 "
                             "00:00:00.000");
        QTest::ignoreMessage(QtInfoMsg, "Filtered Orders Length: 2");
        page_ = std::make_unique<OrderHistory>(pages());
        QCOMPARE(page_->rangeText(), QStringLiteral("May 1 - May 30, 2024"));
        QCOMPARE(label("historyCount"), QStringLiteral("2"));
        QVERIFY(page_->table()->emptyText().isEmpty());
        QCOMPARE(page_->tableModel()->rowCount(), 2);
        QCOMPARE(cell(0, history::kSerialColumn), QStringLiteral("1"));
        QCOMPARE(cell(0, history::kOrderNumberColumn), QStringLiteral("newest"));
        // Units, not lines: 2 of p1 and 3 of p2 make 5.
        QCOMPARE(cell(0, history::kItemsColumn), QStringLiteral("5"));
        QCOMPARE(cell(0, history::kTotalColumn), QStringLiteral("K25.00"));
        QCOMPARE(cell(0, history::kDateTimeColumn), QStringLiteral("May 20, 2024 13:45:12"));
        // Serials follow the rows as shown, so the older sale is number 2 although it comes first
        // in the list.
        QCOMPARE(cell(1, history::kSerialColumn), QStringLiteral("2"));
        QCOMPARE(cell(1, history::kTotalColumn), QStringLiteral("K7.50"));

        // The fixed part shows the serials and the icons (in sight at any width), the
        // scrolling part everything else.
        QTableView* fixed = page_->table()->fixedPart();
        // Both parts use the model's column numbers and differ in what they hide, so each column
        // is checked for being hidden in one part or shown in the other.
        QTableView* scrolling = page_->table()->scrollingPart();
        QVERIFY(!fixed->isColumnHidden(history::kSerialColumn));
        QVERIFY(fixed->isColumnHidden(history::kOrderNumberColumn));
        QVERIFY(!fixed->isColumnHidden(history::kActionsColumn));
        QVERIFY(scrolling->isColumnHidden(history::kSerialColumn));
        QVERIFY(scrolling->isColumnHidden(history::kActionsColumn));
        QCOMPARE(fixed->width(), 160);
        QCOMPARE(scrolling->rowHeight(0), 52);
        QCOMPARE(scrolling->horizontalHeader()->height(), 56);
    }

    // The money columns show every digit of amounts up to K9999999.99.
    void amountColumnsShowEveryDigit() {
        // The longest amounts meet the shortest: 8,888,888.88 and 1,111,111.11 add up to the
        // total, and the change is a single cent.
        OrderPtr large = sale("large", "2024-05-20 13:45:12.000", 9999999.99);
        large->cash = kwacha(9999999.99);
        large->change = kwacha(0.01);
        large->subtotal = kwacha(8888888.88);
        large->tax = kwacha(1111111.11);
        orders_->orders.set({large});
        QVERIFY(showPage());
        QTableView* view = page_->table()->scrollingPart();
        // Relies on the money columns standing side by side from total to change; a column moved
        // in between would be measured as well.
        for (int column = history::kTotalColumn; column <= history::kChangeColumn; ++column) {
            const QString text = cell(0, column);
            QVERIFY2(!text.contains(QStringLiteral("...")), qPrintable(text));
            // The cell's text with its padding of 4 on either side.
            QVERIFY2(view->columnWidth(column) >= view->fontMetrics().horizontalAdvance(text) + 8,
                     qPrintable(text));
        }
        QCOMPARE(cell(0, history::kTotalColumn), QStringLiteral("K9,999,999.99"));
        QCOMPARE(cell(0, history::kSubtotalColumn), QStringLiteral("K8,888,888.88"));
    }

    // The search finds a sale by its receipt number or its till, outside the chosen range too;
    // clearing it shows the range again.
    void searchFindsASaleByNumberOrTill() {
        // Both April sales carry the same number and time and differ only in the till code that
        // begins their id, so the number alone cannot tell them apart.
        const OrderPtr ours =
            sale(QStringLiteral("ORD-20240420101010"), "2024-04-20 10:10:10.000", 5);
        ours->id = QStringLiteral("3F2ATabcdefghijklmno");
        const OrderPtr other =
            sale(QStringLiteral("ORD-20240420101010"), "2024-04-20 10:10:10.000", 7);
        other->id = QStringLiteral("9C01Tabcdefghijklmno");
        orders_->orders.set({ours, other, sale("inside", "2024-05-20 10:00:00.000", 9)});
        page_ = std::make_unique<OrderHistory>(pages());
        // Without a search the May range applies, and only one of the three sales lies in it.
        QCOMPARE(page_->shownCount(), 1);
        page_->searchField()->setText(QStringLiteral("ORD-20240420101010 \u00B7 till 3F2A"));
        QCOMPARE(page_->shownCount(), 1);
        QCOMPARE(page_->tableModel()->saleAt(0)->id, ours->id);
        // Part of the number without a till fits both April sales.
        page_->searchField()->setText(QStringLiteral("20240420"));
        QCOMPARE(page_->shownCount(), 2);
        page_->searchField()->clear();
        // With the field empty the May sale is back on top, so the search has left the range
        // itself unchanged.
        QCOMPARE(cell(0, history::kOrderNumberColumn), QStringLiteral("inside"));
    }

    // A store without any sale shows the page with a zero count and a short note.
    void noSalesYetShowsAnEmptyPage() {
        // Emptied before the page is built, so this is the page's first state and not a change it
        // reacts to.
        orders_->orders.set({});
        page_ = std::make_unique<OrderHistory>(pages());
        QCOMPARE(label("historyCount"), QStringLiteral("0"));
        QCOMPARE(page_->table()->emptyText(), QStringLiteral("No sales yet"));
        QCOMPARE(page_->tableModel()->rowCount(), 0);

        // The download replaces the list and announces: the page follows.
        orders_->orders.set({sale("first", "2024-05-10 10:00:00.000", 5)});
        orders_->update();
        QCOMPARE(label("historyCount"), QStringLiteral("1"));
        QVERIFY(page_->table()->emptyText().isEmpty());
    }

    void calendarChoiceRedrawsThePageBehindTheDialog() {
        page_ = std::make_unique<OrderHistory>(pages());
        page_->resize(1200, 800);
        page_->show();
        // A point just inside the corner of the chip, clear of its edge.
        click(page_->findChild<QWidget*>(QStringLiteral("historyRangeChip")), QPoint(5, 5));
        QCOMPARE(navigator_->widgets.size(), 1);
        QCOMPARE(navigator_->widgets.last().title, QStringLiteral("Select Date Range"));
        QVERIFY(navigator_->widgets.last().dismissible);
        const auto dialog = buildContent<DateRangeDialog>(*navigator_);
        QVERIFY(dialog);
        // The calendar opens on the month in which the range starts, with the following month
        // beside it.
        QCOMPARE(dialog->leftMonth()->month(), QDate(2024, 5, 1));
        QCOMPARE(dialog->rightMonth()->month(), QDate(2024, 6, 1));

        MonthGrid* may = dialog->leftMonth();
        click(may, may->dayRect(QDate(2024, 5, 2)).center());  // starts a new range
        // Half a choice changes nothing yet: the old end stays until a second day is clicked.
        QCOMPARE(functionality_->endDate.value(), midnight(5, 31));
        MonthGrid* june = dialog->rightMonth();
        click(june, june->dayRect(QDate(2024, 6, 1)).center());
        // The chosen days are widened to bounds just outside them: 2 May becomes 1 May
        // 23:59:59.999 and 1 June becomes 2 June 00:00. The chip turns them back into the days
        // clicked.
        QCOMPARE(functionality_->startDate.value(), midnight(5, 2).addMSecs(-1));
        QCOMPARE(functionality_->endDate.value(), midnight(6, 2));
        QCOMPARE(page_->rangeText(), QStringLiteral("May 2 - Jun 1, 2024"));
        // The sale of 31 May, left out at first, now lies inside and comes on top as the newest.
        QCOMPARE(label("historyCount"), QStringLiteral("3"));
        QCOMPARE(cell(0, history::kOrderNumberColumn), QStringLiteral("outside"));
        QCOMPARE(navigator_->stack.size(), 1);  // the dialog stays open

        // The arrows move both months.
        QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("nextMonth")),
                          Qt::LeftButton);
        QCOMPARE(dialog->leftMonth()->month(), QDate(2024, 6, 1));
        QCOMPARE(dialog->rightMonth()->month(), QDate(2024, 7, 1));
    }

    void bagInTheSoldProductsTogglesTheCart() {
        auto& products = Registry::get<ProductsController>();
        const ScopedConfigDir config;  // the picture cache lives there
        // Replaces the soap from init() with one that has pictures. The pointer is kept, because
        // the cart must later hold this very object.
        const ProductPtr soap = product("p1", "Soap", "12.50");
        soap->images = {"http://127.0.0.1:9/soap.png", "http://127.0.0.1:9/other.png"};
        products.products.set({product("p2", "Rice", "30"), soap});  // soap is not first
        auto& cart = Registry::get<CartController>();
        QVERIFY(showPage());

        // Row 0 is the newest sale, with a line of soap and a line of rice.
        clickActionOfRow(0, true);
        QCOMPARE(navigator_->widgets.size(), 1);
        QCOMPARE(navigator_->widgets.last().title, QStringLiteral("Sold products"));
        const auto dialog = buildContent<SoldProductsDialog>(*navigator_);
        QVERIFY(dialog);
        QCOMPARE(dialog->bags().size(), 2);  // the newest sale's two lines
        const QStringList texts = [&] {
            QStringList all;
            for (const QLabel* l : dialog->findChildren<QLabel*>())
                all << l->text();
            return all;
        }();
        // These sales kept no line prices: today's are shown, and marked so.
        QVERIFY2(texts.contains("Soap") && texts.contains("K12.50 (at today's price)") &&
                     texts.contains("K30.00 (at today's price)"),
                 qPrintable(texts.join(QLatin1Char('|'))));
        // Soap comes first because the sale lists it first, although it is second among the
        // products. Rice has no picture address and still gets its picture widget. Of soap's two
        // addresses the first is used.
        const auto pictures = dialog->findChildren<NetworkImage*>();
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(pictures.first()->url(), QStringLiteral("http://127.0.0.1:9/soap.png"));

        QTest::mouseClick(dialog->bags().first(), Qt::LeftButton);
        QCOMPARE(cart.cartItems.value().size(), 1);
        QCOMPARE(cart.cartItems.value().first()->product, soap);
        QVERIFY(dialog->bags().first()->isChecked());  // redrawn from the cart's announcement
        QVERIFY(!dialog->bags().last()->isChecked());
        // The second click finds soap in the cart and takes it out again, so the bag works as a
        // switch.
        QTest::mouseClick(dialog->bags().first(), Qt::LeftButton);
        QVERIFY(cart.cartItems.value().isEmpty());
        QVERIFY(!dialog->bags().first()->isChecked());
    }

    // "Cancel" only closes; "Ok" closes and prints the row's sale without waiting.
    void reprintAsksFirst() {
        QVERIFY(showPage());
        // Opens the dialog for row 1, the older sale, and presses the button with the given text.
        // A check that fails in here leaves the lambda only, not the whole test. The dialog is
        // destroyed when the lambda returns, so printing has to go on without it.
        const auto answer = [&](const QString& text) {
            clickActionOfRow(1, false);
            QCOMPARE(navigator_->widgets.last().title, QStringLiteral("Print Receipt"));
            const auto dialog = buildContent<ReprintDialog>(*navigator_);
            QVERIFY(dialog);
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == text)
                    QTest::mouseClick(button, Qt::LeftButton);
        };
        answer(QStringLiteral("Cancel"));
        // The counts run on over the whole test: one dialog and one close so far, then a second
        // close after "Ok".
        QCOMPARE(navigator_->widgets.size(), 1);
        QCOMPARE(navigator_->closeCount, 1);
        QVERIFY(navigator_->stack.isEmpty());
        QVERIFY(printerLink_->calls.isEmpty());

        answer(QStringLiteral("Ok"));
        QCOMPARE(navigator_->closeCount, 2);
        QCOMPARE(navigator_->overlays, QStringList{"printing"});  // started, not awaited
        // Nothing is written yet right after the click. The next line runs the event loop until
        // the bytes arrive.
        QVERIFY(printerLink_->writes.isEmpty());
        QTRY_COMPARE(printerLink_->writes.size(), 1);
        const OrderPtr older = page_->tableModel()->saleAt(1);
        QCOMPARE(older->orderNo, QStringLiteral("older"));
        // The expected bytes come from a helper of the test's own with the same services. A
        // reprint is a copy, so the kind is part of the comparison.
        QCOMPARE(printerLink_->printed(),
                 PrinterBluetoothHelper(printing())._receipt(*older, ReceiptKind::Copy));
        QVERIFY(navigator_->notifications.isEmpty());

        // A reprint that does not come out says so on screen.
        printerLink_->failWrite = true;
        // The same row and the same answer as before, but now the printer link refuses the write.
        answer(QStringLiteral("Ok"));
        QTRY_COMPARE(navigator_->notifications.size(), 1);
        QCOMPARE(navigator_->notifications.first().title, QStringLiteral("Receipt not printed"));
    }

    // A row's return picture opens "Return" for its sale; OK keeps the return on this
    // computer, says what to pay back and prints the return's receipt.
    void returnFromARowKeepsAndPrintsIt() {
        auto sold = std::make_shared<OrderModel>(twoLineSale());
        // Moved into the May range, since the page would not list the sale otherwise.
        sold->datetime = QStringLiteral("2024-05-10 10:00:00.000");
        orders_->orders.set({sold});
        QVERIFY(showPage());
        QTableView* view = page_->table()->fixedPart();
        // The return icon has a rectangle of its own in the actions cell, which clickActionOfRow()
        // does not cover.
        const QRect cellRect =
            view->visualRect(page_->tableModel()->index(0, history::kActionsColumn));
        click(view->viewport(), HistoryActionsDelegate::returnRect(cellRect).center());
        QCOMPARE(navigator_->widgets.last().title, QStringLiteral("Return"));
        const auto dialog = buildContent<ReturnDialog>(*navigator_);
        QVERIFY(dialog);
        // One unit of the sale's first line, which is what the K6.00 further down pays back.
        dialog->unitsOf(0)->setValue(1);
        dialog->okButton()->click();

        // Read straight after the click, without waiting: the return must be kept before its
        // receipt has been printed.
        const std::vector<QueuedSale> kept = returns_->database.returnsOf(sold->id);
        QCOMPARE(kept.size(), size_t(1));
        QVERIFY(!navigator_->isOpen(navigator_->widgetHandles.last()));
        QCOMPARE(navigator_->notifications.last().text, QStringLiteral("Pay back K6.00"));
        QTRY_COMPARE(printerLink_->writes.size(), 1);
        // Built from the return as the database keeps it, so paper and record must agree. This is
        // the first print, so no copy is asked for.
        QCOMPARE(printerLink_->printed(),
                 PrinterBluetoothHelper(printing()).cycle().returnReceipt(kept.front().order));
        QVERIFY(printerLink_->printed().contains("RETURN"));
        // The print cycle ends (the printer released, its overlay closed) before this page's
        // navigator and printer go with the test.
        QTRY_VERIFY(!navigator_->stack.contains(QStringLiteral("printing")));
    }

    // Each return shows as a row of its own under its sale, with its receipt's reprint alone
    // to tap on it; the sale's sold products say what came back, and the returns export as a
    // file of their own.
    void returnsShowUnderTheirSale() {
        ReturnsBook& book = watchReturns();
        auto sold = std::make_shared<OrderModel>(twoLineSale());
        sold->datetime = QStringLiteral("2024-05-10 10:00:00.000");
        // The plain sale is the later one and takes row 0. The sale with the return takes row 1,
        // and the return itself will be row 2.
        orders_->orders.set({sold, sale("newest", "2024-05-20 13:45:12.123456", 25)});
        QVERIFY(showPage());
        QCOMPARE(page_->tableModel()->rowCount(), 2);

        // Takes back one unit of each line, 11.50 in all. The desk's signal makes the book read
        // again, and the page has to follow without being rebuilt.
        QVERIFY(
            returns_->desk.take(*sold, {{1, true}, {1, false}}, QStringLiteral("Damaged")).ok());
        HistoryTableModel* model = page_->tableModel();
        QCOMPARE(model->rowCount(), 3);
        // Return rows add to the table but not to the count of sales: three rows, still two sales.
        QCOMPARE(page_->shownCount(), 2);
        QVERIFY(model->saleAt(1));
        QCOMPARE(model->saleAt(1)->id, sold->id);
        // A row is a sale or a return: the lookup of the other kind gives null, which is how the
        // two are told apart.
        QVERIFY(!model->saleAt(2));
        QVERIFY(model->returnAt(2));
        QCOMPARE(cell(1, history::kSerialColumn), QStringLiteral("2"));
        // A return has no serial, so the numbers of the sales run on past it.
        QCOMPARE(cell(2, history::kSerialColumn), QString());
        QCOMPARE(cell(2, history::kOrderNumberColumn),
                 QStringLiteral("Return: Damaged · not sent"));
        // Units and money carry a minus: two lines with one unit each make -2.
        QCOMPARE(cell(2, history::kItemsColumn), QStringLiteral("-2"));
        QCOMPARE(cell(2, history::kTotalColumn), history::twoDecimalAmount(kwacha("-11.5")));
        QCOMPARE(cell(2, history::kTenderColumn), QStringLiteral("Paid back"));
        // The time is the return desk's own, not that of the clock set in init(), which stands in
        // June 2024.
        QCOMPARE(cell(2, history::kDateTimeColumn), QStringLiteral("May 1, 2026 10:00:00"));

        // The number of dialogs so far. Tapping where a sale has its basket and its return icon
        // must open nothing on a return's row.
        const qsizetype opened = navigator_->widgets.size();
        clickActionOfRow(2, true);
        QTableView* view = page_->table()->fixedPart();
        click(view->viewport(), HistoryActionsDelegate::returnRect(
                                    view->visualRect(model->index(2, history::kActionsColumn)))
                                    .center());
        QCOMPARE(navigator_->widgets.size(), opened);

        // Opened on row 1, the sale, whose lines each had one unit returned.
        page_->openSoldProducts(1);
        const auto products = buildContent<SoldProductsDialog>(*navigator_);
        QVERIFY(products);
        QStringList returned;
        for (const QLabel* text : products->findChildren<QLabel*>(QStringLiteral("returnedUnits")))
            returned << text->text();
        QCOMPARE(returned, (QStringList{"1 returned", "1 returned"}));

        auto* menu = page_->findChild<QToolButton*>(QStringLiteral("historyExport"))->menu();
        QTemporaryDir dir;
        fileChooser_->answer = dir.filePath(QStringLiteral("returns.csv"));
        // The actions are reached by position: 0 exports the sales, 1 the sold lines and 2 the
        // returns. A new entry placed before them would shift these numbers.
        menu->actions().at(2)->trigger();
        QFile file(fileChooser_->answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must equal, byte for byte, what the writer makes of the listed sales and the
        // book's returns by order.
        QCOMPARE(file.readAll(), reports::returnsCsv(model->sales(), book.byOrder()));
        QCOMPARE(fileChooser_->suggested.last(), QStringLiteral("returns.csv"));
    }

    // The printer of a return's row reprints the receipt of the return's document as this
    // computer keeps it, with today's store details, marked "COPY", in the same print cycle
    // as a sale's reprint; one that does not come out says so on screen.
    void returnRowReprintsItsReceiptMarkedCopy() {
        watchReturns();
        auto sold = std::make_shared<OrderModel>(twoLineSale());
        sold->datetime = QStringLiteral("2024-05-10 10:00:00.000");
        orders_->orders.set({sold});
        QVERIFY(showPage());
        // Nothing comes back from the second line, so the whole return is one unit of the first,
        // worth K6.00.
        QVERIFY(returns_->desk.take(*sold, {{1, true}, {0, true}}, QStringLiteral("Damaged")).ok());
        QVERIFY(page_->tableModel()->returnAt(1));
        // The store renamed since the return: the copy shows the store as it is now.
        auto renamed =
            std::make_shared<StoreModel>(*Registry::get<StoreController>().store.value());
        // The rename is made on a copy that then replaces the store, so a receipt that clung to
        // the old object would still print the old name.
        renamed->name = QStringLiteral("Main Street Shop");
        Registry::get<StoreController>().store.set(renamed);

        const auto reprint = [&] {
            // Row 1 is the return below its sale, so the printer icon tapped here is the return's.
            clickActionOfRow(1, false);
            QCOMPARE(navigator_->widgets.last().title, QStringLiteral("Print Receipt"));
            const auto dialog = buildContent<ReprintDialog>(*navigator_);
            QVERIFY(dialog);
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Ok"))
                    QTest::mouseClick(button, Qt::LeftButton);
        };
        reprint();
        QCOMPARE(navigator_->overlays, QStringList{"printing"});  // started, not awaited
        QTRY_COMPARE(printerLink_->writes.size(), 1);
        const std::vector<QueuedSale> kept = returns_->database.returnsOf(sold->id);
        QCOMPARE(kept.size(), size_t(1));
        // The return's document comes from the database, while the store details come from the
        // services at the time of the call, after the rename.
        const QByteArray copy = PrinterBluetoothHelper(printing())
                                    .cycle()
                                    .returnReceipt(kept.front().order, ReceiptKind::Copy);
        QCOMPARE(printerLink_->printed(), copy);
        QVERIFY(copy.contains("COPY"));
        QVERIFY(copy.contains("RETURN"));
        // The receipt prints the store's name in capitals.
        QVERIFY(copy.contains("MAIN STREET SHOP"));
        QVERIFY(copy.contains("PAID BACK K6.00"));
        // Waiting for the end of the cycle gives a late failure the chance to show up before the
        // next line checks that there was none. It also keeps the first print apart from the
        // failing one below.
        QTRY_VERIFY(!navigator_->stack.contains(QStringLiteral("printing")));
        QVERIFY(navigator_->notifications.isEmpty());

        printerLink_->failWrite = true;
        reprint();
        QTRY_COMPARE(navigator_->notifications.size(), 1);
        QCOMPARE(navigator_->notifications.first().title, QStringLiteral("Receipt not printed"));
        // The overlay closes after a failed print too; waiting for it lets the cycle end before
        // cleanup() takes the fakes away.
        QTRY_VERIFY(!navigator_->stack.contains(QStringLiteral("printing")));
    }

    // The preview on screen is the renderer's picture of the very bytes that print.
    void reprintOffersAPreviewThatPrintsTheSameReceipt() {
        page_ = std::make_unique<OrderHistory>(pages());
        // Opens the dialog by row number, without a click on the table, so the page need not be
        // shown.
        page_->openReprint(1);
        const auto reprint = buildContent<ReprintDialog>(*navigator_);
        QVERIFY(reprint);
        for (QPushButton* button : reprint->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Preview"))
                QTest::mouseClick(button, Qt::LeftButton);
        // The preview is recorded as a second dialog, and so far the printer has not been touched.
        QCOMPARE(navigator_->widgets.size(), 2);
        QVERIFY(printerLink_->calls.isEmpty());

        const auto preview = buildContent<ReceiptPreviewDialog>(*navigator_);
        QVERIFY(preview);
        const OrderPtr older = page_->tableModel()->saleAt(1);
        const QByteArray receipt =
            PrinterBluetoothHelper(printing())._receipt(*older, ReceiptKind::Copy);
        // The expected picture takes the receipt's bytes through the same reader and renderer, so
        // any difference lies in what the dialog shows.
        const QImage rendered = preview::renderImage(preview::readEscPos(receipt));
        QLabel* paper = preview->preview()->paper();
        // Equal sizes show that the paper is drawn unscaled; a scaled picture could not match dot
        // for dot.
        QCOMPARE(paper->size(), rendered.size());
        // Images of different pixel formats do not compare as equal, so the grab is first brought
        // to the format of the rendered one.
        QCOMPARE(paper->grab().toImage().convertToFormat(rendered.format()), rendered);

        for (QPushButton* button : preview->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Print"))
                QTest::mouseClick(button, Qt::LeftButton);
        // Printing from the preview sends the bytes that were pictured, once.
        QTRY_COMPARE(printerLink_->writes.size(), 1);
        QCOMPARE(printerLink_->printed(), receipt);
        QTRY_VERIFY(!navigator_->stack.contains(QStringLiteral("printing")));
    }

    void endOfDayShowsAndPrintsTheChosenDay() {
        page_ = std::make_unique<OrderHistory>(pages());
        QTest::mouseClick(page_->findChild<QToolButton*>(QStringLiteral("historyEndOfDay")),
                          Qt::LeftButton);
        QCOMPARE(navigator_->widgets.last().title, QStringLiteral("End of day"));
        const auto dialog = buildContent<EndOfDayDialog>(*navigator_);
        QVERIFY(dialog);
        // Today by default: the clock stands on 3 June, a day without sales.
        QCOMPARE(dialog->report().day, QDate(2024, 6, 3));
        QCOMPARE(dialog->report().sales, 0);

        // A new date alone rebuilds the report. 20 May has one sale, of 2 + 3 units.
        dialog->dayEdit()->setDate(QDate(2024, 5, 20));
        QCOMPARE(dialog->report().sales, 1);
        QCOMPARE(dialog->report().units, 5);
        // Must match what the dialog puts together itself: the shop's name, blanks for what init()
        // left out, and the time of the standing clock without its milliseconds.
        ZReportHeading heading{"Corner Shop", "", "", "", "2024-06-03 09:30:00"};
        const QByteArray bytes = reports::buildZReportReceipt(dialog->report(), heading).bytes;
        // The dialog's picture is checked against the same bytes that the printer has to receive
        // below.
        QCOMPARE(dialog->preview()->image(), preview::renderImage(preview::readEscPos(bytes)));

        QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
        QCOMPARE(navigator_->overlays, QStringList{"printing"});
        QTRY_COMPARE(printerLink_->writes.size(), 1);
        QCOMPARE(printerLink_->printed(), bytes);

        // The page button goes to the print dialog and not to the receipt printer, so it leaves a
        // job there.
        QTest::mouseClick(dialog->pageButton(), Qt::LeftButton);
        QCOMPARE(printDialog_->jobs.size(), 1);
        QCOMPARE(printDialog_->jobs.first().name, QStringLiteral("End of day"));
    }

    void exportWritesTheListedSalesWhereTheUserChose() {
        page_ = std::make_unique<OrderHistory>(pages());
        auto* menu = page_->findChild<QToolButton*>(QStringLiteral("historyExport"))->menu();
        QTemporaryDir dir;
        fileChooser_->answer = dir.filePath(QStringLiteral("may.csv"));
        // The file is read straight after the trigger, so the export has to be finished when the
        // call returns.
        menu->actions().at(0)->trigger();
        QFile sales(fileChooser_->answer);
        QVERIFY(sales.open(QIODevice::ReadOnly));
        QCOMPARE(sales.readAll(), reports::salesCsv(page_->tableModel()->sales()));

        fileChooser_->answer = dir.filePath(QStringLiteral("lines.csv"));
        menu->actions().at(1)->trigger();
        QFile lines(fileChooser_->answer);
        QVERIFY(lines.open(QIODevice::ReadOnly));
        // The lines export also takes the current products, which the sales export does without.
        QCOMPARE(lines.readAll(),
                 reports::soldLinesCsv(page_->tableModel()->sales(),
                                       Registry::get<ProductsController>().products.value()));
        // Each export suggests a file name of its own. Checked here, before the attempts below ask
        // the chooser again.
        QCOMPARE(fileChooser_->suggested, (QStringList{"sales.csv", "sold-lines.csv"}));

        // A cancelled dialog writes nothing; a folder that cannot be written says so.
        fileChooser_->answer.clear();
        // An empty answer from the chooser stands for a cancelled dialog.
        menu->actions().at(0)->trigger();
        fileChooser_->answer = dir.filePath(QStringLiteral("missing/folder/x.csv"));
        // Counted after the cancelled export, so the one added notification belongs to the export
        // that fails.
        const qsizetype shown = navigator_->notifications.size();
        menu->actions().at(0)->trigger();
        QCOMPARE(navigator_->notifications.size(), shown + 1);
        QCOMPARE(navigator_->notifications.last().title, QStringLiteral("Export failed"));
    }

    void printReportHandsTheListedSalesOver() {
        page_ = std::make_unique<OrderHistory>(pages());
        // The page has not been shown; the click is sent to the button directly.
        QTest::mouseClick(page_->findChild<QToolButton*>(QStringLiteral("historyPrintReport")),
                          Qt::LeftButton);
        QCOMPARE(printDialog_->jobs.size(), 1);
        QCOMPARE(printDialog_->jobs.first().name, QStringLiteral("Document"));
    }
};

// Widgets are shown, clicked and grabbed here, so this test needs the full application and a
// display platform.
QTEST_MAIN(TestOrderHistoryPage)
#include "test_order_history_page.moc"
