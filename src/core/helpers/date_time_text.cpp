#include "helpers/date_time_text.h"

#include <QHash>

using namespace std::chrono;

QString localDateTimeText(system_clock::time_point at) {
    const auto micros = floor<microseconds>(at).time_since_epoch().count();
    const qint64 ms = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
    const int extraMicros = static_cast<int>(micros - ms * 1000);
    QString text =
        QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (extraMicros != 0) {
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    }
    return text;
}

namespace {
// Reads `count` ASCII digits at `at`; -1 when one is not a digit.
int digits(QStringView text, qsizetype at, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9') {
            return -1;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The zone's offset from UTC, in seconds, for the local hour `hour` of `date`; empty when the
// zone changes its offset within that hour (or skips it). Asking the system for every text
// costs a time-zone lookup each time, and a store's history holds a hundred thousand of them:
// the answer is kept per hour.
std::optional<qint64> steadyOffsetOfHour(QDate date, int hour) {
    thread_local QHash<qint64, std::optional<qint64>> known;
    const qint64 key = date.toJulianDay() * 24 + hour;
    if (const auto found = known.constFind(key); found != known.cend()) {
        return *found;
    }
    const QDateTime first(date, QTime(hour, 0), Qt::LocalTime);
    const QDateTime last(date, QTime(hour, 59, 59, 999), Qt::LocalTime);
    std::optional<qint64> offset;
    if (first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc() &&
        first.time() == QTime(hour, 0) && last.time() == QTime(hour, 59, 59, 999) &&
        first.msecsTo(last) == 3599999) {
        offset = first.offsetFromUtc();
    }
    known.insert(key, offset);
    return offset;
}
}  // namespace

std::optional<LocalMicros> parseLocalDateTimeText(QStringView text) {
    // yyyy-MM-dd HH:mm:ss, then "." and 1 to 9 digits, or nothing.
    constexpr qsizetype kWholeLength = 19;
    if (text.size() < kWholeLength || text[4] != u'-' || text[7] != u'-' ||
        (text[10] != u' ' && text[10] != u'T') || text[13] != u':' || text[16] != u':') {
        return std::nullopt;
    }
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) {
        return std::nullopt;
    }
    qint64 fractionMicros = 0;
    if (text.size() > kWholeLength) {
        const qsizetype fractionDigits = text.size() - kWholeLength - 1;
        if (text[kWholeLength] != u'.' || fractionDigits < 1 || fractionDigits > 9) {
            return std::nullopt;
        }
        const int fraction = digits(text, kWholeLength + 1, int(fractionDigits));
        if (fraction < 0) {
            return std::nullopt;
        }
        // To microseconds: digits beyond the sixth are dropped.
        fractionMicros = fraction;
        for (qsizetype i = fractionDigits; i < 6; ++i) {
            fractionMicros *= 10;
        }
        for (qsizetype i = fractionDigits; i > 6; --i) {
            fractionMicros /= 10;
        }
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    qint64 msecs = 0;
    if (const std::optional<qint64> offset = steadyOffsetOfHour(date, hour)) {
        msecs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() - *offset * 1000;
    } else {
        // The hour of a change of the zone's offset: the system decides.
        const QDateTime local(date, time, Qt::LocalTime);
        if (!local.isValid()) {
            return std::nullopt;
        }
        msecs = local.toMSecsSinceEpoch();
    }
    return LocalMicros(microseconds(msecs * 1000 + fractionMicros));
}

LocalMicros toMicros(const QDateTime& at) {
    return LocalMicros(microseconds(at.toMSecsSinceEpoch() * 1000));
}

QDateTime toDateTime(LocalMicros at) {
    return QDateTime::fromMSecsSinceEpoch(floor<milliseconds>(at).time_since_epoch().count());
}
