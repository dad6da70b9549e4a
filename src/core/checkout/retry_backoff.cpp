/*
 * Computes retry waits from a growing base plus random jitter that never feeds back into the base.
 */
#include "checkout/retry_backoff.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kInitialMs = 1000;
constexpr double kFactor = 1.5;
constexpr double kMaxMs = 60000;
constexpr double kJitter = 0.5;
}  // namespace

RetryBackoff::RetryBackoff(std::function<double()> unitRandom)
    : unitRandom_(std::move(unitRandom)), baseMs_(kInitialMs) {
    if (!unitRandom_) {
        unitRandom_ = [] { return QRandomGenerator::global()->generateDouble(); };
    }
}

std::chrono::milliseconds RetryBackoff::nextDelay() {
    // A random 0 makes the first wait 500 ms and 0.5 makes it 1000 ms; the next base is 1500
    // either way.
    const double jitter = (unitRandom_() * 2 - 1) * kJitter * baseMs_;
    const double delay = std::max(0.0, baseMs_ + jitter);
    baseMs_ = std::min(baseMs_ * kFactor, kMaxMs);
    return std::chrono::milliseconds(std::llround(delay));
}
