#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <optional>

#include "platform/serial_worker.h"

// The values kept on this computer between runs ("device_id", "receipt",
// "low_stock_threshold"), in one small
// JSON file. Reads never wait; writes and removals take effect in memory at once and reach
// the disk in the background, one after another in the order they were made. Each write
// replaces the file atomically and keeps the previous good copy beside it, so a torn or
// corrupt file recovers the last good state at the next start.
class LocalPreferences : public QObject {
    Q_OBJECT
  public:
    static inline const QString kDeviceId = QStringLiteral("device_id");
    static inline const QString kReceipt = QStringLiteral("receipt");
    static inline const QString kLowStockThreshold = QStringLiteral("low_stock_threshold");
    // Whether the sale screen's barcode switch is on (the till keeps it between runs).
    static inline const QString kBarcodeMode = QStringLiteral("barcode_mode");
    // "Largest discount a cashier may give", in percent (the store's owner has no limit).
    static inline const QString kDiscountLimit = QStringLiteral("cashier_discount_limit");

    // The file lives in `folder` (created when missing) as preferences.json.
    explicit LocalPreferences(const QString& folder, QObject* parent = nullptr);
    ~LocalPreferences() override;

    // Loads the stored content. Returns a warning when the file could not be read and an
    // older copy (or nothing) was used; start-up goes on either way.
    QString load();

    bool contains(const QString& key) const { return values_.contains(key); }
    std::optional<QString> readText(const QString& key) const;
    std::optional<bool> readBool(const QString& key) const;
    // A whole number stored as a JSON number; nothing for a fraction or another type.
    std::optional<qint64> readInteger(const QString& key) const;

    // The returned future finishes when this change has reached the disk.
    QFuture<void> write(const QString& key, const QJsonValue& value);
    QFuture<void> remove(const QString& key);
    // Finishes when every change made so far has reached the disk.
    QFuture<void> flushed();

    QString filePath() const { return path_; }
    QString backupPath() const { return path_ + QStringLiteral(".bak"); }

  Q_SIGNALS:
    // A value was written or removed (in memory; the disk follows).
    void changed(const QString& key);

  private:
    QFuture<void> persist();

    QString path_;
    QJsonObject values_;
    // When the main file was unreadable at load, it must not become the backup.
    bool mainFileGood_ = true;
    SerialWorker writer_;
};
