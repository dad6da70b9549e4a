/*
 * Listens on a local port and passes each HTTP request to the emulator or fails it in a chosen
 * way. FaultRelay holds the listening socket, the planned faults, the random shares and the
 * counts. For each connection it makes an Exchange, which gathers the request, asks faultFor()
 * through a callback what should happen, and then drops it, answers it or forwards it. A forwarded
 * request gets its own upstream connection, and deliver() decides how much of the answer the till
 * sees. Everything runs on signals and timers, so an event loop must be turning.
 */
#include "fault_relay.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include "cloud/firestore_client.h"
#include "emulator_seed.h"

namespace {
// Headers without any Connection line, with "Connection: close" added: one exchange per
// connection keeps the relay free of keep-alive bookkeeping.
QByteArray closingHeaders(const QByteArray& head) {
    QList<QByteArray> lines = head.split('\n');
    QByteArray out;
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        // The split leaves an empty piece after the last line break; skipping it keeps a blank
        // line from ending the headers too early.
        if (line.isEmpty() || line.toLower().startsWith("connection:")) {
            continue;
        }
        out += line + "\r\n";
    }
    return out + "Connection: close\r\n\r\n";
}

// Takes the part after the last slash and keeps it from its colon on: "documents:commit" gives
// ":commit", and ":runQuery?x=1" is cut to ":runQuery". Without a colon the request counts as
// "get".
QString methodOf(const QByteArray& head) {
    // "POST /v1/projects/p/databases/(default)/documents:commit HTTP/1.1"
    const QByteArray path = head.left(head.indexOf('\r')).split(' ').value(1);
    const QByteArray last = path.mid(path.lastIndexOf('/') + 1);
    const qsizetype colon = last.indexOf(':');
    if (colon < 0) {
        return QStringLiteral("get");
    }
    QByteArray method = last.mid(colon);
    if (const qsizetype query = method.indexOf('?'); query >= 0) {
        method.truncate(query);
    }
    return QString::fromLatin1(method);
}

// One request from the till: read it whole, then hand it on, or fail it.
class Exchange : public QObject {
  public:
    using Decide = std::function<FaultRelay::Fault(const QString&)>;

    // Lives beside the till's connection (a delayed request outlives it) and ends itself.
    Exchange(QObject* relay, QTcpSocket* till, QString upstreamHost,
             std::chrono::milliseconds delay, Decide decide)
        : QObject(relay),
          till_(till),
          upstream_(std::move(upstreamHost)),
          delay_(delay),
          decide_(std::move(decide)) {
        connect(till, &QTcpSocket::readyRead, this, &Exchange::readRequest);
        // The till's socket deletes itself once disconnected, possibly while this exchange still
        // waits for the delay or the database. That is why till_ is a QPointer and is tested
        // before late use.
        connect(till, &QTcpSocket::disconnected, till, &QObject::deleteLater);
    }

  private:
    void readRequest() {
        if (!till_) {
            return;
        }
        // One request per connection: bytes that arrive after it are read and thrown away.
        if (handled_) {
            till_->readAll();
            return;
        }
        // A request may come in several pieces, so nothing is decided until the headers and then
        // the whole body are in the buffer.
        buffer_ += till_->readAll();
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        // The two extra bytes keep the line break of the last header line, so methodOf() finds the
        // end of the request line even when no headers follow it.
        const QByteArray head = buffer_.left(end + 2);
        qsizetype length = 0;
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                // 15 is the length of "content-length:". Without that header the length stays 0
                // and the body is taken as empty.
                length = line.mid(15).trimmed().toLongLong();
            }
        }
        // With the headers ending at 100 and a length of 20, the request is whole at 124 bytes;
        // the 4 are the blank line's separator.
        if (buffer_.size() < end + 4 + length) {
            return;
        }
        handled_ = true;
        const QByteArray body = buffer_.mid(end + 4, length);
        // Must run once per request, because it raises the count and uses up a planned fault;
        // handled_ is set before it for that reason.
        const FaultRelay::Fault fault = decide_(methodOf(head));
        request_ = closingHeaders(head) + body;
        switch (fault) {
            case FaultRelay::Fault::Drop:
                till_->abort();
                deleteLater();
                return;
            case FaultRelay::Fault::Refuse:
                answer(503, "Service Unavailable", "UNAVAILABLE");
                return;
            case FaultRelay::Fault::Deny:
                answer(403, "Forbidden", "PERMISSION_DENIED");
                return;
            case FaultRelay::Fault::Delay:
                // The timer is tied to this exchange, so it does not fire once the exchange is
                // destroyed. The request is forwarded even if the till has left by then.
                QTimer::singleShot(delay_, this, [this] { forward(Delivery::Whole); });
                return;
            case FaultRelay::Fault::LostAnswer:
                forward(Delivery::Lost);
                return;
            case FaultRelay::Fault::CutAnswer:
                forward(Delivery::Cut);
                return;
            case FaultRelay::Fault::None:
                forward(Delivery::Whole);
                return;
        }
    }

    void answer(int code, const QByteArray& reason, const QByteArray& status) {
        const QByteArray body = R"({"error":{"code":)" + QByteArray::number(code) +
                                R"(,"message":"the relay answers","status":")" + status + R"("}})";
        till_->write("HTTP/1.1 " + QByteArray::number(code) + " " + reason +
                     "\r\nContent-Type: application/json\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the pending bytes are written. The socket belongs to the server, not
        // to this exchange, so it survives the deleteLater() below.
        till_->disconnectFromHost();
        deleteLater();
    }

    // What reaches the till of the database's answer.
    enum class Delivery { Whole, Lost, Cut };

    // Opens a connection to the database and sends the stored request once connected. A complete
    // answer and a closed connection both lead to deliver(), whichever comes first.
    void forward(Delivery delivery) {
        auto* database = new QTcpSocket(this);
        const QStringList host = upstream_.split(QLatin1Char(':'));
        connect(database, &QTcpSocket::connected, this,
                [this, database] { database->write(request_); });
        connect(database, &QTcpSocket::readyRead, this, [this, database, delivery] {
            answer_ += database->readAll();
            if (answerComplete()) {
                deliver(delivery);
            }
        });
        connect(database, &QTcpSocket::disconnected, this, [this, delivery] { deliver(delivery); });
        database->connectToHost(host.value(0), host.value(1).toUShort());
    }

    // The database may keep its side open: the answer is whole once its body is.
    bool answerComplete() const {
        const qsizetype end = answer_.indexOf("\r\n\r\n");
        if (end < 0) {
            return false;
        }
        const QByteArray head = answer_.left(end).toLower();
        const QByteArray body = answer_.mid(end + 4);
        for (const QByteArray& line : head.split('\n')) {
            if (line.startsWith("content-length:")) {
                return body.size() >= line.mid(15).trimmed().toLongLong();
            }
        }
        // A chunked body ends with a chunk of size zero. With neither header the answer counts as
        // unfinished until the database disconnects.
        if (head.contains("transfer-encoding: chunked")) {
            return body.endsWith("0\r\n\r\n");
        }
        return false;
    }

    void deliver(Delivery delivery) {
        // The database usually disconnects after its answer was already delivered; the flag turns
        // that second call into nothing.
        if (delivered_) {
            return;
        }
        delivered_ = true;
        deleteLater();
        if (!till_) {
            return;
        }
        // Reached only after the database has answered or closed, so breaking the till's
        // connection here does not stop the request from getting there.
        if (delivery == Delivery::Lost) {
            till_->abort();
            return;
        }
        const qsizetype end = answer_.indexOf("\r\n\r\n");
        if (end < 0) {
            till_->disconnectFromHost();
            return;
        }
        QByteArray body = answer_.mid(end + 4);
        if (delivery == Delivery::Cut) {
            // Half the body, sent before the connection breaks.
            till_->write(closingHeaders(answer_.left(end + 2)) + body.left(body.size() / 2));
            // abort() discards unsent bytes, so it waits until the half body has left: 100 bytes
            // of a 200-byte body. The copied headers still announce the full length. The till is
            // the context object because this exchange is about to be deleted.
            connect(till_, &QTcpSocket::bytesWritten, till_, [till = till_] {
                if (till->bytesToWrite() == 0) {
                    till->abort();
                }
            });
            return;
        }
        till_->write(closingHeaders(answer_.left(end + 2)) + body);
        till_->disconnectFromHost();
    }

    QPointer<QTcpSocket> till_;
    QString upstream_;
    std::chrono::milliseconds delay_;
    Decide decide_;
    QByteArray buffer_;
    QByteArray request_;
    QByteArray answer_;
    bool handled_ = false;
    bool delivered_ = false;
};
}  // namespace

FaultRelay::FaultRelay(std::chrono::milliseconds clientTimeout)
    : upstream_(emulator::config({}).emulatorHost), clientTimeout_(clientTimeout) {
    // No port is given, so the system picks a free one; config() reads it back from the server.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, &FaultRelay::accept);
}

FaultRelay::~FaultRelay() = default;

FirestoreConfig FaultRelay::config(const QString& projectId) const {
    // Starts from the emulator's usual settings and swaps in the relay's address, which sends the
    // client's requests through here.
    FirestoreConfig config = emulator::config(projectId, int(clientTimeout_.count()));
    config.emulatorHost = QStringLiteral("127.0.0.1:%1").arg(server_.serverPort());
    return config;
}

std::shared_ptr<FirestoreClient> FaultRelay::client(const QString& projectId) const {
    return std::make_shared<FirestoreClient>(config(projectId));
}

void FaultRelay::failNext(const QString& method, Fault fault, int times) {
    for (int i = 0; i < times; ++i) {
        // Faults queue up per method in call order: Drop twice and then Refuse for ":commit" meets
        // its next three requests in that order.
        planned_[method].append(fault);
    }
}

void FaultRelay::setRandomFaults(int dropPercent, int lostAnswerPercent, int delayPercent) {
    drop_ = dropPercent;
    lost_ = lostAnswerPercent;
    delay_ = delayPercent;
}

// Counts the request first, then lets offline win over the plan and the plan over chance. Requests
// dropped while offline use up no planned fault, and a planned None lets a request through
// whatever the random shares are.
FaultRelay::Fault FaultRelay::faultFor(const QString& method) {
    ++seen_[method];
    if (offline_) {
        return Fault::Drop;
    }
    if (QList<Fault>& planned = planned_[method]; !planned.isEmpty()) {
        return planned.takeFirst();
    }
    // The roll is 0 to 99 and the shares are stacked. With 10, 20 and 30, rolls 0-9 drop, 10-29
    // lose the answer, 30-59 delay and 60-99 pass.
    const int roll = int(QRandomGenerator::global()->bounded(100));
    if (roll < drop_) {
        return Fault::Drop;
    }
    if (roll < drop_ + lost_) {
        return Fault::LostAnswer;
    }
    if (roll < drop_ + lost_ + delay_) {
        return Fault::Delay;
    }
    return Fault::None;
}

void FaultRelay::accept() {
    const QString upstream = upstream_;
    // The extra half second puts a delayed request past the client's timeout: 1500 ms gives 2000
    // ms.
    const auto delay = clientTimeout_ + std::chrono::milliseconds(500);
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    // Each exchange is a child of the relay.
    while (QTcpSocket* till = server_.nextPendingConnection()) {
        new Exchange(this, till, upstream, delay,
                     [this](const QString& method) { return faultFor(method); });
    }
}
