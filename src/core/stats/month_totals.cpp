#include "stats/month_totals.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "helpers/date_time_text.h"
#include "helpers/double_text.h"
#include "logging.h"

QString monthName(int month) {
    static const std::array<const char*, 12> names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12) {
        return {};
    }
    return QString::fromLatin1(names[static_cast<size_t>(month - 1)]);
}

QMap<int, double> monthTotals(const QList<OrderPtr>& orders) {
    QMap<int, double> totals;
    for (const OrderPtr& order : orders) {
        const std::optional<LocalMicros> at = parseLocalDateTimeText(order->datetime);
        if (!at) {
            qCWarning(lcCharts).noquote() << "Leaving out order" << order->orderNo
                                          << "with unreadable date-time" << order->datetime;
            continue;
        }
        const int month = toDateTime(*at).date().month();
        auto found = totals.find(month);
        if (found == totals.end()) {
            totals.insert(month, order->total.toDouble());
        } else {
            *found += order->total.toDouble();
        }
    }
    return totals;
}

QString barTooltipText(int month, double total) {
    return QStringLiteral("Month: %1\nTotal: K%2").arg(monthName(month), shortestDoubleText(total));
}

QList<double> moneyAxisTicks(double maxAmount) {
    if (!(maxAmount > 0) || !std::isfinite(maxAmount)) {
        return {0.0, 1.0};
    }
    // About four intervals of 1, 2 or 5 times a power of ten.
    const double rough = maxAmount / 4;
    const int exponent = static_cast<int>(std::floor(std::log10(rough)));
    const double magnitude = std::pow(10.0, exponent);
    int mantissa = 10;
    for (int candidate : {1, 2, 5}) {
        if (candidate * magnitude >= rough) {
            mantissa = candidate;
            break;
        }
    }
    // Whole multiples divided by an exact power of ten read back as short decimals (0.3, not
    // 0.30000000000000004).
    const auto tick = [&](int index) {
        const double units = static_cast<double>(index) * mantissa;
        return exponent >= 0 ? units * std::pow(10.0, exponent) : units / std::pow(10.0, -exponent);
    };
    QList<double> ticks{0.0};
    for (int index = 1; ticks.constLast() < maxAmount; ++index) {
        ticks.append(tick(index));
    }
    return ticks;
}

QString moneyAxisLabel(double value) {
    return QLatin1Char('K') + shortestDoubleText(value);
}

LineChartData lineChartData(const QList<OrderPtr>& orders) {
    const QMap<int, double> totals = monthTotals(orders);
    LineChartData data;
    double highest = 0;
    for (int month = 1; month <= 12; ++month) {
        const double amount = totals.value(month, 0.0);
        data.points.append(QPointF(month, amount));
        highest = std::max(highest, amount);
    }
    data.yMax = highest + 10;
    return data;
}
