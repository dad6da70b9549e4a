#include "helpers/device_connection_helper.h"

#include <QPointer>
#include <QTimer>

#include "auth/link_binding.h"
#include "cloud/firestore_client.h"
#include "controllers/loader_status_controller.h"
#include "controllers/registry.h"
#include "helpers/methods.h"
#include "logging.h"
#include "platform/freed_memory.h"
#include "platform/navigator.h"
#include "platform/start_detached.h"
#include "sync/account_download.h"
#include "sync/live_updates.h"
#include "sync/local_account.h"
#include "sync/sale_queue.h"

namespace {
// The confirmation runs on its own; the pointer keeps its Methods alive until it is sent.
QCoro::Task<> sendConfirmation(std::shared_ptr<Methods> methods, QString phone) {
    co_await methods->sendSMS(std::move(phone));
}
}  // namespace

std::function<void(const QString&)> linkConfirmationSender(QObject* owner) {
    return [owner](const QString& phone) {
        startDetached(sendConfirmation(std::make_shared<Methods>(), phone), owner, lcCloud(),
                      "Link confirmation message");
    };
}

DeviceConnectionHelper::DeviceConnectionHelper(Services services, QObject* parent)
    : QObject(parent), services_(services) {}

DeviceConnectionHelper::~DeviceConnectionHelper() = default;

AccountDownload& DeviceConnectionHelper::download() {
    if (download_) {
        return *download_;
    }
    // Made with the first download.
    download_ = std::make_unique<AccountDownload>(AccountDownload::Services{
        services_.cloud, services_.binding, services_.account, services_.queue,
        Registry::get<LoaderStatusController>(), services_.live, linkConfirmationSender(this)});
    return *download_;
}

QCoro::Task<> DeviceConnectionHelper::getConnectedDeviceDetails(QString linkId) {
    QPointer<DeviceConnectionHelper> alive(this);
    try {
        co_await download().run(std::move(linkId));
    } catch (const std::exception& error) {
        qCWarning(lcCloud).noquote() << "Account download failed:" << error.what();
        throw;
    }
    // The answers and the documents decoded from them are gone now; their pages go back.
    returnFreedMemory();
    if (!alive) {
        co_return;
    }
    // One tick only; the shell replaces this screen, and with it this helper.
    QTimer::singleShot(shellDelay_, this, [&navigator = services_.navigator] {
        navigator.replaceRoot(Navigator::kShellRoot);
    });
}
