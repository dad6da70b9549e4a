#include "settings/app_settings.h"

#include <QDir>
#include <QSettings>

namespace {

QString pick(const QSettings& file, const char* key, const char* environment) {
    QString fromEnvironment = qEnvironmentVariable(environment);
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    return file.value(QLatin1String(key)).toString();
}

}  // namespace

QString AppSettings::filePath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("settings.ini"));
}

AppSettings AppSettings::load(const QString& folder) {
    const QSettings file(filePath(folder), QSettings::IniFormat);
    AppSettings settings;
    settings.firestoreProject = pick(file, "firestore/project", "TALLIMO_FIRESTORE_PROJECT");
    settings.firestoreEmulatorHost =
        pick(file, "firestore/emulator_host", "FIRESTORE_EMULATOR_HOST");
    settings.firestoreApiKey = pick(file, "firestore/api_key", "TALLIMO_FIRESTORE_API_KEY");
    bool ok = false;
    const int timeout =
        pick(file, "firestore/timeout_ms", "TALLIMO_FIRESTORE_TIMEOUT_MS").toInt(&ok);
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
