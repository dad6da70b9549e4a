#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <chrono>

class LoaderStatusController;
class OrdersController;
class ProductsController;
class StoreController;
class UserController;

// The account download after a link was found: reads the link, the store and the user,
// queries the store's products and the orders this user may see, fills the holders, sends the
// link confirmation message and, four seconds later, replaces every screen by the shell.
// The linking screen owns one for its lifetime.
class DeviceConnectionHelper : public QObject {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds kShellDelay{4000};

    // Looks up the five holders it writes in the registry.
    explicit DeviceConnectionHelper(QObject* parent = nullptr);

    // Runs the download for the link document `linkId`, step by step, each cloud call
    // awaited. Completes once the shell timer is started, or with the first error, which
    // is also written to the console; the steps already done keep their effects.
    QCoro::Task<> getConnectedDeviceDetails(QString linkId);

    // How long the final message stays before the shell opens (tests shorten it).
    void setShellDelay(std::chrono::milliseconds delay) { shellDelay_ = delay; }

  private:
    QCoro::Task<> download(QString linkId);

    StoreController& store_;
    UserController& user_;
    ProductsController& products_;
    OrdersController& orders_;
    LoaderStatusController& loader_;
    std::chrono::milliseconds shellDelay_ = kShellDelay;
};
