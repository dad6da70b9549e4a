#include "history/history_texts.h"

#include "history/date_range_selection.h"
#include "text/date_time_text.h"

namespace history {
namespace {
QString withoutYear(const QString& formattedDate) {
    return formattedDate.section(QLatin1Char(','), 0, 0);
}

// The days a range's bounds cover (see DateRangeSelection), at 00:00 for the formatter.
QDateTime firstDay(const QDateTime& start) {
    return QDateTime(DateRangeSelection::firstDayOf(start), QTime(0, 0), Qt::LocalTime);
}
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
    return QStringLiteral("from ") + withoutYear(formatters.formatDate(firstDay(start))) +
           QStringLiteral(" to ") + formatters.formatDate(lastDay(end));
}

qint64 itemsCount(const OrderModel& order) {
    qint64 count = 0;
    for (const OrderItem& item : order.products) {
        bool ok = false;
        const qint64 quantity = item.quantity ? item.quantity->toLongLong(&ok) : 0;
        if (ok) {
            count += quantity;
        }
    }
    return count;
}

QString twoDecimalAmount(const Money& amount) {
    return QStringLiteral("K") + amount.fixedText(2);
}

QString dateTimeCell(const Formatters& formatters, const OrderModel& order) {
    QString time = order.datetime.section(QLatin1Char(' '), -1).section(QLatin1Char('.'), 0, 0);
    const std::optional<LocalMicros> at = parseLocalDateTimeText(order.datetime);
    if (!at) {
        return time;
    }
    return formatters.formatDate(toDateTime(*at)) + QLatin1Char(' ') + time;
}

}  // namespace history
