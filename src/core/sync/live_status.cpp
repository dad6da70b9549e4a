/*
 * Keeps what the live updates' indicator has to say and turns it into words. Changes come in
 * through show() and showPartMissing(), which notify through update(), and the two text functions
 * only read the holder.
 */
#include "sync/live_status.h"

void LiveStatus::show(State state, const QString& lastError) {
    // An unchanged state with the same error announces nothing.
    if (state == state_ && lastError == lastError_) {
        return;
    }
    state_ = state;
    lastError_ = lastError;
    update();
}

void LiveStatus::showPartMissing(const QString& reason) {
    // partMissing() is judged by this text being non-empty, so an empty reason gets words of its
    // own.
    missingReason_ = reason.isEmpty() ? QStringLiteral("not found") : reason;
    update();
}

QString liveStatusText(const LiveStatus& status) {
    // A missing part outranks whatever state the stream last showed.
    if (status.partMissing()) {
        return QStringLiteral("Live updates off: a part of the program is missing — reinstall");
    }
    return status.interrupted() ? QStringLiteral("Live updates reconnecting") : QString();
}

QString liveStatusDetails(const LiveStatus& status) {
    if (status.partMissing()) {
        return QStringLiteral(
                   "Changes made on the phone and the other tills reach this till only at its next "
                   "download; it sells on the stock and prices it has. Reinstall the program to "
                   "bring the live updates back.\nMissing: ") +
               status.missingReason();
    }
    if (!status.interrupted()) {
        return {};
    }
    QString details = QStringLiteral(
        "Changes made on the phone and the other tills do not reach this till at the moment; "
        "it keeps selling from its own records and reconnects by itself.");
    if (!status.lastError().isEmpty()) {
        details += QStringLiteral("\nLast error: ") + status.lastError();
    }
    return details;
}
