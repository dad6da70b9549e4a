// Cold start to the first visible frame: the client (tallimo-pos) against a minimal Qt
// Widgets window (bench_startup_minimal), started alternately as new processes in one run.
// Each reports the steady-clock time of its first frame; the time counted is from just
// before the process is started to that frame. The client runs against a closed loopback
// port as its database, with its own config folder that the first (uncounted) start fills.
//
//   bench_startup [pairs=10]

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {
double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds from start to first frame; negative when the program did not report one.
double timeToFirstFrame(const QString& program, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const auto started = std::chrono::steady_clock::now().time_since_epoch();
    process.start(program, {});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("first-frame ")) {
            const long long frame = line.mid(12).trimmed().toLongLong();
            return double(frame - std::chrono::nanoseconds(started).count()) / 1e6;
        }
    }
    return -1;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int pairs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString client = bin.filePath(QStringLiteral("tallimo-pos"));
    const QString minimal = bin.filePath(QStringLiteral("bench_startup_minimal"));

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

    // One start of each first: the client makes its device code, the file cache warms.
    if (timeToFirstFrame(client, environment) < 0 || timeToFirstFrame(minimal, environment) < 0) {
        std::fprintf(stderr, "bench_startup: a program did not report its first frame\n");
        return 1;
    }
    QList<double> clientTimes;
    QList<double> minimalTimes;
    QList<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        // Alternate which goes first, so neither always finds the other's pages cached.
        const bool clientFirst = i % 2 == 0;
        const double a = timeToFirstFrame(clientFirst ? client : minimal, environment);
        const double b = timeToFirstFrame(clientFirst ? minimal : client, environment);
        const double clientMs = clientFirst ? a : b;
        const double minimalMs = clientFirst ? b : a;
        if (clientMs < 0 || minimalMs < 0) {
            std::fprintf(stderr, "bench_startup: a program did not report its first frame\n");
            return 1;
        }
        clientTimes << clientMs;
        minimalTimes << minimalMs;
        ratios << clientMs / minimalMs;
    }
    std::printf("startup benchmark: %d pairs, platform %s\n", pairs,
                qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"))));
    std::printf("  minimal Qt Widgets window:  median %.1f ms (min %.1f, max %.1f)\n",
                median(minimalTimes), *std::min_element(minimalTimes.begin(), minimalTimes.end()),
                *std::max_element(minimalTimes.begin(), minimalTimes.end()));
    std::printf("  tallimo-pos:                median %.1f ms (min %.1f, max %.1f)\n",
                median(clientTimes), *std::min_element(clientTimes.begin(), clientTimes.end()),
                *std::max_element(clientTimes.begin(), clientTimes.end()));
    std::printf("  ratio of medians:           %.2f x (median of pair ratios %.2f x)\n",
                median(clientTimes) / median(minimalTimes), median(ratios));
    return 0;
}
