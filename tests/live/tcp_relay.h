#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback TCP relay in front of the emulator that a test can cut: every byte is passed
// through unchanged (HTTP/2 and gRPC included) until cut() resets every open connection.
// While refusing, new connections are reset as soon as they arrive. silence() makes the open
// connections pass nothing any more while they stay open, as a path that died silently
// (a NAT or proxy that dropped it) does; new connections pass again.
class TcpRelay : public QObject {
    Q_OBJECT
  public:
    TcpRelay(const QHostAddress& upstreamHost, quint16 upstreamPort, QObject* parent = nullptr);

    // "127.0.0.1:PORT" of the relay.
    QString address() const;
    void cut();
    void silence();
    // The next message the server sends on an open connection arrives unreadable: the
    // bytes of the next HTTP/2 DATA frame after its gRPC message prefix are overwritten, the
    // framing left intact, as a hostile or broken server would send them.
    void garbleNextMessage() { garble_ = true; }
    void setRefusing(bool refusing) { refusing_ = refusing; }
    int connectionsAccepted() const { return accepted_; }
    int connectionsRefused() const { return refused_; }

  private:
    void onNewConnection();

    QTcpServer server_;
    QHostAddress upstreamHost_;
    quint16 upstreamPort_;
    bool refusing_ = false;
    bool garble_ = false;
    int accepted_ = 0;
    int refused_ = 0;
    QList<QPointer<QTcpSocket>> sockets_;
};
