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
    SessionBusWarmUp(const SessionBusWarmUp&) = delete;
    SessionBusWarmUp& operator=(const SessionBusWarmUp&) = delete;

  private:
    std::jthread thread_;  // joined when this is destroyed
};
