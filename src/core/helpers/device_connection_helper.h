// The linking screen's account download under its own name: hands on to AccountDownload.
#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "auth/link_binding.h"

class AccountDownload;
class FirestoreClient;
class LiveUpdates;
class LocalAccount;
class Navigator;
class SaleQueue;

// Sends the link confirmation message to a store's phone on its own (Methods::sendSMS); its
// outcome reaches the console. `owner` ends the send with its life.
std::function<void(const QString& phone)> linkConfirmationSender(QObject* owner);

// The account download after a link was found (AccountDownload), and then, four seconds
// later, every screen replaced by the shell. The linking screen owns one for its lifetime.
class DeviceConnectionHelper : public QObject {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds kShellDelay{4000};

    // What the download hands the account to, and the navigator that opens the shell.
    struct Services {
        FirestoreClient& cloud;
        LinkBinding binding;
        LocalAccount& account;
        SaleQueue& queue;
        // Null where nothing follows the account live (the download's own tests).
        LiveUpdates* live = nullptr;
        Navigator& navigator;
    };

    explicit DeviceConnectionHelper(Services services, QObject* parent = nullptr);
    ~DeviceConnectionHelper() override;

    // Runs the download for the link document `linkId`. Completes once the shell timer is
    // started, or with the first error, which is also written to the console; the steps
    // already done keep their effects.
    QCoro::Task<> getConnectedDeviceDetails(QString linkId);

    // How long the final message stays before the shell opens (tests shorten it).
    void setShellDelay(std::chrono::milliseconds delay) { shellDelay_ = delay; }

  private:
    AccountDownload& download();

    Services services_;
    std::unique_ptr<AccountDownload> download_;
    std::chrono::milliseconds shellDelay_ = kShellDelay;
};
