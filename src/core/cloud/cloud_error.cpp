/*
 * Composes the what() text once, at construction, because what() returns a pointer into it.
 */
#include "cloud/cloud_error.h"

CloudError::CloudError(QString status, int httpCode, QString message)
    : status_(std::move(status)), httpCode_(httpCode), message_(std::move(message)) {
    what_ = QStringLiteral("%1 (%2): %3").arg(status_).arg(httpCode_).arg(message_).toUtf8();
}
