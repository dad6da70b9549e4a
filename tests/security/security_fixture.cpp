/*
 * Sets up the test emulators for access rules: it uploads a rules file to one project over HTTP,
 * builds a client that signs as the emulator's owner, and forwards TCP traffic from a loopback
 * port to a target. Tests load the rules into their own project and seed it through the owner
 * client, which the rules do not stop. loadRules waits in an event loop of its own, while the
 * relay needs the caller's loop to run.
 */
#include "security_fixture.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

#include "emulator_seed.h"
#include "test_environment.h"

namespace security {

QByteArray shippedRules() {
    QFile file(QStringLiteral(TALLIMO_RULES_FILE));
    if (!file.open(QIODevice::ReadOnly)) {
        // qFatal ends the process, so an unreadable file never turns into an empty rules text.
        qFatal("cannot read %s", TALLIMO_RULES_FILE);
    }
    return file.readAll();
}

bool loadRules(const QString& project, const QByteArray& rules) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1/emulator/v1/projects/%2:securityRules")
                                     .arg(emulator::host(), project)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject file{{QStringLiteral("name"), QStringLiteral("firestore.rules")},
                           {QStringLiteral("content"), QString::fromUtf8(rules)}};
    const QJsonObject body{
        {QStringLiteral("rules"), QJsonObject{{QStringLiteral("files"), QJsonArray{file}}}}};
    QNetworkReply* reply = network.put(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    // After the 30 second timeout the reply is still running and reports NoError, so isFinished()
    // has to be asked as well.
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    if (!ok) {
        qWarning().noquote() << "The emulator refused the rules:" << reply->readAll();
    }
    reply->deleteLater();
    return ok;
}

std::unique_ptr<FirestoreClient> adminClient(const QString& project) {
    auto client = std::make_unique<FirestoreClient>(emulator::config(project));
    client->setAccessTokens(std::make_shared<FixedAccessToken>(QStringLiteral("owner")));
    return client;
}

TcpRelay::TcpRelay(QString target) : target_(std::move(target)) {
    // A free port: take one, then let it go until the network "comes back".
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    // Read before close(), after which serverPort() would be 0.
    port_ = probe.serverPort();
    probe.close();
    connect(&server_, &QTcpServer::newConnection, this, &TcpRelay::relay);
}

bool TcpRelay::open() {
    return server_.listen(QHostAddress::LocalHost, port_);
}

void TcpRelay::relay() {
    while (QTcpSocket* incoming = server_.nextPendingConnection()) {
        // Owned by incoming, so deleting that socket also drops the connection to the target.
        auto* outgoing = new QTcpSocket(incoming);
        const QString host = target_.section(QLatin1Char(':'), 0, 0);
        const quint16 port = target_.section(QLatin1Char(':'), 1).toUShort();
        connect(incoming, &QTcpSocket::readyRead, outgoing,
                [incoming, outgoing] { outgoing->write(incoming->readAll()); });
        // Passes on what the client sent before the target accepted the connection.
        connect(outgoing, &QTcpSocket::connected, outgoing,
                [incoming, outgoing] { outgoing->write(incoming->readAll()); });
        connect(outgoing, &QTcpSocket::readyRead, incoming,
                [incoming, outgoing] { incoming->write(outgoing->readAll()); });
        // disconnectFromHost sends the bytes still waiting before it closes, so the end of an
        // answer is not cut off.
        connect(outgoing, &QTcpSocket::disconnected, incoming, &QTcpSocket::disconnectFromHost);
        connect(incoming, &QTcpSocket::disconnected, incoming, &QObject::deleteLater);
        outgoing->connectToHost(host, port);
    }
}

}  // namespace security

namespace security {
QString authEmulatorHost() {
    return qEnvironmentVariable("TALLIMO_TEST_AUTH_EMULATOR_HOST");
}
}  // namespace security
