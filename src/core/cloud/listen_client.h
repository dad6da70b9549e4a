#pragma once

#include <qcorotask.h>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <memory>

#include "cloud/access_token_source.h"
#include "cloud/firestore_config.h"
#include "cloud/listen_stream.h"
#include "cloud/listen_target.h"
#include "cloud/listen_transport.h"
#include "cloud/retry_backoff.h"

// The till's live view of the database: one Listen stream with any number of targets, kept
// open for as long as the client runs. It reconnects with the SDKs' backoff whenever the
// stream cannot be held (no connection, a proxy that refuses HTTP/2, the service or the
// emulator gone), resuming every target from its last resume point so that nothing is sent
// twice and nothing is missed. A target whose resume point the service refuses is read
// whole again. Everything it reports happens on the UI thread, in the order the service sent
// it: the documents of a change come before the resume point that covers them.
class ListenClient : public QObject {
    Q_OBJECT
  public:
    enum class State {
        Stopped,       // not started, or stopped
        Connecting,    // a stream is opening; nothing has come back on it yet
        Live,          // the stream answers
        Reconnecting,  // the stream was lost; the next try waits for the backoff
    };
    Q_ENUM(State)

    // `transport` opens the streams; when null (its module is not loaded yet), a started
    // client waits in Connecting until setTransport() gives it one. `tokens`, when given,
    // signs every connection ("authorization: Bearer ..."). Both must outlive this client.
    // Without tokens the stream goes unsigned (the emulator, tools).
    explicit ListenClient(FirestoreConfig config, ListenTransport* transport,
                          AccessTokenSource* tokens = nullptr, QObject* parent = nullptr);
    ~ListenClient() override;

    // Gives the transport once it is there; a client waiting to connect connects now.
    void setTransport(ListenTransport* transport);
    bool hasTransport() const { return transport_ != nullptr; }

    // Adds the target, or replaces the one with the same id; it starts from its own resume
    // point. Takes effect at once when the stream is open, else at the next connection.
    void listen(const ListenTarget& target);
    void stopListening(int targetId);
    // Forgets the target's resume point and reads it whole again (for example when the
    // service's count of matching documents disagrees with what the caller holds).
    void readAgain(int targetId);

    void start();
    void stop();

    const FirestoreConfig& config() const { return config_; }
    State state() const { return state_; }
    // Why the last stream ended ("UNAVAILABLE: failed to connect ..."); empty while it holds.
    const QString& lastError() const { return lastError_; }
    // Documents the service has sent since this client was made, counted from the answers.
    qint64 documentsReceived() const { return documentsReceived_; }
    // The target as it would be sent now, resume point included.
    ListenTarget target(int targetId) const;

  Q_SIGNALS:
    void stateChanged(ListenClient::State state);
    // A document was added or changed; `targetIds` are the targets it matches now,
    // `removedTargetIds` those it no longer matches.
    void documentChanged(const FirestoreDocument& document, const QList<int>& targetIds,
                         const QList<int>& removedTargetIds);
    // A document was deleted, or left the view of `targetIds`.
    void documentRemoved(const QString& name, const QList<int>& targetIds);
    // The target holds every change up to now. After a whole read (`fullRead`), `names` is
    // every document that matches it: any other the caller holds for it is gone.
    void targetCurrent(int targetId, bool fullRead, const QSet<QString>& names);
    // A new resume point of a current target: everything before it has been reported.
    // Both empty when the point was refused and the target is read whole again.
    void resumePointChanged(int targetId, const QByteArray& token, const QString& readTime);
    // The service's count of the documents matching a resumed target; a caller holding a
    // different number calls readAgain().
    void existenceFilter(int targetId, int count);
    // The service refused the target for good (for example "PERMISSION_DENIED"); it is no
    // longer listened to.
    void targetRefused(int targetId, const QString& status, const QString& message);

  private:
    struct TargetState {
        ListenTarget target;
        bool current = false;
        bool fullRead = true;
        bool retriedWhole = false;  // refused once after its resume point was dropped
        QSet<QString> names;        // during a whole read: the documents seen so far
    };

    void connectStream();
    QCoro::Task<> connectSigned(int attempt);
    void openStream(const CallMetadata& metadata);
    void dropStream();
    void streamEnded(const QString& status, const QString& message);
    void sendTarget(TargetState& state);
    void onReceived(const QList<ListenEvent>& events);
    void onClosed(const QString& status, const QString& message);
    void handleTargetChange(const ListenEvent& event);
    void setState(State state);
    QList<int> concerned(const QList<int>& ids) const;

    FirestoreConfig config_;
    ListenTransport* transport_;
    AccessTokenSource* tokens_;
    QString token_;    // the token the open stream was signed with
    int attempt_ = 0;  // counts connections, so a late sign-in for an old one is ignored
    QHash<int, TargetState> targets_;
    std::unique_ptr<ListenStream> stream_;
    State state_ = State::Stopped;
    QString lastError_;
    qint64 documentsReceived_ = 0;
    RetryBackoff backoff_;
    QTimer retryTimer_;
};
