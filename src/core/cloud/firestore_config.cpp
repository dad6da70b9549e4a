#include "cloud/firestore_config.h"

#include "settings/app_settings.h"

FirestoreConfig FirestoreConfig::fromSettings(const AppSettings& settings) {
    FirestoreConfig config;
    config.projectId = settings.firestoreProject;
    config.emulatorHost = settings.firestoreEmulatorHost;
    config.apiKey = settings.firestoreApiKey;
    config.timeoutMs = settings.firestoreTimeoutMs;
    return config;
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
    return QUrl(base + QStringLiteral("/v1/") +
                QString::fromLatin1(QUrl::toPercentEncoding(documentsName(), "/()")));
}
