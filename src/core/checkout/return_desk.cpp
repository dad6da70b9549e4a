/*
 * Joins this computer's stored sales and returns with the planning rules of sale_return. Lines are
 * worked out anew from the database at each call, so a return just kept already lowers what the
 * next one may take. take() and voidLastSale() both end in keep(), the one place that stores,
 * queues and announces; planVoidOfLastSale() stops before it.
 */
#include "checkout/return_desk.h"

#include "checkout/order_numbers.h"
#include "cloud/document_mapping.h"
#include "controllers/products_controller.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "platform/clock.h"
#include "storage/local_database.h"
#include "text/date_time_text.h"

ReturnDesk::ReturnDesk(ReturnServices services, QObject* parent)
    : QObject(parent), services_(services) {}

QList<ReturnableLine> ReturnDesk::linesOf(const OrderModel& sale) const {
    return returnableLines(sale, productsById(services_.products.products.value()),
                           services_.database.returnsOf(sale.id));
}

ReturnContext ReturnDesk::contextNow() const {
    const UserPtr user = services_.user.user.value();
    const StorePtr store = services_.store.store.value();
    // Each call draws a new document id, so a void planned for display and the one then kept carry
    // different ids.
    return {services_.numbers.newOrderId(), localDateTimeText(services_.clock.now()),
            user ? user->user : QString(), store ? store->storeId : QString()};
}

PlannedReturn ReturnDesk::keep(PlannedReturn planned) {
    if (planned.ok()) {
        // Stored before it is announced: if saving throws, returnTaken() is not emitted and the
        // caller gets the exception.
        keepAndQueueReturn(services_.database, services_.queue, planned.entry);
        Q_EMIT returnTaken(planned);
    }
    return planned;
}

PlannedReturn ReturnDesk::take(const OrderModel& sale, const QList<ReturnChoice>& choices,
                               const QString& reason) {
    return keep(planReturn(sale, linesOf(sale), choices, reason, contextNow()));
}

std::optional<OrderModel> ReturnDesk::lastSale() const {
    const std::optional<QueuedSale> last = services_.database.lastSale();
    if (!last || last->order.isEmpty()) {
        return std::nullopt;
    }
    // The queue keeps only the fields and the id, so a document is rebuilt around them for the
    // mapping that reads orders.
    FirestoreDocument document;
    document.name = kSaleCollection + QLatin1Char('/') + last->orderId;
    document.id = last->orderId;
    document.fields = last->order;
    try {
        return *orderFromDocument(document);
    } catch (const DocumentMappingError&) {
        return std::nullopt;  // a damaged stored sale: the queue shows it with its reason
    }
}

PlannedReturn ReturnDesk::voidLastSale() {
    return keep(planVoidOfLastSale());
}

PlannedReturn ReturnDesk::planVoidOfLastSale() const {
    const std::optional<QueuedSale> last = services_.database.lastSale();
    const std::optional<OrderModel> sale = lastSale();
    if (!last || !sale) {
        PlannedReturn none;
        none.error = QStringLiteral("This till has no sale to void.");
        return none;
    }
    // A saved time that does not parse becomes an invalid QDateTime, which planVoid() refuses like
    // a sale that is too old.
    const std::optional<LocalMicros> soldAt = parseLocalDateTimeText(last->savedAt);
    const QDateTime soldTime = soldAt ? toDateTime(*soldAt) : QDateTime();
    // The queue holds only this computer's own sales.
    return planVoid(*sale, linesOf(*sale), soldTime, services_.clock.nowLocal(),
                    /*madeOnThisTill*/ true, contextNow());
}
