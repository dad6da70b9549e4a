#pragma once

#include <thread>

// Reads the system's font configuration (fontconfig) on a worker thread while the
// application connects to the display: the first text of the first frame would otherwise
// wait for it. Destroying it waits for the thread; do that before the first font is used.
// Where fontconfig is not used (Windows), it does nothing.
class FontConfigWarmUp {
  public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  private:
    std::thread thread_;
};
