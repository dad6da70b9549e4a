// A till without a window that sells one sale of product "P" and stops at a chosen point,
// waiting there for the test to kill it; or starts again and sends what its database holds.
//   tallimo_crash_till <folder> <project> sell <point>
//   tallimo_crash_till <folder> <project> recover
// Points: before-local-commit, after-local-commit, after-cloud-commit, during-receipt, and
// running (the queue sends at once; the test kills at a random moment). It writes "POINT
// <name>" when it got there and "SAVED" once the sale is saved (the dialog closed).
#include <qcorotimer.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cstdio>

#include "checkout/checkout.h"
#include "checkout/receipt_printer.h"
#include "cloud/firestore_client.h"
#include "composition/state_holders.h"
#include "controllers/cart_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "emulator_seed.h"
#include "local_till.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"
#include "recording_navigator.h"
#include "run_task.h"
#include "storage/local_database.h"
#include "store_documents.h"
#include "sync/local_account.h"
#include "sync/sale_commit.h"
#include "sync/sale_queue.h"

namespace {
void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// A printer that starts printing and never finishes: the process is killed meanwhile.
class StuckPrinter final : public ReceiptPrinter {
  public:
    QCoro::Task<bool> print(OrderPtr) override {
        say("POINT during-receipt");
        co_await QCoro::sleepFor(std::chrono::hours(1));
        co_return true;
    }
};

[[noreturn]] void waitToBeKilled() {
    QCoreApplication::exec();
    std::exit(3);  // never reached: the test kills the process
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: tallimo_crash_till <folder> <project> sell <point>|recover\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString project = QString::fromLocal8Bit(argv[2]);
    const QString mode = QString::fromLocal8Bit(argv[3]);
    const QString point = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();

    Registry::Scope scope;
    Registry& registry = scope.registry();
    registry.put<Clock>(std::make_shared<SystemClock>());
    registerStateHolders(registry, Registry::get<Clock>());
    registry.put<Navigator>(std::make_shared<RecordingNavigator>());
    auto& preferences = registry.put(std::make_shared<LocalPreferences>(folder));
    preferences.load();
    if (point == QLatin1String("during-receipt")) {
        registry.put<ReceiptPrinter>(std::make_shared<StuckPrinter>());
        preferences.write(LocalPreferences::kReceipt, true).waitForFinished();
    }
    auto& client = registry.put(std::make_shared<FirestoreClient>(emulator::config(project, 3000)));
    installLocalTill(registry, folder, quickBackoff());
    SaleQueue& queue = Registry::get<SaleQueue>();

    if (mode == QLatin1String("recover")) {
        queue.start();
        const bool drained = runTask(queue.drained(std::chrono::seconds(60)));
        return drained ? 0 : 1;
    }

    // The account as a download keeps it.
    StoredAccount account;
    account.linkId = QStringLiteral("link-1");
    account.store = store_documents::document(
        QStringLiteral("store"), QStringLiteral("s1"),
        store_documents::store(QStringLiteral("Corner Shop"), QStringLiteral("o@shop.example")));
    account.user = store_documents::document(
        QStringLiteral("users"), QStringLiteral("u1"),
        store_documents::user(QStringLiteral("Ann"), QStringLiteral("o@shop.example")));
    account.products.push_back(runTask(client.get(QStringLiteral("product"), QStringLiteral("P"))));
    Registry::get<LocalAccount>().keep(account);
    Registry::get<LocalAccount>().showStoreAndUser(account.store, account.user);
    const ProductPtr product = Registry::get<ProductsController>().products.value().front();
    Registry::get<CartController>().addToCart(std::make_shared<CartItemModel>(
        CartItemModel{product, 2, Money::whole(10), Money(), QString()}));

    if (point == QLatin1String("before-local-commit")) {
        say("POINT before-local-commit");
        waitToBeKilled();
    }
    if (point == QLatin1String("running")) {
        queue.start();
    }
    Checkout checkout(Registry::get<CheckoutServices>(), DialogHandle());
    const Payment payment{QStringLiteral("20"), QStringLiteral("0.0"), Money::whole(20), Money(),
                          Money::whole(20)};
    // Not awaited here: a stuck receipt keeps it running until the process is killed.
    QCoro::Task<bool> confirming = checkout.confirm(payment);
    if (checkout.stage() == Checkout::Stage::Open) {
        return 1;  // not saved
    }
    say("SAVED");
    if (point == QLatin1String("after-local-commit")) {
        say("POINT after-local-commit");
        waitToBeKilled();
    }
    if (point == QLatin1String("after-cloud-commit")) {
        // The queue's commit went through; the process dies before the queue marks it sent.
        runTask(commitSale(client, *Registry::get<LocalDatabase>().sale(checkout.orderId())));
        say("POINT after-cloud-commit");
        waitToBeKilled();
    }
    waitToBeKilled();
}
