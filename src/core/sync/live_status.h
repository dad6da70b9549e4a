#pragma once

#include <QString>

#include "controllers/holder.h"

// Whether the till holds its live updates: the shell's indicator shows it beside the sale
// queue's state. Written from the Listen client's state; announces every change.
class LiveStatus : public Holder {
    Q_OBJECT
  public:
    enum class State {
        Off,           // not linked, or not started: nothing to follow
        Connecting,    // the stream is opening
        Live,          // changes arrive as they happen
        Reconnecting,  // the stream was lost (no connection, the service gone); retrying
    };

    State state() const { return state_; }
    // Why the stream was lost the last time; empty while it holds.
    const QString& lastError() const { return lastError_; }
    // The stream cannot be held now: the till sells from its own database meanwhile.
    bool interrupted() const { return state_ == State::Reconnecting; }

    void show(State state, const QString& lastError);

    // The part of the program that carries the live updates could not be loaded (`reason`):
    // the till sells on what it downloaded until it is reinstalled.
    void showPartMissing(const QString& reason);
    bool partMissing() const { return !missingReason_.isEmpty(); }
    const QString& missingReason() const { return missingReason_; }

  private:
    State state_ = State::Off;
    QString lastError_;
    QString missingReason_;
};

// The indicator's words for live updates that do not hold: "Live updates off: a part of the
// program is missing — reinstall", "Live updates reconnecting"; empty otherwise.
QString liveStatusText(const LiveStatus& status);
// What the indicator's tooltip says of it: why, and that selling goes on; empty otherwise.
QString liveStatusDetails(const LiveStatus& status);
