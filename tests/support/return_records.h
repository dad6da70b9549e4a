#pragma once

#include <QString>
#include <memory>

#include "money/money.h"
#include "returns/return_record.h"

// A return as the figures read it: of the sale `orderId`, taken at `datetime`, `units` of one
// product, paying back `total`.
inline ReturnPtr takenReturn(const QString& orderId, const QString& datetime, qint64 units,
                             const QString& total, bool takenHere = true) {
    auto refund = std::make_shared<ReturnRecord>();
    refund->id = orderId + QStringLiteral("-return-") + datetime;
    refund->orderId = orderId;
    refund->orderNo = QStringLiteral("ORD-") + orderId;
    refund->datetime = datetime;
    refund->lines = {{QStringLiteral("p"), QStringLiteral("Bread"), units, {}, {}, true}};
    refund->total = Money::parse(total).value();
    refund->subtotal = refund->total;
    refund->reason = QStringLiteral("Damaged");
    refund->takenHere = takenHere;
    return refund;
}
