/*
 * Keeps the latest stream state with its error and words it for the indicator; both texts are
 * empty unless the stream is reconnecting.
 */
#include "sync/live_status.h"

void LiveStatus::show(State state, const QString& lastError) {
    // A repeated report announces nothing, but a new error in the same state does, since the
    // tooltip shows it.
    if (state == state_ && lastError == lastError_) {
        return;
    }
    state_ = state;
    lastError_ = lastError;
    update();
}

QString liveStatusText(const LiveStatus& status) {
    return status.interrupted() ? QStringLiteral("Live updates reconnecting") : QString();
}

QString liveStatusDetails(const LiveStatus& status) {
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
