#include "platform/session_bus.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

void keepFromStartingASessionBus() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    // Where libdbus looks for the session's bus when the address is not given.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")))) {
        return;
    }
    // An address of no known kind: libdbus refuses it at once instead of starting a bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
#endif
}
