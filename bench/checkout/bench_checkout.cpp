// Times a whole checkout of a 20-line cart against the Firestore emulator (printing off), from
// the cashier's OK until the dialog would close, and counts its HTTP round trips, beside the time
// of one raw commit round trip measured in the same run. Needs FIRESTORE_EMULATOR_HOST. Usage:
// bench_checkout [runs] (15 by default, after three warm-up runs).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "checkout/payment_session.h"
#include "cloud/firestore_client.h"
#include "controllers/cart_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/text_editing_controller.h"
#include "controllers/user_controller.h"
#include "helpers/amount_text.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"

namespace {
constexpr int kLines = 20;

// Counts the requests the client sends (one per HTTP round trip) and times each by its
// kind (the last part of the path: ":commit", "order", ...).
class CountingNetwork : public QNetworkAccessManager {
  public:
    int requests = 0;
    bool recording = false;
    QMap<QString, std::vector<double>> phaseMs;

  protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* data) override {
        ++requests;
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, data);
        const QString path = request.url().path();
        const QString kind = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).section(':', 1);
        const QString name = kind.isEmpty() ? QStringLiteral("create order") : kind;
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        connect(reply, &QNetworkReply::finished, this, [this, name, timer] {
            if (recording) {
                phaseMs[name].push_back(static_cast<double>(timer->nsecsElapsed()) / 1e6);
            }
        });
        return reply;
    }
};

template <typename T>
T wait(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}
void wait(QCoro::Task<> task) {
    QCoro::waitFor(std::move(task));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString productId(int i) {
    return QStringLiteral("bench-product-%1").arg(i, 2, 10, QLatin1Char('0'));
}

FirestoreFields stockFields(const QString& stock) {
    FirestoreFields fields;
    fields.insert(QStringLiteral("quantity"), FirestoreValue::string(stock));
    return fields;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    constexpr int kWarmUp = 3;  // the emulator's JIT settles first
    if (qEnvironmentVariable("FIRESTORE_EMULATOR_HOST").isEmpty()) {
        std::fprintf(stderr, "FIRESTORE_EMULATOR_HOST is not set\n");
        return 2;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("tallimo.*=false"));

    Registry::Scope scope;
    Registry& registry = scope.registry();
    auto clock = std::make_shared<SystemClock>();
    registry.put<Clock>(clock);
    registerStateHolders(registry, *clock);
    QTemporaryDir folder;
    auto preferences = std::make_shared<LocalPreferences>(folder.path());
    preferences->load();
    registry.put(preferences);  // "receipt" unset: printing off

    FirestoreConfig config;
    config.projectId = QStringLiteral("bench-checkout-") +
                       QUuid::createUuid().toString(QUuid::Id128).left(8).toLower();
    config.emulatorHost = qEnvironmentVariable("FIRESTORE_EMULATOR_HOST");
    CountingNetwork network;
    auto client = std::make_shared<FirestoreClient>(config, &network);
    registry.put(client);

    auto& products = Registry::get<ProductsController>();
    std::vector<FirestoreWrite> seed;
    for (int i = 0; i < kLines; ++i) {
        seed.push_back(FirestoreWrite::set({QStringLiteral("product"), productId(i)},
                                           stockFields(QStringLiteral("1000000"))));
        auto product = std::make_shared<ProductModel>();
        product->productId = productId(i);
        product->quantity = QStringLiteral("1000000");
        products.products.ref().append(product);
    }
    wait(client->commit(std::move(seed)));
    auto store = std::make_shared<StoreModel>();
    store->storeId = QStringLiteral("bench-store");
    Registry::get<StoreController>().store.set(store);
    Registry::get<UserController>().user.set(
        std::make_shared<UserModel>(UserModel{QStringLiteral("bench-user"), {}, {}, {}}));

    auto& cart = Registry::get<CartController>();
    std::vector<double> commitMs;
    std::vector<double> checkoutMs;
    int roundTrips = 0;
    int openingRequests = 0;
    for (int run = 0; run < kWarmUp + runs; ++run) {
        // One raw commit round trip: a single stock write, no transaction.
        std::vector<FirestoreWrite> one;
        one.push_back(FirestoreWrite::update({QStringLiteral("product"), productId(0)},
                                             stockFields(QStringLiteral("1000000"))));
        QElapsedTimer commitTimer;
        commitTimer.start();
        wait(client->commit(std::move(one)));
        const double commitTime = static_cast<double>(commitTimer.nsecsElapsed()) / 1e6;

        for (int i = 0; i < kLines; ++i) {
            cart.cartItems.ref().append(std::make_shared<CartItemModel>(
                CartItemModel{products.products.value()[i], 1 + i % 3, Money::fromUnits(25, 1),
                              Money(), QString()}));
        }
        Money total;
        for (const CartItemPtr& line : cart.cartItems.value()) {
            total += line->price * line->quantity;
        }
        // The dialog opens and the cashier types the cash; meanwhile its stock transaction is
        // begun (that request is counted apart).
        const int beforeOpening = network.requests;
        auto session = PaymentSession::create(total, Money(), total);
        session->setDialogOpen(false);
        session->cashController()->setText(amountText(total));
        QElapsedTimer typing;
        typing.start();
        while (session->attempt().stockTransaction.isEmpty() && typing.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        openingRequests = network.requests - beforeOpening;

        const int before = network.requests;
        network.recording = run >= kWarmUp;
        bool stored = false;
        QEventLoop finished;
        QObject::connect(session.get(), &PaymentSession::checkoutFinished, &finished,
                         [&](bool result) {
                             stored = result;
                             finished.quit();
                         });
        QElapsedTimer checkoutTimer;
        checkoutTimer.start();
        session->confirm();
        finished.exec();
        const double checkoutTime = static_cast<double>(checkoutTimer.nsecsElapsed()) / 1e6;
        roundTrips = network.requests - before;
        network.recording = false;
        if (run >= kWarmUp) {
            commitMs.push_back(commitTime);
            checkoutMs.push_back(checkoutTime);
        }
        if (!stored || !cart.cartItems.value().isEmpty()) {
            std::fprintf(stderr, "run %d: the checkout did not go through\n", run);
            return 1;
        }
    }

    const double commit = median(commitMs);
    const double checkout = median(checkoutMs);
    std::printf("checkout of a %d-line cart, printing off, median of %d runs\n", kLines, runs);
    std::printf("  checkout wall time      %8.2f ms\n", checkout);
    std::printf("  HTTP round trips        %8d (and %d when the dialog opened)\n", roundTrips,
                openingRequests);
    std::printf("  raw commit round trip   %8.2f ms\n", commit);
    std::printf("  ratio                   %8.2f (goal <= 4)\n", checkout / commit);
    // The order's create is a commit; it runs beside the transactional batchGet, then the
    // stock commit follows.
    std::printf(
        "  requests after OK (median each; \"commit\" holds both the order's create,\n"
        "  which runs beside batchGet, and the stock commit that follows):\n");
    for (auto it = network.phaseMs.cbegin(); it != network.phaseMs.cend(); ++it) {
        std::printf("    %-20s %8.2f ms\n", qPrintable(it.key()), median(it.value()));
    }
    return 0;
}
