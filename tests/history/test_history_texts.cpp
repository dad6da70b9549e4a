/*
 * Checks the texts, counts and cart changes behind the sales history by calling the functions
 * directly on small models and comparing exact results. Helpers at the top build those models with
 * fixed values, so an expected text can be spelled out in full. Qt Test runs initTestCase first,
 * which fixes the time zone that the other slots rely on, and a slot with a matching _data slot
 * runs once for each row of it. The slots share no other state: each builds its own sales, cart
 * and clock.
 */
#include <QTest>

#include "controllers/cart_controller.h"
#include "history/history_texts.h"
#include "history/return_rows.h"
#include "history/sold_products.h"
#include "money_testing.h"
#include "platform/clock.h"
#include "reports/sales_report_layout.h"
#include "test_environment.h"
#include "text/formatters.h"

namespace {
// The fixed number and time are what the search rows, the date cell and the report row expect. Id
// and amounts keep their defaults until a test sets them.
OrderPtr saleWithLines(const QList<OrderItem>& lines) {
    auto model = std::make_shared<OrderModel>();
    model->orderNo = QStringLiteral("ORD-20240501134512");
    model->datetime = QStringLiteral("2024-05-01 13:45:12.123456");
    model->products = lines;
    return model;
}

// The price is text, as the model keeps it; the cart test checks that it becomes money.
ProductPtr product(const QString& id, const QString& price) {
    auto model = std::make_shared<ProductModel>();
    model->productId = id;
    model->price = price;
    return model;
}

// The line holds the caller's own product pointer, so tests can compare products by identity.
CartItemPtr line(const ProductPtr& of, qint64 quantity) {
    auto model = std::make_shared<CartItemModel>();
    model->product = of;
    model->quantity = quantity;
    return model;
}

// Midnight at the start of the day, the moment from which the range bounds below are made.
QDateTime local(int year, int month, int day) {
    return {QDate(year, month, day), QTime(0, 0), Qt::LocalTime};
}
}  // namespace

class TestHistoryTexts : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Must run before local times are made: they take the zone of the process, and the expected
    // days would otherwise depend on the machine.
    void initTestCase() { useLocalTimeZone("Africa/Lusaka"); }

    void datesAndRanges() {
        const Formatters formatters;
        // The day carries no leading zero: 1 May is "May 1", not "May 01".
        QCOMPARE(formatters.formatDate(local(2024, 5, 1)), QStringLiteral("May 1, 2024"));
        QCOMPARE(formatters.formatDate(local(2024, 12, 25)), QStringLiteral("Dec 25, 2024"));
        // A range names its first and last day: its bounds lie just outside them.
        QCOMPARE(
            history::rangeChipText(formatters, local(2024, 5, 1).addMSecs(-1), local(2024, 6, 1)),
            QStringLiteral("May 1 - May 31, 2024"));
        // The report gives both years.
        QCOMPARE(history::reportRangeText(formatters, local(2023, 12, 30).addMSecs(-1),
                                          local(2024, 1, 3)),
                 QStringLiteral("from Dec 30, 2023 to Jan 2, 2024"));
        // One day on its own: the bounds are 30 April 23:59:59.999 and 2 May 00:00, so both ends
        // name May 1.
        QCOMPARE(
            history::reportRangeText(formatters, local(2024, 5, 1).addMSecs(-1), local(2024, 5, 2)),
            QStringLiteral("from May 1, 2024 to May 1, 2024"));
        // The stored text ends in .123456; the cell drops the fraction and keeps whole seconds.
        QCOMPARE(history::dateTimeCell(formatters, *saleWithLines({})),
                 QStringLiteral("May 1, 2024 13:45:12"));
    }

    // Each row gives an amount and its exact text. The group sign comes after every third digit,
    // so 1000000 needs two of them.
    void amountsWithTwoDecimals_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 25.0 << "K25.00";
        QTest::newRow("one decimal") << 7.5 << "K7.50";
        QTest::newRow("rounded") << 10.456 << "K10.46";
        QTest::newRow("thousands") << 12345.5 << "K12,345.50";
        QTest::newRow("largest till amount") << 99999999.99 << "K99,999,999.99";
        QTest::newRow("a million") << 1000000.0 << "K1,000,000.00";
        // The minus stands before the currency letter, not between it and the digits.
        QTest::newRow("short") << -0.9 << "-K0.90";
        QTest::newRow("zero") << 0.0 << "K0.00";
        // Half a cent rounds up: in binary 2.675 lies just below and would show K2.67.
        QTest::newRow("half a cent") << 2.675 << "K2.68";
    }
    // Two steps are tested at once: kwacha() takes the double and twoDecimalAmount() writes it, so
    // a failing row can come from either.
    void amountsWithTwoDecimals() {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(history::twoDecimalAmount(kwacha(amount)), text);
    }

    // The table and the report count units; unreadable quantities count nothing.
    void itemsOfTheTableAndOfTheReport() {
        const OrderPtr sale = saleWithLines({{QStringLiteral("p1"), QStringLiteral("2")},
                                             {QStringLiteral("p2"), QStringLiteral("3")}});
        // Units are added, not lines: 2 + 3 = 5 from two lines.
        QCOMPARE(history::itemsCount(*sale), 5);
        sale->total = kwacha(25);
        sale->cash = kwacha(50);
        sale->tax = kwacha(1234.5);
        // Tax stands between total and cash. The time is cut to seconds but keeps its stored form,
        // unlike the table's cell.
        QCOMPARE(reports::reportRow(1, *sale),
                 (QStringList{"1", "ORD-20240501134512", "5", "K25.00", "K1,234.50", "K50.00",
                              "2024-05-01 13:45:12"}));
        // The same sale given twice counts twice: 2 x 5 = 10 units and 2 x 1234.50 = 2,469.00 tax.
        // Number and time stay blank.
        QCOMPARE(reports::reportTotalRow({sale, sale}),
                 (QStringList{"", "Total (2 sales)", "10", "K50.00", "K2,469.00", "K100.00", ""}));
        // "1.5" is no whole number and the third line has no quantity at all; both are skipped
        // without spoiling the 2 of the first line.
        const OrderPtr odd = saleWithLines({{QStringLiteral("p1"), QStringLiteral("2")},
                                            {QStringLiteral("p2"), QStringLiteral("1.5")},
                                            {QStringLiteral("p3"), std::nullopt}});
        QCOMPARE(history::itemsCount(*odd), 2);
    }

    // A receipt's number and till find its sale; either alone finds its part.
    void searchByNumberOrTill_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("as the receipt prints it") << "ORD-20240501134512 \u00B7 till 3F2A" << true;
        QTest::newRow("till code, any case") << "3f2a" << true;
        QTest::newRow("part of the number") << "134512" << true;
        // The number fits this sale but the till does not: when a query names both, both must
        // agree.
        QTest::newRow("number of another till") << "ORD-20240501134512 till 9C01" << false;
        // Differs from the sale's number in the last digit only.
        QTest::newRow("another number") << "ORD-20240501134513" << false;
        // A query of blanks alone filters nothing out.
        QTest::newRow("nothing") << "  " << true;
    }
    void searchByNumberOrTill() {
        QFETCH(QString, query);
        const OrderPtr sale = saleWithLines({});
        // The id begins with 3F2A, the till code that the rows look for.
        sale->id = QStringLiteral("3F2ATabcdefghijklmno");
        QTEST(history::matchesSearch(*sale, query), "found");
    }

    // The bag removes every line of the product, or adds one line of quantity 1.
    void bagTogglesAllLinesOfTheProduct() {
        // Five milliseconds past the second, so that the added line's time shows the padding to
        // three digits: ".005".
        FakeClock clock(QDateTime(QDate(2024, 5, 1), QTime(13, 45, 12, 5)));
        CartController cart;
        const ProductPtr soap = product(QStringLiteral("p1"), QStringLiteral("12.50"));
        const ProductPtr rice = product(QStringLiteral("p2"), QStringLiteral("30"));
        // Soap stands on both sides of the rice, so a removal that stopped at the first match
        // would leave a line behind.
        cart.cartItems.set({line(soap, 2), line(rice, 1), line(soap, 1)});
        int announcements = 0;
        // Two lines go in one toggle, yet listeners should hear of it once.
        connect(&cart, &Holder::updated, this, [&] { ++announcements; });

        history::toggleProductInCart(cart, soap, clock);
        QCOMPARE(cart.cartItems.value().size(), 1);
        QCOMPARE(cart.cartItems.value().first()->product, rice);
        QCOMPARE(announcements, 1);

        // No soap is left by now, so the same call takes the other branch and appends a line at
        // the end.
        history::toggleProductInCart(cart, soap, clock);
        QCOMPARE(cart.cartItems.value().size(), 2);
        const CartItemPtr added = cart.cartItems.value().last();
        QCOMPARE(added->product, soap);  // the very product object
        QCOMPARE(added->quantity, 1);
        // The product's text "12.50" has become an amount, and the tax starts at zero.
        QCOMPARE(added->price, kwacha(12.5));
        QCOMPARE(added->tax, Money());
        QCOMPARE(added->addedAt, QStringLiteral("2024-05-01 13:45:12.005"));
        QCOMPARE(announcements, 2);
        QVERIFY(history::cartHoldsProduct(cart.cartItems.value(), QStringLiteral("p1")));

        // The product is found by id behind another one; an unknown id gives a null pointer.
        QCOMPARE(history::findProduct({rice, soap}, QStringLiteral("p1")), soap);
        QCOMPARE(history::findProduct({rice, soap}, QStringLiteral("gone")), ProductPtr());
    }

    // Returned units are shown against the sale's lines in order: a product on two lines
    // fills the first before the second, and an unreadable quantity takes none.
    void returnedUnitsPerLine() {
        OrderModel sale;
        sale.products = {OrderItem{QStringLiteral("bread"), QStringLiteral("2")},
                         OrderItem{QStringLiteral("milk"), QStringLiteral("1")},
                         OrderItem{QStringLiteral("bread"), QStringLiteral("3")},
                         OrderItem{QStringLiteral("eggs"), QStringLiteral("x")}};
        // Makes a return of one line, so that several returns of one product can be added up.
        const auto returned = [](const char* productId, qint64 units) {
            auto refund = std::make_shared<ReturnRecord>();
            refund->lines = {{QString::fromLatin1(productId), QString(), units, {}, {}, true}};
            return ReturnPtr(refund);
        };
        const QList<ReturnPtr> returns{returned("bread", 2), returned("bread", 1),
                                       returned("eggs", 1)};
        // Bread came back in two returns, 2 + 1 = 3 units: the first bread line takes its full 2
        // and the second the remaining 1 of 3. The egg's unit fits nowhere, since its line's
        // quantity is "x".
        QCOMPARE(history::unitsReturnedPerLine(sale, returns), (QList<qint64>{2, 0, 1, 0}));
        QCOMPARE(history::unitsReturnedPerLine(sale, {}), (QList<qint64>{0, 0, 0, 0}));
        QCOMPARE(history::returnedUnitsText(3), QStringLiteral("3 returned"));
        // A line with nothing returned gets an empty text, not "0 returned".
        QCOMPARE(history::returnedUnitsText(0), QString());
    }
};

// No widget is made here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestHistoryTexts)
#include "test_history_texts.moc"
