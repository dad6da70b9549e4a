// Paying by cash, mobile money, card or a mix: the rules of a split payment, what the order
// stores and reads back, the receipt's tender lines and the dialog's session.
#include <QTest>

#include "checkout/order_document.h"
#include "checkout/order_fields.h"
#include "checkout/payment_session.h"
#include "checkout/tenders.h"
#include "cloud/document_mapping.h"
#include "controllers/text_editing_controller.h"
#include "history/history_texts.h"
#include "models/store_model.h"
#include "models/user_model.h"
#include "money_testing.h"
#include "printing/receipt_layout.h"
#include "reports/csv_writer.h"
#include "storage/record_codec.h"

// Follows a payment through the forms it takes: checked against the total, turned into an order
// document, written as Firestore fields, read back as an order, packed for local storage and laid
// out as a receipt. The helpers build single tenders and pass the stored fields straight to the
// reader, so the round trip needs no cloud. Most checks use a total of 37.50, often split into
// cash and 17.50 by mobile money, so the same figures can be traced from one form to the next. The
// tender settings are shared by the whole process and are configured again before each check.
Q_DECLARE_METATYPE(PaymentCheck::Problem)

namespace {
using Problem = PaymentCheck::Problem;

// The reference is taken as given, even a blank one, which the missing-reference row depends on.
Tender mobile(const char* amount, const char* reference) {
    return {TenderMethod::MobileMoney, kwacha(amount), QString::fromLatin1(reference)};
}
Tender card(const char* amount) {
    return {TenderMethod::Card, kwacha(amount), QString()};
}

// Returns what survives storing: a value that orderFields leaves out is missing from the result
// too. The cart is empty because the tenders alone matter here.
OrderPtr storedAndReadBack(const Payment& payment) {
    const OrderDocument document =
        buildOrderDocument(QStringLiteral("ORD-1"), {}, payment, QStringLiteral("u1"),
                           QStringLiteral("s1"), QStringLiteral("2024-05-01 10:00:00.000"));
    FirestoreDocument stored;
    stored.name = QStringLiteral("order/o1");
    stored.id = QStringLiteral("o1");
    stored.fields = orderFields(document);
    return orderFromDocument(stored);
}
}  // namespace

class TendersTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt calls init before each test function and each data row, so the settings changed by
    // settingsChooseTheTendersAndTheirNames do not carry over into another check.
    void init() { tender_settings::configure(u""); }

    void splitPaymentRules_data() {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QList<Tender>>("others");
        // A column of this enum works because the type is declared to Qt's meta-type system above,
        // outside any namespace and before its first use here.
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("change");
        // A typed empty list is needed, because the row's << operator cannot deduce a type from
        // bare braces.
        const QList<Tender> none;
        QTest::newRow("cash only, exact") << "37.50" << none << Problem::None << "0.0";
        QTest::newRow("overpay in cash gives change") << "50" << none << Problem::None << "12.5";
        QTest::newRow("cash short under a kwacha")
            << "37" << none << Problem::None << "-0.5";  // accepted after the question
        // 36.50 - 37.50 = -1.0, exactly one short, is already refused; the allowance covers
        // smaller gaps such as the -0.5 in the row before.
        QTest::newRow("cash short by a kwacha") << "36.50" << none << Problem::Short << "-1.0";
        QTest::newRow("mobile money with its reference")
            << "" << QList<Tender>{mobile("37.50", "8F3K2L")} << Problem::None << "0.0";
        // A reference of one blank counts as missing, although the amount covers the total and the
        // change is 0.0.
        QTest::newRow("mobile money without a reference")
            << "" << QList<Tender>{mobile("37.50", " ")} << Problem::ReferenceMissing << "0.0";
        QTest::newRow("card without a reference")
            << "" << QList<Tender>{card("37.50")} << Problem::None << "0.0";
        QTest::newRow("split cash and mobile money")
            << "20" << QList<Tender>{mobile("17.50", "8F3K2L")} << Problem::None << "0.0";
        // 50 + 17.50 - 37.50 = 30 in change, which is accepted because the 50 in cash can cover
        // it.
        QTest::newRow("split with change from the cash")
            << "50" << QList<Tender>{card("17.50")} << Problem::None << "30.0";
        QTest::newRow("overpay by mobile money refused")
            << "" << QList<Tender>{mobile("40", "8F3K2L")} << Problem::OverpaidNonCash << "2.5";
        // Neither tender exceeds 37.50 alone; it is their sum, 30 + 10 = 40, that goes 2.5 over
        // with no cash to give change from.
        QTest::newRow("two non-cash tenders above the total")
            << "" << QList<Tender>{mobile("30", "X1"), card("10")} << Problem::OverpaidNonCash
            << "2.5";
        // The same gap of 0.5 passes when the payment is cash, so the allowance depends on cash
        // being tendered and not on the gap alone.
        QTest::newRow("card short, no cash: no small-change allowance")
            << "" << QList<Tender>{card("37")} << Problem::Short << "-0.5";
        // This gets its own problem rather than Short, although the change of -37.5 is far below
        // the limit.
        QTest::newRow("nothing tendered") << "" << none << Problem::NothingTendered << "-37.5";
        QTest::newRow("cash that does not read")
            << "20x" << QList<Tender>{card("17.50")} << Problem::CashUnreadable << "0.0";
        // The card covers the total, so the change is just the cash, -5.0. That would also be
        // short, but the negative amount is what gets reported.
        QTest::newRow("negative cash")
            << "-5" << QList<Tender>{card("37.50")} << Problem::NegativeAmount << "-5.0";
    }
    void splitPaymentRules() {
        QFETCH(QString, cash);
        QFETCH(QList<Tender>, others);
        QFETCH(Problem, problem);
        QFETCH(QString, change);
        const PaymentCheck check = checkPayment(kwacha("37.50"), cash, others);
        QCOMPARE(check.problem, problem);
        // Cash that does not read leaves no meaningful change to compare; the 0.0 in that row is a
        // filler.
        if (problem != Problem::CashUnreadable) {
            QCOMPARE(check.change, kwacha(change.toLatin1().constData()));
        }
    }

    // What the order stores: every tender, with `cash` and `change` as they always were.
    void orderStoresEveryTenderAndReadsThemBack() {
        // The cash is the 50 handed over, not the 20 kept: 50 + 17.50 - 37.50 gives the change of
        // 30.
        const Payment split = paymentOf(kwacha("37.50"), Money(), kwacha("37.50"),
                                        QStringLiteral("50"), {mobile("17.50", "8F3K2L")});
        QCOMPARE(split.cashText, QStringLiteral("50"));
        QCOMPARE(split.changeText, QStringLiteral("30.0"));
        const OrderDocument document =
            buildOrderDocument(QStringLiteral("ORD-1"), {}, split, QString(), QString(),
                               QStringLiteral("2024-05-01 10:00:00.000"));
        const FirestoreArray stored =
            orderFields(document).value(QStringLiteral("payments")).toArray();
        // Cash comes first and the other tenders follow, an order that the indexes below depend
        // on.
        QCOMPARE(stored.size(), 2);
        const FirestoreFields first = stored[0].toMap();
        QCOMPARE(first.value(QStringLiteral("method")).toString(), QStringLiteral("cash"));
        // The tender's amount is written as Money's text, "50.0", while cashText keeps the "50"
        // that was typed.
        QCOMPARE(first.value(QStringLiteral("amount")).toString(), QStringLiteral("50.0"));
        QCOMPARE(first.value(QStringLiteral("reference")).toString(), QString());
        const FirestoreFields second = stored[1].toMap();
        QCOMPARE(second.value(QStringLiteral("method")).toString(), QStringLiteral("mobile_money"));
        QCOMPARE(second.value(QStringLiteral("amount")).toString(), QStringLiteral("17.5"));
        QCOMPARE(second.value(QStringLiteral("reference")).toString(), QStringLiteral("8F3K2L"));

        const OrderPtr read = storedAndReadBack(split);
        QCOMPARE(read->payments.size(), 2);
        QCOMPARE(read->cash, kwacha(50));
        QCOMPARE(read->change, kwacha(30));
        QCOMPARE(history::tenderCell(*read), QStringLiteral("Cash + Mobile money 8F3K2L"));
        // As the till keeps it packed between runs.
        record_codec::TextPool pool;
        // The packed form must keep the method, amount and reference of each tender just as the
        // stored fields do.
        const OrderPtr unpacked = record_codec::unpackOrder(*record_codec::packOrder(*read), pool);
        // Stops here on a null result, which the lines below would dereference.
        QVERIFY(unpacked);
        QCOMPARE(unpacked->payments.size(), 2);
        QCOMPARE(unpacked->payments[1].method, QStringLiteral("mobile_money"));
        QCOMPARE(unpacked->payments[1].amount, kwacha("17.5"));
        QCOMPARE(unpacked->payments[1].reference, QStringLiteral("8F3K2L"));

        // A card sale keeps no cash and gives no change.
        const OrderPtr byCard = storedAndReadBack(
            paymentOf(kwacha("37.50"), Money(), kwacha("37.50"), QString(), {card("37.50")}));
        // With no cash text the field reads back as zero, and no cash entry joins the card in the
        // list.
        QCOMPARE(byCard->cash, Money());
        QCOMPARE(byCard->change, Money());
        QCOMPARE(byCard->payments.size(), 1);
        QCOMPARE(byCard->payments[0].method, QStringLiteral("card"));

        // A cash sale from a caller that names no tenders stores its cash as the one tender.
        const OrderPtr cashOnly = storedAndReadBack(
            Payment{QStringLiteral("40"), QStringLiteral("2.5"), kwacha("37.50"), {}, {}, {}});
        QCOMPARE(cashOnly->payments.size(), 1);
        // The entry holds the 40 handed over, not the 37.50 due; the change of 2.5 is kept apart
        // from it.
        QCOMPARE(cashOnly->payments[0].amount, kwacha(40));
    }

    void salesWithoutTendersWereCash() {
        FirestoreDocument old;
        old.name = QStringLiteral("order/o2");
        old.id = QStringLiteral("o2");
        Payment payment{QStringLiteral("40"), QStringLiteral("2.5"), kwacha("37.50"), {}, {}, {}};
        old.fields = orderFields(buildOrderDocument(QStringLiteral("ORD-2"), {}, payment, QString(),
                                                    QString(), QStringLiteral("x")));
        // orderFields writes a cash tender even when the payment names none, so the field has to
        // be taken out to get an order without one.
        old.fields.remove(QStringLiteral("payments"));
        const OrderPtr read = orderFromDocument(old);
        // The reader leaves the list empty instead of making up a tender. The history cell and
        // amount below then fall back on the order's cash, here 40.
        QVERIFY(read->payments.isEmpty());
        QCOMPARE(history::tenderCell(*read), QStringLiteral("Cash"));
        QCOMPARE(history::tenderAmount(*read, QStringLiteral("cash")), kwacha(40));
        const QString csv = QString::fromUtf8(reports::salesCsv({read}));
        // The leading comma and the line end in the match pin these three as the last columns of
        // the row.
        QVERIFY2(csv.contains(QStringLiteral(",Mobile money,Card,Tender\r\n")), qPrintable(csv));
        // The export writes two decimals, 0.00, unlike the 0.0 of the order's own fields.
        QVERIFY2(csv.contains(QStringLiteral(",0.00,0.00,Cash\r\n")), qPrintable(csv));
    }

    void receiptListsEachTenderWithItsReference() {
        const OrderDocument document =
            buildOrderDocument(QStringLiteral("ORD-1"), {},
                               paymentOf(kwacha("37.50"), Money(), kwacha("37.50"),
                                         QStringLiteral("20"), {mobile("17.50", "8F3K2L")}),
                               QString(), QString(), QStringLiteral("2024-05-01 10:00:00.000"));
        // The receipt is built from the document directly, so its tender lines do not depend on
        // reading the order back.
        const OrderPtr record = receiptRecord(document, document.datetime);
        const QByteArray bytes = buildReceipt(*record, StoreModel{}, UserModel{}, {}).bytes;
        QVERIFY(bytes.contains("MOBILE MONEY K17.50 Ref 8F3K2L"));
        // The title stays the same even though 17.50 of the total came by mobile money.
        QVERIFY(bytes.contains("CASH RECEIPT"));

        // A cash-only sale prints no tender lines: the CASH row says it all.
        const OrderDocument cash = buildOrderDocument(
            QStringLiteral("ORD-2"), {},
            Payment{QStringLiteral("40"), QStringLiteral("2.5"), kwacha("37.50"), {}, {}, {}},
            QString(), QString(), QStringLiteral("2024-05-01 10:00:00.000"));
        const QByteArray cashBytes =
            buildReceipt(*receiptRecord(cash, cash.datetime), StoreModel{}, UserModel{}, {}).bytes;
        QVERIFY(!cashBytes.contains("MOBILE"));
    }

    // Choosing mobile money after some cash fills in what is still due; the keypad then
    // enters the mobile-money amount.
    void selectingATenderDefaultsToWhatIsDue() {
        auto session = PaymentSession::create(kwacha("37.50"), Money(), kwacha("37.50"), nullptr);
        session->cashController()->setText(QStringLiteral("20"));
        // The cash must be entered first, because selecting is what fills in the amount still due:
        // 37.50 - 20 = 17.5.
        session->select(TenderMethod::MobileMoney);
        QCOMPARE(session->amountController(TenderMethod::MobileMoney)->text(),
                 QStringLiteral("17.5"));
        // The amounts already add up to the total, so the reference is the one thing left to ask
        // for.
        QCOMPARE(session->check().problem, Problem::ReferenceMissing);
        session->referenceController(TenderMethod::MobileMoney)->setText(QStringLiteral("8F3K2L"));
        QVERIFY(session->check().ok());
        QCOMPARE(session->change.value(), Money());
        session->pressBackspace();  // 17.
        session->pressBackspace();  // 17
        // Two key presses turn 17.5 into 17, and 20 + 17 - 37.50 = -0.5. The change follows each
        // edit without a call to check.
        QCOMPARE(session->change.value(), kwacha("-0.5"));
        // Unchanged cash shows that the keys went to the selected tender.
        QCOMPARE(session->cashController()->text(), QStringLiteral("20"));
    }

    void settingsChooseTheTendersAndTheirNames() {
        // Entries are separated by commas, and text after a colon becomes the tender's shown name.
        // An unknown entry is handed back, without its leading blank, and the rest still apply.
        const QStringList skipped = tender_settings::configure(u"mobile_money:MTN MoMo, cheque");
        QCOMPARE(skipped, QStringList{QStringLiteral("cheque")});
        // Cash is offered first although the settings text does not name it; card is left out
        // because the text does not list it.
        QCOMPARE(tender_settings::offered(),
                 (QList<TenderMethod>{TenderMethod::Cash, TenderMethod::MobileMoney}));
        QCOMPARE(tender_settings::name(TenderMethod::MobileMoney), QStringLiteral("MTN MoMo"));
        auto session = PaymentSession::create(kwacha(10), Money(), kwacha(10), nullptr);
        session->select(TenderMethod::Card);  // not offered here
        // Selecting a tender that is not offered leaves the selection on cash and raises no error.
        QCOMPARE(session->selected.value(), TenderMethod::Cash);
    }
};

// The session and its text controllers run here without a GUI application.
QTEST_GUILESS_MAIN(TendersTest)
#include "test_tenders.moc"
