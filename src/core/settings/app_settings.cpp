/*
 * Builds the settings once at start from an ini file and the process environment.
 * AppSettings::load finds the file, drops its path if it cannot be read as a plain file, checks
 * who may read it, then takes each value through pick. Fields with a built-in default are
 * overwritten only when the text found for them is usable.
 */
#include "settings/app_settings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "platform/private_files.h"

namespace {

// An environment variable set to empty text counts as unset, so it cannot blank out a value in the
// file.
QString pick(const QSettings& file, const char* key, const char* environment) {
    QString fromEnvironment = qEnvironmentVariable(environment);
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    return file.value(QLatin1String(key)).toString();
}

// A settings file that others on the computer may read gives its secrets away: named on the
// console (the till still starts; the owner of the computer decides).
void warnWhenSecretsAreReadable(const QString& path, const QSettings& file) {
#ifndef Q_OS_WIN
    // Only the file's own values matter here, so the environment is not consulted. A missing file,
    // or one without group or other read permission, ends the check.
    const QFileInfo info(path);
    if (!info.exists() ||
        !(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))) {
        return;
    }
    QStringList secrets;
    for (const char* key : {"firestore/api_key", "sms/token", "sms/client_key"}) {
        if (!file.value(QLatin1String(key)).toString().isEmpty()) {
            secrets << QLatin1String(key);
        }
    }
    if (!secrets.isEmpty()) {
        // Lists the key names alone; printing the values would leak them to the console.
        qWarning().noquote() << path << "holds" << secrets.join(QStringLiteral(", "))
                             << "and other users of this computer can read it; make it "
                                "readable by you only (chmod 600)";
    }
#else
    Q_UNUSED(path);
    Q_UNUSED(file);
#endif
}

}  // namespace

QString AppSettings::filePath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("settings.ini"));
}

AppSettings AppSettings::load(const QString& folder) {
    QString path = filePath(folder);
    if (const QString problem = notAFileProblem(path); !problem.isEmpty()) {
        // Reading it could hang the start (a pipe); the environment still counts.
        qWarning().noquote() << "Settings file not read:" << problem;
        path.clear();
    }
    // With the path cleared, the file gives no values and the permission check returns early.
    const QSettings file(path, QSettings::IniFormat);
    warnWhenSecretsAreReadable(path, file);
    AppSettings settings;
    settings.firestoreProject = pick(file, "firestore/project", "TALLIMO_FIRESTORE_PROJECT");
    settings.firestoreEmulatorHost =
        pick(file, "firestore/emulator_host", "FIRESTORE_EMULATOR_HOST");
    settings.firestoreApiKey = pick(file, "firestore/api_key", "TALLIMO_FIRESTORE_API_KEY");
    bool ok = false;
    const int timeout =
        pick(file, "firestore/timeout_ms", "TALLIMO_FIRESTORE_TIMEOUT_MS").toInt(&ok);
    // Text that is no number, zero or a negative keeps the default of 30000. The environment's
    // text has already been chosen by then: "abc" there hides a valid 5000 in the file.
    if (ok && timeout > 0) {
        settings.firestoreTimeoutMs = timeout;
    }
    settings.authEmulatorHost = pick(file, "auth/emulator_host", "FIREBASE_AUTH_EMULATOR_HOST");
    settings.smsHost = pick(file, "sms/host", "TALLIMO_SMS_HOST");
    settings.smsToken = pick(file, "sms/token", "TALLIMO_SMS_TOKEN");
    settings.smsClientKey = pick(file, "sms/client_key", "TALLIMO_SMS_CLIENT_KEY");
    settings.smsCaFile = pick(file, "sms/ca_file", "TALLIMO_SMS_CA_FILE");
    settings.printer = pick(file, "printer/address", "TALLIMO_PRINTER");
    const QString sign = pick(file, "display/currency_sign", "TALLIMO_CURRENCY_SIGN").trimmed();
    // A blank sign keeps the default.
    if (!sign.isEmpty()) {
        settings.currencySign = sign;
    }
    settings.tenders = pick(file, "payment/tenders", "TALLIMO_TENDERS");
    settings.drawer =
        DrawerSettings::fromTexts(pick(file, "drawer/kick", "TALLIMO_DRAWER_KICK"),
                                  pick(file, "drawer/pin", "TALLIMO_DRAWER_PIN"),
                                  pick(file, "drawer/pulse_ms", "TALLIMO_DRAWER_PULSE_MS"));
    return settings;
}
