// Pictures come from addresses in documents: a server that never ends its body, or sends far
// more than a picture, costs the till a bounded amount of memory and then gives up.
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "images/image_loader.h"

namespace {

// Answers every request with a body without an end: 64 kB every few milliseconds.
class EndlessPictureServer : public QObject {
  public:
    EndlessPictureServer() {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n");
                auto* pump = new QTimer(socket);
                connect(pump, &QTimer::timeout, socket, [socket] {
                    if (socket->bytesToWrite() < 1024 * 1024) {
                        socket->write(QByteArray(64 * 1024, 'x'));
                    }
                });
                pump->start(1);
            });
        });
    }
    QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/endless.png").arg(server_.serverPort());
    }

  private:
    QTcpServer server_;
};

}  // namespace

class TestImageLimits : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void anEndlessPictureIsGivenUpPastItsSize() {
        EndlessPictureServer server;
        QTemporaryDir cache;
        QNetworkAccessManager network;
        ImageLoader loader(&network, cache.path());
        QSignalSpy finished(&loader, &ImageLoader::finished);
        loader.request(server.url());
        QVERIFY(finished.wait(ImageLoader::kWholeTimeoutMs));
        QCOMPARE(finished.first().at(0).toString(), server.url());
        QVERIFY(finished.first().at(1).value<QImage>().isNull());
    }
};

QTEST_GUILESS_MAIN(TestImageLimits)
#include "test_image_limits.moc"
