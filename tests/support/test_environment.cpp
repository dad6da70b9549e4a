/*
 * Gives tests a controlled process environment and a Firestore emulator project of their own. The
 * two scope classes save a variable on construction, overwrite it, and put the old state back on
 * destruction, so code that reads the variable has to run inside the scope. The environment
 * belongs to the whole process, and nested scopes on one variable unwind correctly because they
 * end in reverse order.
 */
#include "test_environment.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUuid>
#include <cstdlib>
#include <cstring>
#include <ctime>

ScopedConfigDir::ScopedConfigDir()
    : previous_(qgetenv("TALLIMO_CONFIG_DIR")),
      hadPrevious_(qEnvironmentVariableIsSet("TALLIMO_CONFIG_DIR")) {
    qputenv("TALLIMO_CONFIG_DIR", dir_.path().toUtf8());
}

ScopedConfigDir::~ScopedConfigDir() {
    // qgetenv() returns an empty array for an unset variable as well as an empty one; the flag
    // keeps the two apart, so an unset variable is removed again.
    if (hadPrevious_) {
        qputenv("TALLIMO_CONFIG_DIR", previous_);
    } else {
        qunsetenv("TALLIMO_CONFIG_DIR");
    }
}

// Only the pointer to the name is kept, so the string must outlive the scope; a literal does.
ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : name_(name), previous_(qgetenv(name)), hadPrevious_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv() {
    if (hadPrevious_) {
        qputenv(name_, previous_);
    } else {
        qunsetenv(name_);
    }
}

namespace emulator {

QString host() {
    return qEnvironmentVariable("FIRESTORE_EMULATOR_HOST");
}

QString freshProjectId(const QString& purpose) {
    const QString base =
        qEnvironmentVariable("TALLIMO_TEST_PROJECT", QStringLiteral("tallimo-test"));
    // Eight hex digits of a random UUID, so purpose "tills" gives something like
    // "tallimo-test-tills-3fa94c01".
    const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(8);
    return QStringLiteral("%1-%2-%3").arg(base, purpose, unique).toLower();
}

bool clearProject(const QString& projectId) {
    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(QStringLiteral("http://%1/emulator/v1/projects/%2/databases/(default)/documents")
                 .arg(host(), projectId)));
    QNetworkReply* reply = network.deleteResource(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 30 seconds if no answer comes.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    // A reply that timed out still reports NoError, so isFinished() is what makes that case false.
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}

}  // namespace emulator

void useLocalTimeZone(const char* ianaId) {
#ifdef Q_OS_WIN
    // The C runtime reads "NAME offset [DST-NAME]" and applies the US daylight-saving dates
    // to every zone with a daylight part.
    struct Form {
        const char* iana;
        const char* windows;
    };
    // The offset counts hours west of UTC, so Lusaka, two hours ahead, is -2 and New York is 5.
    static const Form kForms[] = {{"Africa/Lusaka", "CAT-2"},
                                  {"Europe/Berlin", "CET-1CEST"},
                                  {"America/New_York", "EST5EDT"}};
    for (const Form& form : kForms) {
        if (std::strcmp(form.iana, ianaId) == 0) {
            _putenv_s("TZ", form.windows);
            _tzset();
            return;
        }
    }
    qFatal("useLocalTimeZone: no Windows form for %s", ianaId);
#else
    qputenv("TZ", ianaId);
    tzset();
#endif
}
