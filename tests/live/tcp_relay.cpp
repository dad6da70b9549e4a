/*
 * Pairs each accepted client socket with a new upstream socket and moves bytes between them in
 * signal handlers. Client bytes go up as they come; server bytes are first cut into HTTP/2 frames,
 * so that one message can be garbled with the framing intact. cut() and silence() work on
 * sockets_, which holds both ends of the connections accepted since either was last called.
 */
#include "tcp_relay.h"

namespace {
const char* const kSilenced = "silenced";
const char* const kPending = "pending";  // server bytes not yet passed: an incomplete frame

constexpr int kFrameHeader = 9;
constexpr char kData = 0x0;
constexpr char kPadded = 0x8;
// One compression flag byte and four length bytes precede each gRPC message.
constexpr int kMessagePrefix = 5;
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
    // Forgotten here, so a later cut() leaves the silenced connections open.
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
                // Read and dropped, so the client still sees its bytes accepted.
                client->readAll();
            } else if (upstream->state() == QAbstractSocket::ConnectedState) {
                upstream->write(client->readAll());
            }
        });
        // Bytes that came before the upstream was connected stayed in the client's buffer; they
        // are sent now, as no further readyRead is due for them.
        connect(upstream, &QTcpSocket::connected, client,
                [client, upstream] { upstream->write(client->readAll()); });
        connect(upstream, &QTcpSocket::readyRead, client, [this, client, upstream] {
            QByteArray bytes = upstream->property(kPending).toByteArray() + upstream->readAll();
            // Whole frames only, so that a garbled one keeps its header.
            qsizetype whole = 0;
            while (bytes.size() - whole >= kFrameHeader) {
                const auto byte = [&](qsizetype at) { return quint8(bytes.at(whole + at)); };
                // Big-endian and without the header: bytes 00 01 02 give 258, so the frame takes
                // 267 bytes.
                const qsizetype length = (byte(0) << 16) | (byte(1) << 8) | byte(2);
                if (bytes.size() - whole < kFrameHeader + length) {
                    break;
                }
                // Needs at least 7 bytes of payload. Padding would put a length byte before the
                // prefix, so padded frames are passed over and garble_ stays set for a later one.
                if (garble_ && bytes.at(whole + 3) == kData && !(byte(4) & kPadded) &&
                    length > kMessagePrefix + 1) {
                    garble_ = false;
                    for (qsizetype i = kMessagePrefix; i < length; ++i) {
                        bytes[whole + kFrameHeader + i] = char(0xFF);
                    }
                }
                whole += kFrameHeader + length;
            }
            // The incomplete tail waits for the next readyRead: of 300 bytes with one whole frame
            // of 267, 33 are kept.
            upstream->setProperty(kPending, bytes.mid(whole));
            if (!upstream->property(kSilenced).toBool()) {
                client->write(bytes.left(whole));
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
