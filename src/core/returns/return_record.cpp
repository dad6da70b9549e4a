/*
 * Turns a kept refund document into a ReturnRecord and groups such records by sale. returnFromKept
 * reads the fields through textOf and amountOf and rejects the whole document when a needed one is
 * bad. It then passes each product entry to lineOf, where a bad entry costs only that line. The
 * record's amounts come from the document's own fields and are not summed from the lines.
 */
#include "returns/return_record.h"

#include "text/date_time_text.h"

namespace {
// A missing key and a value that is not a string both give empty text, so callers test for empty.
QString textOf(const FirestoreFields& fields, const QString& key) {
    const auto found = fields.constFind(key);
    return found != fields.constEnd() && found->isString() ? found->toString() : QString();
}

// Only a string value is read as an amount; another type gives none, like a missing key or text
// that does not parse. None rejects the document for its three totals, but a line's tax then
// counts as zero.
std::optional<Money> amountOf(const FirestoreFields& fields, const QString& key) {
    const auto found = fields.constFind(key);
    if (found == fields.constEnd() || !found->isString()) {
        return std::nullopt;
    }
    return Money::parse(found->toString().trimmed());
}

std::optional<ReturnLine> lineOf(const FirestoreValue& value) {
    if (!value.isMap()) {
        return std::nullopt;
    }
    const FirestoreFields& fields = value.toMap();
    ReturnLine line;
    line.productId = textOf(fields, QStringLiteral("productId"));
    line.name = textOf(fields, QStringLiteral("name"));
    bool read = false;
    // toLongLong takes whole numbers alone: "2" reads as 2, while "1.5" or empty text leaves
    // `read` false and the line is dropped below.
    line.units = textOf(fields, QStringLiteral("qty")).trimmed().toLongLong(&read);
    if (!read || line.units <= 0 || line.productId.isEmpty()) {
        return std::nullopt;
    }
    line.price = amountOf(fields, QStringLiteral("price"));
    line.tax = amountOf(fields, QStringLiteral("tax")).value_or(Money());
    line.restock = fields.value(QStringLiteral("restock")).toBool();
    return line;
}
}  // namespace

qint64 ReturnRecord::units() const {
    qint64 units = 0;
    for (const ReturnLine& line : lines) {
        units += line.units;
    }
    return units;
}

std::optional<ReturnRecord> returnFromKept(const KeptReturn& kept) {
    const FirestoreFields& fields = kept.fields;
    ReturnRecord record;
    record.id = kept.id;
    record.orderId = textOf(fields, QStringLiteral("orderId"));
    record.orderNo = textOf(fields, QStringLiteral("orderNo"));
    record.datetime = textOf(fields, QStringLiteral("datetime"));
    record.reason = textOf(fields, QStringLiteral("reason"));
    record.user = textOf(fields, QStringLiteral("user"));
    record.storeId = textOf(fields, QStringLiteral("storeId"));
    record.takenHere = kept.takenHere;
    record.sent = kept.sent;
    const std::optional<Money> subtotal = amountOf(fields, QStringLiteral("subtotal"));
    const std::optional<Money> tax = amountOf(fields, QStringLiteral("tax"));
    const std::optional<Money> total = amountOf(fields, QStringLiteral("total"));
    // The amounts of a return are what went back: never below zero.
    if (record.orderId.isEmpty() || !localDateOfText(record.datetime) || !subtotal || !tax ||
        !total || subtotal->isNegative() || tax->isNegative() || total->isNegative()) {
        return std::nullopt;
    }
    record.subtotal = *subtotal;
    record.tax = *tax;
    record.total = *total;
    record.document = fields;
    const FirestoreValue products = fields.value(QStringLiteral("products"));
    if (products.isArray()) {
        for (const FirestoreValue& value : products.toArray()) {
            // Leaving out a line lowers units() but not the record's total, which was read above.
            if (std::optional<ReturnLine> line = lineOf(value)) {
                record.lines.append(*line);
            }
        }
    }
    return record;
}

QHash<QString, QList<ReturnPtr>> returnsByOrder(const QList<ReturnPtr>& returns) {
    QHash<QString, QList<ReturnPtr>> byOrder;
    for (const ReturnPtr& refund : returns) {
        // operator[] creates the sale's empty list on its first return. Appending keeps the
        // input's order, so the lists are oldest first only when `returns` is.
        byOrder[refund->orderId].append(refund);
    }
    return byOrder;
}
