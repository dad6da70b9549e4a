#pragma once

#include <QString>
#include <QUrl>

struct AppSettings;

// Where the till's anonymous account is made and refreshed: Firebase Authentication
// (Identity Toolkit and Secure Token) with the project's API key, over HTTPS, or plain HTTP
// to a local Authentication emulator when its host is set.
struct SignInConfig {
    QString apiKey;        // the project's web API key; never logged
    QString emulatorHost;  // "127.0.0.1:9099"; empty in production
    QString accountFile;   // the stored refresh token, readable by the user only
    int timeoutMs = 30000;

    // The emulator takes any key; this one stands in when none is configured.
    static inline const QString kEmulatorKey = QStringLiteral("emulator-key");

    // `folder` is the config folder that keeps the account file.
    static SignInConfig fromSettings(const AppSettings& settings, const QString& folder);
    // Sign-in needs a key in production; the emulator needs none.
    bool enabled() const { return !emulatorHost.isEmpty() || !apiKey.isEmpty(); }
    QString key() const { return apiKey.isEmpty() ? kEmulatorKey : apiKey; }
    QUrl signUpUrl() const;
    QUrl refreshUrl() const;
};
