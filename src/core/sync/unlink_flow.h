#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

#include "auth/link_binding.h"

class FirestoreClient;
class LiveUpdates;
class LocalAccount;
class LocalPreferences;
class Navigator;
class SaleQueue;
class SaleQueueStatus;

// Every way a till's link ends, in one flow, and always to the linking screen with a new
// code: the phone deleted the link while the till listened or a start found none (the waiting
// sales are sent first); the till's access cannot be re-established (its account was
// replaced, or its grant cannot be written for the link that stands); or the cashier logs
// out (asked first when sales are unsent). Leaving deletes every link that names the code,
// releases the code and the grant, and forgets the stored account. A sale that cannot be sent
// any more is never dropped: it stays in the queue, the linking screen says so, and it goes
// once the till is linked to its store again.
class UnlinkFlow : public QObject {
    Q_OBJECT
  public:
    enum class Stage {
        Idle,           // nothing under way
        Confirming,     // logout: asking whether to leave sales unsent
        DeletingLinks,  // logout: deleting every link of the code
        SendingSales,   // the link is gone; the waiting sales are being sent
        Leaving,        // the links, grant and code are being released, the account forgotten
    };
    Q_ENUM(Stage)

    // Asks the cashier `message`; calls `proceed` when they confirm, nothing otherwise.
    using Confirm = std::function<void(const QString& message, std::function<void()> proceed)>;

    struct Services {
        SaleQueue& queue;
        SaleQueueStatus& status;
        LocalAccount& account;
        LocalPreferences& preferences;
        Navigator& navigator;
        LiveUpdates& live;
        FirestoreClient& cloud;
        LinkBinding binding;
        Confirm confirm;
    };
    // How long the waiting sales may take before the till leaves anyway (they stay queued).
    static constexpr std::chrono::minutes kDrainLimit{2};

    explicit UnlinkFlow(
        Services services,
        std::chrono::milliseconds drainLimit = std::chrono::milliseconds(kDrainLimit),
        QObject* parent = nullptr);

    // The link is gone: sends what waits, then leaves. A call while the flow runs does nothing.
    void linkGone();
    // The cloud refuses the till for good (`reason`): it leaves at once, its sales queued.
    void accessLost(const QString& reason);
    // The logout: with sales unsent it asks first (they stay queued either way); then deletes
    // every link of the code and leaves. When the links cannot be deleted the till stays as
    // it is. A call while the flow runs does nothing.
    QCoro::Task<> logOut();
    Stage stage() const { return stage_; }

  Q_SIGNALS:
    void stageChanged(UnlinkFlow::Stage stage);

  private:
    QCoro::Task<> drainAndLeave();
    QCoro::Task<> deleteLinksAndLeave();
    QCoro::Task<> leave();
    // Deletes every link document of `code`; throws the first failure.
    QCoro::Task<> deleteLinks(QString code);
    void setStage(Stage stage);

    Services services_;
    std::chrono::milliseconds drainLimit_;
    Stage stage_ = Stage::Idle;
};

// The question before a logout leaves sales unsent, e.g. "3 sales are not in the cloud yet.
// They stay on this computer and are sent when this till is linked to the same store again.
// Log out anyway?".
QString logoutWithUnsentText(int unsentCount);

// The linking screen's words for sales a former link left unsent, e.g. "2 sales of this till
// could not be sent. They will be sent when this till is linked to its store again."; empty
// when none is left.
QString unsentAfterUnlinkText(int unsentCount);
