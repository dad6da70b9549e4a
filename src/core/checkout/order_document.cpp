/*
 * Converts between the forms a sale takes on its way through checkout. paymentOf() condenses the
 * dialog's input into a Payment, buildOrderDocument() joins that with the priced cart into the
 * texts to be stored, and receiptRecord() turns the finished document into the order that is
 * printed. Totals are carried over from the payment, not added up again from the lines.
 */
#include "checkout/order_document.h"

#include <QDateTime>

#include "checkout/cash_amount.h"
#include "sale/discount.h"
#include "text/amount_text.h"

// Zero padding keeps every part at a fixed width, so 9:07:03 ends in 090703; OrderNumbers relies
// on this when it compares numbers as text.
QString orderNumberAt(const QDateTime& localTime) {
    // As toString("yyyyMMddHHmmss") writes it, without parsing the pattern at every sale.
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    return QString::asprintf("ORD-%04d%02d%02d%02d%02d%02d", date.year(), date.month(), date.day(),
                             time.hour(), time.minute(), time.second());
}

Payment paymentOf(const Money& total, const Money& tax, const Money& subtotal,
                  const QString& cashText, const QList<Tender>& otherTenders) {
    const PaymentCheck check = checkPayment(total, cashText, otherTenders);
    Payment payment;
    // Blank cash becomes "0", while other text is kept just as typed. With blank cash and one
    // other tender of 60, the cash text is "0" and the 60 is the only tender.
    payment.cashText = cashText.trimmed().isEmpty() ? QStringLiteral("0") : cashText;
    payment.changeText = amountText(check.change);
    payment.total = total;
    payment.tax = tax;
    payment.subtotal = subtotal;
    if (!check.cash.isZero()) {
        payment.tenders.append({TenderMethod::Cash, check.cash, QString()});
    }
    payment.tenders.append(otherTenders);
    return payment;
}

QList<Tender> tendersOf(const Payment& payment) {
    if (!payment.tenders.isEmpty()) {
        return payment.tenders;
    }
    // Cash text that does not read as a number gives a cash tender of zero, so the result is never
    // empty.
    const Money cash = readCashAmount(payment.cashText).value_or(Money());
    return {Tender{TenderMethod::Cash, cash, QString()}};
}

OrderDocument buildOrderDocument(const QString& orderNo, const QList<CartItemPtr>& cart,
                                 const Payment& payment, const QString& userId,
                                 const QString& storeId, const QString& datetime,
                                 const Discount& cartDiscount) {
    OrderDocument document;
    document.orderNo = orderNo;
    // The discounts come from this pricing but the totals from the payment, so both must rest on
    // the same cart and cart discount to agree.
    const sale::PricedCart priced = sale::priceCart(cart, cartDiscount);
    for (const sale::PricedLine& row : priced.lines) {
        const CartItemPtr& line = row.line;
        const ProductPtr& product = line->product;
        // The values fill SoldLine by position; price, tax and discount share one type, so a swap
        // would still compile. A line without a product gets an empty id and name.
        document.lines.append({line, product ? product->productId : QString(), line->quantity,
                               product ? product->name : QString(), line->price, line->tax,
                               row.discount});
    }
    document.discount = priced.discount;
    document.datetime = datetime;
    document.quantity = QString::number(cart.size());
    document.total = amountText(payment.total);
    document.cash = payment.cashText;
    document.change = payment.changeText;
    document.tax = amountText(payment.tax);
    document.subtotal = amountText(payment.subtotal);
    document.user = userId;
    document.storeId = storeId;
    document.payments = tendersOf(payment);
    document.payment = payment;
    return document;
}

// The order's id is left unset here; the caller fills it in.
OrderPtr receiptRecord(const OrderDocument& document, const QString& datetime) {
    auto order = std::make_shared<OrderModel>();
    order->orderNo = document.orderNo;
    for (const SoldLine& sold : document.lines) {
        OrderItem item{sold.productId, QString::number(sold.quantity), sold.name, sold.price,
                       sold.tax};
        if (!sold.discount.isZero()) {
            item.discount = sold.discount;
        }
        order->products.append(item);
    }
    // These come from the payment's Money values, which spares reading the document's amount texts
    // back.
    order->total = document.payment.total;
    order->tax = document.payment.tax;
    order->subtotal = document.payment.subtotal;
    order->discount = document.discount;
    order->datetime = datetime;
    order->customer = QString();
    order->user = document.user;
    // The dialog confirms only cash that reads as a number; the change is our own amount text.
    order->cash = readCashAmount(document.cash).value_or(Money());
    order->change = readCashAmount(document.change).value_or(Money());
    for (const Tender& tender : document.payments) {
        order->payments.append({tenderKey(tender.method), tender.amount, tender.reference});
    }
    return order;
}
