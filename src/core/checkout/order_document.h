#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "checkout/tenders.h"
#include "models/cart_item_model.h"
#include "models/discount.h"
#include "models/order_model.h"
#include "money/money.h"

// One cart line as it was sold: the line object itself (so exactly that line leaves the
// cart), its product id, its units, and the product's name and the line's unit price and
// unit tax at the moment the order was built.
struct SoldLine {
    CartItemPtr line;
    QString productId;
    qint64 quantity = 0;
    QString name;
    Money price;
    Money tax;
    Money discount;  // the line's own discount, on price × quantity
};

// What a confirmed payment hands to the checkout.
struct Payment {
    QString cashText;    // as the cashier entered it
    QString changeText;  // the change as amount text
    Money total;
    Money tax;
    Money subtotal;
    // Every tender of the sale (cash first when there is cash). Empty from callers that
    // take cash only: the sale is then paid by its cash text.
    QList<Tender> tenders;
};

// The payment of a confirmed dialog: the cash text ("0" without cash), the change as amount
// text, and the tenders, cash first.
Payment paymentOf(const Money& total, const Money& tax, const Money& subtotal,
                  const QString& cashText, const QList<Tender>& otherTenders);

// The tenders of a payment as stored: its own, or its cash alone when it names none.
QList<Tender> tendersOf(const Payment& payment);

// The values of one order document, every one a text as the store's clients read them.
struct OrderDocument {
    QString orderNo;
    QList<SoldLine> lines;
    QString datetime;
    QString quantity;  // number of lines, not of units
    QString total;
    QString cash;
    QString change;
    QString tax;
    QString subtotal;
    Money discount;    // every discount of the sale: its lines' and the cart's
    QString customer;  // always empty
    QString user;
    QString storeId;
    QList<Tender> payments;
    Payment payment;  // the amounts as handed in, for the receipt
};

// "ORD-" followed by the local time as yyyyMMddHHmmss.
QString orderNumberAt(const QDateTime& localTime);

OrderDocument buildOrderDocument(const QString& orderNo, const QList<CartItemPtr>& cart,
                                 const Payment& payment, const QString& userId,
                                 const QString& storeId, const QString& datetime,
                                 const Discount& cartDiscount = {});

// The record the receipt is printed from: same number, lines (under "quantity"), amounts
// and user as the document, with the date-time of `datetime`.
OrderPtr receiptRecord(const OrderDocument& document, const QString& datetime);
