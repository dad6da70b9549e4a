// Time to print: from the start of printReceipt until the last byte of the receipt reaches
// the printer, with the store's printer advertising after a set time and every 20-byte
// chunk confirmed after a set time (default MTU). The link, the helper and the receipt are
// the real ones; only the radio is a double.
//
//   tallimo-bench-print-timing [--scan-hit-ms 800] [--confirm-ms 30] [--open-ms 0]
//                              [--mtu 23] [--items 3] [--baseline] [--unknown-address]
//
// It prints two receipts in a row: the first of the run and the next one over the kept
// connection. --unknown-address makes the stack fail to reach the printer by its address,
// so the first receipt lists the devices before connecting.
//
// --baseline also times the earlier cycle, which listed the devices twice for the full
// five seconds before connecting.

#include <qcorotask.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <cstdio>

#include "composition/state_holders.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "fake_ble_radio.h"
#include "helpers/printer_bluetooth_helper.h"
#include "platform/clock.h"
#include "printing/ble_printer_link.h"
#include "recording_navigator.h"

using namespace std::chrono_literals;

namespace {

// Used both as the store's saved printer and as the address in the radio's sightings. The two must
// agree for the cycle to find its printer.
const QString kPrinter = QStringLiteral("66:22:01:A3:5C:10");

struct Options {
    std::chrono::milliseconds scanHit{800};
    std::chrono::milliseconds confirm{30};
    std::chrono::milliseconds open{0};
    int mtu = 23;
    int items = 3;
    bool unknownAddress = false;
};

// Sets up one other device before the printer and one after it: with the default of 800 ms the
// sightings come at 400, 800 and 1100 ms. A listing that stops at the printer ends before the
// speaker shows up.
std::unique_ptr<FakeBleRadio> fieldRadio(const Options& options) {
    auto radio = std::make_unique<FakeBleRadio>();
    radio->sightings = {
        {options.scanHit / 2, {QStringLiteral("Phone"), "10:00:00:00:00:01"}},
        {options.scanHit, {QStringLiteral("MPT-II"), kPrinter}},
        {options.scanHit + 300ms, {QStringLiteral("Speaker"), "10:00:00:00:00:02"}}};
    radio->openTime = options.open;
    radio->confirmTime = options.confirm;
    radio->mtuValue = options.mtu;
    return radio;
}

// Makes the paid sale to print. Three items give 3 * 2 * 12.5 = 75 in total, 25 in change from
// 100, and 12 in tax at 16 %.
OrderPtr sale(int items) {
    auto order = std::make_shared<OrderModel>();
    order->orderNo = QStringLiteral("20240501134512-4821");
    order->datetime = QStringLiteral("2024-05-01 13:45:12.123456");
    for (int i = 0; i < items; ++i) {
        // The ids p0, p1 and so on must match those made in `fillShop`, as the order line itself
        // carries only an id and a quantity, no name or price.
        order->products.append(OrderItem{QStringLiteral("p%1").arg(i), QStringLiteral("2")});
        order->total += Money::fromUnits(125, 1) * 2;
    }
    order->cash = Money::whole(100);
    order->change = order->cash - order->total;
    order->tax = (order->total * 16).dividedBy(100, 2);
    return order;
}

// Fills the holders the receipt draws on. The caller needs a live `Registry::Scope` whose registry
// is passed here, because the holders are registered through the argument but fetched through the
// static `Registry::get`.
void fillShop(Registry& registry, const Clock& clock, int items) {
    registerStateHolders(registry, clock);
    auto store = std::make_shared<StoreModel>();
    store->name = QStringLiteral("Kabwata Corner Shop");
    store->address = QStringLiteral("Plot 12, Burma Road, Lusaka");
    store->phone = QStringLiteral("+260 977 123456");
    store->printerMac = kPrinter;
    Registry::get<StoreController>().store.set(store);
    auto user = std::make_shared<UserModel>();
    user->displayName = QStringLiteral("Mary Banda");
    Registry::get<UserController>().user.set(user);
    QList<ProductPtr> products;
    for (int i = 0; i < items; ++i) {
        auto product = std::make_shared<ProductModel>();
        product->productId = QStringLiteral("p%1").arg(i);
        product->name = QStringLiteral("Product number %1 500g").arg(i + 1);
        // The same 12.50 that `sale` adds up as 125 units with one decimal; change both together
        // or the lines no longer add up to the total.
        product->price = QStringLiteral("12.50");
        products.append(product);
    }
    Registry::get<ProductsController>().products.set(products);
}

// Milliseconds from `start` until the radio's last chunk and its confirmation.
struct Timing {
    // -1 stands for no such event, which `main` counts as a missed goal.
    qint64 lastChunkSent = -1;
    qint64 lastChunkConfirmed = -1;
    qsizetype bytes = 0;
    qsizetype chunks = 0;
};

// Reads the radio's log after a run. `events` and `eventTimes` are parallel lists, and each match
// overwrites the one before, so the last chunk and the last confirmation remain.
Timing timingOf(const FakeBleRadio& radio) {
    Timing timing;
    for (qsizetype i = 0; i < radio.events.size(); ++i) {
        if (radio.events.at(i).startsWith(QStringLiteral("chunk "))) {
            timing.lastChunkSent = radio.eventTimes.at(i);
        } else if (radio.events.at(i).startsWith(QStringLiteral("confirmed "))) {
            timing.lastChunkConfirmed = radio.eventTimes.at(i);
        }
    }
    timing.bytes = radio.received().size();
    timing.chunks = radio.chunks.size();
    return timing;
}

// The first receipt of a run, then a second one straight after it (a reprint, or the next
// sale within the minute the connection is kept).
struct Cycles {
    Timing first;
    Timing next;
};

Cycles timeCurrentCycles(const Options& options) {
    Registry::Scope scope;
    FakeClock clock(QDateTime::currentDateTime());
    fillShop(scope.registry(), clock, options.items);
    RecordingNavigator navigator;
    auto radio = fieldRadio(options);
    FakeBleRadio& watched = *radio;
    if (options.unknownAddress) {
        watched.failFirstOpens = 1;
    }
    BlePrinterLink link(std::move(radio));

    PrinterBluetoothHelper helper(
        PrintServices{link, navigator, clock, Registry::get<StoreController>(),
                      Registry::get<UserController>(), Registry::get<ProductsController>()});
    Cycles cycles;
    for (Timing* timing : {&cycles.first, &cycles.next}) {
        watched.restartClock();
        watched.events.clear();
        watched.eventTimes.clear();
        watched.chunks.clear();
        if (!QCoro::waitFor(helper.printReceipt(sale(options.items)))) {
            std::fprintf(stderr, "a receipt did not print\n");
        }
        *timing = timingOf(watched);
    }
    return cycles;
}

// The earlier cycle: two full listings, then connect and write.
Timing timeTwoListings(const Options& options) {
    auto radio = fieldRadio(options);
    FakeBleRadio& watched = *radio;
    BlePrinterLink link(std::move(radio));
    Registry::Scope scope;
    FakeClock clock(QDateTime::currentDateTime());
    fillShop(scope.registry(), clock, options.items);
    RecordingNavigator navigator;
    PrinterBluetoothHelper helper(
        PrintServices{link, navigator, clock, Registry::get<StoreController>(),
                      Registry::get<UserController>(), Registry::get<ProductsController>()});
    const QByteArray receipt = helper._receipt(*sale(options.items));
    watched.restartClock();
    QCoro::waitFor([&]() -> QCoro::Task<> {
        co_await link.listDevices();
        co_await link.listDevices();
        co_await link.connectTo(kPrinter);
        co_await link.write(receipt);
        co_await link.disconnect();
    }());
    return timingOf(watched);
}

// The casts match `%lld`, since the Qt integer types need not be `long long` on each platform.
void report(const char* label, const Timing& timing) {
    std::printf(
        "%-34s %5lld bytes in %3lld chunks; last chunk sent at %5lld ms, confirmed at %5lld ms\n",
        label, static_cast<long long>(timing.bytes), static_cast<long long>(timing.chunks),
        static_cast<long long>(timing.lastChunkSent),
        static_cast<long long>(timing.lastChunkConfirmed));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tallimo.*=false"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption scanHit("scan-hit-ms", "When the printer is first seen.", "ms", "800");
    const QCommandLineOption confirm("confirm-ms", "Time to confirm one chunk.", "ms", "30");
    const QCommandLineOption open("open-ms", "Connect and discovery time.", "ms", "0");
    const QCommandLineOption mtu("mtu", "ATT MTU.", "bytes", "23");
    const QCommandLineOption items("items", "Lines on the receipt.", "count", "3");
    const QCommandLineOption baseline("baseline", "Also time the cycle with two full listings.");
    const QCommandLineOption unknown(
        "unknown-address", "The stack cannot reach the printer by address before a listing.");
    parser.addOptions({scanHit, confirm, open, mtu, items, baseline, unknown});
    parser.process(app);

    Options options;
    options.scanHit = std::chrono::milliseconds(parser.value(scanHit).toInt());
    options.confirm = std::chrono::milliseconds(parser.value(confirm).toInt());
    options.open = std::chrono::milliseconds(parser.value(open).toInt());
    options.mtu = parser.value(mtu).toInt();
    options.items = parser.value(items).toInt();
    options.unknownAddress = parser.isSet(unknown);

    std::printf(
        "printer seen after %lld ms, %lld ms per confirmed chunk, open %lld ms, MTU %d, %d items\n",
        static_cast<long long>(options.scanHit.count()),
        static_cast<long long>(options.confirm.count()),
        static_cast<long long>(options.open.count()), options.mtu, options.items);
    const Cycles current = timeCurrentCycles(options);
    report("first receipt:", current.first);
    report("next receipt (connection kept):", current.next);
    if (parser.isSet(baseline)) {
        report("two full listings:", timeTwoListings(options));
    }
    const auto within = [](const Timing& timing, qint64 ms) {
        return timing.lastChunkConfirmed >= 0 && timing.lastChunkConfirmed <= ms;
    };
    const bool met = within(current.first, 2000) && within(current.next, 1500);
    std::printf("goal (first within 2000 ms, next within 1500 ms): %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
