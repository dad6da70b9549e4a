#pragma once

#include <QString>
#include <QUrl>
#include <chrono>

struct AppSettings;

// Where the cloud database client talks to: the configured project's "(default)" database,
// over HTTPS, or plain HTTP to a local emulator when an emulator host is set.
struct FirestoreConfig {
    QString projectId;
    QString emulatorHost;  // "127.0.0.1:8080"; empty in production
    QString apiKey;        // optional; never logged
    int timeoutMs = 30000;
    // The Listen stream pings the service after this long without traffic and gives the
    // connection up when no answer comes within the timeout: a path that died silently (a
    // NAT or proxy that dropped it) is noticed and the stream reconnects. Zero: no pings.
    // fromSettings turns them on for the service (kListenKeepAlive), not for the emulator.
    std::chrono::milliseconds listenKeepAlive{0};
    std::chrono::milliseconds listenKeepAliveTimeout{10000};
    static constexpr std::chrono::milliseconds kListenKeepAlive{30000};

    static FirestoreConfig fromSettings(const AppSettings& settings);
    // A cloud project id as the service names them: letters, digits and hyphens, at most 63.
    // Anything else (empty, "bad/../x y") would reshape every request's URL.
    static bool isValidProjectId(const QString& projectId);
    // What is wrong with the project setting, in plain words naming the setting; empty when
    // the project id is usable. No request may be sent while it is not.
    QString projectProblem() const;
    bool usesEmulator() const { return !emulatorHost.isEmpty(); }
    // .../v1/projects/{project}/databases/(default)/documents
    QUrl documentsUrl() const;
    // projects/{project}/databases/(default), the database as gRPC requests name it.
    QString databaseName() const;
    // projects/{project}/databases/(default)/documents, the prefix of document names.
    QString documentsName() const;
};
