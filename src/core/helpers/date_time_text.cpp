#include "helpers/date_time_text.h"

#include <QRegularExpression>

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

std::optional<LocalMicros> parseLocalDateTimeText(QStringView text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(m.capturedView(1).toInt(), m.capturedView(2).toInt(),
                     m.capturedView(3).toInt());
    const QTime time(m.capturedView(4).toInt(), m.capturedView(5).toInt(),
                     m.capturedView(6).toInt());
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    QString fraction = m.captured(7);
    fraction = fraction.leftJustified(6, QLatin1Char('0'), true);
    const qint64 fractionMicros = fraction.toLongLong();
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid()) {
        return std::nullopt;
    }
    return LocalMicros(microseconds(local.toMSecsSinceEpoch() * 1000 + fractionMicros));
}

LocalMicros toMicros(const QDateTime& at) {
    return LocalMicros(microseconds(at.toMSecsSinceEpoch() * 1000));
}

QDateTime toDateTime(LocalMicros at) {
    return QDateTime::fromMSecsSinceEpoch(floor<milliseconds>(at).time_since_epoch().count());
}
