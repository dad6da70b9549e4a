/*
 * Turns sales, amounts and range bounds into the texts the history shows, and answers its search.
 * Range texts first map the exclusive bounds back to calendar days, then format those. The tender
 * functions treat a sale without payment entries as paid in cash. Stored text that cannot be read
 * is skipped or shown as it stands, so one odd sale does not stop the list.
 */
#include "history/history_texts.h"

#include <algorithm>

#include "history/date_range_selection.h"
#include "models/tender.h"
#include "models/till_code.h"
#include "money/money_format.h"
#include "text/date_time_text.h"

namespace history {
namespace {
// Keeps what stands before the first comma: "May 1, 2024" gives "May 1".
QString withoutYear(const QString& formattedDate) {
    return formattedDate.section(QLatin1Char(','), 0, 0);
}

// The days a range's bounds cover (see DateRangeSelection), at 00:00 for the formatter.
QDateTime firstDay(const QDateTime& start) {
    return QDateTime(DateRangeSelection::firstDayOf(start), QTime(0, 0), Qt::LocalTime);
}
// A range ending on June 1 at 00:00 gives May 31, the last day it covers.
QDateTime lastDay(const QDateTime& end) {
    return QDateTime(DateRangeSelection::lastDayOf(end), QTime(0, 0), Qt::LocalTime);
}
}  // namespace

QString rangeChipText(const Formatters& formatters, const QDateTime& start, const QDateTime& end) {
    return withoutYear(formatters.formatDate(firstDay(start))) + QStringLiteral(" - ") +
           formatters.formatDate(lastDay(end));
}

QString reportRangeText(const Formatters& formatters, const QDateTime& start,
                        const QDateTime& end) {
    // Both days with their years: the first and the last day whose sales are listed.
    return QStringLiteral("from ") + formatters.formatDate(firstDay(start)) +
           QStringLiteral(" to ") + formatters.formatDate(lastDay(end));
}

qint64 itemsCount(const OrderModel& order) {
    qint64 count = 0;
    for (const OrderItem& item : order.products) {
        bool ok = false;
        // A text such as "1.5" sets `ok` to false and a missing quantity leaves it false, so
        // neither adds to the count.
        const qint64 quantity = item.quantity ? item.quantity->toLongLong(&ok) : 0;
        if (ok) {
            count += quantity;
        }
    }
    return count;
}

QString twoDecimalAmount(const Money& amount) {
    return money_format::display(amount);
}

QString changeCell(const Money& change) {
    return change.isNegative() ? shortText(change) : money_format::display(change);
}

QString tenderCell(const OrderModel& order) {
    if (order.payments.isEmpty()) {
        return tender_settings::name(TenderMethod::Cash);
    }
    QStringList parts;
    for (const OrderPayment& tender : order.payments) {
        // A key that matches no known method is shown as it was stored, rather than left out of
        // the cell.
        const auto method = tenderFromKey(tender.method);
        QString part = method ? tender_settings::name(*method) : tender.method;
        if (!tender.reference.isEmpty()) {
            part += QLatin1Char(' ') + tender.reference;
        }
        parts.append(part);
    }
    return parts.join(QStringLiteral(" + "));
}

Money tenderAmount(const OrderModel& order, const QString& method) {
    // Without tenders the handed-over cash is the one amount known, so the other methods get zero.
    if (order.payments.isEmpty()) {
        return method == tenderKey(TenderMethod::Cash) ? order.cash : Money();
    }
    Money sum;
    for (const OrderPayment& tender : order.payments) {
        if (tender.method == method) {
            sum += tender.amount;
        }
    }
    return sum;
}

QString shortText(const Money& change) {
    return money_format::display(-change) + QStringLiteral(" short");
}

bool matchesSearch(const OrderModel& order, const QString& query) {
    QString words = query;
    // The receipt sets a middle dot between number and till. Kept as a word of its own, it would
    // have to match too and the search would fail.
    words.replace(QChar(0x00B7), QLatin1Char(' '));
    const QString till = till_code::ofOrder(order);
    for (const QString& word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The label is neither part of a number nor a till code, so it is passed over; searching
        // for "till" alone finds every sale.
        if (word.compare(QLatin1String("till"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        const bool inNumber = order.orderNo.contains(word, Qt::CaseInsensitive);
        // A till code must match whole, while a number may match in part: "3F2" does not find till
        // 3F2A by its code.
        const bool isTill = !till.isEmpty() && word.compare(till, Qt::CaseInsensitive) == 0;
        if (!inNumber && !isTill) {
            return false;
        }
    }
    return true;
}

QString dateTimeCell(const Formatters& formatters, const OrderModel& order) {
    return dateTimeCell(formatters, order.datetime);
}

QString dateTimeCell(const Formatters& formatters, const QString& datetime) {
    // Takes the part after the last space, up to its first dot: "2024-05-01 13:45:12.123456" gives
    // "13:45:12".
    QString time = datetime.section(QLatin1Char(' '), -1).section(QLatin1Char('.'), 0, 0);
    const std::optional<LocalMicros> at = parseLocalDateTimeText(datetime);
    // Without a readable date the cell shows just the time part cut out above.
    if (!at) {
        return time;
    }
    return formatters.formatDate(toDateTime(*at)) + QLatin1Char(' ') + time;
}

}  // namespace history
