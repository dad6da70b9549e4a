#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh config folder for the test's lifetime, exported as TALLIMO_CONFIG_DIR.
class ScopedConfigDir {
  public:
    ScopedConfigDir();
    ~ScopedConfigDir();
    QString path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};

// Sets an environment variable for the scope's lifetime.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();

  private:
    const char* name_;
    QByteArray previous_;
    bool hadPrevious_;
};

// Makes `ianaId` ("Africa/Lusaka") the process's local time zone for the C runtime and Qt.
// Windows' C runtime knows only its own TZ form; the zones the tests use are mapped there.
void useLocalTimeZone(const char* ianaId);

namespace emulator {
// FIRESTORE_EMULATOR_HOST, e.g. "127.0.0.1:8085"; empty when no emulator runs.
QString host();
// A project id unique to this test process and `purpose`, so tests never see each
// other's documents.
QString freshProjectId(const QString& purpose);
// Deletes every document of `projectId` in the emulator; true on success.
bool clearProject(const QString& projectId);
}  // namespace emulator

// Skips the current QtTest function when no emulator runs (scripts/test always starts one).
#define REQUIRE_EMULATOR()                                                                \
    do {                                                                                  \
        if (emulator::host().isEmpty())                                                   \
            QSKIP("FIRESTORE_EMULATOR_HOST is not set; run the tests with scripts/test"); \
    } while (false)
