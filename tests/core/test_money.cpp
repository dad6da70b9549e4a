/*
 * Checks Money through its text form: parsing, exact arithmetic, rounding, division, comparison,
 * conversion from double and overflow. Many tests are tables whose expected amounts are text, so
 * the digits are compared and no floating-point tolerance is involved. In the arithmetic tables
 * the result is already computed while the row is built, and the test function only compares two
 * strings.
 */
#include <QTest>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "money/money.h"

#ifdef TALLIMO_PORTABLE_INT128
// This build checks the two-word arithmetic, not the compiler's 128-bit integer.
static_assert(std::is_same_v<money_detail::Int128, money_detail::PortableInt128>);
#endif

namespace {
Money money(const char* text) {
    const auto value = Money::parse(QString::fromLatin1(text));
    // An amount mistyped in a test throws here and cannot pass as some other value.
    if (!value) {
        throw std::invalid_argument(text);
    }
    return *value;
}
}  // namespace

class TestMoney : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void parsesAndWritesTheAmountText_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        // text() writes at least one decimal and drops further trailing zeros: 25 gives 25.0,
        // 1.500 gives 1.5.
        QTest::newRow("whole") << "25"
                               << "25.0";
        QTest::newRow("half") << "10.5"
                              << "10.5";
        QTest::newRow("trailing zeros") << "1.500"
                                        << "1.5";
        QTest::newRow("leading point") << ".5"
                                       << "0.5";
        QTest::newRow("trailing point") << "5."
                                        << "5.0";
        QTest::newRow("negative") << "-0.5"
                                  << "-0.5";
        QTest::newRow("plus and blanks") << " +3.25 "
                                         << "3.25";
        QTest::newRow("exponent") << "1e3"
                                  << "1000.0";
        // The exponent moves the point: 2.5 two places down is 0.025.
        QTest::newRow("negative exponent") << "2.5E-2"
                                           << "0.025";
        QTest::newRow("zero") << "0"
                              << "0.0";
        // Zero has no sign, so the minus is lost.
        QTest::newRow("negative zero") << "-0.00"
                                       << "0.0";
        QTest::newRow("three decimals") << "0.125"
                                        << "0.125";
        QTest::newRow("large") << "9999999.99"
                               << "9999999.99";
    }
    void parsesAndWritesTheAmountText() {
        QFETCH(QString, input);
        QFETCH(QString, text);
        const auto value = Money::parse(input);
        QVERIFY(value.has_value());
        QCOMPARE(value->text(), text);
    }

    void refusesWhatIsNotADecimal_data() {
        QTest::addColumn<QString>("input");
        // The last three are well-formed but out of range: two are too large, and the third has
        // nineteen decimals, one more than the finest amounts used in these tests.
        for (const char* bad : {"", " ", "abc", "1.2.3", "1e", "e5", "NaN", "inf", "--1", "1,5",
                                "12a", ".", "1e99999", "1e40", "0.0000000000000000001"}) {
            QTest::newRow(bad) << QString::fromLatin1(bad);
        }
    }
    void refusesWhatIsNotADecimal() {
        QFETCH(QString, input);
        QVERIFY(!Money::parse(input).has_value());
    }

    void sumsAndProductsAreExact_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("text");
        // The same sum in doubles gives 0.30000000000000004.
        QTest::newRow("0.1 + 0.2") << (money("0.1") + money("0.2")).text() << "0.3";
        QTest::newRow("3 x 19.99") << (money("19.99") * 3).text() << "59.97";
        QTest::newRow("30 - 28.36") << (money("30") - money("28.36")).text() << "1.64";
        // 0.125 x 3 is 0.375, and with 1.005 that makes 1.380, written without its last zero.
        QTest::newRow("tax texts with three decimals")
            << (money("0.125") * 3 + money("1.005")).text() << "1.38";
        QTest::newRow("large") << (money("9999999.99") * 100 + money("0.01")).text()
                               << "999999999.01";
        QTest::newRow("change below zero") << (money("10") - money("10.5")).text() << "-0.5";
    }
    void sumsAndProductsAreExact() {
        QFETCH(QString, result);
        QFETCH(QString, text);
        QCOMPARE(result, text);
    }

    // Amounts past 64 bits of units, where the two words of the arithmetic both carry.
    void computesExactlyPastSixtyFourBits_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("parse and text") << money("123456789012345678901234567890.5").text()
                                        << "123456789012345678901234567890.5";
        // Thirty-five nines plus one in the last place make 10^35 of the smallest units, far past
        // 64 bits.
        QTest::newRow("carry into the high word")
            << (money("99999999999999999.999999999999999999") + money("0.000000000000000001"))
                   .text()
            << "100000000000000000.0";
        // 18446744073709551616 is 2^64, the first magnitude that needs more than one word.
        QTest::newRow("borrow from the high word")
            << (money("-18446744073709551616") + money("1")).text() << "-18446744073709551615.0";
        // The whole number has to be brought to eighteen decimals before subtracting, which takes
        // its units to about 5.8 x 10^35.
        QTest::newRow("minus across scales")
            << (money("0.000000000000000001") - money("576460752303423488")).text()
            << "-576460752303423487.999999999999999999";
        QTest::newRow("times whole")
            << (money("18446744073709551615.5") * 3).text() << "55340232221128654846.5";
        QTest::newRow("times a large whole")
            << (money("18446744073709551615") * 54210108624275221LL).text()
            << "999999999999999987026195044265031915.0";
        QTest::newRow("times negative")
            << (money("-18446744073709551615.5") * -2).text() << "36893488147419103231.0";
        // .125 lies exactly halfway between .12 and .13. A tie goes away from zero, so the
        // negative amount in the next row becomes .13 as well.
        QTest::newRow("rounded half up")
            << money("12345678901234567890.125").fixedText(2) << "12345678901234567890.13";
        QTest::newRow("rounded half down negative")
            << money("-12345678901234567890.125").rounded(2).text() << "-12345678901234567890.13";
        // The second argument is the number of decimals kept: the quotient goes on
        // ...857142857142, and the digit after the tenth place is 4, so it is rounded down.
        QTest::newRow("divided by a small whole")
            << money("1000000000000000000000").dividedBy(7, 10).text()
            << "142857142857142857142.8571428571";
        QTest::newRow("divided by a negative whole")
            << money("-36893488147419103232").dividedBy(-3, 2).text() << "12297829382473034410.67";
        // The exact quotient ends in 617.25. It is rounded to a whole number, yet text() still
        // writes one decimal.
        QTest::newRow("divided to no places")
            << money("123456789012345678901234.5").dividedBy(2, 0).text()
            << "61728394506172839450617.0";
        // The divisor itself is only 10^12; dropping sixteen of the amount's eighteen decimals as
        // well makes it 10^28 in all.
        QTest::newRow("divided by a divisor past 64 bits")
            << money("123456789012345678.123456789012345678").dividedBy(1000000000000LL, 2).text()
            << "123456.79";
        // The quotient is about 1.084 x 10^-17, or 10.84 in the eighteenth place, which rounds to
        // 11.
        QTest::newRow("divided by the largest whole")
            << money("100").dividedBy(std::numeric_limits<qint64>::max(), 18).text()
            << "0.000000000000000011";
    }
    void computesExactlyPastSixtyFourBits() {
        QFETCH(QString, result);
        QFETCH(QString, text);
        QCOMPARE(result, text);
    }

    void comparesValuesNotScales() {
        QVERIFY(money("1.50") == money("1.5"));
        QVERIFY(money("-1") < money("-0.99"));
        QVERIFY(money("2") > money("1.999"));
        // Scales far apart compare without widening past the range.
        QVERIFY(money("1e35") > money("0.000000000000000001"));
        // At eighteen decimals this amount would need 10^53 units, while 128 bits reach only about
        // 1.7 x 10^38.
        QVERIFY(money("-1e35") < money("-0.000000000000000001"));
        // The whole parts are equal, so the last decimal decides; as doubles the two would be the
        // same number.
        QVERIFY(money("576460752303423488.000000000000000001") > money("576460752303423488"));
        QVERIFY(money("-576460752303423488.000000000000000001") < money("-576460752303423488"));
        QVERIFY(money("576460752303423488") == money("576460752303423488.000"));
        // The right side has 36 nines, so its digits alone nearly equal 10^36 although its value
        // is below 10^18. The scale has to count.
        QVERIFY(money("1e36") > money("999999999999999999.999999999999999999"));
    }

    void roundsForDisplayHalfAwayFromZero_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        // Unlike text(), fixedText() pads with zeros up to the places asked for.
        QTest::newRow("two places") << "4000" << 2 << "4000.00";
        // The double nearest to 1.005 lies just below it and would round to 1.00.
        QTest::newRow("half up") << "1.005" << 2 << "1.01";
        QTest::newRow("half down negative") << "-1.005" << 2 << "-1.01";
        // Rounded in one step: going by way of 1.005 would give 1.01.
        QTest::newRow("below half") << "1.0049" << 2 << "1.00";
        QTest::newRow("no places") << "2.5" << 0 << "3";
    }
    void roundsForDisplayHalfAwayFromZero() {
        QFETCH(QString, input);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(money(input.toLatin1().constData()).fixedText(decimals), text);
    }

    void dividesWithRounding() {
        // 30.01 / 3 is 10.00333..., so the extra cent disappears in the rounding.
        QCOMPARE((money("10") + money("20") + money("0.01")).dividedBy(3, 2).fixedText(2), "10.00");
        QCOMPARE(money("100").dividedBy(3, 2).fixedText(2), "33.33");
        QCOMPARE(money("-2").dividedBy(3, 2).fixedText(2), "-0.67");
        QCOMPARE(money("5").dividedBy(-2, 1).text(), "-2.5");
    }

    void readsTheDecimalADoubleWasWrittenFrom() {
        // Takes the shortest decimal that reads back as the same double, not the longer exact
        // binary value.
        QCOMPARE(Money::fromDouble(0.1)->text(), "0.1");
        QCOMPARE(Money::fromDouble(75.0)->text(), "75.0");
        // What earlier clients stored from binary sums reads back digit for digit.
        QCOMPARE(Money::fromDouble(0.1 + 0.2)->text(), "0.30000000000000004");
        // Not a number has no decimal form, so the result is empty and nothing is thrown.
        QVERIFY(!Money::fromDouble(std::numeric_limits<double>::quiet_NaN()).has_value());
    }

    void overflowThrowsInsteadOfWrapping() {
        // 10^17 x 10^18 is 10^35, which is still in range. Times 100 it must throw, although 10^37
        // as a whole number would fit in 128 bits.
        const Money big = *Money::parse(QStringLiteral("1e17")) * 1000000000000000000LL;
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big * 100);
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, (big * 10).units());
        // Checked before multiplying: a product past 128 bits must not wrap into range.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big * 1000000000000000000LL);
        // The smallest qint64 has no positive counterpart in 64 bits, so its magnitude is an edge
        // case of its own.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big * std::numeric_limits<qint64>::min());
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 big + *Money::parse(QStringLiteral("0.000000000000000001")));
        // A third of 10^35 with eighteen decimals would need more than fifty digits.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, big.dividedBy(3, 18));
        // Writing the amount still works, even though with two decimals it has as many digits as
        // the product refused above.
        QCOMPARE(big.fixedText(2), "100000000000000000000000000000000000.00");
    }
};

QTEST_APPLESS_MAIN(TestMoney)
#include "test_money.moc"
