#pragma once

#include <qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class DeviceConnectionHelper;
struct FieldFilter;
class QTimer;

// The query of the link documents of one device identifier.
QList<FieldFilter> linkFilter(const QString& deviceId);

// What the linking screen does: it holds this computer's device identifier (the code shown as
// the QR code), registers it to the till's account before showing it (see LinkBinding;
// retried until the database answers), searches the link documents for it once a second,
// and on the first find marks the link connected and starts the account download. Searches are not
// serialised; a result that arrives after the link was found in the same round is ignored, so one
// link never starts two downloads. Pressing regenerate starts a new round with the same code.
class LinkingSession : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSearchPeriodMs = 1000;
    // The pause before a registration that could not reach the database is tried again.
    static constexpr int kRegisterRetryMs = 3000;
    static inline const QString kLinkedDevices = QStringLiteral("linked_devices");

    explicit LinkingSession(QObject* parent = nullptr);
    ~LinkingSession() override;

    const std::optional<QString>& code() const { return code_; }
    bool found() const { return found_; }
    bool isSearching() const;
    DeviceConnectionHelper& download() { return *download_; }

    // Takes the stored "device_id" (a new identifier when there is none), writes it back,
    // registers it and then shows it and starts searching for it. A code that another
    // account holds is replaced by a new one.
    void generateRandomCodeAndCheck();
    bool isRegistering() const { return registering_; }
    // Searches for `code` every second.
    void startCheckingConnection(const QString& code);
    // One search for the link document of `code`.
    QCoro::Task<> findConnection(QString code);
    // The floating button: stops the search and starts a new round.
    void regenerate();

  Q_SIGNALS:
    // The code or the found state changed.
    void changed();

  private:
    QCoro::Task<> registerAndShow(QString code, bool newCode);
    void showCode(const QString& code);
    void stopChecking();
    void startDownload(const QString& linkId);
    void markConnected(const QString& linkId);

    std::optional<QString> code_;
    bool found_ = false;
    QTimer* timer_ = nullptr;
    // Shared with a running download so that it outlives the screen until it ends.
    std::shared_ptr<DeviceConnectionHelper> download_;
    bool registering_ = false;
    int round_ = 0;
    int foundRound_ = -1;
};
