// A till without a window that sells one sale of product "P" and stops at a chosen point,
// waiting there for the test to kill it; or starts again and sends what its database holds.
//   tallimo_crash_till <folder> <project> sell <point>
//   tallimo_crash_till <folder> <project> return <point>
//   tallimo_crash_till <folder> <project> recover
// Points of a sale: before-local-commit, after-local-commit, after-cloud-commit, during-receipt,
// and running (the queue sends at once; the test kills at a random moment). It writes "POINT
// <name>" when it got there and "SAVED" once the sale is saved (the dialog closed).
// Points of a return (of one unit of the sale, back to stock): after-return-commit (kept on
// this computer, not sent), after-return-cloud-commit (the sale and the return committed, the
// till killed before it marks them sent), and running: with the queue sending, it sells and
// takes returns of its sales in turn (some back to stock, some not, a second return of a sale
// now and then) until it is killed, writing "SAVED <order id>" for each sale saved and
// "RETURNED <return id>" for each return kept.
#include <qcorotimer.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cstdio>

#include "checkout/checkout.h"
#include "checkout/receipt_printer.h"
#include "checkout/return_desk.h"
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

// Two units of the account's product in the cart, as a tap on its tile puts them.
void fillCart() {
    const ProductPtr product = Registry::get<ProductsController>().products.value().front();
    Registry::get<CartController>().addToCart(std::make_shared<CartItemModel>(
        CartItemModel{product, 2, Money::whole(10), Money(), QString()}));
}

Payment cashForTheCart() {
    return {QStringLiteral("20"), QStringLiteral("0.0"), Money::whole(20), Money(),
            Money::whole(20)};
}

// One unit of this till's last sale back, as the Return dialog's OK takes it; its id when it
// was kept.
QString returnOneUnit(bool restock) {
    ReturnDesk& desk = Registry::get<ReturnDesk>();
    const std::optional<OrderModel> sale = desk.lastSale();
    if (!sale) {
        return {};
    }
    const PlannedReturn taken = desk.take(*sale, {{1, restock}}, QStringLiteral("Damaged"));
    return taken.ok() ? taken.entry.orderId : QString();
}

void sayWithId(const char* what, const QString& id) {
    std::printf("%s %s\n", what, qPrintable(id));
    std::fflush(stdout);
}

// Sells and takes returns in turn, a moment apart, until the process is killed (or it has
// done more than any kill moment leaves it time for).
QCoro::Task<> tradeUntilKilled() {
    constexpr auto kPace = std::chrono::milliseconds(15);
    const auto giveBack = [](bool restock) {
        const QString id = returnOneUnit(restock);
        if (id.isEmpty()) {
            say("RETURN REFUSED");
        }
        sayWithId("RETURNED", id);
    };
    for (int sale = 0; sale < 200; ++sale) {
        fillCart();
        Checkout checkout(Registry::get<CheckoutServices>(), DialogHandle());
        // Named, not a temporary of the co_await: GCC 12 destroys those twice.
        QCoro::Task<bool> confirming = checkout.confirm(cashForTheCart());
        if (!co_await std::move(confirming)) {
            co_return;
        }
        sayWithId("SAVED", checkout.orderId());
        co_await QCoro::sleepFor(kPace);
        giveBack(/*restock*/ sale % 2 == 0);
        if (sale % 3 == 0) {
            // The sale's other unit in a second return.
            co_await QCoro::sleepFor(kPace);
            giveBack(/*restock*/ true);
        }
        co_await QCoro::sleepFor(kPace);
    }
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: tallimo_crash_till <folder> <project> sell|return <point>|recover\n");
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

    if (mode == QLatin1String("return") && point == QLatin1String("running")) {
        queue.start();
        say("READY");
        runTask(tradeUntilKilled());
        waitToBeKilled();
    }

    fillCart();
    if (point == QLatin1String("before-local-commit")) {
        say("POINT before-local-commit");
        waitToBeKilled();
    }
    if (point == QLatin1String("running")) {
        queue.start();
    }
    Checkout checkout(Registry::get<CheckoutServices>(), DialogHandle());
    // Not awaited here: a stuck receipt keeps it running until the process is killed.
    QCoro::Task<bool> confirming = checkout.confirm(cashForTheCart());
    if (checkout.stage() == Checkout::Stage::Open) {
        return 1;  // not saved
    }
    say("SAVED");
    if (mode == QLatin1String("return")) {
        const QString returned = returnOneUnit(/*restock*/ true);
        if (returned.isEmpty()) {
            return 1;  // not kept
        }
        sayWithId("RETURNED", returned);
        if (point == QLatin1String("after-return-cloud-commit")) {
            // The queue's commits went through; the process dies before it marks them sent.
            LocalDatabase& database = Registry::get<LocalDatabase>();
            runTask(commitSale(client, *database.sale(checkout.orderId())));
            runTask(commitSale(client, database.returnsOf(checkout.orderId()).front()));
        }
        say(qPrintable(QStringLiteral("POINT ") + point));
        waitToBeKilled();
    }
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
