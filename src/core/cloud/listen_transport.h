#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "cloud/firestore_config.h"
#include "cloud/listen_target.h"

// Extra metadata sent with a call, e.g. {"authorization", "Bearer ..."}; keys lower case.
using CallMetadata = std::vector<std::pair<QByteArray, QByteArray>>;

// Where one open Listen call reports, from the transport's own threads. Every answer comes
// before the end; nothing comes after it.
class ListenCallSink {
  public:
    virtual ~ListenCallSink() = default;
    virtual void received(ListenEvent event) = 0;
    // `status` is the RPC status name ("UNAVAILABLE", ...; "OK" when the service ended it).
    virtual void closed(const QString& status, const QString& message) = 0;
};

// One open Listen call (a bidirectional stream). Destroying it cancels the call and waits a
// short while for it to end; the sink may still hear of its end afterwards.
class ListenCall {
  public:
    virtual ~ListenCall() = default;
    // Any thread; requests go out in order.
    virtual void addTarget(const ListenTarget& target) = 0;
    virtual void removeTarget(int targetId) = 0;
};

// Opens Listen calls to the configured database. The gRPC one lives in a module that the
// client loads after its first frame (gRPC, protobuf and their libraries are not needed
// before), so the core library does not link them.
class ListenTransport {
  public:
    virtual ~ListenTransport() = default;
    virtual std::unique_ptr<ListenCall> open(const FirestoreConfig& config,
                                             const CallMetadata& extraMetadata,
                                             std::shared_ptr<ListenCallSink> sink) = 0;
};

#define TALLIMO_LISTEN_TRANSPORT_IID "org.tallimo.pos.ListenTransport/1"
Q_DECLARE_INTERFACE(ListenTransport, TALLIMO_LISTEN_TRANSPORT_IID)
