#pragma once

#include <QList>
#include <QString>

#include "models/discount.h"
#include "money/money.h"

// One line of a parked cart as the till keeps it: the product it is of (by id, with its
// name as it was) and the price and tax the line was added with.
struct ParkedLineRow {
    QString productId;
    QString name;
    qint64 quantity = 1;
    Money price;
    Money tax;
    QString addedAt;
    Discount discount;  // the line's own
};

// A cart the cashier put aside, kept on this computer only.
struct ParkedCartRow {
    qint64 id = 0;     // given by the database
    QString parkedAt;  // local date-time text
    QString note;
    QList<ParkedLineRow> lines;  // in cart order
    Discount cartDiscount;       // on the whole cart
};
