#include "checkout/sale_return.h"

#include <QHash>
#include <optional>

#include "cloud/firestore_value.h"
#include "money/money_format.h"
#include "storage/local_database.h"
#include "sync/sale_queue.h"

namespace {
const QString kProducts = QStringLiteral("products");
const QString kProductId = QStringLiteral("productId");
const QString kQty = QStringLiteral("qty");

FirestoreValue text(const QString& value) {
    return FirestoreValue::string(value);
}

// Units each product got back in `earlier`, by the products lists of the return documents.
QHash<QString, qint64> unitsReturned(const std::vector<QueuedSale>& earlier) {
    QHash<QString, qint64> returned;
    for (const QueuedSale& refund : earlier) {
        const auto products = refund.order.constFind(kProducts);
        if (products == refund.order.constEnd() || !products->isArray()) {
            continue;
        }
        for (const FirestoreValue& line : products->toArray()) {
            if (!line.isMap()) {
                continue;
            }
            const FirestoreFields& fields = line.toMap();
            const QString productId = fields.value(kProductId).toString();
            bool read = false;
            const qint64 units = fields.value(kQty).toString().toLongLong(&read);
            if (read) {
                returned[productId] += units;
            }
        }
    }
    return returned;
}

// The amount paid for `units` of a line of `soldUnits`: price × units less that share of the
// line's discount, to the ngwee.
Money paidFor(const ReturnableLine& line, qint64 units) {
    const Money gross = *line.sold.unitPrice * units;
    if (line.sold.discount.isZero() || line.soldUnits == 0) {
        return gross;
    }
    return gross - (line.sold.discount * units).dividedBy(line.soldUnits, 2);
}

// An amount in whole ngwee, rounded.
qint64 ngwee(const Money& amount) {
    const Money rounded = amount.rounded(2);
    qint64 units = rounded.units();
    for (int scale = rounded.scale(); scale < 2; ++scale) {
        units *= 10;
    }
    return units;
}

// `part` of `whole` as it stands in `after`: part × after / whole, to the ngwee.
Money share(const Money& part, const Money& whole, const Money& after) {
    const qint64 divisor = ngwee(whole);
    return divisor == 0 ? part : (after * ngwee(part)).dividedBy(divisor, 2);
}

// What the sale's own amounts are beside its lines': the discount on the whole cart (on top
// of the lines' own) lowers the subtotal and the tax the lines add up to. Nothing when the
// cart had none, or a line's amount does not read.
struct CartDiscount {
    Money linesSubtotal;
    Money linesTax;
};
std::optional<CartDiscount> cartDiscountOf(const OrderModel& sale,
                                           const QList<ReturnableLine>& lines) {
    CartDiscount cart;
    Money lineDiscounts;
    for (const ReturnableLine& line : lines) {
        if (!line.sold.unitPrice) {
            return std::nullopt;
        }
        cart.linesSubtotal += paidFor(line, line.soldUnits);
        cart.linesTax += line.sold.unitTax * line.soldUnits;
        lineDiscounts += line.sold.discount;
    }
    // A sale whose whole discount is not above its lines' (none on the cart, or an order
    // written without one) pays back its lines' own amounts.
    if (sale.discount - lineDiscounts <= Money()) {
        return std::nullopt;
    }
    return cart;
}
}  // namespace

QList<ReturnableLine> returnableLines(const OrderModel& sale, const ProductsById& products,
                                      const std::vector<QueuedSale>& earlier) {
    QHash<QString, qint64> returned = unitsReturned(earlier);
    QList<ReturnableLine> lines;
    for (const ShownLine& shown : shownLines(sale, products)) {
        ReturnableLine line{shown, shown.units.value_or(0), 0};
        // A product sold on several lines: earlier returns are counted against its lines in
        // order.
        qint64& left = returned[shown.productId];
        line.returnedBefore = std::min(left, line.soldUnits);
        left -= line.returnedBefore;
        lines.append(line);
    }
    return lines;
}

PlannedReturn planReturn(const OrderModel& sale, const QList<ReturnableLine>& lines,
                         const QList<ReturnChoice>& choices, const QString& reason,
                         const ReturnContext& context) {
    PlannedReturn planned;
    if (reason.trimmed().isEmpty()) {
        planned.error = QStringLiteral("Choose a reason for the return.");
        return planned;
    }
    if (choices.size() != lines.size()) {
        planned.error = QStringLiteral("The return does not match the sale's lines.");
        return planned;
    }
    FirestoreArray products;
    Money subtotal;
    Money tax;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ReturnableLine& line = lines[i];
        const ReturnChoice& choice = choices[i];
        if (choice.units == 0) {
            continue;
        }
        if (choice.units < 0 || choice.units > line.returnable()) {
            planned.error = QStringLiteral("%1: at most %2 can be returned.")
                                .arg(line.sold.name)
                                .arg(line.returnable());
            return planned;
        }
        if (!line.sold.unitPrice) {
            planned.error =
                QStringLiteral("%1 has no price to pay back; it cannot be returned here.")
                    .arg(line.sold.name);
            return planned;
        }
        const Money lineTax = line.sold.unitTax * choice.units;
        subtotal += paidFor(line, choice.units);
        tax += lineTax;
        FirestoreFields fields{
            {kProductId, text(line.sold.productId)},
            {kQty, text(QString::number(choice.units))},
            {QStringLiteral("name"), text(line.sold.name)},
            {QStringLiteral("price"), text(line.sold.unitPrice->text())},
            {QStringLiteral("tax"), text(lineTax.text())},
            {QStringLiteral("restock"), FirestoreValue::boolean(choice.restock)},
        };
        products.append(FirestoreValue::map(fields));
        if (choice.restock) {
            // Negative units: the commit's new stock is the old less them.
            planned.entry.decrements.append({line.sold.productId, -choice.units});
        }
    }
    if (products.isEmpty()) {
        planned.error = QStringLiteral("Choose at least one unit to return.");
        return planned;
    }
    if (const std::optional<CartDiscount> cart = cartDiscountOf(sale, lines)) {
        // The lines' share of what the customer paid after the cart's discount.
        subtotal = share(subtotal, cart->linesSubtotal, sale.subtotal);
        tax = share(tax, cart->linesTax, sale.tax);
    }
    const Money total = subtotal + tax;
    planned.entry.orderId = context.returnId;
    planned.entry.collection = kReturnCollection;
    planned.entry.savedAt = context.datetime;
    planned.entry.order = FirestoreFields{
        {QStringLiteral("orderId"), text(sale.id)},
        {QStringLiteral("orderNo"), text(sale.orderNo)},
        {QStringLiteral("datetime"), text(context.datetime)},
        {kProducts, FirestoreValue::array(products)},
        {QStringLiteral("subtotal"), text(subtotal.text())},
        {QStringLiteral("tax"), text(tax.text())},
        {QStringLiteral("total"), text(total.text())},
        {QStringLiteral("reason"), text(reason.trimmed())},
        {QStringLiteral("user"), text(context.user)},
        {QStringLiteral("storeId"), text(context.storeId)},
    };
    planned.payBack = total;
    return planned;
}

QString payBackText(const Money& amount) {
    return QStringLiteral("Pay back ") + money_format::display(amount);
}

PlannedReturn planVoid(const OrderModel& sale, const QList<ReturnableLine>& lines,
                       const QDateTime& soldAt, const QDateTime& now, bool madeOnThisTill,
                       const ReturnContext& context) {
    PlannedReturn refused;
    if (!madeOnThisTill) {
        refused.error = QStringLiteral("Only the till that made a sale can void it.");
        return refused;
    }
    const qint64 age = soldAt.secsTo(now);
    if (!soldAt.isValid() || age < 0 || age > kVoidWindowSeconds) {
        refused.error = QStringLiteral("A sale can be voided only within 10 minutes.");
        return refused;
    }
    QList<ReturnChoice> whole;
    for (const ReturnableLine& line : lines) {
        if (line.returnedBefore > 0) {
            refused.error =
                QStringLiteral("Part of this sale was returned already; take a return instead.");
            return refused;
        }
        whole.append({line.soldUnits, true});
    }
    return planReturn(sale, lines, whole, kVoidReason, context);
}

void keepAndQueueReturn(LocalDatabase& database, SaleQueue& queue, QueuedSale& refund) {
    database.saveReturn(refund);
    queue.saleSaved(refund.orderId);
}
