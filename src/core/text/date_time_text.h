#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <chrono>
#include <optional>

// An instant with the microsecond precision of the stored date-time texts (QDateTime keeps
// only milliseconds).
using LocalMicros = std::chrono::sys_time<std::chrono::microseconds>;

// The local date-time text: "yyyy-MM-dd HH:mm:ss.zzz" in local time, followed by three more
// digits of microseconds only when they are not zero; no zone.
QString localDateTimeText(std::chrono::system_clock::time_point at);

// Reads a local date-time text as local time. Accepts 0 to 9 fraction digits (beyond
// microseconds they are dropped) and "T" in place of the space; nothing else.
std::optional<LocalMicros> parseLocalDateTimeText(QStringView text);
// The day a local date-time text names (what parseLocalDateTimeText reads, without turning it
// into an instant); empty when it is not one.
std::optional<QDate> localDateOfText(QStringView text);

LocalMicros toMicros(const QDateTime& at);
QDateTime toDateTime(LocalMicros at);
