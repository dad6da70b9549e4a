// The queue row's texts, written without QJson objects, read back to exactly what was kept,
// and are the JSON that the QJson route writes.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <limits>

#include "storage/queue_row_text.h"

// Lets FirestoreValue be the type of a test table column. The macro has to stand at global scope,
// outside the namespace below.
Q_DECLARE_METATYPE(FirestoreValue)

namespace {
// Bad JSON is reported together with its text and gives a null document, which then fails the
// caller's own checks.
QJsonDocument parsed(const QByteArray& text) {
    QJsonParseError error;
    QJsonDocument json = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning("%s in %s", qPrintable(error.errorString()), text.constData());
    }
    return json;
}
}  // namespace

class TestQueueRowText : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void fieldsReadBackAsTheyWere_data() {
        QTest::addColumn<FirestoreValue>("value");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("null") << FirestoreValue();
        QTest::newRow("true") << FirestoreValue::boolean(true);
        QTest::newRow("false") << FirestoreValue::boolean(false);
        // A double holds every whole number only up to 2^53, so the two ends of the 64-bit range
        // would come back changed if they passed through a JSON number read as a double.
        QTest::newRow("int64 min") << FirestoreValue::integer(std::numeric_limits<qint64>::min());
        QTest::newRow("int64 max") << FirestoreValue::integer(std::numeric_limits<qint64>::max());
        QTest::newRow("tenth") << FirestoreValue::real(0.1);
        // Without a fraction, the written number could be mistaken for an integer.
        QTest::newRow("whole real") << FirestoreValue::real(12.0);
        QTest::newRow("huge real") << FirestoreValue::real(1.7976931348623157e308);
        QTest::newRow("tiny real") << FirestoreValue::real(-4.9e-324);
        // JSON has no number for NaN or the infinities, so these need a form of their own. The NaN
        // row also needs FirestoreValue's comparison to treat two NaNs as equal, which plain
        // doubles do not.
        QTest::newRow("NaN") << FirestoreValue::real(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("infinity") << FirestoreValue::real(inf);
        QTest::newRow("minus infinity") << FirestoreValue::real(-inf);
        // JSON requires quotes, backslashes and characters below 0x20 to be escaped; 0x7F lies
        // just outside that rule.
        QTest::newRow("quotes, slashes, controls") << FirestoreValue::string(
            QStringLiteral("a\"b\\c/d\n\r\t\b\f") + QChar(0x01) + QChar(0x1F) + QChar(0x7F));
        // The last character lies beyond 16 bits: a surrogate pair in the QString, which must
        // become one four-byte UTF-8 sequence and not two halves.
        QTest::newRow("beyond ASCII")
            << FirestoreValue::string(QStringLiteral("Chibwe ñ ü 中 ") + QString::fromUcs4(U"🍞"));
        QTest::newRow("empty text") << FirestoreValue::string(QString());
        QTest::newRow("timestamp")
            << FirestoreValue::timestamp(QStringLiteral("2024-05-17T10:25:00.123456Z"));
        QTest::newRow("reference")
            << FirestoreValue::reference(QStringLiteral("projects/p/databases/(default)/x/y"));
        // The length is given because the leading zero byte would otherwise end the data at once.
        QTest::newRow("bytes") << FirestoreValue::bytes(QByteArray("\x00\xff ab", 5));
        QTest::newRow("geo point") << FirestoreValue::geoPoint(-15.4, 28.3);
        QTest::newRow("empty array") << FirestoreValue::array({});
        QTest::newRow("empty map") << FirestoreValue::map({});
        // Maps inside an array and an array inside a map, with a null and an empty map as last
        // elements, try the separators and brackets at each depth.
        QTest::newRow("a sale's lines") << FirestoreValue::array(
            {FirestoreValue::map(
                 {{QStringLiteral("productId"), FirestoreValue::string("p\"1")},
                  {QStringLiteral("qty"), FirestoreValue::string("2")},
                  {QStringLiteral("restock"), FirestoreValue::boolean(true)},
                  {QStringLiteral("nested"),
                   FirestoreValue::array({FirestoreValue::integer(3), FirestoreValue()})}}),
             FirestoreValue::map({})});
    }
    void fieldsReadBackAsTheyWere() {
        QFETCH(FirestoreValue, value);
        // The second key needs escaping itself, and two entries need a comma between them.
        const FirestoreFields fields{{QStringLiteral("value"), value},
                                     {QStringLiteral("kéy \"odd\""), FirestoreValue::string("x")}};
        const QByteArray text = fieldsJsonText(fields);
        const QJsonDocument json = parsed(text);
        QVERIFY2(json.isObject(), text.constData());
        // Objects are compared by content, so the order in which the keys were written does not
        // matter. This ties the text to the QJson route; the next check ties it to the original
        // values.
        QCOMPARE(json.object(), fieldsToJson(fields));
        QVERIFY(fieldsFromJson(json.object()) == fields);
    }

    void decrementsAreTheArrayOfTheirUnits() {
        const QList<StockDecrement> decrements{{QStringLiteral("bread"), 2},
                                               {QStringLiteral("a\"b"), -3}};
        const QJsonDocument json = parsed(decrementsJsonText(decrements));
        // Units are written as JSON strings, not numbers: 2 becomes "2" and -3 becomes "-3", sign
        // kept.
        QCOMPARE(json.array(), (QJsonArray{QJsonObject{{"productId", "bread"}, {"units", "2"}},
                                           QJsonObject{{"productId", "a\"b"}, {"units", "-3"}}}));
        QCOMPARE(decrementsJsonText({}), QByteArray("[]"));
    }
};

QTEST_MAIN(TestQueueRowText)
#include "test_queue_row_text.moc"
