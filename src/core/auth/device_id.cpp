/*
 * Makes random UUIDs as device identifiers; the length check refuses the braced form, which QUuid
 * parses too.
 */
#include "auth/device_id.h"

#include <QUuid>

bool isDeviceId(const QString& text) {
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

QString newDeviceId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}
