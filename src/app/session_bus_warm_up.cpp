#include "session_bus_warm_up.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#ifdef TALLIMO_HAVE_QT_DBUS
#include <QDBusConnection>
#endif

SessionBusWarmUp::SessionBusWarmUp() {
#ifdef TALLIMO_HAVE_QT_DBUS
    // Qt keeps the process's one session bus connection, whichever thread made it.
    thread_ = std::thread([] { QDBusConnection::sessionBus(); });
#endif
}

SessionBusWarmUp::~SessionBusWarmUp() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void keepFromStartingASessionBus() {
#ifdef TALLIMO_HAVE_QT_DBUS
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
