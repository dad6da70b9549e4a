#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "cloud/firestore_config.h"
#include "cloud/listen_target.h"

// Extra metadata sent with a call, e.g. {"authorization", "Bearer ..."}; keys lower case.
using CallMetadata = std::vector<std::pair<QByteArray, QByteArray>>;

// One open Listen call (a bidirectional gRPC stream) to the configured database. gRPC runs
// the call on its own threads; every answer is decoded there and handed to this object's
// thread in order, in batches, so that everything this object emits happens on the thread
// it lives on (the UI thread). Once `closed` is emitted the call is over; a new connection
// is a new object. Destroying it cancels the call.
//
// Production: firestore.googleapis.com:443 over TLS with the system's root certificates, the
// API key header and the resource-prefix header the service routes by. Emulator: plain text
// to its one port.
class ListenStream : public QObject {
    Q_OBJECT
  public:
    ListenStream(const FirestoreConfig& config, const CallMetadata& extraMetadata,
                 QObject* parent = nullptr);
    ~ListenStream() override;

    void addTarget(const ListenTarget& target);
    void removeTarget(int targetId);

  Q_SIGNALS:
    // Answers in the order the service sent them.
    void received(const QList<ListenEvent>& events);
    // The call ended: by the service, the network, or cancellation. `status` is the RPC
    // status name ("UNAVAILABLE", ...; "OK" when the service ended it cleanly).
    void closed(const QString& status, const QString& message);

  private:
    struct Call;
    void deliver();

    FirestoreConfig config_;
    std::shared_ptr<Call> call_;
    // The channel (shared by the process) and the stub the call was started from.
    struct Connection;
    std::unique_ptr<Connection> connection_;
};
