#include "session_bus_warm_up.h"

#ifdef TALLIMO_HAVE_QT_DBUS
#include <QDBusConnection>
#endif

SessionBusWarmUp::SessionBusWarmUp() {
#ifdef TALLIMO_HAVE_QT_DBUS
    // Qt keeps the process's one session bus connection, whichever thread made it.
    thread_ = std::jthread([] { QDBusConnection::sessionBus(); });
#endif
}
