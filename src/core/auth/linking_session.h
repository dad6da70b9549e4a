#pragma once

#include <qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "auth/link_binding.h"

class FirestoreClient;
struct FieldFilter;
class LocalPreferences;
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
    // What the screen says while it cannot get a code without a network.
    static const QString kNoConnection;
    // Why a till without sign-in shows no code against a database that needs one.
    static const QString kNoSignIn;

    // Runs the account download of the link document it is given, and throws its failure.
    // A running download keeps its own copy, so that it outlives the screen until it ends.
    using Download = std::function<QCoro::Task<>(QString linkId)>;

    // The cloud client searches for the code, the binding registers it to the till's account,
    // the preferences keep it.
    struct Services {
        FirestoreClient& cloud;
        LinkBinding binding;
        LocalPreferences& preferences;
        Download download;
    };

    explicit LinkingSession(Services services, QObject* parent = nullptr);
    ~LinkingSession() override;

    const std::optional<QString>& code() const { return code_; }
    bool found() const { return found_; }
    bool isSearching() const;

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

    // What holds the code back for now, in plain words, while the till tries again by itself
    // (no connection, a sign-in refused); empty once the code is shown.
    const QString& notice() const { return notice_; }
    // Why linking cannot go on, in plain words, or empty while all is well: a cloud project
    // setting that is missing or malformed (then nothing is ever sent), a database that needs
    // a sign-in the till cannot make, or an account
    // download that failed (the link was found, but its store, user or lists could not be
    // read).
    const QString& failure() const { return failure_; }
    // The failure is a download's, which a new round may get past.
    bool canTryAgain() const { return !failure_.isEmpty() && found_; }
    // "Try again" after a failed download: the code again, searched for in a new round, so
    // the link is found and the download starts afresh.
    void tryAgain();
    // A running download ended with `error` (the download reports it here).
    void downloadFailed(const std::exception& error);

  Q_SIGNALS:
    // The code, the found state or the failure changed.
    void changed();

  private:
    QCoro::Task<> registerAndShow(QString code, bool newCode);
    void showCode(const QString& code);
    void stopChecking();
    void startDownload(const QString& linkId);
    void markConnected(const QString& linkId);

    std::optional<QString> code_;
    bool found_ = false;
    QString failure_;
    QString notice_;
    QTimer* timer_ = nullptr;
    Services services_;
    bool registering_ = false;
    int round_ = 0;
    int foundRound_ = -1;
};
