// Discounts on a cart line and on the whole cart: what they take off, the tax on the
// discounted price, the cashier's limit, and that an emptied cart forgets its discount.
#include <QTest>

#include "sale/cart_actions.h"
#include "sale/cart_rules.h"
#include "sale/discount.h"
#include "sale_fixture.h"
#include "text/amount_text.h"

namespace {
using Kind = Discount::Kind;

// Checks discount arithmetic, the reading of typed discounts and the limit on giving them. The
// helpers build discounts from decimal text and put lines straight into the fixture's cart, past
// the limit check. Two table-driven tests feed cartAmounts and readDiscount, while the others
// change the cart through discountLine, discountCart and clearCart and look at the result code,
// the stored discount and the total.
Discount percent(const char* value) {
    return {Kind::Percent, kwacha(value)};
}
Discount amount(const char* value) {
    return {Kind::Amount, kwacha(value)};
}

// The static counter runs on across tests, so two lines never share a product id. The returned
// line is the one in the cart, which lets a test discount it or look at it later.
CartItemPtr line(SaleFixture& f, const char* price, const char* tax, qint64 units,
                 Discount discount = {}) {
    static int made = 0;
    const ProductPtr p =
        SaleFixture::product(QString::number(++made), "P", "100", price, "null", "Drinks", tax);
    CartItemPtr added = sale::newCartLine(p, true, *f.clock);
    added->quantity = units;
    added->discount = discount;
    f.cart().cartItems.ref().append(added);
    return added;
}
}  // namespace

Q_DECLARE_METATYPE(Discount)

class TestDiscounts : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void amountsAfterDiscount_data() {
        QTest::addColumn<Discount>("lineA");
        QTest::addColumn<Discount>("cart");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("total");
        // Line A: 10.5 × 2 with tax 1.68 a unit; line B: 4.0 × 1 without tax.
        QTest::newRow("none, exact as ever") << Discount{} << Discount{} << "0.0"
                                             << "25.0"
                                             << "3.36"
                                             << "28.36";
        // 10 percent of 21 is 2.1, leaving 18.9 + 4 = 22.9. The tax shrinks in the same
        // proportion: 3.36 × 0.9 = 3.024, shown as 3.02.
        QTest::newRow("line percent: tax on the discounted price")
            << percent("10") << Discount{} << "2.1"
            << "22.9"
            << "3.02"
            << "25.92";
        // The amount comes off the whole line, not off each unit: 21 becomes 20, and the tax 3.36
        // × 20 / 21 = 3.2.
        QTest::newRow("line amount") << amount("1") << Discount{} << "1.0"
                                     << "24.0"
                                     << "3.2"
                                     << "27.2";
        // The discount stops at the line's 21, so the excess of 29 does not eat into line B's 4.
        QTest::newRow("line amount above the line takes the line only")
            << amount("50") << Discount{} << "21.0"
            << "4.0"
            << "0.0"
            << "4.0";
        // The cart discount lowers the tax too: 3.36 × 0.8 = 2.688, rounded to 2.69.
        QTest::newRow("cart percent") << Discount{} << percent("20") << "5.0"
                                      << "20.0"
                                      << "2.69"
                                      << "22.69";
        // The line's 2.1 comes off first and the cart's 2.9 is taken from the remaining 22.9,
        // which gives 20. The tax follows both steps: 3.024 × 20 / 22.9 is about 2.64.
        QTest::newRow("cart amount after the line's own") << percent("10") << amount("2.9") << "5.0"
                                                          << "20.0"
                                                          << "2.64"
                                                          << "22.64";
        QTest::newRow("cart 100 percent") << Discount{} << percent("100") << "25.0"
                                          << "0.0"
                                          << "0.0"
                                          << "0.0";
    }
    void amountsAfterDiscount() {
        QFETCH(Discount, lineA);
        QFETCH(Discount, cart);
        SaleFixture f;
        line(f, "10.5", "1.68", 2, lineA);
        line(f, "4.0", "0", 1);
        const sale::CartAmounts amounts = sale::cartAmounts(f.lines(), cart);
        QTEST(amountText(amounts.discount), "discount");
        QTEST(amountText(amounts.subtotal), "subtotal");
        QTEST(amountText(amounts.tax), "tax");
        QTEST(amountText(amounts.total), "total");
    }

    void entriesRead_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("reads");
        QTest::newRow("percent") << int(Kind::Percent) << "12.5" << true;
        QTest::newRow("percent 100") << int(Kind::Percent) << "100" << true;
        // 100 itself is accepted, so this row marks the first two-decimal value past the upper
        // bound.
        QTest::newRow("percent above 100") << int(Kind::Percent) << "100.01" << false;
        QTest::newRow("amount") << int(Kind::Amount) << "250" << true;
        QTest::newRow("three decimals") << int(Kind::Amount) << "1.005" << false;
        QTest::newRow("negative") << int(Kind::Amount) << "-1" << false;
        // Many number parsers take this as 1000; an entry must be plain digits.
        QTest::newRow("exponent") << int(Kind::Amount) << "1e3" << false;
        QTest::newRow("letters") << int(Kind::Percent) << "ten" << false;
        QTest::newRow("empty") << int(Kind::Percent) << "" << false;
    }
    void entriesRead() {
        QFETCH(int, kind);
        QFETCH(QString, entry);
        QTEST(sale::readDiscount(Kind(kind), entry).has_value(), "reads");
    }

    void aCashierIsHeldToTheLimitAndTheOwnerIsNot() {
        SaleFixture f;
        const CartItemPtr a = line(f, "100", "0", 1);
        line(f, "100", "0", 1);
        // Created after the lines are added, so the count below covers the discount calls alone.
        QSignalSpy updates(&f.cart(), &Holder::updated);

        // 10% of a line, then 10% of the cart on top: the whole sale would be 19% off.
        QCOMPARE(sale::discountLine(f.cart(), a, percent("10"), 10), sale::DiscountResult::Given);
        // 10.01 on a line of 100 is 10.01 percent, just past the limit; the 10 percent before it
        // was exactly on the limit and passed.
        QCOMPARE(sale::discountLine(f.cart(), a, amount("10.01"), 10),
                 sale::DiscountResult::OverLimit);
        QCOMPARE(a->discount, percent("10"));  // the refused one changed nothing
        // The lines now come to 90 + 100 = 190, so this would take 19 more: 29 off the original
        // 200.
        QCOMPARE(sale::discountCart(f.cart(), percent("10"), 10), sale::DiscountResult::OverLimit);
        // 10 on the line and 10 on the cart make 20 of 200, exactly 10 percent, so earlier line
        // discounts count towards the limit.
        QCOMPARE(sale::discountCart(f.cart(), amount("10"), 10), sale::DiscountResult::Given);
        // One signal for each of the two discounts given and none for the two refused.
        QCOMPARE(updates.size(), 2);

        // No limit is passed for the owner. The new discount replaces the cart's 10 instead of
        // adding to it: half of 190 is 95, where stacking would give 90.
        QCOMPARE(sale::discountCart(f.cart(), percent("50"), std::nullopt),
                 sale::DiscountResult::Given);
        QCOMPARE(amountText(sale::cartAmounts(f.lines(), f.cart().cartDiscount).total), "95.0");
    }

    void anEmptiedCartForgetsItsDiscount() {
        SaleFixture f;
        line(f, "10", "0", 1);
        QCOMPARE(sale::discountCart(f.cart(), percent("5"), 10), sale::DiscountResult::Given);
        // Without this reset the next customer's sale would start with the last one's 5 percent.
        QVERIFY(sale::clearCart(f.cart()));
        QVERIFY(f.cart().cartDiscount.isNone());
    }
};

// No widget is made here, so the test runs on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestDiscounts)
#include "test_discounts.moc"
