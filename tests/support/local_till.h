#pragma once

#include <QString>
#include <QTemporaryDir>
#include <chrono>

#include "cloud/retry_backoff.h"

class Registry;

// Quick retries for tests: a fault costs milliseconds, not seconds.
inline BackoffTiming quickBackoff() {
    return BackoffTiming{std::chrono::milliseconds(20), std::chrono::milliseconds(200)};
}

// Puts together the local side of a till in `registry` the way start-up does: the local
// database in `folder` with the sale queue (not started), the local account, the store's
// receipt printer and the checkout's collaborators. Registers a cloud client that reaches
// nothing when the registry has none, and a printer link that reaches no printer. Needs the
// holders, a Clock, a Navigator and the LocalPreferences registered first.
void installLocalTill(Registry& registry, const QString& folder,
                      BackoffTiming timing = quickBackoff());

// The same in a folder of its own, kept for the fixture's lifetime.
class LocalTillFolder {
  public:
    explicit LocalTillFolder(Registry& registry, BackoffTiming timing = quickBackoff());
    QString path() const { return folder_.path(); }

  private:
    QTemporaryDir folder_;
};
