#pragma once

#include <QtGlobal>

// This process's memory as the system counts it: resident set on Linux, working set on
// Windows; -1 where neither is known.
qint64 residentBytes();
// The highest resident (working) set of this process so far; -1 where it is not known.
qint64 peakResidentBytes();
