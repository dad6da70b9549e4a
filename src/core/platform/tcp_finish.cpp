#include "platform/tcp_finish.h"

#include <qcoroabstractsocket.h>
#include <QElapsedTimer>
#include <QSocketNotifier>

#include "platform/signal_latch.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#endif

#ifdef Q_OS_WIN

// Windows: the half-close on Qt's own handle; Qt reports the peer's close, but cannot tell a
// reset from an orderly close there.
QCoro::Task<PeerClose> finishSending(QTcpSocket& socket, std::chrono::milliseconds limit) {
    ::shutdown(SOCKET(socket.socketDescriptor()), SD_SEND);
    const bool closed = socket.state() == QAbstractSocket::UnconnectedState ||
                        co_await qCoro(&socket).waitForDisconnected(limit);
    socket.abort();
    co_return closed ? PeerClose::Orderly : PeerClose::TimedOut;
}

#else

// POSIX: the connection goes on under a descriptor of our own, so that the peer's end is
// read here and not by Qt, which takes a reset for an orderly close.
QCoro::Task<PeerClose> finishSending(QTcpSocket& socket, std::chrono::milliseconds limit) {
    const int own = ::dup(int(socket.socketDescriptor()));
    socket.abort();  // closes Qt's descriptor only; the connection stays open under ours
    if (own < 0) {
        co_return PeerClose::Reset;
    }
    ::shutdown(own, SHUT_WR);
    PeerClose outcome = PeerClose::TimedOut;
    {
        QSocketNotifier readable(qintptr(own), QSocketNotifier::Read);
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            char discard[512];
            const ssize_t got = ::recv(own, discard, sizeof discard, MSG_DONTWAIT);
            if (got > 0) {
                continue;  // what a printer says back (status bytes) does not matter here
            }
            if (got == 0) {
                outcome = PeerClose::Orderly;
                break;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                outcome = PeerClose::Reset;
                break;
            }
            const auto left = limit - std::chrono::milliseconds(waited.elapsed());
            if (left <= std::chrono::milliseconds(0)) {
                break;
            }
            SignalLatch ready;
            QObject::connect(&readable, &QSocketNotifier::activated, &ready, &SignalLatch::open);
            co_await ready.wait(left);
        }
    }
    ::close(own);
    co_return outcome;
}

#endif
