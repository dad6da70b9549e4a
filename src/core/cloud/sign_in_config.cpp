/*
 * Copies the sign-in settings into a config and builds the sign-up and token refresh addresses
 * from it. Both addresses go through one helper, so setting an emulator host redirects both
 * together.
 */
#include "cloud/sign_in_config.h"

#include <QDir>

#include "settings/app_settings.h"

namespace {

QUrl serviceUrl(const SignInConfig& config, const QString& host, const QString& path) {
    // The emulator serves every service under its own host, each under the service's name.
    if (!config.emulatorHost.isEmpty()) {
        // The path brings its own leading slash, so none stands between the last two parts.
        return QUrl(QStringLiteral("http://%1/%2%3").arg(config.emulatorHost, host, path));
    }
    return QUrl(QStringLiteral("https://%1%2").arg(host, path));
}

}  // namespace

SignInConfig SignInConfig::fromSettings(const AppSettings& settings, const QString& folder) {
    SignInConfig config;
    config.apiKey = settings.firestoreApiKey;
    config.emulatorHost = settings.authEmulatorHost;
    // Only joins the names; the file is neither opened nor checked here.
    config.accountFile = QDir(folder).filePath(QStringLiteral("account.json"));
    config.timeoutMs = settings.firestoreTimeoutMs;
    return config;
}

QUrl SignInConfig::signUpUrl() const {
    return serviceUrl(*this, QStringLiteral("identitytoolkit.googleapis.com"),
                      QStringLiteral("/v1/accounts:signUp"));
}

QUrl SignInConfig::refreshUrl() const {
    return serviceUrl(*this, QStringLiteral("securetoken.googleapis.com"),
                      QStringLiteral("/v1/token"));
}
