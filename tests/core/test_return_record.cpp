// A refund document as the figures read it: what went back, when and for which sale. One that
// does not read, or pays back below zero, counts nowhere.
#include <QTest>

#include "money_testing.h"
#include "returns/return_record.h"

namespace {
// The amounts, units and date-times of a return are stored as strings, so even numbers go through
// this helper.
FirestoreValue text(const char* value) {
    return FirestoreValue::string(QString::fromLatin1(value));
}

// Only the product and the units vary, since those two decide whether a line is read.
FirestoreValue line(const char* productId, const char* qty) {
    return FirestoreValue::map({{QStringLiteral("productId"), text(productId)},
                                {QStringLiteral("qty"), text(qty)},
                                {QStringLiteral("name"), text("Bread")},
                                {QStringLiteral("price"), text("6.0")},
                                {QStringLiteral("tax"), text("0.5")},
                                {QStringLiteral("restock"), FirestoreValue::boolean(true)}});
}

// A complete, readable return that the tests start from. Of its three lines only the bread can be
// read: the milk has "x" for its units and the last has no product id. The two closing flags come
// back as takenHere and sent.
KeptReturn kept() {
    return {QStringLiteral("R1"),
            {{QStringLiteral("orderId"), text("S1")},
             {QStringLiteral("orderNo"), text("ORD-1")},
             {QStringLiteral("datetime"), text("2026-05-01 11:00:00.000")},
             {QStringLiteral("products"),
              FirestoreValue::array({line("bread", "2"), line("milk", "x"), line("", "1")})},
             {QStringLiteral("subtotal"), text("12.0")},
             {QStringLiteral("tax"), text("1.0")},
             {QStringLiteral("total"), text("13.0")},
             {QStringLiteral("reason"), text("Damaged")},
             {QStringLiteral("user"), text("cashier1")},
             {QStringLiteral("storeId"), text("s1")}},
            true,
            false};
}
}  // namespace

class TestReturnRecord : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Lines whose product or units do not read are left out; the rest is as stored.
    void aReturnReadsAsStored() {
        const std::optional<ReturnRecord> read = returnFromKept(kept());
        QVERIFY(read);
        QCOMPARE(read->orderId, QStringLiteral("S1"));
        // The total matches the one readable line: 2 x 6.0 plus 2 x 0.5 tax is 13.
        QCOMPARE(read->total, kwacha("13"));
        // An unreadable line costs only itself; the return around it still counts.
        QCOMPARE(read->lines.size(), 1);
        QCOMPARE(read->units(), qint64(2));
        QCOMPARE(read->lines[0].tax, kwacha("0.5"));
        QVERIFY(read->lines[0].restock);
        QVERIFY(read->takenHere);
        QVERIFY(!read->sent);
    }

    void aReturnThatDoesNotReadCountsNowhere_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("no sale") << "orderId"
                                 << "";
        QTest::newRow("unreadable date") << "datetime"
                                         << "yesterday";
        QTest::newRow("unreadable total") << "total"
                                          << "lots";
        // This one does parse as a number and is refused for its sign alone.
        QTest::newRow("a total below zero") << "total"
                                            << "-13.0";
        QTest::newRow("a tax below zero") << "tax"
                                          << "-1.0";
    }
    void aReturnThatDoesNotReadCountsNowhere() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        // Each row starts from a fresh copy, so one broken field cannot carry over into the next
        // row.
        KeptReturn broken = kept();
        // Replaces the good value under that key. The other fields stay readable, so a refusal can
        // only come from this one.
        broken.fields.insert(field, FirestoreValue::string(value));
        QVERIFY(!returnFromKept(broken));
    }
};

QTEST_GUILESS_MAIN(TestReturnRecord)
#include "test_return_record.moc"
