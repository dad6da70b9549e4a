/*
 * Lays out a sale's receipt from top to bottom in one encoder: store heading, order lines, totals,
 * cashier and date, then the QR code and the cut. The column widths of a row add up to 12, and the
 * row helpers ask the encoder how many characters a column takes before they settle on a layout.
 * The loop over the order lines also gathers what the rows after it depend on: the sum of line
 * discounts and whether today's prices were used. Characters the encoder could not print are read
 * back once all text is in.
 */
#include "printing/receipt_layout.h"

#include <algorithm>

#include "models/order_lines.h"
#include "models/tender.h"
#include "models/till_code.h"
#include "money/money_format.h"
#include "printing/escpos_encoder.h"
#include "printing/receipt_style.h"

using escpos::Align;
using escpos::Column;
using escpos::Font;
using escpos::Style;
using receipt_style::kSeparator;
using receipt_style::line;

namespace {

void amountRow(escpos::Encoder& encoder, const QString& label, const Money& amount, bool bold,
               int size) {
    const QString text = money_format::display(amount);
    int labelWidth = 7;
    if (size > 1) {
        // At double size the amount takes the room the short label leaves (13 characters,
        // K9,999,999.99); a larger TOTAL prints at normal size rather than break.
        labelWidth = 4;
        if (text.size() >
            encoder.capacity(labelWidth, 12 - labelWidth, line(Align::Right, bold, size))) {
            // Size and label width go back together, since the 4 and 8 split serves double size
            // only. K10,000,000.00 has 14 characters, one too many, so it prints at normal size.
            size = 1;
            labelWidth = 7;
        }
    }
    encoder.row({Column{label, labelWidth, line(Align::Left, bold, size)},
                 Column{text, 12 - labelWidth, line(Align::Right, bold, size)}});
}

// One sold line: name, units and unit price in their columns; when the units or the price
// would not fit there, the name takes a line of its own and the figures the row below it.
void itemRows(escpos::Encoder& encoder, const ShownLine& sold, const QString& quantity) {
    const QString price = sold.unitPrice ? money_format::display(*sold.unitPrice) : QString();
    const Style left = line(Align::Left);
    const Style right = line(Align::Right);
    // Only the figures are measured: the name may wrap, but a broken figure would be hard to read.
    // Without a unit price the price text is empty and fits, so the quantity alone decides.
    if (price.size() <= encoder.capacity(9, 3, right) &&
        quantity.size() <= encoder.capacity(7, 2, right)) {
        encoder.wrappedRow(
            {Column{sold.name, 7, left}, Column{quantity, 2, right}, Column{price, 3, right}});
        return;
    }
    encoder.wrappedRow({Column{sold.name, 12, left}});
    // The empty column of 3 indents the figures under the name; quantity and price now have 4 and
    // 5 of the 12 instead of 2 and 3.
    encoder.wrappedRow(
        {Column{QString(), 3, left}, Column{quantity, 4, right}, Column{price, 5, right}});
}

}  // namespace

// Cuts the text at its spaces and drops the fraction of a second without parsing it: 2024-05-01
// 13:45:12.250 becomes Date:2024-05-01 13:45:12.
QString receiptDateLine(const QString& localDateTime) {
    const QString date = localDateTime.section(QLatin1Char(' '), 0, 0);
    const QString time =
        localDateTime.section(QLatin1Char(' '), -1).section(QLatin1Char('.'), 0, 0);
    return QStringLiteral("Date:") + date + QLatin1Char(' ') + time;
}

QString tenderLine(const OrderPayment& tender) {
    const auto method = tenderFromKey(tender.method);
    // A method key that matches no known tender prints as the key itself, so the payment still
    // appears on paper.
    const QString name = method ? tender_settings::name(*method) : tender.method;
    QString text = name.toUpper() + QLatin1Char(' ') + money_format::display(tender.amount);
    if (!tender.reference.isEmpty()) {
        text += QStringLiteral(" Ref ") + tender.reference;
    }
    return text;
}

QString receiptNumberLine(const OrderModel& order) {
    const QString till = till_code::ofOrder(order);
    return till.isEmpty() ? order.orderNo : order.orderNo + QStringLiteral(" \u00B7 till ") + till;
}

BuiltReceipt buildReceipt(const OrderModel& order, const StoreModel& store, const UserModel& user,
                          const QList<ProductPtr>& products, ReceiptKind kind) {
    BuiltReceipt receipt;
    escpos::Encoder encoder;
    const Style separator = receipt_style::separator();

    encoder.reset();
    encoder.text(store.name.toUpper(), line(Align::Center, true, 1, Font::A));
    encoder.text(receiptNumberLine(order), line(Align::Center, false, 1, Font::B));
    if (kind == ReceiptKind::Copy) {
        encoder.text(QStringLiteral("COPY"), line(Align::Center, true, 1, Font::B));
    }
    encoder.text(QStringLiteral("Address: ") + store.address,
                 line(Align::Center, false, 1, Font::B));
    encoder.text(QStringLiteral("Phone: ") + store.phone, line(Align::Center, false, 1, Font::B));
    encoder.feed(1);
    encoder.text(kSeparator, separator);
    // An order with no recorded payments counts as cash, and one cash payment among several is
    // enough: a sale split between card and cash is headed CASH RECEIPT.
    const bool paidInCash =
        order.payments.isEmpty() ||
        std::any_of(order.payments.cbegin(), order.payments.cend(), [](const OrderPayment& p) {
            return p.method == tenderKey(TenderMethod::Cash);
        });
    encoder.text(paidInCash ? QStringLiteral("CASH RECEIPT") : QStringLiteral("RECEIPT"),
                 line(Align::Center, false, 2));
    encoder.text(kSeparator, separator);

    encoder.row({Column{QStringLiteral("Description"), 7, line(Align::Left, true)},
                 Column{QStringLiteral("Qty"), 2, line(Align::Right, true)},
                 Column{QStringLiteral("Price"), 3, line(Align::Right, true)}});
    const ProductsById known = productsById(products);
    bool atTodaysPrice = false;
    Money lineDiscounts;
    for (const OrderItem& item : order.products) {
        const ShownLine sold = shownLine(item, known.value(item.productId.value_or(QString())));
        if (sold.productMissing) {
            receipt.warnings.append(
                QStringLiteral(
                    "Receipt %1: product \"%2\" is not loaded; printing its id without a price")
                    .arg(order.orderNo, sold.productId));
        }
        atTodaysPrice = atTodaysPrice || sold.atTodaysPrice;
        itemRows(encoder, sold, item.quantity.value_or(QString()));
        if (!sold.discount.isZero()) {
            amountRow(encoder, QStringLiteral("  Discount"), -sold.discount, false, 1);
        }
        lineDiscounts += sold.discount;
    }
    if (atTodaysPrice) {
        encoder.text(QStringLiteral("Prices ") + kAtTodaysPrice, line(Align::Left));
    }
    encoder.text(kSeparator, separator);

    // What the whole cart was given, beyond its lines' own discounts.
    const Money cartDiscount = order.discount - lineDiscounts;
    // With an order discount of 15.00 and line discounts of 5.00 and 4.00, 6.00 is left and shows
    // here as a negative amount. When the lines account for the whole discount, no row prints.
    if (!cartDiscount.isZero()) {
        amountRow(encoder, QStringLiteral("DISCOUNT"), -cartDiscount, false, 1);
    }
    amountRow(encoder, QStringLiteral("TOTAL"), order.total, true, 2);
    for (const OrderPayment& tender : order.payments) {
        // Cash payments are left out here because the CASH row below shows the order's cash
        // amount.
        if (tender.method != tenderKey(TenderMethod::Cash)) {
            encoder.text(tenderLine(tender), line(Align::Left));
        }
    }
    amountRow(encoder, QStringLiteral("CASH"), order.cash, false, 1);
    amountRow(encoder, QStringLiteral("CHANGE"), order.change, false, 1);
    amountRow(encoder, QStringLiteral("VAT"), order.tax, false, 1);
    encoder.text(kSeparator, separator);
    encoder.feed(1);

    encoder.text(QStringLiteral("Cashier: ") + user.displayName, line(Align::Left));
    encoder.text(receiptDateLine(order.datetime), line(Align::Left));
    encoder.feed(1);
    encoder.text(kSeparator, separator);
    encoder.text(QStringLiteral("THANK YOU!"), line(Align::Center, false, 2));
    encoder.feed(1);
    // The code holds the bare order number, without the till part that the heading line may add.
    encoder.qrCode(order.orderNo);
    encoder.cut();

    for (const QString& character : encoder.unprintable()) {
        // toUcs4 joins a surrogate pair into one code point, and the number is padded to four hex
        // digits: the euro sign shows as U+20ac.
        receipt.warnings.append(
            QStringLiteral("Receipt %1: the printer cannot show \"%2\" (U+%3); printing \"?\"")
                .arg(order.orderNo, character)
                .arg(character.toUcs4().value(0), 4, 16, QLatin1Char('0')));
    }
    receipt.bytes = encoder.bytes();
    return receipt;
}
