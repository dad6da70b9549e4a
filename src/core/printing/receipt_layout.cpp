#include "printing/receipt_layout.h"

#include "printing/escpos_encoder.h"
#include "text/amount_text.h"

using escpos::Align;
using escpos::Column;
using escpos::Font;
using escpos::Style;

namespace {

const QString kSeparator = QString(42, QLatin1Char('*'));

Style line(Align align, bool bold = false, int size = 1, std::optional<Font> font = {}) {
    return Style{align, bold, size, size, font};
}

ProductPtr findProduct(const QList<ProductPtr>& products, const QString& productId) {
    for (const ProductPtr& product : products) {
        if (product && product->productId == productId) {
            return product;
        }
    }
    return nullptr;
}

QString money(const Money& amount) {
    return QStringLiteral("K") + amountText(amount);
}

void amountRow(escpos::Encoder& encoder, const QString& label, const Money& amount, bool bold,
               int size) {
    encoder.row({Column{label, 7, line(Align::Left, bold, size)},
                 Column{money(amount), 5, line(Align::Right, bold, size)}});
}

}  // namespace

QString receiptDateLine(const QString& localDateTime) {
    const QString date = localDateTime.section(QLatin1Char(' '), 0, 0);
    const QString time =
        localDateTime.section(QLatin1Char(' '), -1).section(QLatin1Char('.'), 0, 0);
    return QStringLiteral("Date:") + date + QLatin1Char(' ') + time;
}

BuiltReceipt buildReceipt(const OrderModel& order, const StoreModel& store, const UserModel& user,
                          const QList<ProductPtr>& products) {
    BuiltReceipt receipt;
    escpos::Encoder encoder;
    const Style separator = line(Align::Left, false, 1, Font::B);

    encoder.reset();
    encoder.text(store.name.toUpper(), line(Align::Center, true, 1, Font::A));
    encoder.text(QStringLiteral("Address: ") + store.address,
                 line(Align::Center, false, 1, Font::B));
    encoder.text(QStringLiteral("Phone: ") + store.phone, line(Align::Center, false, 1, Font::B));
    encoder.feed(1);
    encoder.text(kSeparator, separator);
    encoder.text(QStringLiteral("CASH RECEIPT"), line(Align::Center, false, 2));
    encoder.text(kSeparator, separator);

    encoder.row({Column{QStringLiteral("Description"), 7, line(Align::Left, true)},
                 Column{QStringLiteral("Qty"), 2, line(Align::Right, true)},
                 Column{QStringLiteral("Price"), 3, line(Align::Right, true)}});
    for (const OrderItem& item : order.products) {
        const QString productId = item.productId.value_or(QString());
        QString name = productId;
        QString price;
        if (const ProductPtr product = findProduct(products, productId)) {
            name = product->name;
            price = QStringLiteral("K") + product->price;
        } else {
            receipt.warnings.append(
                QStringLiteral(
                    "Receipt %1: product \"%2\" is not loaded; printing its id without a price")
                    .arg(order.orderNo, productId));
        }
        encoder.row({Column{name, 7, line(Align::Left)},
                     Column{item.quantity.value_or(QString()), 2, line(Align::Right)},
                     Column{price, 3, line(Align::Right)}});
    }
    encoder.text(kSeparator, separator);

    amountRow(encoder, QStringLiteral("TOTAL"), order.total, true, 2);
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
    encoder.qrCode(order.orderNo);
    encoder.cut();

    for (const QString& character : encoder.unprintable()) {
        receipt.warnings.append(
            QStringLiteral("Receipt %1: the printer cannot show \"%2\" (U+%3); printing \"?\"")
                .arg(order.orderNo, character)
                .arg(character.toUcs4().value(0), 4, 16, QLatin1Char('0')));
    }
    receipt.bytes = encoder.bytes();
    return receipt;
}
