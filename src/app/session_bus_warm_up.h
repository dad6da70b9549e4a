#pragma once

#include <thread>

// Connects to the desktop's session bus on a worker thread while start-up builds the window.
// The first change of a widget asks the accessibility bridge, which looks for the bus (and,
// on a desktop without one, tries to start one) and would hold the first frame meanwhile;
// the bridge then finds the connection made. Make it once the application exists; destroying
// it waits for the thread. Where Qt has no session bus (Windows, macOS), it does nothing.
class SessionBusWarmUp {
  public:
    SessionBusWarmUp();
    ~SessionBusWarmUp();
    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

  private:
    std::thread thread_;
};

// On a desktop without a session bus, libdbus starts one for the process on first use
// (Qt's accessibility bridge and tray ask for it): a fork of this large, many-threaded
// process, which stops every thread meanwhile and makes each later write to its memory copy
// a page. A bus started for the till alone holds none of the desktop's services (no tray
// host, no portal, no screen reader), so where none is running this marks the session as
// having none and the bus is not started. Call it first in main, before any thread runs.
void keepFromStartingASessionBus();
