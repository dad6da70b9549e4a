/*
 * Sets the initial history range to the 24 hours up to now.
 */
#include "controllers/functionality_controller.h"

#include "platform/clock.h"

FunctionalityController::FunctionalityController(const Clock& clock) {
    startDate.set(clock.nowLocal().addSecs(qint64(-24) * 60 * 60));
    endDate.set(clock.nowLocal());
}
