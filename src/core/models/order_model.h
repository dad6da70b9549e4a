#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "money/money.h"

// One item of a sale: the product's id, the number of units as integer text and, for sales
// that kept them, the product's name and its unit price and unit tax as sold. A key that the
// stored item lacks (older sales keep only the id and the units), or an amount that does not
// read, stays absent.
struct OrderItem {
    std::optional<QString> productId;
    std::optional<QString> quantity;
    std::optional<QString> name;
    std::optional<Money> price;
    std::optional<Money> tax;
    std::optional<Money> discount;  // the line's discount (on price × units), when given
};

// One tender of a sale as stored: the method's key ("cash", "mobile_money", "card", or what
// another client wrote), its amount and its reference (may be empty).
struct OrderPayment {
    QString method;
    Money amount;
    QString reference;
};

// One sale. Amounts are exact decimals here and decimal texts in the cloud document.
struct OrderModel {
    QString id;  // the order document's id (made by the till that sold it)
    QString orderNo;
    Money total;
    Money tax;
    QList<OrderItem> products;
    QString datetime;
    QString customer;
    QString user;
    Money cash;
    Money change;
    Money subtotal;
    Money discount;  // every discount of the sale; subtotal, tax and total are after it
    // The tenders; empty for sales stored before tenders were kept (they were cash).
    QList<OrderPayment> payments;
};

using OrderPtr = std::shared_ptr<OrderModel>;
