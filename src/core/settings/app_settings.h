#pragma once

#include <QString>

#include "drawer/cash_drawer.h"

// Settings supplied with the installation, not by the user at the counter. Read from
// settings.ini in the config folder; each key can be overridden by its environment variable,
// which wins. Nothing secret is compiled in, and secrets are never logged or shown.
struct AppSettings {
    QString firestoreProject;        // firestore/project      TALLIMO_FIRESTORE_PROJECT
    QString firestoreEmulatorHost;   // firestore/emulator_host FIRESTORE_EMULATOR_HOST
    QString firestoreApiKey;         // firestore/api_key      TALLIMO_FIRESTORE_API_KEY (secret)
    int firestoreTimeoutMs = 30000;  // firestore/timeout_ms  TALLIMO_FIRESTORE_TIMEOUT_MS
    QString authEmulatorHost;        // auth/emulator_host     FIREBASE_AUTH_EMULATOR_HOST
    QString smsHost;                 // sms/host (host[:port]) TALLIMO_SMS_HOST
    QString smsToken;                // sms/token              TALLIMO_SMS_TOKEN (secret)
    QString smsClientKey;            // sms/client_key         TALLIMO_SMS_CLIENT_KEY (secret)
    QString smsCaFile;               // sms/ca_file            TALLIMO_SMS_CA_FILE
    QString printer;                 // printer/address        TALLIMO_PRINTER
    QString currencySign = QStringLiteral("K");  // display/currency_sign TALLIMO_CURRENCY_SIGN
    // The tenders besides cash offered at the counter, each with an optional name:
    // "mobile_money:MTN MoMo,card". Empty offers mobile money and card.
    QString tenders;  // payment/tenders       TALLIMO_TENDERS
    // The cash drawer on the receipt printer: drawer/kick, drawer/pin, drawer/pulse_ms
    // (TALLIMO_DRAWER_KICK, TALLIMO_DRAWER_PIN, TALLIMO_DRAWER_PULSE_MS).
    DrawerSettings drawer;

    // Reads `folder`/settings.ini (missing is fine) and the environment.
    static AppSettings load(const QString& folder);
    static QString filePath(const QString& folder);
};
