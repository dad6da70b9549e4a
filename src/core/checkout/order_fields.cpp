/*
 * Maps an order document to the field names and string values of the stored order. orderFields()
 * builds the whole, calling lineFields() for each sold line and paymentFields() for each tender,
 * and keeps their order. Checkout saves the result and then makes the history record from the same
 * map, so a renamed key affects both the stored order and its reading back.
 */
#include "checkout/order_fields.h"

namespace {
FirestoreValue text(const QString& value) {
    return FirestoreValue::string(value);
}
}  // namespace

// The price and tax are per unit and are not multiplied by "qty": 3 units at 20 are stored as "3"
// and "20", not 60.
FirestoreFields lineFields(const SoldLine& sold) {
    FirestoreFields fields{
        {QStringLiteral("productId"), text(sold.productId)},
        {QStringLiteral("qty"), text(QString::number(sold.quantity))},
        {QStringLiteral("name"), text(sold.name)},
        {QStringLiteral("price"), text(sold.price.text())},
        {QStringLiteral("tax"), text(sold.tax.text())},
    };
    // A sale without discounts keeps the shape every client has always read.
    if (!sold.discount.isZero()) {
        fields.insert(QStringLiteral("discount"), text(sold.discount.text()));
    }
    return fields;
}

// The reference is written even when it is empty, so each payment map has the same three keys.
FirestoreFields paymentFields(const Tender& tender) {
    return {
        {QStringLiteral("method"), text(tenderKey(tender.method))},
        {QStringLiteral("amount"), text(tender.amount.text())},
        {QStringLiteral("reference"), text(tender.reference)},
    };
}

FirestoreFields orderFields(const OrderDocument& document) {
    FirestoreArray products;
    for (const SoldLine& sold : document.lines) {
        products.append(FirestoreValue::map(lineFields(sold)));
    }
    FirestoreArray payments;
    for (const Tender& tender : document.payments) {
        payments.append(FirestoreValue::map(paymentFields(tender)));
    }
    // These keys are present in every order, with an empty string where a value is missing, such
    // as the user when nobody is signed in. Only "discount" and "payments" below may be absent.
    FirestoreFields fields{
        {QStringLiteral("orderNo"), text(document.orderNo)},
        {QStringLiteral("products"), FirestoreValue::array(products)},
        {QStringLiteral("datetime"), text(document.datetime)},
        {QStringLiteral("quantity"), text(document.quantity)},
        {QStringLiteral("total"), text(document.total)},
        {QStringLiteral("cash"), text(document.cash)},
        {QStringLiteral("change"), text(document.change)},
        {QStringLiteral("tax"), text(document.tax)},
        {QStringLiteral("subtotal"), text(document.subtotal)},
        {QStringLiteral("customer"), text(document.customer)},
        {QStringLiteral("user"), text(document.user)},
        {QStringLiteral("storeId"), text(document.storeId)},
    };
    if (!document.discount.isZero()) {
        fields.insert(QStringLiteral("discount"), text(document.discount.text()));
    }
    // Every sale the payment dialog makes has its tenders; one made without (an older queue
    // entry) keeps the shape it had.
    if (!payments.isEmpty()) {
        fields.insert(QStringLiteral("payments"), FirestoreValue::array(payments));
    }
    return fields;
}
