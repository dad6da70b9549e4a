#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <chrono>

#include "auth/link_binding.h"

class LiveUpdates;
class LocalAccount;
class LocalPreferences;
class Navigator;
class SaleQueue;
class SaleQueueStatus;

// What the till does once its link is gone, whether the phone deleted it while the till
// listened or a start found none: the sales still waiting are sent first, then the till
// leaves its account (grant, code and stored account go) and shows the linking screen with a
// new code. A sale that cannot be sent any more (the database's rules end the till's access
// with its link) is never dropped: it stays in the queue, the linking screen says so, and it
// goes once the till is linked to its store again.
class UnlinkFlow : public QObject {
    Q_OBJECT
  public:
    enum class Stage {
        Idle,          // nothing under way
        SendingSales,  // the link is gone; the waiting sales are being sent
        Leaving,       // the account, grant and code are being released
    };
    Q_ENUM(Stage)

    struct Services {
        SaleQueue& queue;
        SaleQueueStatus& status;
        LocalAccount& account;
        LocalPreferences& preferences;
        Navigator& navigator;
        LiveUpdates& live;
        LinkBinding binding;
    };
    // How long the waiting sales may take before the till leaves anyway (they stay queued).
    static constexpr std::chrono::minutes kDrainLimit{2};

    explicit UnlinkFlow(
        Services services,
        std::chrono::milliseconds drainLimit = std::chrono::milliseconds(kDrainLimit),
        QObject* parent = nullptr);

    // The link is gone: sends what waits, then leaves. A call while the flow runs does nothing.
    void linkGone();
    // The till deleted its own link (the logout): leaves at once.
    QCoro::Task<> leave();
    Stage stage() const { return stage_; }

  Q_SIGNALS:
    void stageChanged(UnlinkFlow::Stage stage);

  private:
    QCoro::Task<> run();
    void setStage(Stage stage);

    Services services_;
    std::chrono::milliseconds drainLimit_;
    Stage stage_ = Stage::Idle;
};

// The linking screen's words for sales a former link left unsent, e.g. "2 sales of this till
// could not be sent. They will be sent when this till is linked to its store again."; empty
// when none is left.
QString unsentAfterUnlinkText(int unsentCount);
