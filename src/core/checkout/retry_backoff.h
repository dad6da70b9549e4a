#pragma once

#include <chrono>
#include <functional>

// The delay before each retry of a contended transaction, as the official SDKs wait: it
// starts at 1 s and grows by half each time up to 60 s, and every wait is jittered by up to
// half of it either way so that two tills retrying together drift apart.
class RetryBackoff {
  public:
    static constexpr int kMaxAttempts = 5;

    // `unitRandom` returns numbers in [0, 1); the system generator when empty.
    explicit RetryBackoff(std::function<double()> unitRandom = {});

    // The wait before the next attempt; the base grows after each call.
    std::chrono::milliseconds nextDelay();

  private:
    std::function<double()> unitRandom_;
    double baseMs_ = 1000;
};
