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

DeviceConnectionHelper::DeviceConnectionHelper(QObject* parent) : QObject(parent) {}

DeviceConnectionHelper::~DeviceConnectionHelper() = default;

AccountDownload& DeviceConnectionHelper::download() {
    if (download_) {
        return *download_;
    }
    // Made with the first download: the linking screen is built before start-up has
    // registered everything a download hands its account to.
    download_ = std::make_unique<AccountDownload>(AccountDownload::Services{
        Registry::get<FirestoreClient>(), LinkBinding::current(), Registry::get<LocalAccount>(),
        Registry::get<SaleQueue>(), Registry::get<LoaderStatusController>(),
        // Start-up registers the live updates; a download run on its own (its tests) has none.
        Registry::current().find<LiveUpdates>(), linkConfirmationSender(this)});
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
    QTimer::singleShot(shellDelay_, this,
                       [] { Registry::get<Navigator>().replaceRoot(Navigator::kShellRoot); });
}
