/*
 * Fills the database settings from the application's settings, checks the project id, and derives
 * from it the resource names and the base URL that the client's requests start from.
 */
#include "cloud/firestore_config.h"

#include <algorithm>

#include "settings/app_settings.h"

FirestoreConfig FirestoreConfig::fromSettings(const AppSettings& settings) {
    FirestoreConfig config;
    config.projectId = settings.firestoreProject;
    config.emulatorHost = settings.firestoreEmulatorHost;
    config.apiKey = settings.firestoreApiKey;
    config.timeoutMs = settings.firestoreTimeoutMs;
    // The emulator runs on this computer, with no NAT or proxy in between, and its server
    // closes a connection whose quiet stream is pinged every 30 s ("too many pings").
    if (!config.usesEmulator()) {
        config.listenKeepAlive = kListenKeepAlive;
    }
    return config;
}

bool FirestoreConfig::isValidProjectId(const QString& projectId) {
    // The empty case needs its own test, because all_of is true for an empty range. 63 characters
    // pass, 64 do not.
    if (projectId.isEmpty() || projectId.size() > 63) {
        return false;
    }
    return std::all_of(projectId.begin(), projectId.end(), [](QChar c) {
        // ASCII ranges are spelled out because QChar::isLetter() would also accept letters such as
        // "ä".
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-';
    });
}

// Returns an empty string when the project id is usable; the client throws any other text as
// INVALID_ARGUMENT before sending.
QString FirestoreConfig::projectProblem() const {
    if (projectId.isEmpty()) {
        return QStringLiteral(
            "The cloud project setting is missing: set firestore/project in settings.ini (or "
            "TALLIMO_FIRESTORE_PROJECT) to the store's project id.");
    }
    if (!isValidProjectId(projectId)) {
        return QStringLiteral(
                   "The cloud project setting firestore/project (\"%1\") is not a project id: "
                   "it may hold only letters, digits and hyphens.")
            .arg(projectId.left(40));
    }
    return {};
}

QString FirestoreConfig::databaseName() const {
    return QStringLiteral("projects/%1/databases/(default)").arg(projectId);
}

QString FirestoreConfig::documentsName() const {
    return databaseName() + QStringLiteral("/documents");
}

QUrl FirestoreConfig::documentsUrl() const {
    const QString base = usesEmulator() ? QStringLiteral("http://%1").arg(emulatorHost)
                                        : QStringLiteral("https://firestore.googleapis.com");
    // Slashes and parentheses are kept unencoded, so project "demo" gives
    // "/v1/projects/demo/databases/(default)/documents".
    return QUrl(base + QStringLiteral("/v1/") +
                QString::fromLatin1(QUrl::toPercentEncoding(documentsName(), "/()")));
}
