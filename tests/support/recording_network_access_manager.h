#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

// A real HTTP stack that also keeps a list of every request it was asked to send.
class RecordingNetworkAccessManager final : public QNetworkAccessManager {
    Q_OBJECT
  public:
    struct Sent {
        QByteArray verb;
        QByteArray url;  // fully encoded, as it goes on the wire
        QByteArray body;
    };
    QList<Sent> sent;

  protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* data) override {
        QByteArray verb = request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
        if (verb.isEmpty()) {
            verb = operation == GetOperation      ? "GET"
                   : operation == PostOperation   ? "POST"
                   : operation == PutOperation    ? "PUT"
                   : operation == DeleteOperation ? "DELETE"
                                                  : "HEAD";
        }
        // Deep copies: the body device's buffer belongs to the request and goes with it.
        QByteArray body;
        if (data) {
            const QByteArray peeked = data->peek(data->bytesAvailable());
            body = QByteArray(peeked.constData(), peeked.size());
        }
        sent.append({QByteArray(verb.constData(), verb.size()), request.url().toEncoded(), body});
        return QNetworkAccessManager::createRequest(operation, request, data);
    }
};
