/*
 * Answers simple HTTP requests with files from one folder and closes the connection after each
 * reply. The constructor hooks every new socket up to serve(), which collects the request until
 * its headers are complete, checks the method and the name, and replies through answer(). What has
 * to be remembered between two reads is kept as properties on the socket itself, so connections do
 * not share state.
 */
#include "image_server.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {
// Limits how much of an unfinished request is held in memory for one connection.
constexpr qsizetype kMaxRequestBytes = 8192;

// Goes by the ending alone, in lower case; "photo.PNG" is sent as plain bytes.
QByteArray contentType(const QString& name) {
    if (name.endsWith(QStringLiteral(".png")))
        return "image/png";
    if (name.endsWith(QStringLiteral(".jpg")) || name.endsWith(QStringLiteral(".jpeg")))
        return "image/jpeg";
    if (name.endsWith(QStringLiteral(".gif")))
        return "image/gif";
    return "application/octet-stream";
}

void answer(QTcpSocket* socket, const QByteArray& status, const QByteArray& type,
            const QByteArray& body, bool withBody) {
    // The length is that of the body even when the body is left out, which is what a HEAD request
    // expects.
    QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nCache-Control: max-age=3600\r\nConnection: close\r\n\r\n";
    socket->write(head);
    if (withBody)
        socket->write(body);
    // Closes only after the bytes still waiting have been written.
    socket->disconnectFromHost();
}
}  // namespace

ImageServer::ImageServer(const QDir& folder, QObject* parent) : QObject(parent), folder_(folder) {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, hence the loop.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Without this, closed sockets would pile up until the server itself is destroyed.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

bool ImageServer::listen(quint16 port) {
    // Port 0 lets the system choose a free one, which port() then reports.
    return server_.listen(QHostAddress::LocalHost, port);
}

void ImageServer::serve(QTcpSocket* socket) {
    // More data can arrive after the reply has been queued, and must not cause a second one.
    if (socket->property("answered").toBool())
        return;
    // The headers may come in several pieces, so the earlier part is put in front of the new
    // bytes.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    if (request.size() > kMaxRequestBytes) {
        socket->setProperty("answered", true);
        answer(socket, "431 Request Header Fields Too Large", "text/plain", {}, false);
        return;
    }
    if (!request.contains("\r\n\r\n")) {
        socket->setProperty("request", request);
        return;
    }
    socket->setProperty("answered", true);
    // "GET /logo.png?v=2 HTTP/1.1" gives three parts. A first line with any other number of parts
    // gets the same 405 as a wrong method.
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    if (line.size() != 3 || (line[0] != "GET" && line[0] != "HEAD")) {
        answer(socket, "405 Method Not Allowed", "text/plain", "GET only\n", true);
        return;
    }
    const bool withBody = line[0] == "GET";
    QByteArray path = line[1];
    if (const qsizetype query = path.indexOf('?'); query >= 0)
        path.truncate(query);
    // One plain file name; anything that could leave the folder is simply not found.
    static const QRegularExpression plainName(QStringLiteral("^/[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
    const QString name = QString::fromLatin1(path);
    // The path is not percent-decoded, so a name with "%" in it does not match. Two dots in a row
    // are refused even inside a name, as in "a..png".
    if (!plainName.match(name).hasMatch() || name.contains(QStringLiteral(".."))) {
        answer(socket, "404 Not Found", "text/plain", "not found\n", withBody);
        return;
    }
    QFile file(folder_.filePath(name.mid(1)));
    if (!file.open(QIODevice::ReadOnly)) {
        answer(socket, "404 Not Found", "text/plain", "not found\n", withBody);
        return;
    }
    answer(socket, "200 OK", contentType(name), file.readAll(), withBody);
}
