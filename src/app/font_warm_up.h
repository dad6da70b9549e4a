#pragma once

#include <thread>

// Reads the system's font configuration (fontconfig) on a worker thread while the
// application connects to the display: the first text of the first frame would otherwise
// wait for it. Destroying it waits for the thread; do that before the first font is used.
// Where fontconfig is not used (Windows), it does nothing.
class FontConfigWarmUp {
  public:
    FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  private:
    std::jthread thread_;  // joined when this is destroyed
};

// Lists the system's fonts into Qt's font database on a worker thread, started once the
// application is up, while the first screen's objects are made: the first text would
// otherwise wait for the list. The database takes its own lock, so a text that comes first
// waits for the list to be done rather than making it again. Destroying it waits for the
// thread.
class FontDatabaseWarmUp {
  public:
    FontDatabaseWarmUp();
    FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

  private:
    std::jthread thread_;  // joined when this is destroyed
};
