#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "cloud/firestore_config.h"
#include "cloud/listen_target.h"
#include "cloud/listen_transport.h"

// One open Listen call to the configured database, as the UI thread sees it. The transport
// runs the call on its own threads; every answer is handed to this object's thread in order,
// in batches, so that everything this object emits happens on the thread it lives on (the UI
// thread). Once `closed` is emitted the call is over; a new connection is a new object.
// Destroying it cancels the call.
class ListenStream : public QObject {
    Q_OBJECT
  public:
    ListenStream(ListenTransport& transport, const FirestoreConfig& config,
                 const CallMetadata& extraMetadata, QObject* parent = nullptr);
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
    class Inbox;
    void deliver();

    std::shared_ptr<Inbox> inbox_;
    std::unique_ptr<ListenCall> call_;
};
