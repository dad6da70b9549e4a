// Cold start to the first visible frame: the client (tallimo-pos) against a minimal Qt
// Widgets window (bench_startup_minimal), started alternately as new processes in one run.
// Each reports the steady-clock time of its first frame; the time counted is from just
// before the process is started to that frame. The client runs against a closed loopback
// port as its database, with its own config folder that the first (uncounted) start fills.
//
//   bench_startup [pairs=10]

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>

#include "first_frame.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int pairs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    environment.insert(QStringLiteral("TALLIMO_CONFIG_DIR"), config.path());
    environment.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), QStringLiteral("127.0.0.1:9"));
    environment.insert(QStringLiteral("TALLIMO_FIRESTORE_PROJECT"),
                       QStringLiteral("bench-startup"));
    environment.insert(QStringLiteral("TALLIMO_REPORT_FIRST_FRAME"), QStringLiteral("1"));

    return compareStarts("startup benchmark", environment, pairs) ? 0 : 1;
}
