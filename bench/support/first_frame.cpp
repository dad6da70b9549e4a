/*
 * Times programs by starting them as child processes and reading the clock stamps they print on
 * standard output. One start gives a set of times in which -1 stands for whatever was not
 * reported, and a comparison gathers such sets into lists and prints their medians. Starts run
 * strictly one after another, each waited for until it ends, so two measured programs never
 * compete for the machine. The result rests on the child and this process reading the same steady
 * clock.
 */
#include "first_frame.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
// Takes a copy, so sorting leaves the caller's list in run order. The list must not be empty. An
// even count averages the middle two: {4, 1, 3, 2} sorts to {1, 2, 3, 4} and gives (2 + 3) / 2 =
// 2.5.
double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printTimes(const char* what, const QList<double>& times) {
    std::printf("  %-28s median %.1f ms (min %.1f, max %.1f)\n", what, median(times),
                *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()));
}
}  // namespace

// The previous start's process has ended, but what it left (its pages written back, the
// scheduler's and the caches' state) still weighs on the next start for a few tens of
// milliseconds: every start begins after this much idle time.
constexpr auto kIdleBeforeStart = std::chrono::milliseconds(50);

StartTimes startTimes(const QString& program, const QProcessEnvironment& environment) {
    std::this_thread::sleep_for(kIdleBeforeStart);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Taken right before the start, so creating the process and loading its libraries count
    // towards the result, while the idle time does not.
    const auto started = std::chrono::steady_clock::now().time_since_epoch();
    process.start(program, {});
    // False also when the program could not be started. Either way the default times go back, all
    // -1, after the child is killed and waited for, so that it cannot run on into the next
    // measurement.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    StartTimes times;
    // Nanoseconds to milliseconds: a stamp of 5,250,000,000 with a start at 5,000,000,000 gives
    // 250.0. A stamp that is not a number reads as 0 and so comes out negative, like one never
    // reported.
    const auto since = [&](const QByteArray& stamp) {
        return double(stamp.trimmed().toLongLong() - std::chrono::nanoseconds(started).count()) /
               1e6;
    };
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("first-frame ")) {
            times.firstFrame = since(line.mid(12));
        } else if (line.startsWith("orders-shown ")) {
            times.ordersShown = since(line.mid(13));
        } else if (line.startsWith("products-whole ")) {
            times.productsWhole = since(line.mid(15));
        }
    }
    return times;
}

double timeToFirstFrame(const QString& program, const QProcessEnvironment& environment) {
    return startTimes(program, environment).firstFrame;
}

// Expects at least one pair, since the medians at the end need a value in each list.
bool compareStarts(const char* title, const QProcessEnvironment& environment, int pairs) {
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString client = bin.filePath(QStringLiteral("tallimo-pos"));
    const QString minimal = bin.filePath(QStringLiteral("bench_startup_minimal"));
    if (timeToFirstFrame(client, environment) < 0 || timeToFirstFrame(minimal, environment) < 0) {
        std::fprintf(stderr, "%s: a program did not report its first frame\n", title);
        return false;
    }
    QList<double> clientTimes;
    QList<double> minimalTimes;
    QList<double> ratios;
    QList<double> ordersTimes;
    QList<double> productsTimes;
    for (int i = 0; i < pairs; ++i) {
        // Alternate which goes first, so neither always finds the other's pages cached.
        const bool clientFirst = i % 2 == 0;
        double minimalMs = -1;
        if (!clientFirst) {
            minimalMs = timeToFirstFrame(minimal, environment);
        }
        // The client's whole set of times is kept, because its later stamps come from the same
        // start as its first frame.
        const StartTimes clientStart = startTimes(client, environment);
        if (clientFirst) {
            minimalMs = timeToFirstFrame(minimal, environment);
        }
        const double clientMs = clientStart.firstFrame;
        if (clientMs < 0 || minimalMs < 0) {
            std::fprintf(stderr, "%s: a program did not report its first frame\n", title);
            return false;
        }
        clientTimes << clientMs;
        minimalTimes << minimalMs;
        // Both starts of a pair lie close together, so a slow spell of the machine tends to weigh
        // on both. The two printed ratios can differ: pairs of 100/50, 300/100 and 400/200 ms have
        // a median pair ratio of 2, but medians of 300 and 100, a ratio of 3.
        ratios << clientMs / minimalMs;
        // Optional stamps are added only when reported, so these lists can be shorter than the
        // number of pairs, or empty; an empty one is not printed.
        if (clientStart.ordersShown >= 0) {
            ordersTimes << clientStart.ordersShown;
        }
        if (clientStart.productsWhole >= 0) {
            productsTimes << clientStart.productsWhole;
        }
    }
    std::printf("%s: %d pairs, platform %s\n", title, pairs,
                qPrintable(environment.value(QStringLiteral("QT_QPA_PLATFORM"))));
    printTimes("minimal Qt Widgets window:", minimalTimes);
    printTimes("tallimo-pos:", clientTimes);
    std::printf("  ratio of medians:            %.2f x (median of pair ratios %.2f x)\n",
                median(clientTimes) / median(minimalTimes), median(ratios));
    if (!productsTimes.isEmpty()) {
        printTimes("all products shown:", productsTimes);
    }
    if (!ordersTimes.isEmpty()) {
        printTimes("stored orders shown:", ordersTimes);
    }
    return true;
}
