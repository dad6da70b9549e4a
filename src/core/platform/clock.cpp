/*
 * Converts the clock's reading to a local QDateTime, cutting it to whole milliseconds.
 */
#include "platform/clock.h"

QDateTime Clock::nowLocal() const {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms);
}
