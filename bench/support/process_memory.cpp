/*
 * Reads this process's memory counters anew on each call, from the process status API on Windows
 * and from /proc/self/status elsewhere; a failed read or a missing line comes out as -1.
 */
#include "process_memory.h"

#ifdef Q_OS_WIN
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on
#else
#include <QByteArray>
#include <QFile>
#endif

namespace {

#ifdef Q_OS_WIN
PROCESS_MEMORY_COUNTERS counters() {
    PROCESS_MEMORY_COUNTERS info{};
    // A zero cb carries the failure to both callers, which test it before they use a size.
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &info, sizeof(info))) {
        info.cb = 0;
    }
    return info;
}
#else
// A "VmRSS:   1234 kB" line of /proc/self/status, in bytes.
qint64 statusBytes(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            // For "VmRSS:   1234 kB", cutting the key and the padding leaves "1234 kB", and 1234 ×
            // 1024 gives 1263616 bytes.
            return line.mid(static_cast<qsizetype>(qstrlen(key)))
                       .trimmed()
                       .split(' ')
                       .first()
                       .toLongLong() *
                   1024;
        }
    }
    return -1;
}
#endif

}  // namespace

qint64 residentBytes() {
#ifdef Q_OS_WIN
    const PROCESS_MEMORY_COUNTERS info = counters();
    return info.cb ? static_cast<qint64>(info.WorkingSetSize) : -1;
#else
    return statusBytes("VmRSS:");
#endif
}

qint64 peakResidentBytes() {
#ifdef Q_OS_WIN
    const PROCESS_MEMORY_COUNTERS info = counters();
    return info.cb ? static_cast<qint64>(info.PeakWorkingSetSize) : -1;
#else
    return statusBytes("VmHWM:");
#endif
}
