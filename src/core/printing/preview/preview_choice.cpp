/*
 * Chooses what the settings preview shows: the receipt of the latest dated sale, or else the test
 * page with its parts joined.
 */
#include "printing/preview/preview_choice.h"

#include "printing/print_cycle.h"
#include "text/date_time_text.h"

namespace preview {

OrderPtr newestSale(const QList<OrderPtr>& orders) {
    OrderPtr newest;
    std::optional<LocalMicros> newestAt;
    for (const OrderPtr& order : orders) {
        if (!order) {
            continue;
        }
        const std::optional<LocalMicros> at = parseLocalDateTimeText(order->datetime);
        // The strict comparison keeps the first of two sales with the same time; an order whose
        // date-time cannot be read is passed over.
        if (at && (!newestAt || *at > *newestAt)) {
            newest = order;
            newestAt = at;
        }
    }
    return newest;
}

QByteArray settingsPreviewBytes(const PrintCycle& printer, const QList<OrderPtr>& orders,
                                const QString& localDateTime) {
    if (const OrderPtr sale = newestSale(orders)) {
        return printer.receipt(*sale);
    }
    return PrintCycle::testPage(localDateTime).join();
}

}  // namespace preview
