// The live-update module: the gRPC Listen transport as a Qt plugin, loaded by the client
// after its first frame so that gRPC, protobuf and their libraries load only then.

#include <QObject>
#include <QtPlugin>

#include "grpc_listen_transport.h"

class ListenModule final : public QObject, public ListenTransport {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TALLIMO_LISTEN_TRANSPORT_IID)
    Q_INTERFACES(ListenTransport)
  public:
    std::unique_ptr<ListenCall> open(const FirestoreConfig& config,
                                     const CallMetadata& extraMetadata,
                                     std::shared_ptr<ListenCallSink> sink) override {
        return transport_.open(config, extraMetadata, std::move(sink));
    }

  private:
    GrpcListenTransport transport_;
};

#include "listen_module.moc"
