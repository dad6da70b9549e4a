/*
 * Keeps one stream to the database open and turns its events into signals about documents and
 * targets. The targets outlive any single stream: each connection sends them all again with the
 * resume points gathered so far. Connecting runs from the optional sign-in to opening the stream,
 * and a failure at either step ends in the same place, which records the reason and arms the retry
 * timer. Three things guard against late work: the attempt counter voids an old sign-in, dropping
 * a stream cuts its signals at once, and a null stream tells running handlers to give up.
 */
#include "cloud/listen_client.h"

#include <QPointer>
#include <utility>

#include "logging.h"
#include "platform/start_detached.h"

namespace {

// Stream endings that say the request itself was refused, not that the way to the service
// failed: with resume points in it, the points are what is dropped.
bool refusesRequest(const QString& status) {
    return status == QLatin1String("INVALID_ARGUMENT") ||
           status == QLatin1String("FAILED_PRECONDITION") ||
           status == QLatin1String("OUT_OF_RANGE");
}

}  // namespace

ListenClient::ListenClient(FirestoreConfig config, ListenTransport* transport,
                           AccessTokenSource* tokens, QObject* parent)
    : QObject(parent), config_(std::move(config)), transport_(transport), tokens_(tokens) {
    // Each lost stream arms exactly one new try; a repeating timer would go on tearing down the
    // stream that the first try opened.
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &ListenClient::connectStream);
}

ListenClient::~ListenClient() = default;

void ListenClient::setTransport(ListenTransport* transport) {
    transport_ = transport;
    // An active retry timer will call connectStream itself, so it is left to run. If a sign-in is
    // still under way, connecting here raises attempt_ and that older sign-in is ignored when it
    // returns.
    if (transport_ != nullptr && state_ == State::Connecting && !stream_ &&
        !retryTimer_.isActive()) {
        connectStream();
    }
}

void ListenClient::listen(const ListenTarget& target) {
    const bool replacing = targets_.contains(target.id);
    TargetState& state = targets_[target.id];
    // Replacing starts from a clean state, so marks and document names gathered for the former
    // target with this id cannot leak into the new one.
    state = TargetState{};
    state.target = target;
    state.fullRead = !target.hasResumePoint();
    if (stream_) {
        // The id is still in use on the open stream, so the old target has to be taken off before
        // the new one is added under the same id.
        if (replacing) {
            stream_->removeTarget(target.id);
        }
        sendTarget(state);
    }
}

void ListenClient::stopListening(int targetId) {
    if (targets_.remove(targetId) > 0 && stream_) {
        stream_->removeTarget(targetId);
    }
}

void ListenClient::readAgain(int targetId) {
    auto it = targets_.find(targetId);
    if (it == targets_.end()) {
        return;
    }
    // Works on a copy, because listen() resets the stored state before assigning the target to it.
    // An unknown id is ignored above.
    ListenTarget target = it->target;
    target.resumeToken.clear();
    target.readTime.clear();
    listen(target);
    Q_EMIT resumePointChanged(targetId, {}, {});
}

ListenTarget ListenClient::target(int targetId) const {
    const auto it = targets_.constFind(targetId);
    return it == targets_.cend() ? ListenTarget{} : it->target;
}

void ListenClient::start() {
    if (state_ != State::Stopped) {
        return;
    }
    // A deliberate start does not inherit the delay that earlier failures had built up. Calling
    // start() while running changes nothing, so it cannot shorten a pending wait.
    backoff_.reset();
    connectStream();
}

void ListenClient::stop() {
    // Raising the counter makes a sign-in still in flight find a different number and give up;
    // otherwise it would open a stream after the stop. The targets stay, so a later start()
    // resumes them.
    ++attempt_;
    retryTimer_.stop();
    dropStream();
    setState(State::Stopped);
}

void ListenClient::dropStream() {
    if (!stream_) {
        return;
    }
    // It may be the sender of the signal being handled: it goes once that has returned, or
    // with this client if that comes first (a client destroyed before the event loop runs
    // again, as at the process's end, must not leave its call open to gRPC's threads).
    disconnect(stream_.get(), nullptr, this, nullptr);
    // Releasing the pointer makes stream_ null at once, while the object itself lives on until
    // deletion. onReceived and onClosed test for that null.
    ListenStream* dropped = stream_.release();
    dropped->setParent(this);
    dropped->deleteLater();
}

void ListenClient::connectStream() {
    dropStream();
    setState(State::Connecting);
    const int attempt = ++attempt_;
    if (transport_ == nullptr) {
        return;  // setTransport() connects
    }
    if (tokens_ == nullptr) {
        // An unsigned connection opens within this call, with empty metadata; a signed one opens
        // later, once connectSigned has its token.
        openStream({});
        return;
    }
    startDetached(connectSigned(attempt), this, lcSync(), "Signing the Listen stream");
}

// The client may be destroyed or stopped while the token is awaited. After the wait everything is
// reached through the guarded pointer, and only if the attempt number still matches the one this
// call was given.
QCoro::Task<> ListenClient::connectSigned(int attempt) {
    QPointer<ListenClient> self(this);
    AccessTokenSource* tokens = tokens_;
    QString token;
    try {
        token = co_await tokens->accessToken();
    } catch (const std::exception& error) {
        // No token, no stream: the same backoff as a stream that cannot be held.
        if (self && self->attempt_ == attempt) {
            QString status = QStringLiteral("UNAVAILABLE");
            QString message = QStringLiteral("no sign-in: ") + QString::fromUtf8(error.what());
            self->streamEnded(status, message);
        }
        co_return;
    }
    if (!self || self->attempt_ != attempt) {
        co_return;  // stopped, or another connection began meanwhile
    }
    // Kept so that onClosed can name the very token the service refused, even if the source has
    // handed out another since.
    self->token_ = token;
    CallMetadata metadata;
    metadata.emplace_back(QByteArrayLiteral("authorization"),
                          QByteArrayLiteral("Bearer ") + token.toUtf8());
    self->openStream(metadata);
}

void ListenClient::openStream(const CallMetadata& metadata) {
    stream_ = std::make_unique<ListenStream>(*transport_, config_, metadata);
    connect(stream_.get(), &ListenStream::received, this, &ListenClient::onReceived);
    connect(stream_.get(), &ListenStream::closed, this, &ListenClient::onClosed);
    // A new stream knows nothing of the old one, so every target is sent again. A target with a
    // resume point gets only the changes since then; one without is read whole and collects its
    // names from zero. For example, a whole read cut off after 40 documents starts again with
    // none.
    for (TargetState& state : targets_) {
        state.current = false;
        state.fullRead = !state.target.hasResumePoint();
        state.names.clear();
        sendTarget(state);
    }
}

// Needs an open stream, which both callers make sure of. The target counts as not current until
// the service says so on this stream.
void ListenClient::sendTarget(TargetState& state) {
    state.current = false;
    state.names.clear();
    stream_->addTarget(state.target);
}

void ListenClient::onReceived(const QList<ListenEvent>& events) {
    if (state_ != State::Live) {
        // Cleared before the state changes, so whoever handles stateChanged(Live) no longer sees
        // the reason of the previous loss.
        lastError_.clear();
        setState(State::Live);
    }
    for (const ListenEvent& event : events) {
        switch (event.kind) {
            case ListenEvent::Kind::TargetChange:
                handleTargetChange(event);
                break;
            case ListenEvent::Kind::DocumentChange:
                ++documentsReceived_;
                for (const int id : event.targetIds) {
                    auto it = targets_.find(id);
                    // Names are gathered only during a whole read, where the finished set tells
                    // the caller which documents are gone. After a resume the set would hold just
                    // the changed ones and would be misleading.
                    if (it != targets_.end() && it->fullRead) {
                        it->names.insert(event.document.name);
                    }
                }
                for (const int id : event.removedTargetIds) {
                    auto it = targets_.find(id);
                    if (it != targets_.end()) {
                        it->names.remove(event.document.name);
                    }
                }
                Q_EMIT documentChanged(event.document, event.targetIds, event.removedTargetIds);
                break;
            case ListenEvent::Kind::DocumentDelete:
            case ListenEvent::Kind::DocumentRemove:
                for (const int id : event.removedTargetIds) {
                    auto it = targets_.find(id);
                    if (it != targets_.end()) {
                        it->names.remove(event.documentName);
                    }
                }
                Q_EMIT documentRemoved(event.documentName, event.removedTargetIds);
                break;
            case ListenEvent::Kind::Filter:
                // value(0) gives 0 when the list is empty, so such an event passes only if a
                // target with id 0 exists. Counts for targets already removed are dropped.
                if (targets_.contains(event.targetIds.value(0))) {
                    Q_EMIT existenceFilter(event.targetIds.value(0), event.count);
                }
                break;
        }
        if (!stream_) {
            return;  // a handler stopped the client
        }
    }
}

// In this protocol an empty id list means all targets. The result is a list of its own, so loops
// over it are not disturbed when targets_ changes on the way.
QList<int> ListenClient::concerned(const QList<int>& ids) const {
    return ids.isEmpty() ? targets_.keys() : ids;
}

void ListenClient::handleTargetChange(const ListenEvent& event) {
    using Type = ListenEvent::TargetChangeType;
    const QList<int> ids = concerned(event.targetIds);
    switch (event.changeType) {
        case Type::Remove:
            if (event.causeStatus.isEmpty()) {
                break;  // our own removal
            }
            for (const int id : ids) {
                auto it = targets_.find(id);
                if (it == targets_.end()) {
                    continue;
                }
                // A refusal may concern the resume point and not the target, so a target that has
                // one gets a second chance without it. With no point left to drop, the next
                // refusal is final.
                if (it->target.hasResumePoint() && !it->retriedWhole) {
                    qCInfo(lcSync).noquote()
                        << "Listen: target" << id << "refused its resume point ("
                        << event.causeStatus << event.causeMessage << "); reading it whole";
                    readAgain(id);
                    targets_[id].retriedWhole = true;
                    continue;
                }
                qCWarning(lcSync).noquote()
                    << "Listen: target" << id << "refused:" << event.causeStatus
                    << event.causeMessage;
                // Erased before the signal, so a handler already sees the target gone, and one
                // that calls listen() with the same id does not have its new entry erased
                // afterwards.
                targets_.erase(it);
                Q_EMIT targetRefused(id, event.causeStatus, event.causeMessage);
            }
            return;
        case Type::Reset:
            for (const int id : ids) {
                auto it = targets_.find(id);
                if (it != targets_.end()) {
                    // What was reported for the target no longer holds and its documents come
                    // again from the start, so names are collected anew. Being not current also
                    // keeps a token in this same event from being stored.
                    it->current = false;
                    it->fullRead = true;
                    it->names.clear();
                }
            }
            break;
        case Type::Current:
            for (const int id : ids) {
                auto it = targets_.find(id);
                if (it == targets_.end() || it->current) {
                    continue;
                }
                // Set before the token is looked at further down, so a token that arrives with the
                // Current event itself is accepted. targetCurrent is then reported ahead of the
                // resume point.
                it->current = true;
                const bool fullRead = it->fullRead;
                QSet<QString> names;
                // The set is moved out, so the target no longer holds it and the signal's argument
                // stays valid even if a handler changes or removes the target.
                names.swap(it->names);
                it->fullRead = false;
                // The service does its work for this stream: the next loss starts afresh.
                backoff_.reset();
                Q_EMIT targetCurrent(id, fullRead, names);
            }
            break;
        case Type::NoChange:
        case Type::Add:
            break;
    }
    if (event.resumeToken.isEmpty()) {
        return;
    }
    for (const int id : ids) {
        auto it = targets_.find(id);
        // Before a target is current the token may skip documents not yet sent.
        if (it == targets_.end() || !it->current) {
            continue;
        }
        it->target.resumeToken = event.resumeToken;
        if (!event.readTime.isEmpty()) {
            it->target.readTime = event.readTime;
        }
        // The service has given a fresh point, so if that one is refused some day the target may
        // again be read whole once.
        it->retriedWhole = false;
        Q_EMIT resumePointChanged(id, it->target.resumeToken, it->target.readTime);
    }
}

void ListenClient::onClosed(const QString& status, const QString& message) {
    if (!stream_) {
        return;
    }
    dropStream();
    // The source hears of the refused token before the retry is scheduled, because the next
    // attempt asks that source for a token again.
    if (status == QLatin1String("UNAUTHENTICATED") && tokens_ != nullptr) {
        tokens_->tokenRefused(token_);
    }
    streamEnded(status, message);
}

void ListenClient::streamEnded(const QString& status, const QString& message) {
    lastError_ = message.isEmpty() ? status : status + QStringLiteral(": ") + message;
    qCInfo(lcSync).noquote() << "Listen stream ended:" << lastError_;
    // Only these endings cost the resume points. After a plain loss such as UNAVAILABLE they are
    // kept, and the next stream carries on from them.
    if (refusesRequest(status)) {
        // A stream refused as a whole: the resume points are what a plain request lacks.
        for (auto it = targets_.begin(); it != targets_.end(); ++it) {
            if (it->target.hasResumePoint() && !it->retriedWhole) {
                it->target.resumeToken.clear();
                it->target.readTime.clear();
                it->retriedWhole = true;
                Q_EMIT resumePointChanged(it.key(), {}, {});
            }
        }
    }
    setState(State::Reconnecting);
    // When the delay has passed the timer calls connectStream. There is no limit on the number of
    // tries; stop() ends the cycle by stopping the timer.
    retryTimer_.start(backoff_.nextDelay());
}

void ListenClient::setState(State state) {
    // Entering the state already held is silent, so connecting again while Connecting sends no
    // second signal.
    if (state_ == state) {
        return;
    }
    state_ = state;
    Q_EMIT stateChanged(state);
}
