#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A failed cloud database operation. `status` is the RPC status name the service answered
// with ("NOT_FOUND", "ALREADY_EXISTS", "ABORTED", ...); callers decide by it, never by the
// HTTP code, because one HTTP code can stand for several statuses (409 is both ABORTED and
// ALREADY_EXISTS). Requests that never reached an answer carry an HTTP code of 0: no
// connection gives "UNAVAILABLE", no answer within the timeout "DEADLINE_EXCEEDED", and a
// request refused before it was sent (an invalid document id) "INVALID_ARGUMENT".
// The message never contains credentials.
class CloudError : public std::exception {
  public:
    CloudError(QString status, int httpCode, QString message);

    const QString& status() const { return status_; }
    int httpCode() const { return httpCode_; }
    const QString& message() const { return message_; }
    // "NOT_FOUND (404): No document to update: ..."
    const char* what() const noexcept override { return what_.constData(); }

  private:
    QString status_;
    int httpCode_;
    QString message_;
    QByteArray what_;
};
