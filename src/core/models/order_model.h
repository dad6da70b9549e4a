#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// One item of a sale: the product's id and the number of units as integer text. A key that
// the stored item lacks stays absent.
struct OrderItem {
    std::optional<QString> productId;
    std::optional<QString> quantity;
};

// One sale. Amounts are reals here and decimal texts in the cloud document.
struct OrderModel {
    QString id;  // the order document's id (made by the till that sold it)
    QString orderNo;
    double total = 0;
    double tax = 0;
    QList<OrderItem> products;
    QString datetime;
    QString customer;
    QString user;
    double cash = 0;
    double change = 0;
    double subtotal = 0;
};

using OrderPtr = std::shared_ptr<OrderModel>;
