// The reader of query answers, fed hand-written bodies whole and in pieces: what JSON rejects
// is refused, a value type it does not know leaves only its field out, and an answer reads
// the same wherever its pieces end.
#include <QtTest>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"
#include "cloud/query_answer.h"

namespace {

// answerWith() appends the id to this prefix, so the reader gets a complete resource name to take
// the id from.
const char* const kName = "projects/p/databases/(default)/documents/product/";

// One query answer holding one document whose field map is `fields` (JSON text).
QByteArray answerWith(const QByteArray& fields, const QByteArray& id = "a") {
    return "[{\"document\": {\"name\": \"" + QByteArray(kName) + id + "\", \"fields\": " + fields +
           "}, \"readTime\": \"2024-05-01T10:00:00Z\"}]";
}

// A map value holding a map value, `depth` times: far past what Firestore stores.
QByteArray nestedMaps(int depth) {
    QByteArray value = "{\"nullValue\": null}";
    for (int i = 0; i < depth; ++i) {
        value = "{\"mapValue\": {\"fields\": {\"m\": " + value + "}}}";
    }
    return "{\"n\": " + value + "}";
}

bool sameDocument(const FirestoreDocument& a, const FirestoreDocument& b) {
    return a.name == b.name && a.id == b.id && a.fields == b.fields &&
           a.createTime == b.createTime && a.updateTime == b.updateTime;
}

// The documents of `body` as the reader hands them over when the answer arrives in pieces of
// `pieceSize` bytes; the text kept for each must read as the same document.
std::vector<FirestoreDocument> readInPieces(const QByteArray& body, qsizetype pieceSize) {
    std::vector<FirestoreDocument> documents;
    QueryAnswerShared shared;
    QueryAnswerReader reader([&documents, &shared](QByteArrayView text) {
        QueryResult result = readQueryResult(text, shared);
        if (!result.document) {
            return;
        }
        // A value of an unknown type is in the text and not in the document.
        const QJsonDocument kept = QJsonDocument::fromJson(result.documentText.toByteArray());
        if (!result.valuesLeftOut &&
            !sameDocument(FirestoreDocument::fromJson(kept.object()), *result.document)) {
            throw std::logic_error("the text kept for a document reads as another");
        }
        documents.push_back(std::move(*result.document));
    });
    for (qsizetype at = 0; at < body.size(); at += pieceSize) {
        reader.read(QByteArrayView(body).sliced(at, std::min(pieceSize, body.size() - at)));
    }
    reader.finish();
    return documents;
}

// How an answer may arrive: whole, byte by byte, and in pieces that end anywhere.
const qsizetype kPieceSizes[] = {std::numeric_limits<int>::max(), 1, 7};

// The documents of `body`, the same however it arrives (else std::logic_error).
std::vector<FirestoreDocument> read(const QByteArray& body) {
    QueryResponse response;
    response.body = body;
    const std::vector<FirestoreDocument> whole = response.documents();
    for (const qsizetype pieceSize : kPieceSizes) {
        const std::vector<FirestoreDocument> pieces = readInPieces(body, pieceSize);
        if (!std::equal(pieces.cbegin(), pieces.cend(), whole.cbegin(), whole.cend(),
                        sameDocument)) {
            throw std::logic_error("an answer read in pieces differs from the whole");
        }
    }
    return whole;
}

}  // namespace

class QueryResponseTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void malformedBodiesAreRefused_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("invalid escape") << answerWith("{\"n\": {\"stringValue\": \"a\\qb\"}}");
        QTest::newRow("invalid escape in a field name")
            << answerWith("{\"n\\q\": {\"stringValue\": \"x\"}}");
        QTest::newRow("raw tab in a string") << answerWith("{\"n\": {\"stringValue\": \"a\tb\"}}");
        QTest::newRow("raw newline after an escape")
            << answerWith("{\"n\": {\"stringValue\": \"a\\\"\nb\"}}");
        QTest::newRow("raw control character in a field name")
            << answerWith("{\"n\x01\": {\"stringValue\": \"x\"}}");
        QTest::newRow("short \\u escape") << answerWith("{\"n\": {\"stringValue\": \"\\u12\"}}");
        QTest::newRow("signed \\u escape") << answerWith("{\"n\": {\"stringValue\": \"\\u+123\"}}");
        QTest::newRow("unterminated string") << QByteArray("[{\"document\": {\"name\": \"abc");
        QTest::newRow("leading zero") << answerWith("{\"n\": {\"doubleValue\": 01.5}}");
        QTest::newRow("plus sign") << answerWith("{\"n\": {\"doubleValue\": +1}}");
        QTest::newRow("bare decimal point") << answerWith("{\"n\": {\"doubleValue\": 1.}}");
        QTest::newRow("exponent without digits") << answerWith("{\"n\": {\"doubleValue\": 1e}}");
        QTest::newRow("integer with a fraction") << answerWith("{\"n\": {\"integerValue\": 1.5}}");
        QTest::newRow("missing brace") << answerWith("{\"n\": {\"stringValue\": \"x\"}");
        QTest::newRow("a space inside a literal")
            << answerWith("{\"n\": {\"booleanValue\": tr ue}}");
        QTest::newRow("a space inside a number") << answerWith("{\"n\": {\"doubleValue\": 1 2}}");
        QTest::newRow("cut off after a result") << answerWith("{}").chopped(1);
        QTest::newRow("text after the answer") << answerWith("{}") + " x";
        QTest::newRow("not an array") << QByteArray("{\"document\": {}}");
        QTest::newRow("a document without a name") << QByteArray("[{\"document\": {}}]");
        QTest::newRow("empty body") << QByteArray();
        QTest::newRow("10,000 nested maps") << answerWith(nestedMaps(10000));
        QTest::newRow("100,000 nested arrays in a field it skips")
            << answerWith("{\"n\": {\"futureValue\": " + QByteArray(100000, '[') +
                          QByteArray(100000, ']') + "}}");
    }
    void malformedBodiesAreRefused() {
        QFETCH(QByteArray, body);
        for (const qsizetype pieceSize : kPieceSizes) {
            try {
                readInPieces(body, pieceSize);
                QFAIL(qPrintable(QStringLiteral("accepted in pieces of %1").arg(pieceSize)));
            } catch (const CloudError& error) {
                QCOMPARE(error.status(), QStringLiteral("INTERNAL"));
            }
        }
    }

    // The text kept for a document has no white space between its tokens; its strings keep
    // theirs, however the answer is laid out.
    void whiteSpaceBetweenTokensIsLeftOutOfTheKeptText() {
        const QByteArray body =
            "[\n  {\n    \"document\": {\n      \"name\": \"" + QByteArray(kName) +
            "a\",\n      \"fields\": {\n        \"n\": { \"stringValue\": \" a \\\" b \" },"
            "\r\n\t\"i\" : { \"integerValue\" : -12 } }\n    },\n    \"readTime\": "
            "\"2024-05-01T10:00:00Z\"\n  }\n]\n";
        QByteArray kept;
        QueryAnswerShared shared;
        QueryAnswerReader reader([&kept, &shared](QByteArrayView text) {
            kept = readQueryResult(text, shared).documentText.toByteArray();
        });
        reader.read(body);
        reader.finish();
        QCOMPARE(kept, "{\"name\":\"" + QByteArray(kName) +
                           "a\",\"fields\":{\"n\":{\"stringValue\":\" a \\\" b \"},"
                           "\"i\":{\"integerValue\":-12}}}");
        const auto documents = read(body);
        QCOMPARE(documents.front().fields.value("n").toString(), QStringLiteral(" a \" b "));
    }

    void validTextsAndNumbersAreRead() {
        const auto documents = read(answerWith(
            "{\"s\": {\"stringValue\": \"q\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\"},"
            " \"plain\": {\"stringValue\": \"Tiné\"},"
            " \"i\": {\"integerValue\": \"-42\"}, \"d\": {\"doubleValue\": -0.5e+2},"
            " \"z\": {\"doubleValue\": 0}, \"e\": {\"doubleValue\": 1E3}}"));
        QCOMPARE(documents.size(), size_t(1));
        const FirestoreFields& fields = documents.front().fields;
        QCOMPARE(fields.value("s").toString(),
                 QString::fromUtf8("q\"\\/\b\f\n\r\t\u00e9\U0001F600"));
        QCOMPARE(fields.value("plain").toString(), QString::fromUtf8("Tiné"));
        // The integer arrives as a quoted string, the way Firestore's JSON sends 64-bit integers.
        QCOMPARE(fields.value("i"), FirestoreValue::integer(-42));
        // -0.5e+2 is -0.5 times 100, so -50; it tries a sign, a fraction and a signed exponent in
        // one number.
        QCOMPARE(fields.value("d"), FirestoreValue::real(-50));
        // A bare 0 has no fraction, but the key "doubleValue" decides the type, so it is read as a
        // real.
        QCOMPARE(fields.value("z"), FirestoreValue::real(0));
        QCOMPARE(fields.value("e"), FirestoreValue::real(1000));
    }

    void aFieldOfAnUnknownTypeIsSkippedWithOneLine() {
        // A newer type, with a nested body, in a field, in an array element and in a second
        // document: each is left out, the rest read, and the console says so once per answer
        // (here for each of the two readings below).
        for (int reading = 0; reading < 2; ++reading) {
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression("unknown value type.*vectorValue.*query answer"));
        }
        QTest::failOnWarning(QRegularExpression("unknown value type"));
        const QByteArray future = "{\"vectorValue\": {\"values\": [1, 2.5, {\"x\": [true]}]}}";
        const QByteArray body =
            "[" +
            answerWith("{\"name\": {\"stringValue\": \"Tea\"}, \"v\": " + future + "}")
                .mid(1)
                .chopped(1) +
            ", " +
            answerWith("{\"list\": {\"arrayValue\": {\"values\": [" + future +
                           ", {\"integerValue\": \"7\"}]}}, \"v\": " + future + "}",
                       "b")
                .mid(1);
        std::vector<bool> valuesLeftOut;
        QueryAnswerShared shared;
        QueryAnswerReader reader([&valuesLeftOut, &shared](QByteArrayView text) {
            valuesLeftOut.push_back(readQueryResult(text, shared).valuesLeftOut);
        });
        reader.read(body);
        reader.finish();
        QCOMPARE(valuesLeftOut, std::vector<bool>({true, true}));
        const auto documents = readInPieces(body, 5);
        QCOMPARE(documents.size(), size_t(2));
        QCOMPARE(documents[0].fields.keys(), QStringList{"name"});
        QCOMPARE(documents[0].fields.value("name").toString(), QStringLiteral("Tea"));
        QCOMPARE(documents[1].id, QStringLiteral("b"));
        QCOMPARE(documents[1].fields.keys(), QStringList{"list"});
        QCOMPARE(documents[1].fields.value("list"),
                 FirestoreValue::array({FirestoreValue::integer(7)}));
    }
};

QTEST_GUILESS_MAIN(QueryResponseTest)
#include "test_query_response.moc"
