/*
 * Talks to a running Firestore emulator over its REST interface. call() sends one request and
 * blocks until the answer is in, so the test runs as a plain sequence: write a document, read it
 * back, clear the project, and find the document gone.
 */
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include "test_environment.h"

namespace {

// Errors are not reported separately: the answer's JSON is returned whatever the HTTP status,
// which the last check relies on. An answer that is not a JSON object gives an empty one.
QJsonObject call(QNetworkAccessManager& network, const QByteArray& verb, const QUrl& url,
                 const QJsonObject& body = {}) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = network.sendCustomRequest(
        request, verb, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson());
    QEventLoop loop;
    // The reply finishes from within an event loop, so connecting after sending cannot miss the
    // signal.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    // The caller of the network manager must dispose of the reply, and its body has been read by
    // now.
    reply->deleteLater();
    return answer;
}

}  // namespace

// Proves that scripts/test started a working emulator: one document written and read back
// over plain HTTP.
class TestEmulatorHarness : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void writesAndReadsOneDocument() {
        REQUIRE_EMULATOR();
        const QString project = emulator::freshProjectId(QStringLiteral("harness"));
        const QString base =
            QStringLiteral("http://%1/v1/projects/%2/databases/(default)/documents/")
                .arg(emulator::host(), project);
        QNetworkAccessManager network;
        // Firestore's REST format wraps each value in an object whose key names its type, so
        // reading it back takes the same extra level.
        const QJsonObject fields{{"name", QJsonObject{{"stringValue", "Corner shop"}}}};
        // PATCH creates the document if it does not exist, so no separate create step is needed.
        call(network, "PATCH", QUrl(base + "store/s1"), QJsonObject{{"fields", fields}});
        const QJsonObject read = call(network, "GET", QUrl(base + "store/s1"));
        QCOMPARE(read.value("fields")
                     .toObject()
                     .value("name")
                     .toObject()
                     .value("stringValue")
                     .toString(),
                 QStringLiteral("Corner shop"));
        QVERIFY(emulator::clearProject(project));
        const QJsonObject gone = call(network, "GET", QUrl(base + "store/s1"));
        QCOMPARE(gone.value("error").toObject().value("status").toString(),
                 QStringLiteral("NOT_FOUND"));
    }
};

QTEST_GUILESS_MAIN(TestEmulatorHarness)
#include "test_emulator_harness.moc"
