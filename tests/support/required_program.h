#pragma once

#include <QStandardPaths>
#include <QTest>

// The current QtTest function needs an outside program (pdftotext, openssl). Where the
// Debian scripts install it, a missing one fails and names its package; on Windows, where
// they do not run, the test is skipped with that reason.
#ifdef Q_OS_WIN
#define REQUIRE_PROGRAM(program, debianPackage)                                         \
    do {                                                                                \
        if (QStandardPaths::findExecutable(QStringLiteral(program)).isEmpty())          \
            QSKIP(program " is not on the PATH (on Debian it comes from " debianPackage \
                          ", which scripts/test installs)");                            \
    } while (false)
#else
#define REQUIRE_PROGRAM(program, debianPackage)                                  \
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral(program)).isEmpty(), \
             program " is not installed: apt-get install " debianPackage)
#endif
