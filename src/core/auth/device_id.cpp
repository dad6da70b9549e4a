#include "auth/device_id.h"

#include <QUuid>

QString newDeviceId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}
