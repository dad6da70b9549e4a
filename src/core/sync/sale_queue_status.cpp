/*
 * Keeps the list of unsent sales together with the totals derived from it: units per product,
 * sales per order number and the ordered refusals. Sales enter through insert() and leave through
 * erase(), which adjust those totals by the one sale, so reads need no walk over the queue. Both
 * also collect the touched products, which announce() hands out before it calls update(). A
 * refusal or a retry moves no units and therefore calls update() alone.
 */
#include "sync/sale_queue_status.h"

#include <utility>

SaleQueueStatus::State SaleQueueStatus::state() const {
    // One refused sale outranks the rest: with one refused and two being sent, the state is
    // Refused.
    if (!refusals_.isEmpty()) {
        return State::Refused;
    }
    if (unsent_.isEmpty()) {
        return State::AllSent;
    }
    return sending_ && !offline_ ? State::Sending : State::Waiting;
}

void SaleQueueStatus::insert(const UnsentSale& sale) {
    // A sale added twice replaces its first entry; otherwise its units would count double.
    erase(sale.orderId);
    unsent_.insert(sale.orderId, sale);
    // Sales may share an order number, so it is counted and leaves the set only with its last
    // sale.
    if (salesOfNumber_[sale.orderNo]++ == 0) {
        unsentNumbers_.insert(sale.orderNo);
    }
    for (const StockDecrement& decrement : sale.decrements) {
        units_[decrement.productId] += decrement.units;
        touched_.insert(decrement.productId);
    }
    if (sale.refused) {
        refuse(sale);
    }
}

void SaleQueueStatus::erase(const QString& orderId) {
    const auto found = unsent_.constFind(orderId);
    if (found == unsent_.cend()) {
        return;
    }
    const UnsentSale& sale = found.value();
    if (--salesOfNumber_[sale.orderNo] == 0) {
        salesOfNumber_.remove(sale.orderNo);
        unsentNumbers_.remove(sale.orderNo);
    }
    for (const StockDecrement& decrement : sale.decrements) {
        touched_.insert(decrement.productId);
        const auto units = units_.find(decrement.productId);
        // An entry at zero is removed because anyUnsentUnits() only tests for emptiness. Sales of
        // 2 and 3 units make 5; erasing both leaves 3, then no entry.
        if (units != units_.end() && (*units -= decrement.units) == 0) {
            units_.erase(units);
        }
    }
    unrefuse(orderId);
    // Last, because `sale` refers into this entry.
    unsent_.erase(found);
}

void SaleQueueStatus::refuse(const UnsentSale& sale) {
    unrefuse(sale.orderId);
    qsizetype at = refusals_.size();
    // Searches from the end by sequence: 5 joining 3 and 7 passes 7, stops at 3 and lands between
    // them.
    while (at > 0 && unsent_.value(refusals_[at - 1].orderId).sequence > sale.sequence) {
        --at;
    }
    refusals_.insert(at, {sale.orderId, sale.orderNo, sale.reason});
}

void SaleQueueStatus::unrefuse(const QString& orderId) {
    refusals_.removeIf([&](const Refusal& refusal) { return refusal.orderId == orderId; });
}

void SaleQueueStatus::announce(bool sent) {
    // After a send it is said even for none: the stock the send committed is shown with it.
    if (sent || !touched_.isEmpty()) {
        // The set is emptied before the slots run, so changes they cause are collected afresh.
        Q_EMIT unitsChanged(std::exchange(touched_, {}));
    }
    update();
}

void SaleQueueStatus::show(const std::vector<UnsentSale>& unsent, bool sending, bool offline) {
    // Products only in the old view must be announced too; insert() touches just the new ones.
    for (auto it = units_.cbegin(); it != units_.cend(); ++it) {
        touched_.insert(it.key());
    }
    unsent_.clear();
    unsentNumbers_.clear();
    salesOfNumber_.clear();
    units_.clear();
    refusals_.clear();
    for (const UnsentSale& sale : unsent) {
        insert(sale);
    }
    sending_ = sending;
    offline_ = offline;
    announce();
}

void SaleQueueStatus::added(const UnsentSale& sale) {
    insert(sale);
    announce();
}

void SaleQueueStatus::sent(const QString& orderId) {
    erase(orderId);
    announce(/*sent*/ true);
}

void SaleQueueStatus::refused(const QString& orderId, const QString& reason) {
    const auto found = unsent_.find(orderId);
    if (found == unsent_.end()) {
        return;
    }
    found->refused = true;
    // Set before refuse(), which copies the reason into the list.
    found->reason = reason;
    refuse(*found);
    update();
}

void SaleQueueStatus::waitingAgain(const QString& orderId) {
    const auto found = unsent_.find(orderId);
    if (found == unsent_.end()) {
        return;
    }
    found->refused = false;
    found->reason.clear();
    unrefuse(orderId);
    update();
}

void SaleQueueStatus::setActivity(bool sending, bool offline) {
    if (sending == sending_ && offline == offline_) {
        return;
    }
    sending_ = sending;
    offline_ = offline;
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
        // Counts the refused sales alone, not all unsent ones.
        case SaleQueueStatus::State::Refused:
            return sales(status.refusedCount()) + QStringLiteral(" refused");
    }
    return {};
}
