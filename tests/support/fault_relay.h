#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <chrono>
#include <memory>

#include "cloud/firestore_config.h"

class FirestoreClient;

// An HTTP relay between a till and the emulator that can fail chosen requests the ways a
// shop's network does. Requests are told apart by their method name: ":batchGet",
// ":commit", ":beginTransaction", ":rollback", ":runQuery", or "get" for a plain read.
class FaultRelay : public QObject {
    Q_OBJECT
  public:
    enum class Fault {
        None,
        Drop,        // the request never reaches the database; the connection breaks
        LostAnswer,  // the database handles it, the answer never comes back
        Delay,       // the request reaches the database only after the client gave up
        Refuse,      // the relay answers 503 UNAVAILABLE without passing it on
        Deny,        // the relay answers 403 PERMISSION_DENIED, as the database's rules would
        CutAnswer,   // the answer breaks off halfway through its body; the connection breaks
    };

    // `clientTimeout` is the timeout of the clients made by client(); a delayed request is
    // passed on that long plus a little later. The emulator is the one of
    // FIRESTORE_EMULATOR_HOST at construction, so a till may then be pointed at the relay.
    explicit FaultRelay(std::chrono::milliseconds clientTimeout = std::chrono::milliseconds(1500));
    ~FaultRelay() override;

    // A client of `projectId` that talks to the emulator through this relay.
    std::shared_ptr<FirestoreClient> client(const QString& projectId) const;
    FirestoreConfig config(const QString& projectId) const;

    // The next `times` requests of `method` meet `fault`.
    void failNext(const QString& method, Fault fault, int times = 1);
    // While offline every request is dropped.
    void setOffline(bool offline) { offline_ = offline; }
    // Each request meets one of the faults at random with these shares (per cent).
    void setRandomFaults(int dropPercent, int lostAnswerPercent, int delayPercent);
    // Requests of `method` that arrived, faulted or not.
    int seen(const QString& method) const { return seen_.value(method); }

  private:
    void accept();
    Fault faultFor(const QString& method);

    QTcpServer server_;
    QString upstream_;  // the emulator, as known when the relay was made
    std::chrono::milliseconds clientTimeout_;
    QHash<QString, QList<Fault>> planned_;
    QHash<QString, int> seen_;
    bool offline_ = false;
    int drop_ = 0;
    int lost_ = 0;
    int delay_ = 0;
};
