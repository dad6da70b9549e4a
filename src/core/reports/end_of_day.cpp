/*
 * Gathers what the end-of-day report needs and passes it to the functions that compute and lay it
 * out. report() combines the day's orders, the products and the optional sources into a ZReport,
 * which receiptBytes() later turns into printer bytes together with a fresh heading(). The
 * controllers and the clock are held by reference and must outlive this object.
 */
#include "reports/end_of_day.h"

#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "logging.h"
#include "platform/clock.h"
#include "reports/z_report_receipt.h"

EndOfDay::EndOfDay(const OrdersController& orders, ProductsController& products,
                   const StoreController& store, const UserController& user, const Clock& clock,
                   WaitingSales waiting, ParkedEarlier parked, DrawerOpenings openings,
                   Shifts shifts, Returns returns)
    : orders_(orders),
      products_(products),
      store_(store),
      user_(user),
      clock_(clock),
      waiting_(std::move(waiting)),
      parked_(std::move(parked)),
      openings_(std::move(openings)),
      shifts_(std::move(shifts)),
      returns_(std::move(returns)) {}

QDate EndOfDay::today() const {
    return clock_.nowLocal().date();
}

ZReport EndOfDay::report(const QDate& day) const {
    // An empty std::function throws when called, so each optional source is tested first; without
    // one, its part of the report keeps its default.
    const QSet<QString> waiting = waiting_ ? waiting_() : QSet<QString>{};
    // Must come before products_.products is read below, or the report could be built from an
    // incomplete list.
    products_.completeList();
    // The day's orders, found by time a day either side (the report takes them by the day
    // their texts name), and those whose date-time does not read (the report names them).
    const PackedOrders& orders = orders_.orders.value();
    // For the 10th this asks for the start of the 9th up to the start of the 12th. The wide range
    // catches orders whose text names the 10th although their instant falls on a neighbouring day
    // here.
    const QList<OrderPtr> candidates =
        orders
            .between(toMicros(day.addDays(-1).startOfDay()), toMicros(day.addDays(2).startOfDay()))
            .with(orders.undated())
            .unpacked();
    ZReport report = reports::buildZReport(day, candidates, products_.products.value(), waiting,
                                           returns_ ? returns_() : QList<ReturnPtr>{});
    if (parked_) {
        report.parkedEarlier = parked_(day);
    }
    if (openings_) {
        report.drawerOpenings = openings_(day);
    }
    if (shifts_) {
        report.shifts = shifts_(day);
    }
    for (const QString& warning : report.warnings) {
        qCWarning(lcReport).noquote() << warning;
    }
    return report;
}

ZReportHeading EndOfDay::heading() const {
    ZReportHeading heading;
    // Without a loaded store or user, these fields stay empty and the report can still be printed.
    if (const StorePtr store = store_.store.value()) {
        heading.storeName = store->name;
        heading.storePhone = store->phone;
        heading.storeEmail = store->email;
    }
    if (const UserPtr user = user_.user.value()) {
        heading.printedBy = user->displayName;
    }
    heading.printedAt = clock_.nowLocal().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return heading;
}

QByteArray EndOfDay::receiptBytes(const ZReport& report) const {
    // The heading is made anew on each call, so a reprint of the same report carries its own print
    // time.
    const BuiltReceipt receipt = reports::buildZReportReceipt(report, heading());
    for (const QString& warning : receipt.warnings) {
        qCWarning(lcPrint).noquote() << warning;
    }
    return receipt.bytes;
}
