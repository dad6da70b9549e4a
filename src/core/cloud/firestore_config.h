#pragma once

#include <QString>
#include <QUrl>

struct AppSettings;

// Where the cloud database client talks to: the configured project's "(default)" database,
// over HTTPS, or plain HTTP to a local emulator when an emulator host is set.
struct FirestoreConfig {
    QString projectId;
    QString emulatorHost;  // "127.0.0.1:8080"; empty in production
    QString apiKey;        // optional; never logged
    int timeoutMs = 30000;

    static FirestoreConfig fromSettings(const AppSettings& settings);
    bool usesEmulator() const { return !emulatorHost.isEmpty(); }
    // .../v1/projects/{project}/databases/(default)/documents
    QUrl documentsUrl() const;
    // projects/{project}/databases/(default), the database as gRPC requests name it.
    QString databaseName() const;
    // projects/{project}/databases/(default)/documents, the prefix of document names.
    QString documentsName() const;
};
