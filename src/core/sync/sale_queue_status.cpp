/*
 * Turns the sale queue's list of unsent sales into the sets, sums and refusals that readers ask
 * for. show() rebuilds all of them from the list and then announces the change, while state() and
 * queueStatusText() work out their answer from the result on each call.
 */
#include "sync/sale_queue_status.h"

// A refusal outranks the rest: one refused sale among five unsent ones gives Refused even while
// the others are being sent.
SaleQueueStatus::State SaleQueueStatus::state() const {
    if (!refusals_.isEmpty()) {
        return State::Refused;
    }
    if (unsent_.isEmpty()) {
        return State::AllSent;
    }
    return sending_ && !offline_ ? State::Sending : State::Waiting;
}

void SaleQueueStatus::show(const std::vector<QueuedSale>& unsent, bool sending, bool offline) {
    unsent_.clear();
    unsentNumbers_.clear();
    units_.clear();
    refusals_.clear();
    for (const QueuedSale& sale : unsent) {
        unsent_.insert(sale.orderId);
        unsentNumbers_.insert(sale.order.value(QStringLiteral("orderNo")).textForm());
        for (const StockDecrement& decrement : sale.decrements) {
            // Sums across sales: 2 units in one and 3 in another make 5. A product met for the
            // first time starts at 0.
            units_[decrement.productId] += decrement.units;
        }
        if (sale.state == QueuedSale::State::Refused) {
            refusals_.append({sale.orderId, sale.order.value(QStringLiteral("orderNo")).textForm(),
                              sale.reason});
        }
    }
    sending_ = sending;
    offline_ = offline;
    // Comes last, so that whoever reacts reads the finished state.
    update();
}

namespace {
QString sales(int count) {
    return count == 1 ? QStringLiteral("1 sale") : QStringLiteral("%1 sales").arg(count);
}
}  // namespace

QString queueStatusText(const SaleQueueStatus& status) {
    switch (status.state()) {
        case SaleQueueStatus::State::AllSent:
            return QStringLiteral("All sales sent");
        case SaleQueueStatus::State::Waiting:
            return sales(status.unsentCount()) + QStringLiteral(" waiting (offline)");
        case SaleQueueStatus::State::Sending:
            return QStringLiteral("Sending ") + sales(status.unsentCount());
        case SaleQueueStatus::State::Refused:
            return sales(status.refusedCount()) + QStringLiteral(" refused");
    }
    return {};
}
