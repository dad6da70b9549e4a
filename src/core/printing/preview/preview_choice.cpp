/*
 * Chooses the bytes that a preview shows: the receipt of the newest order, or the test page when
 * newestSale finds none, which includes a list where no date-time can be read.
 */
#include "printing/preview/preview_choice.h"

#include "helpers/date_time_text.h"
#include "helpers/printer_bluetooth_helper.h"

namespace preview {

OrderPtr newestSale(const QList<OrderPtr>& orders) {
    OrderPtr newest;
    std::optional<LocalMicros> newestAt;
    for (const OrderPtr& order : orders) {
        if (!order) {
            continue;
        }
        const std::optional<LocalMicros> at = parseLocalDateTimeText(order->datetime);
        // The strict comparison keeps the earlier entry of the list when two orders have the same
        // time.
        if (at && (!newestAt || *at > *newestAt)) {
            newest = order;
            newestAt = at;
        }
    }
    return newest;
}

QByteArray settingsPreviewBytes(const PrinterBluetoothHelper& printer,
                                const QList<OrderPtr>& orders, const QString& localDateTime) {
    if (const OrderPtr sale = newestSale(orders)) {
        return printer._receipt(*sale);
    }
    return PrinterBluetoothHelper::testPage(localDateTime).join();
}

}  // namespace preview
