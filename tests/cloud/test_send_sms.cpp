/*
 * Sends text messages through methods.sendSMS() to a TLS server on this machine, then checks both
 * what the server received and what was logged. init() gives each test a new registry scope,
 * listening server and settings. A test adjusts server_ or settings_ before the send, and reads
 * server_->requests, lines_ and warnings_ once runTask() returns. Server and sender share one
 * thread, so the server can answer only while runTask() lets events run. The log is captured
 * through file-level pointers that are set just for the length of a test, and cleanup() searches
 * it for the secrets.
 */
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "composition/state_holders.h"
#include "controllers/registry.h"
#include "helpers/methods.h"
#include "platform/clock.h"
#include "required_program.h"
#include "run_task.h"
#include "settings/app_settings.h"

namespace {

// A one-request-at-a-time HTTPS server that records what it was sent and answers with a
// fixed status.
class GatewayServer : public QTcpServer {
  public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;  // lower-case names
        QByteArray body;
    };

    // Both arguments are paths of PEM files, not their contents; the files are loaded anew for
    // each connection.
    GatewayServer(QString certificate, QString key)
        : certificate_(std::move(certificate)), key_(std::move(key)) {}

    QList<Request> requests;
    // The status code and reason phrase, without the HTTP version. Like the two members below, it
    // is read when the answer is written, so a test may change it while the server is already
    // listening.
    QByteArray statusLine = "200 OK";
    QByteArray replyBody = R"({"status":"queued"})";
    QByteArray extraHeaders;  // each ending in CRLF

  protected:
    // Takes the raw descriptor so that the connection becomes a TLS socket instead of the plain
    // one QTcpServer would make.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(certificate_);
        socket->setPrivateKey(key_);
        // A request may arrive over several readyRead signals. The buffer is shared with the
        // lambda so that it outlives this function and keeps the earlier pieces.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Until the blank line that ends the headers has come, this is -1 and the lambda waits
            // for more data.
            const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0) {
                return;
            }
            Request request;
            // Splitting at the line feed leaves a carriage return on each line, which trimmed()
            // removes. "POST /api/sms-send HTTP/1.1" then gives the method at 0 and the path at 1.
            const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
            const QList<QByteArray> first = lines.first().trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                // Only the first colon separates name from value, so "Host: localhost:8443" is
                // stored as "host" with "localhost:8443". A repeated header keeps its last value.
                const qsizetype colon = lines[i].indexOf(':');
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
            }
            // Without the header this is 0 and the request counts as having no body. The 4 below
            // is the blank line's "\r\n\r\n": with headerEnd at 200 and a length of 50, the
            // request is complete at 254 bytes.
            const qsizetype length = request.headers.value("content-length").toLongLong();
            if (buffer->size() < headerEnd + 4 + length) {
                return;
            }
            request.body = buffer->mid(headerEnd + 4, length);
            requests.append(request);
            socket->write("HTTP/1.1 " + statusLine + "\r\nContent-Type: application/json\r\n" +
                          "Content-Length: " + QByteArray::number(replyBody.size()) + "\r\n" +
                          extraHeaders + "Connection: close\r\n\r\n" + replyBody);
            // Closes only after the pending answer has been written.
            socket->disconnectFromHost();
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Comes after the certificate and key are set, because the handshake needs both.
        socket->startServerEncryption();
    }

  private:
    QString certificate_;
    QString key_;
};

// Splits a multipart/form-data body into its fields, in order: (name, value).
QList<std::pair<QByteArray, QByteArray>> formFields(const QByteArray& contentType,
                                                    const QByteArray& body) {
    // Takes everything after "boundary=" (9 characters), so the boundary must be the last
    // parameter of the header. Quotes around it are not part of it and are removed.
    QByteArray boundary = contentType.mid(contentType.indexOf("boundary=") + 9);
    if (boundary.startsWith('"')) {
        boundary = boundary.mid(1, boundary.size() - 2);
    }
    // In the body, each boundary is preceded by two extra dashes.
    boundary.prepend("--");
    QList<std::pair<QByteArray, QByteArray>> fields;
    qsizetype at = body.indexOf(boundary);
    // Each pass takes the text between one delimiter and the next. The closing delimiter has none
    // after it, which ends the loop.
    while (at >= 0) {
        const qsizetype next = body.indexOf(boundary, at + boundary.size());
        if (next < 0) {
            break;
        }
        const QByteArray part = body.mid(at + boundary.size(), next - at - boundary.size());
        const qsizetype split = part.indexOf("\r\n\r\n");
        const QByteArray head = part.left(split);
        // Skips the 6 characters of name=" so that the name runs up to the next quote.
        const qsizetype nameAt = head.indexOf("name=\"") + 6;
        fields.append({head.mid(nameAt, head.indexOf('"', nameAt) - nameAt),
                       part.mid(split + 4).chopped(2)});  // the part ends in CRLF
        at = next;
    }
    return fields;
}

// Qt's message handler is a plain function and can hold no state, so it finds the running test's
// lists through these pointers. While they are null, messages are dropped.
QStringList* capturedLines = nullptr;
QStringList* capturedWarnings = nullptr;
void capture(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (capturedLines) {
        capturedLines->append(message);
    }
    // QtInfoMsg has a higher number than QtWarningMsg although it is less severe, so the
    // comparison alone would count it as a warning.
    if (capturedWarnings && type >= QtWarningMsg && type != QtInfoMsg) {
        capturedWarnings->append(message);
    }
}

const QString kToken = QStringLiteral("tok-3f9a-SECRET");
const QString kClientKey = QStringLiteral("ck-77e1-SECRET");

}  // namespace

class TestSendSms : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() {
        // A throwaway certificate for this run only, made by openssl.
        QVERIFY(dir_.isValid());
        REQUIRE_PROGRAM("openssl", "openssl");
        const int made = QProcess::execute(
            "openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                        "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                        "-keyout", dir_.filePath("key.pem"), "-out", dir_.filePath("cert.pem")});
        QCOMPARE(made, 0);
    }

    void init() {
        scope_ = std::make_unique<Registry::Scope>();
        registerStateHolders(scope_->registry(), FakeClock());
        server_ =
            std::make_unique<GatewayServer>(dir_.filePath("cert.pem"), dir_.filePath("key.pem"));
        // No port is given, so the system picks a free one; serverPort() is known only after this
        // call.
        QVERIFY(server_->listen(QHostAddress::LocalHost));
        AppSettings settings;
        settings.smsHost = QStringLiteral("localhost:%1").arg(server_->serverPort());
        settings.smsToken = kToken;
        settings.smsClientKey = kClientKey;
        // The certificate is self-signed, so it also serves as the authority that vouches for it.
        settings.smsCaFile = dir_.filePath("cert.pem");
        settings_ = &scope_->registry().put(std::make_shared<AppSettings>(settings));
        lines_.clear();
        warnings_.clear();
        capturedLines = &lines_;
        capturedWarnings = &warnings_;
        // Installed last, so the captured lines hold nothing from the set-up above.
        previousHandler_ = qInstallMessageHandler(capture);
    }
    void cleanup() {
        // The handler goes back before the checks, so that their own output is not captured.
        qInstallMessageHandler(previousHandler_);
        capturedLines = nullptr;
        capturedWarnings = nullptr;
        // No secret ever reaches the console, whatever the outcome.
        for (const QString& line : std::as_const(lines_)) {
            QVERIFY2(!line.contains(kToken) && !line.contains(kClientKey), qPrintable(line));
        }
        server_.reset();
        scope_.reset();
    }

    void postsTheFormAndLogsTheAnswer() {
        Methods methods;
        runTask(methods.sendSMS(QString()));  // a store without a phone still gets one request
        QCOMPARE(server_->requests.size(), 1);
        const GatewayServer::Request& request = server_->requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/sms-send"));
        QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
        QCOMPARE(request.headers.value("authorization"), "Bearer " + kToken.toUtf8());
        const QByteArray contentType = request.headers.value("content-type");
        QVERIFY(contentType.startsWith("multipart/form-data; boundary="));
        const auto fields = formFields(contentType, request.body);
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields[0].first, QByteArray("message"));
        QCOMPARE(fields[0].second, QByteArray("You have successfully linked your computer to "
                                              "Tallimo POS Mobile application."));
        QCOMPARE(fields[1], std::pair(QByteArray("clientkey"), kClientKey.toUtf8()));
        QCOMPARE(fields[2], std::pair(QByteArray("to"), QByteArray()));
        // A list's contains() matches whole entries: the answer must be a log line by itself, not
        // part of one.
        QVERIFY(lines_.contains(R"({"status":"queued"})"));
    }

    void otherStatusLogsTheReasonPhrase() {
        server_->statusLine = "500 Internal Server Error";
        // Holding the token here gives cleanup() something to catch: logging the body of a failed
        // answer would fail the test.
        server_->replyBody = "token " + kToken.toUtf8();  // not shown for a failure
        Methods methods;
        runTask(methods.sendSMS(QStringLiteral("+260 97 1234567")));
        QCOMPARE(server_->requests.size(), 1);
        QCOMPARE(formFields(server_->requests.first().headers.value("content-type"),
                            server_->requests.first().body)[2]
                     .second,
                 QByteArray("+260 97 1234567"));
        QVERIFY(lines_.contains("Internal Server Error"));
    }

    // A redirecting gateway is a failure: the second host is sent nothing.
    void redirectsAreNotFollowed_data() {
        QTest::addColumn<QByteArray>("status");
        // Clients that follow a 302 commonly turn the POST into a GET, while a 307 repeats the
        // method and body, here including the client key. Either would show up in
        // elsewhere.requests.
        QTest::newRow("302") << QByteArray("302 Found");
        QTest::newRow("307") << QByteArray("307 Temporary Redirect");
    }
    void redirectsAreNotFollowed() {
        QFETCH(QByteArray, status);
        GatewayServer elsewhere(dir_.filePath("cert.pem"), dir_.filePath("key.pem"));
        QVERIFY(elsewhere.listen(QHostAddress::LocalHost));
        server_->statusLine = status;
        server_->extraHeaders =
            "Location: https://127.0.0.1:" + QByteArray::number(elsewhere.serverPort()) +
            "/api/sms-send\r\n";
        Methods methods;
        runTask(methods.sendSMS(QStringLiteral("+260971234567")));
        QCOMPARE(server_->requests.size(), 1);
        // A followed redirect would have reached the other server before the send ended.
        QCOMPARE(elsewhere.requests.size(), 0);
        const QString console = lines_.join("\n");
        QVERIFY2(console.contains("SMS not sent: the gateway answered " + status.left(3)),
                 qPrintable(console));
        // The redirect still carries the default "queued" body, which must not be logged as if the
        // message had been accepted.
        QVERIFY(!lines_.contains(R"({"status":"queued"})"));
    }

    void untrustedCertificateIsRefused() {
        // With no authority file named, nothing vouches for the self-signed certificate.
        settings_->smsCaFile.clear();
        Methods methods;
        runTask(methods.sendSMS(QStringLiteral("+260971234567")));
        // The handshake fails before any request (and so before the secrets) is sent.
        QCOMPARE(server_->requests.size(), 0);
        QVERIFY(lines_.join("\n").contains("SMS gateway unreachable"));
    }

    // No gateway set is how the demo and a shop without texts run: nothing to warn about. A
    // host that is set but unusable is a fault of the settings.
    void onlyAGatewaySetWrongIsWarnedOf_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("warned");
        QTest::newRow("none set") << QString() << false;
        QTest::newRow("not a host name") << QStringLiteral("sms.example/other") << true;
    }
    void onlyAGatewaySetWrongIsWarnedOf() {
        QFETCH(QString, host);
        QFETCH(bool, warned);
        settings_->smsHost = host;
        Methods methods;
        runTask(methods.sendSMS(QStringLiteral("+260971234567")));
        QCOMPARE(server_->requests.size(), 0);
        // The two must differ: with warned false the list has to be empty, with warned true it
        // must hold something.
        QVERIFY2(warnings_.isEmpty() != warned, qPrintable(warnings_.join("\n")));
    }

    void unreachableGatewayIsLogged() {
        // Read before close(), after which serverPort() returns 0. The port is then one on which
        // nothing listens.
        const quint16 port = server_->serverPort();
        server_->close();
        settings_->smsHost = QStringLiteral("localhost:%1").arg(port);
        Methods methods;
        runTask(methods.sendSMS(QStringLiteral("+260971234567")));
        QVERIFY(lines_.join("\n").contains("SMS gateway unreachable"));
    }

  private:
    // Outlives the single tests: the certificate and key made once in initTestCase() are used by
    // all of them.
    QTemporaryDir dir_;
    std::unique_ptr<Registry::Scope> scope_;
    std::unique_ptr<GatewayServer> server_;
    // Not owned; it points into the registry of scope_ and is valid only until that scope is
    // reset.
    AppSettings* settings_ = nullptr;
    QStringList lines_;
    QStringList warnings_;
    QtMessageHandler previousHandler_ = nullptr;
};

QTEST_GUILESS_MAIN(TestSendSms)
#include "test_send_sms.moc"
