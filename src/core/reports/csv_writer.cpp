/*
 * Writes sales and their sold lines as CSV files. Each export builds a list of rows, headings
 * first, and hands it to csvDocument(), which quotes every cell and encodes the file. Guarding
 * against formulas is a separate, earlier step: the export passes text cells through csvText()
 * itself, because csvDocument() cannot tell a text from an amount.
 */
#include "reports/csv_writer.h"

#include <QHash>

#include "history/history_texts.h"
#include "models/order_lines.h"
#include "models/tender.h"
#include "money/money_format.h"

namespace reports {

QString csvField(const QString& text) {
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                        (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quoted) {
        return text;
    }
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: 5" pipe becomes "5"" pipe".
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString csvText(const QString& text) {
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    // Looks at the first character only: "=1+1" becomes "'=1+1", while "a=1" stays as it is. A new
    // text column in an export needs this call.
    if (!text.isEmpty() && kFormulaStarts.contains(text.front())) {
        return QLatin1Char('\'') + text;
    }
    return text;
}

QByteArray csvDocument(const QList<QStringList>& rows) {
    QString document;
    for (const QStringList& row : rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString& cell : row) {
            fields.append(csvField(cell));
        }
        // Every row ends with CR LF, the last one included.
        document += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + document.toUtf8();
}

QByteArray salesCsv(const QList<OrderPtr>& sales) {
    QList<QStringList> rows{
        {QStringLiteral("Order number"), QStringLiteral("Date time"), QStringLiteral("Items"),
         QStringLiteral("Discount"), QStringLiteral("Subtotal"), QStringLiteral("Tax"),
         QStringLiteral("Total"), QStringLiteral("Cash"), QStringLiteral("Change"),
         QStringLiteral("User"), QStringLiteral("Mobile money"), QStringLiteral("Card"),
         QStringLiteral("Tender")}};
    for (const OrderPtr& sale : sales) {
        if (!sale) {
            continue;
        }
        // The cells follow the order of the headings above by position alone, so a new column must
        // go into the same place in both lists. The amounts skip csvText(), which would put an
        // apostrophe before a minus sign.
        rows.append(
            {csvText(sale->orderNo), csvText(sale->datetime),
             QString::number(history::itemsCount(*sale)), money_format::plain(sale->discount),
             money_format::plain(sale->subtotal), money_format::plain(sale->tax),
             money_format::plain(sale->total), money_format::plain(sale->cash),
             money_format::plain(sale->change), csvText(sale->user),
             money_format::plain(
                 history::tenderAmount(*sale, tenderKey(TenderMethod::MobileMoney))),
             money_format::plain(history::tenderAmount(*sale, tenderKey(TenderMethod::Card))),
             csvText(history::tenderCell(*sale))});
    }
    return csvDocument(rows);
}

QByteArray soldLinesCsv(const QList<OrderPtr>& sales, const QList<ProductPtr>& products) {
    // Indexed once by id, so that a sold line does not have to search the whole product list.
    const ProductsById known = productsById(products);
    QList<QStringList> rows{{QStringLiteral("Order number"), QStringLiteral("Product id"),
                             QStringLiteral("Name"), QStringLiteral("Quantity"),
                             QStringLiteral("Unit price"), QStringLiteral("Unit tax"),
                             QStringLiteral("Discount"), QStringLiteral("Note")}};
    for (const OrderPtr& sale : sales) {
        if (!sale) {
            continue;
        }
        for (const OrderItem& item : sale->products) {
            // A line without a product id is looked up under the empty string. shownLine() then
            // settles which name and prices are shown.
            const ShownLine sold = shownLine(item, known.value(item.productId.value_or(QString())));
            rows.append({csvText(sale->orderNo), csvText(sold.productId),
                         sold.productMissing ? QString() : csvText(sold.name),
                         csvText(item.quantity.value_or(QString())),
                         sold.unitPrice ? money_format::plain(*sold.unitPrice) : QString(),
                         money_format::plain(sold.unitTax), money_format::plain(sold.discount),
                         sold.atTodaysPrice ? kAtTodaysPrice : QString()});
        }
    }
    return csvDocument(rows);
}

}  // namespace reports
