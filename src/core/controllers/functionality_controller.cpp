#include "controllers/functionality_controller.h"

#include "platform/clock.h"

FunctionalityController::FunctionalityController(const Clock& clock) {
    // The history opens on today, every sale of it included, those made from here on too:
    // from just before today's 00:00 to tomorrow's (the bounds are exclusive).
    const QDate today = clock.nowLocal().date();
    startDate.set(QDateTime(today, QTime(0, 0), Qt::LocalTime).addMSecs(-1));
    endDate.set(QDateTime(today.addDays(1), QTime(0, 0), Qt::LocalTime));
}
