#include "text/date_time_text.h"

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

// Whether the zone keeps one offset from UTC from `first` to `last` (local times of one day):
// both exist as written, have the same offset, and lie as far apart as they read.
std::optional<qint64> steadyOffset(QDate date, QTime first, QTime last) {
    const QDateTime from(date, first, Qt::LocalTime);
    const QDateTime to(date, last, Qt::LocalTime);
    if (from.isValid() && to.isValid() && from.time() == first && to.time() == last &&
        from.offsetFromUtc() == to.offsetFromUtc() && from.msecsTo(to) == first.msecsTo(last)) {
        return from.offsetFromUtc();
    }
    return std::nullopt;
}

// The zone's offset from UTC, in seconds, for the local hour `hour` of `date`; empty when the
// zone changes its offset within that hour (or skips it). Asking the system for every text
// costs a time-zone lookup each time, and a store's history holds a hundred thousand of them:
// the answer is kept per day, and per hour for a day on which the offset changes.
std::optional<qint64> steadyOffsetOfHour(QDate date, int hour) {
    thread_local QHash<qint64, std::optional<qint64>> days;
    thread_local QHash<qint64, std::optional<qint64>> hours;
    auto day = days.constFind(date.toJulianDay());
    if (day == days.cend()) {
        day = days.insert(date.toJulianDay(),
                          steadyOffset(date, QTime(0, 0), QTime(23, 59, 59, 999)));
    }
    if (*day) {
        return *day;
    }
    const qint64 key = date.toJulianDay() * 24 + hour;
    auto known = hours.constFind(key);
    if (known == hours.cend()) {
        known = hours.insert(key, steadyOffset(date, QTime(hour, 0), QTime(hour, 59, 59, 999)));
    }
    return *known;
}

// The fields of a local date-time text: yyyy-MM-dd HH:mm:ss, then "." and 1 to 9 digits, or
// nothing; empty when it is not one, or names no day or time of day.
struct LocalFields {
    QDate date;
    QTime time;
    qint64 fractionMicros = 0;
};

std::optional<LocalFields> readLocalFields(QStringView text) {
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
    LocalFields fields;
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
        fields.fractionMicros = fraction;
        for (qsizetype i = fractionDigits; i < 6; ++i) {
            fields.fractionMicros *= 10;
        }
        for (qsizetype i = fractionDigits; i > 6; --i) {
            fields.fractionMicros /= 10;
        }
    }
    fields.date = QDate(year, month, day);
    fields.time = QTime(hour, minute, second);
    if (!fields.date.isValid() || !fields.time.isValid()) {
        return std::nullopt;
    }
    return fields;
}
}  // namespace

std::optional<LocalMicros> parseLocalDateTimeText(QStringView text) {
    const std::optional<LocalFields> fields = readLocalFields(text);
    if (!fields) {
        return std::nullopt;
    }
    qint64 msecs = 0;
    if (const std::optional<qint64> offset =
            steadyOffsetOfHour(fields->date, fields->time.hour())) {
        msecs = QDateTime(fields->date, fields->time, Qt::UTC).toMSecsSinceEpoch() - *offset * 1000;
    } else {
        // The hour of a change of the zone's offset: the system decides.
        const QDateTime local(fields->date, fields->time, Qt::LocalTime);
        if (!local.isValid()) {
            return std::nullopt;
        }
        msecs = local.toMSecsSinceEpoch();
    }
    return LocalMicros(microseconds(msecs * 1000 + fields->fractionMicros));
}

std::optional<QDate> localDateOfText(QStringView text) {
    const std::optional<LocalFields> fields = readLocalFields(text);
    return fields ? std::optional<QDate>(fields->date) : std::nullopt;
}

LocalMicros toMicros(const QDateTime& at) {
    return LocalMicros(microseconds(at.toMSecsSinceEpoch() * 1000));
}

QDateTime toDateTime(LocalMicros at) {
    return QDateTime::fromMSecsSinceEpoch(floor<milliseconds>(at).time_since_epoch().count());
}
