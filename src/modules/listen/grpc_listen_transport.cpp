#include "grpc_listen_transport.h"

#include <grpcpp/grpcpp.h>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "firestore_listen.grpc.pb.h"
#include "listen_codec.h"
#include "logging.h"

namespace v1 = google::firestore::v1;

namespace {

const char* const kProductionTarget = "firestore.googleapis.com:443";

// The system's trusted roots as PEM, read once (gRPC would otherwise use its own bundle).
const std::string& systemRootsPem() {
    static const std::string pem = [] {
        QByteArray all;
        for (const QSslCertificate& certificate : QSslConfiguration::systemCaCertificates()) {
            all += certificate.toPem();
        }
        return all.toStdString();
    }();
    return pem;
}

// gRPC shuts its library down when its last object goes; a call ending on one of its own
// threads would then free the queues that thread still runs on. The process keeps it.
void holdGrpcLibrary() {
    static const bool held = [] {
        grpc_init();
        return true;
    }();
    Q_UNUSED(held);
}

std::shared_ptr<grpc::Channel> createChannel(const FirestoreConfig& config) {
    grpc::ChannelArguments arguments;
    // A lost connection is tried again within a second; the caller's backoff decides when
    // the next call starts.
    arguments.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, 1000);
    arguments.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, 1000);
    arguments.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, 1000);
    // Keepalive pings only while the stream is open (never on an idle channel, which servers
    // count against the client), and without gRPC's default limit of two pings while no data
    // flows: a store where nothing changes for an hour still has its path checked. A server
    // that finds them too frequent answers GOAWAY "too_many_pings"; gRPC then doubles the
    // interval for the channel and the stream reconnects.
    if (config.listenKeepAlive.count() > 0) {
        arguments.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, int(config.listenKeepAlive.count()));
        arguments.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, int(config.listenKeepAliveTimeout.count()));
        arguments.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 0);
        arguments.SetInt(GRPC_ARG_HTTP2_MAX_PINGS_WITHOUT_DATA, 0);
    }
    // Documents can be up to 1 MiB; a batch of answers somewhat more.
    arguments.SetMaxReceiveMessageSize(16 * 1024 * 1024);
    if (config.usesEmulator()) {
        return grpc::CreateCustomChannel(config.emulatorHost.toStdString(),
                                         grpc::InsecureChannelCredentials(), arguments);
    }
    grpc::SslCredentialsOptions tls;
    tls.pem_root_certs = systemRootsPem();
    return grpc::CreateCustomChannel(kProductionTarget, grpc::SslCredentials(tls), arguments);
}

// One channel per address for the whole process: channels reconnect by themselves, and a
// channel that goes away while gRPC's callback threads still finish its last call can free
// their queue twice (seen with gRPC 1.51).
std::shared_ptr<grpc::Channel> sharedChannel(const FirestoreConfig& config) {
    static std::mutex mutex;
    static auto* channels = new std::map<std::string, std::shared_ptr<grpc::Channel>>();
    const std::string key =
        config.usesEmulator() ? config.emulatorHost.toStdString() : kProductionTarget;
    std::lock_guard lock(mutex);
    std::shared_ptr<grpc::Channel>& channel = (*channels)[key];
    if (!channel) {
        channel = createChannel(config);
    }
    return channel;
}

// State shared between the call's owner and gRPC's threads; `mutex` guards all of it.
struct CallState {
    class Reactor;

    std::mutex mutex;
    std::shared_ptr<ListenCallSink> sink;
    bool finished = false;
    std::condition_variable finishedChanged;
    // Writes may start while this is set: the reactor holds the call open until it clears it
    // (gRPC frees the call's stream before it reports the end, so "not finished" is not
    // enough to write to it).
    Reactor* writable = nullptr;
    // The owner ended the call: its end is not the server's doing.
    bool ownerCancelled = false;
    grpc::ClientContext context;
};

class CallState::Reactor final
    : public grpc::ClientBidiReactor<v1::ListenRequest, v1::ListenResponse> {
  public:
    Reactor(std::shared_ptr<CallState> call, v1::Firestore::Stub& stub) : call_(std::move(call)) {
        stub.async()->Listen(&call_->context, this);
        // Writes come from the owner's thread, outside gRPC's reactions: the hold keeps the
        // stream alive for them until the reads are over.
        AddHold();
        {
            std::lock_guard lock(call_->mutex);
            call_->writable = this;
        }
        StartRead(&response_);
        StartCall();
    }

    // Any thread. Writes go out one at a time, in order.
    void write(v1::ListenRequest request) {
        v1::ListenRequest* next = nullptr;
        {
            std::lock_guard lock(writeMutex_);
            writes_.push_back(std::move(request));
            if (!writing_) {
                writing_ = true;
                next = &writes_.front();
            }
        }
        if (next != nullptr) {
            StartWrite(next);
        }
    }

    void OnWriteDone(bool ok) override {
        v1::ListenRequest* next = nullptr;
        {
            std::lock_guard lock(writeMutex_);
            writes_.pop_front();
            writing_ = ok && !writes_.empty();
            if (writing_) {
                next = &writes_.front();
            }
        }
        if (next != nullptr) {
            StartWrite(next);
        }
    }

    void OnReadDone(bool ok) override {
        if (!ok) {
            // The stream is ending: no more writes, then the hold goes and OnDone follows.
            // A message that could not be parsed ends the reads too while the server keeps
            // the call open: cancelled here, so that the end is reported and the client
            // reconnects instead of listening to nothing.
            readsEnded_ = true;
            call_->context.TryCancel();
            {
                std::lock_guard lock(call_->mutex);
                call_->writable = nullptr;
            }
            RemoveHold();
            return;
        }
        call_->sink->received(listen_codec::eventFromProto(response_));
        StartRead(&response_);
    }

    void OnDone(const grpc::Status& status) override {
        std::shared_ptr<CallState> call = call_;
        bool endedByOwner = false;
        {
            std::lock_guard lock(call->mutex);
            call->finished = true;
            endedByOwner = call->ownerCancelled;
        }
        QString name = listen_codec::statusName(int(status.error_code()));
        QString message = QString::fromStdString(status.error_message());
        if (readsEnded_ && !endedByOwner &&
            (status.ok() || status.error_code() == grpc::StatusCode::CANCELLED)) {
            name = QStringLiteral("INTERNAL");
            message = QStringLiteral("a message of the Listen stream could not be read");
        }
        call->sink->closed(name, message);
        call->finishedChanged.notify_all();
        delete this;
    }

  private:
    std::shared_ptr<CallState> call_;
    v1::ListenResponse response_;
    std::mutex writeMutex_;
    std::deque<v1::ListenRequest> writes_;  // front is in flight; deque keeps it in place
    bool writing_ = false;
    bool readsEnded_ = false;  // gRPC's threads only
};

class GrpcListenCall final : public ListenCall {
  public:
    GrpcListenCall(const FirestoreConfig& config, const CallMetadata& extraMetadata,
                   std::shared_ptr<ListenCallSink> sink)
        : databaseName_(config.databaseName()),
          documentsName_(config.documentsName()),
          call_(std::make_shared<CallState>()) {
        holdGrpcLibrary();
        call_->sink = std::move(sink);
        call_->context.AddMetadata("google-cloud-resource-prefix", databaseName_.toStdString());
        if (!config.apiKey.isEmpty() && !config.usesEmulator()) {
            call_->context.AddMetadata("x-goog-api-key", config.apiKey.toStdString());
        }
        for (const auto& [key, value] : extraMetadata) {
            call_->context.AddMetadata(key.toLower().toStdString(), value.toStdString());
        }
        channel_ = sharedChannel(config);
        stub_ = v1::Firestore::NewStub(channel_);
        // The reactor owns itself from here and deletes itself when the call has ended.
        new CallState::Reactor(call_, *stub_);
    }

    ~GrpcListenCall() override {
        std::unique_lock lock(call_->mutex);
        if (!call_->finished) {
            call_->ownerCancelled = true;
            call_->context.TryCancel();
            // gRPC's threads end the call promptly once it is cancelled; waiting keeps the
            // call from outliving what it was opened for.
            call_->finishedChanged.wait_for(lock, std::chrono::seconds(2),
                                            [this] { return call_->finished; });
        }
        if (!call_->finished) {
            // The stub must not go while its call runs; this one stays for the process.
            qCWarning(lcSync) << "Listen call did not end in time after cancelling";
            Q_UNUSED(stub_.release());
        }
    }

    void addTarget(const ListenTarget& target) override {
        std::lock_guard lock(call_->mutex);
        if (call_->writable != nullptr) {
            call_->writable->write(
                listen_codec::addTargetRequest(databaseName_, documentsName_, target));
        }
    }

    void removeTarget(int targetId) override {
        std::lock_guard lock(call_->mutex);
        if (call_->writable != nullptr) {
            call_->writable->write(listen_codec::removeTargetRequest(databaseName_, targetId));
        }
    }

  private:
    QString databaseName_;
    QString documentsName_;
    std::shared_ptr<CallState> call_;
    // The channel (shared by the process) and the stub the call was started from.
    std::shared_ptr<grpc::Channel> channel_;
    std::unique_ptr<v1::Firestore::Stub> stub_;
};

}  // namespace

std::unique_ptr<ListenCall> GrpcListenTransport::open(const FirestoreConfig& config,
                                                      const CallMetadata& extraMetadata,
                                                      std::shared_ptr<ListenCallSink> sink) {
    return std::make_unique<GrpcListenCall>(config, extraMetadata, std::move(sink));
}
