#pragma once

#include <chrono>
#include <functional>

// The delay before each retry, as the official SDKs wait: it starts at `initial` and grows by
// half each time up to `max`, and every wait is jittered by up to half of it either way so
// that two tills retrying together drift apart. There is no attempt limit.
struct BackoffTiming {
    std::chrono::milliseconds initial{1000};
    std::chrono::milliseconds max{60000};
};

class RetryBackoff {
  public:
    using Timing = BackoffTiming;

    // `unitRandom` returns numbers in [0, 1); the system generator when empty.
    explicit RetryBackoff(Timing timing = Timing(), std::function<double()> unitRandom = {});

    // The wait before the next attempt; the base grows after each call.
    std::chrono::milliseconds nextDelay();
    // After a success the next failure waits the initial delay again.
    void reset();

  private:
    Timing timing_;
    std::function<double()> unitRandom_;
    double baseMs_;
};
