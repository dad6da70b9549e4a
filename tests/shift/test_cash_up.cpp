// A shift's expected cash from its float, its sales (cash less change, short sales, split
// tenders), cash in and out and returns, and the counted drawer's over/short.
#include <QTest>

#include "money_testing.h"
#include "shift/cash_up.h"

namespace {
OrderPtr sale(const char* cash, const char* change) {
    auto order = std::make_shared<OrderModel>();
    order->cash = kwacha(cash);
    order->change = kwacha(change);
    return order;
}
}  // namespace

class CashUpTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void expectedAndDifference_data() {
        QTest::addColumn<QString>("counted");
        QTest::addColumn<QString>("difference");
        QTest::newRow("exact") << "177.4"
                               << "Exact";
        QTest::newRow("over") << "178"
                              << "Over K0.60";
        QTest::newRow("short") << "175.4"
                               << "Short K2.00";
    }
    void expectedAndDifference() {
        QFETCH(QString, counted);
        QFETCH(QString, difference);
        // Float 100; a cash sale of 37.50 paid with 50 (12.50 back); a split sale whose cash
        // part was 20 (no change); a card sale (no cash); a sale accepted 0.10 short with 9.90;
        // 50 of change brought in, 40 banked; nothing paid back for returns yet.
        const QList<OrderPtr> sales{sale("50", "12.5"), sale("20", "0"), sale("0", "0"),
                                    sale("9.90", "-0.1")};
        const Money returns =
            cash_up::cashPaidBackForReturns({}, QStringLiteral("2024-05-01 08:00:00.000"),
                                            QStringLiteral("2024-05-01 18:00:00.000"));
        QCOMPARE(returns, Money());
        const Money expected =
            cash_up::expectedCash(kwacha(100), sales, {{kwacha(50), QStringLiteral("change")}},
                                  {{kwacha(40), QStringLiteral("banked")}}, returns);
        QCOMPARE(expected, kwacha("177.4"));
        QCOMPARE(cash_up::differenceText(
                     cash_up::difference(kwacha(counted.toLatin1().constData()), expected)),
                 difference);
        // Cash paid back for a return lowers what the drawer should hold.
        QCOMPARE(cash_up::expectedCash(kwacha(100), sales, {}, {}, kwacha(5)), kwacha("162.4"));
    }

    void paidBackIsThisTillsReturnsWithinTheShift() {
        const auto taken = [](const char* at, const char* total, bool here) {
            auto refund = std::make_shared<ReturnRecord>();
            refund->datetime = QString::fromLatin1(at);
            refund->total = kwacha(total);
            refund->takenHere = here;
            return ReturnPtr(refund);
        };
        // Within the shift at this till (its first and last moments included), before it,
        // after it, and one another till paid out of its own drawer.
        const QList<ReturnPtr> returns{taken("2024-05-01 08:00:00.000", "5", true),
                                       taken("2024-05-01 12:30:00.000", "2.5", true),
                                       taken("2024-05-01 18:00:00.000", "1", true),
                                       taken("2024-05-01 07:59:59.999", "10", true),
                                       taken("2024-05-01 18:00:00.001", "20", true),
                                       taken("2024-05-01 12:00:00.000", "40", false)};
        QCOMPARE(cash_up::cashPaidBackForReturns(returns, QStringLiteral("2024-05-01 08:00:00.000"),
                                                 QStringLiteral("2024-05-01 18:00:00.000")),
                 kwacha("8.5"));
    }

    void countedByNotesAndCoins() {
        // 1 x K100, 2 x K50, 3 x K20, 0 x K10, 1 x K5, 2 x K2, 3 x K1, 3 x 50n.
        QCOMPARE(cash_up::countedFromPieces({1, 2, 3, 0, 1, 2, 3, 3}), kwacha("273.5"));
        QCOMPARE(cash_up::countedFromPieces({}), Money());
    }
};

QTEST_GUILESS_MAIN(CashUpTest)
#include "test_cash_up.moc"
