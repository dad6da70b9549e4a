#pragma once

#include "cloud/listen_transport.h"

// Listen calls over gRPC. Production: firestore.googleapis.com:443 over TLS with the
// system's root certificates, the API key header and the resource-prefix header the service
// routes by. Emulator: plain text to its one port. Every answer is decoded on gRPC's threads.
class GrpcListenTransport final : public ListenTransport {
  public:
    std::unique_ptr<ListenCall> open(const FirestoreConfig& config,
                                     const CallMetadata& extraMetadata,
                                     std::shared_ptr<ListenCallSink> sink) override;
};
