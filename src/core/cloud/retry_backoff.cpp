/*
 * Produces growing, jittered waits from one base in milliseconds: each call draws around the
 * present base and then raises it, and a reset puts it back.
 */
#include "cloud/retry_backoff.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kFactor = 1.5;
constexpr double kJitter = 0.5;
}  // namespace

RetryBackoff::RetryBackoff(Timing timing, std::function<double()> unitRandom)
    : timing_(timing), unitRandom_(std::move(unitRandom)), baseMs_(double(timing.initial.count())) {
    if (!unitRandom_) {
        unitRandom_ = [] { return QRandomGenerator::global()->generateDouble(); };
    }
}

std::chrono::milliseconds RetryBackoff::nextDelay() {
    // From a base of 1000, a draw of 0 waits 500 ms and a draw of 0.5 waits 1000.
    const double jitter = (unitRandom_() * 2 - 1) * kJitter * baseMs_;
    const double delay = std::max(0.0, baseMs_ + jitter);
    // The cap holds the base alone: at 60000 a jittered wait can still come near 90000 ms.
    baseMs_ = std::min(baseMs_ * kFactor, double(timing_.max.count()));
    return std::chrono::milliseconds(std::llround(delay));
}

void RetryBackoff::reset() {
    baseMs_ = double(timing_.initial.count());
}
