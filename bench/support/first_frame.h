#pragma once

#include <QProcessEnvironment>
#include <QString>

// Starts `program` as a new process with `environment`, after 50 ms of idle time, and returns the
// milliseconds from just before its start to its first frame, which it reports on its standard
// output as "first-frame <steady-clock ns>" (tallimo-pos with TALLIMO_REPORT_FIRST_FRAME=1, and the
// minimal window of bench/startup); negative when it reports none within a minute.
double timeToFirstFrame(const QString& program, const QProcessEnvironment& environment);

// The same start's milliseconds to its first frame and, for a till that starts linked, to
// its stored orders shown ("orders-shown <ns>"); negative for what it did not report.
struct StartTimes {
    double firstFrame = -1;
    double ordersShown = -1;
    // A large catalogue shows its first products in the first frame, the rest after it
    // ("products-whole <ns>").
    double productsWhole = -1;
};
StartTimes startTimes(const QString& program, const QProcessEnvironment& environment);

// The client (tallimo-pos) and the minimal Qt Widgets window (bench_startup_minimal), both
// beside this program, started alternately as new processes: one uncounted start of each
// (the client's first start fills its config folder, the file cache warms), then `pairs`
// pairs, alternating which goes first. Prints the medians and their ratio under `title`;
// false when a program reported no first frame. A client that reports its stored orders shown
// has those times printed too.
bool compareStarts(const char* title, const QProcessEnvironment& environment, int pairs);
