/*
 * Keeps the settings as one JSON object in memory and mirrors it to disk. load() fills the object
 * from the main file or, failing that, from the backup, and the typed readers answer from memory
 * alone. write() and remove() change the object, then persist() hands a full snapshot to the
 * writer thread, so disk work never touches the shared object. load() belongs before the first
 * write, because it replaces the whole object and decides whether the file on disk may become the
 * backup.
 */
#include "preferences/local_preferences.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include "logging.h"
#include "platform/durable_file.h"
#include "platform/private_files.h"

namespace {

// Missing, unopenable, malformed and non-object content all give the same empty result, so load()
// checks for existence itself to tell a first run from damage.
std::optional<QJsonObject> readObject(const QString& path) {
    if (const QString problem = notAFileProblem(path); !problem.isEmpty()) {
        qWarning().noquote() << "Preferences not read:" << problem;
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

}  // namespace

LocalPreferences::LocalPreferences(const QString& folder, QObject* parent)
    : QObject(parent), path_(QDir(folder).filePath(QStringLiteral("preferences.json"))) {
    if (const QString problem = makePrivateFolder(folder); !problem.isEmpty()) {
        qWarning().noquote() << problem;
    }
}

LocalPreferences::~LocalPreferences() = default;

QString LocalPreferences::load() {
    const bool mainExists = QFile::exists(path_);
    if (std::optional<QJsonObject> stored = readObject(path_)) {
        values_ = *stored;
        mainFileGood_ = true;
        return {};
    }
    // The next persist() then names no backup, so the damaged file cannot replace the good copy
    // that may be read below.
    mainFileGood_ = false;
    const bool backupExists = QFile::exists(backupPath());
    if (std::optional<QJsonObject> backup = readObject(backupPath())) {
        values_ = *backup;
        return QStringLiteral("Preferences file %1 is unreadable; using the previous copy")
            .arg(path_);
    }
    values_ = {};
    if (!mainExists && !backupExists) {
        return {};  // first run
    }
    return QStringLiteral("Preferences file %1 is unreadable and has no good copy; starting empty")
        .arg(path_);
}

std::optional<QString> LocalPreferences::readText(const QString& key) const {
    const QJsonValue value = values_.value(key);
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<bool> LocalPreferences::readBool(const QString& key) const {
    const QJsonValue value = values_.value(key);
    if (!value.isBool()) {
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<qint64> LocalPreferences::readInteger(const QString& key) const {
    const QJsonValue value = values_.value(key);
    // toInteger() gives 0 for a fraction, so 2.5 is compared with 0 and refused, while 3.0 equals
    // 3 and passes.
    if (!value.isDouble() || value.toDouble() != static_cast<double>(value.toInteger())) {
        return std::nullopt;
    }
    return value.toInteger();
}

QFuture<void> LocalPreferences::write(const QString& key, const QJsonValue& value) {
    values_.insert(key, value);
    // Queued before the signal, so a slot that writes again gets its save in line behind this one.
    QFuture<void> stored = persist();
    Q_EMIT changed(key);
    return stored;
}

QFuture<void> LocalPreferences::remove(const QString& key) {
    values_.remove(key);
    QFuture<void> stored = persist();
    Q_EMIT changed(key);
    return stored;
}

QFuture<void> LocalPreferences::flushed() {
    // Queued behind every earlier write on the single writer thread.
    return writer_.post([] {});
}

QFuture<void> LocalPreferences::persist() {
    // Serialised on the caller's thread; the job holds its own copies, so later changes to values_
    // cannot alter a save already queued.
    const QByteArray bytes = QJsonDocument(values_).toJson(QJsonDocument::Compact);
    const QString backup = mainFileGood_ ? backupPath() : QString();
    mainFileGood_ = true;
    return writer_.post([path = path_, bytes, backup] {
        const QString error = replaceFileDurably(path, bytes, backup);
        if (!error.isEmpty()) {
            qCWarning(lcPreferences).noquote() << "Preferences not saved:" << error;
        }
    });
}
