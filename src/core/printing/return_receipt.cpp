/*
 * Builds the printer bytes of a return in one pass from top to bottom: heading, sale number,
 * product rows, amount paid back and closing lines. Every piece goes through one encoder, which
 * gathers both the bytes and the characters it could not show; the two are read out into the
 * result at the end. Two small helpers read the fields as text and format the amounts.
 */
#include "printing/return_receipt.h"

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
QString textOf(const FirestoreFields& fields, const char* name) {
    return fields.value(QString::fromLatin1(name)).toString();
}

// A decimal text in the display form; as it stands when it does not read.
QString amountText(const QString& decimal) {
    // Text that does not parse is passed on unchanged, so a price of "abc" prints as "abc" and the
    // receipt still gets built.
    const std::optional<Money> amount = Money::parse(decimal);
    return amount ? money_format::display(*amount) : decimal;
}
}  // namespace

BuiltReceipt buildReturnReceipt(const FirestoreFields& refund, const StoreModel& store,
                                const UserModel& user, ReceiptKind kind) {
    escpos::Encoder encoder;
    const Style separator = receipt_style::separator();
    encoder.reset();
    encoder.text(store.name.toUpper(), line(Align::Center, true, 1, Font::A));
    // Names no font, so it stays in the one the store's name has just selected, Font A. Moving the
    // lines around can therefore change how they look.
    encoder.text(QStringLiteral("RETURN"), line(Align::Center, false, 2));
    if (kind == ReceiptKind::Copy) {
        encoder.text(QStringLiteral("COPY"), line(Align::Center, true, 1, Font::B));
    }
    encoder.text(QStringLiteral("Sale: ") + textOf(refund, "orderNo"),
                 line(Align::Center, false, 1, Font::B));
    encoder.text(kSeparator, separator);
    // The widths are shares of a row: 7 + 2 + 3 = 12. The product rows below use the same three
    // numbers, which keeps their cells under these headings.
    encoder.row({Column{QStringLiteral("Description"), 7, line(Align::Left, true)},
                 Column{QStringLiteral("Qty"), 2, line(Align::Right, true)},
                 Column{QStringLiteral("Price"), 3, line(Align::Right, true)}});
    const FirestoreValue products = refund.value(QStringLiteral("products"));
    // When "products" is missing or is not an array, the receipt has headings but no rows; the
    // total and the rest still print.
    if (products.isArray()) {
        for (const FirestoreValue& item : products.toArray()) {
            if (!item.isMap()) {
                continue;
            }
            const FirestoreFields& fields = item.toMap();
            encoder.wrappedRow(
                {Column{textOf(fields, "name"), 7, line(Align::Left)},
                 Column{textOf(fields, "qty"), 2, line(Align::Right)},
                 Column{amountText(textOf(fields, "price")), 3, line(Align::Right)}});
        }
    }
    encoder.text(kSeparator, separator);
    encoder.text(QStringLiteral("PAID BACK ") + amountText(textOf(refund, "total")),
                 line(Align::Left, true));
    encoder.text(QStringLiteral("Reason: ") + textOf(refund, "reason"), line(Align::Left));
    encoder.text(kSeparator, separator);
    encoder.text(QStringLiteral("Cashier: ") + user.displayName, line(Align::Left));
    encoder.text(receiptDateLine(textOf(refund, "datetime")), line(Align::Left));
    encoder.feed(1);
    encoder.cut();

    BuiltReceipt receipt;
    // Read only after the last text has been encoded, so that the warnings cover the whole
    // receipt.
    for (const QString& character : encoder.unprintable()) {
        receipt.warnings.append(
            QStringLiteral("Return receipt: the printer cannot show \"%1\"; printing \"?\"")
                .arg(character));
    }
    receipt.bytes = encoder.bytes();
    return receipt;
}
