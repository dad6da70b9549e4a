#pragma once

#include <qcorotask.h>
#include <QTcpSocket>
#include <chrono>

// How the peer ended a TCP connection that we finished sending on.
enum class PeerClose {
    Orderly,   // it took everything and closed its side in turn
    Reset,     // it dropped the connection (as a peer does that closes with data unread)
    TimedOut,  // it neither closed nor dropped it in time
};

// Ends `socket` after everything written through it has left Qt's buffer: tells the peer
// that nothing more comes (a half-close) and waits up to `limit` for the peer to close its
// side. The socket is closed afterwards whatever happened.
QCoro::Task<PeerClose> finishSending(QTcpSocket& socket, std::chrono::milliseconds limit);
