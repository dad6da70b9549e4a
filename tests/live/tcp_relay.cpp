#include "tcp_relay.h"

namespace {
const char* const kSilenced = "silenced";
}  // namespace

TcpRelay::TcpRelay(const QHostAddress& upstreamHost, quint16 upstreamPort, QObject* parent)
    : QObject(parent), upstreamHost_(upstreamHost), upstreamPort_(upstreamPort) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &TcpRelay::onNewConnection);
}

QString TcpRelay::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort());
}

void TcpRelay::cut() {
    for (const QPointer<QTcpSocket>& socket : sockets_) {
        if (socket) {
            socket->abort();
        }
    }
    sockets_.clear();
}

void TcpRelay::silence() {
    for (const QPointer<QTcpSocket>& socket : sockets_) {
        if (socket) {
            socket->setProperty(kSilenced, true);
        }
    }
    sockets_.clear();
}

void TcpRelay::onNewConnection() {
    while (QTcpSocket* client = server_.nextPendingConnection()) {
        client->setParent(this);
        if (refusing_) {
            ++refused_;
            client->abort();
            client->deleteLater();
            continue;
        }
        ++accepted_;
        auto* upstream = new QTcpSocket(this);
        sockets_ << client << upstream;
        connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
            if (client->property(kSilenced).toBool()) {
                client->readAll();
            } else if (upstream->state() == QAbstractSocket::ConnectedState) {
                upstream->write(client->readAll());
            }
        });
        connect(upstream, &QTcpSocket::connected, client,
                [client, upstream] { upstream->write(client->readAll()); });
        connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] {
            const QByteArray bytes = upstream->readAll();
            if (!upstream->property(kSilenced).toBool()) {
                client->write(bytes);
            }
        });
        // Either side ending ends the other.
        connect(client, &QTcpSocket::disconnected, upstream, [upstream] {
            upstream->abort();
            upstream->deleteLater();
        });
        connect(upstream, &QTcpSocket::disconnected, client, [client] {
            client->abort();
            client->deleteLater();
        });
        connect(client, &QTcpSocket::errorOccurred, upstream, [upstream] { upstream->abort(); });
        connect(upstream, &QTcpSocket::errorOccurred, client, [client] { client->abort(); });
        upstream->connectToHost(upstreamHost_, upstreamPort_);
    }
}
