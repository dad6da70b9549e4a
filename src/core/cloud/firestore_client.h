#pragma once

#include <qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "cloud/access_token_source.h"
#include "cloud/firestore_config.h"
#include "cloud/firestore_value.h"
#include "cloud/reply_waits.h"

class QNetworkAccessManager;

// One equality condition of a query: `field` equal to `value`.
struct FieldFilter {
    QString field;
    FirestoreValue value;
};

// A document addressed by collection and id (both checked and percent-encoded by the client).
struct DocumentKey {
    QString collection;
    QString id;
};

// Preconditions a write can carry; the write fails (and with it the whole commit) when one
// does not hold: "NOT_FOUND" when `exists` is true but the document is missing,
// "ALREADY_EXISTS" when it is false and the document exists, "FAILED_PRECONDITION" when the
// document's update time differs from `updateTime`.
struct Precondition {
    std::optional<bool> exists;
    // RFC 3339, as read from FirestoreDocument::updateTime; when set it replaces `exists`
    // (the service takes one condition per write).
    QString updateTime;
};

// One write of a commit.
struct FirestoreWrite {
    enum class Kind { Update, Delete };

    Kind kind = Kind::Update;
    DocumentKey document;
    FirestoreFields fields;
    // With a mask only the named fields change (a named field absent from `fields` is
    // removed); without one the whole document is replaced, or created.
    std::optional<QStringList> updateMask;
    Precondition precondition;

    // Changes the named fields of an existing document (precondition exists = true).
    static FirestoreWrite update(DocumentKey document, FirestoreFields fields);
    // Writes the whole document, creating it when it is missing.
    static FirestoreWrite set(DocumentKey document, FirestoreFields fields);
    static FirestoreWrite remove(DocumentKey document);
};

// The raw answer of a query: the response body as the service sent it, decoded document by
// document on demand so that a large result never exists twice in memory.
struct QueryResponse {
    QByteArray body;

    // Calls `visit` with each document in the order the service returned them. Throws
    // CloudError "INTERNAL" when the body is not a query answer.
    void forEachDocument(const std::function<void(FirestoreDocument&&)>& visit) const;
    std::vector<FirestoreDocument> documents() const;
    // The moment the answer describes (RFC 3339), as the service stamped it; empty when the
    // body carries none.
    QString readTime() const;
};

// The client of the store's Cloud Firestore database (REST v1). One per process, found in the
// registry. Document ids travel only inside request bodies (reads by batch, writes by
// commit), never in a URL path, so no id can reshape a URL; collection names are checked
// and percent-encoded where they do enter one. Every operation completes asynchronously on the UI
// thread and fails by throwing CloudError; nothing is retried here. Production talks HTTPS with the
// system's certificate checks (TLS errors are never ignored); with an emulator host it talks plain
// HTTP to it. A request without any answer for the configured timeout fails with
// "DEADLINE_EXCEEDED".
class FirestoreClient : public QObject {
    Q_OBJECT
  public:
    // `network` is the HTTP stack to use (tests pass one that records requests); the client
    // makes its own, with its first request, when it is null.
    explicit FirestoreClient(FirestoreConfig config, QNetworkAccessManager* network = nullptr,
                             QObject* parent = nullptr);
    ~FirestoreClient() override;

    const FirestoreConfig& config() const { return config_; }
    // Requests sent and not yet answered. Destroying the client ends them: each caller still
    // waiting resumes at once, inside the destructor, with CloudError "CANCELLED", and so does
    // any request made from then on. A caller resumed so must touch nothing the client's
    // end has already destroyed (its owners check they are alive after every wait).
    int pendingRequests() const { return waits_.size(); }

    // Every request from now on carries a token from `tokens` ("Authorization: Bearer");
    // null sends none. A request refused as UNAUTHENTICATED is sent once more with a fresh
    // token.
    void setAccessTokens(std::shared_ptr<AccessTokenSource> tokens) { tokens_ = std::move(tokens); }
    // The source the gRPC stream takes its "authorization" metadata from; null when none.
    AccessTokenSource* accessTokens() const { return tokens_.get(); }

    // projects/{p}/databases/(default)/documents/{collection}/{id}; checks both parts.
    QString documentName(const DocumentKey& document) const;

    // The document; "NOT_FOUND" when it does not exist.
    QCoro::Task<FirestoreDocument> get(QString collection, QString id);

    // Every document of `collection` for which all filters hold (none: the whole collection),
    // in the service's order. No result is an empty list.
    QCoro::Task<std::vector<FirestoreDocument>> query(QString collection,
                                                      QList<FieldFilter> filters);
    // The same query, answered undecoded (large results, benchmarks).
    QCoro::Task<QueryResponse> queryResponse(QString collection, QList<FieldFilter> filters);
    // The same query, its answer handed to `piece` on this thread as it arrives, piece after
    // piece in order (QueryAnswerReader reads them); nothing of it is held here. An answer that
    // is not a success is not handed over: it fails as any request does, and so does one cut
    // off on its way ("UNAVAILABLE").
    using AnswerPiece = std::function<void(QByteArray)>;
    QCoro::Task<> queryInto(QString collection, QList<FieldFilter> filters, AnswerPiece piece);

    // A new document with an id generated by the database; returns it as stored.
    QCoro::Task<FirestoreDocument> add(QString collection, FirestoreFields fields);

    // A new document with the caller's id: "create if absent". A second create of the same
    // id fails with "ALREADY_EXISTS" and changes nothing. Returns the document as written.
    QCoro::Task<FirestoreDocument> create(QString collection, QString id, FirestoreFields fields);

    // Changes only the fields in `fields` of an existing document ("NOT_FOUND" when it does
    // not exist); every other field keeps its value.
    QCoro::Task<> update(QString collection, QString id, FirestoreFields fields);

    // Removes the document; succeeds whether or not it existed.
    QCoro::Task<> deleteDocument(QString collection, QString id);

    // ---- Transactions ----
    // Opens a read-write transaction and returns its handle.
    QCoro::Task<QString> beginTransaction();
    // Reads the documents in the order asked for; a missing one comes back with
    // exists = false. With a transaction the documents are locked for it until commit or
    // rollback (a concurrent write then waits and may fail with "ABORTED"). With `fields`,
    // only those fields of each document are sent (its update time always is).
    QCoro::Task<std::vector<FirestoreDocument>> batchGet(QList<DocumentKey> documents,
                                                         QString transaction = {},
                                                         QStringList fields = {});
    // Applies all writes or none. With a transaction it also ends the transaction.
    // "ABORTED" means contention: the caller may run the transaction again.
    QCoro::Task<> commit(std::vector<FirestoreWrite> writes, QString transaction = {});
    // The same commit, answering each write's document update time after it, in the order of
    // the writes (the earlier time when a write changed nothing; empty for a delete).
    QCoro::Task<std::vector<QString>> commitForUpdateTimes(std::vector<FirestoreWrite> writes,
                                                           QString transaction = {});
    QCoro::Task<> rollback(QString transaction);

  private:
    struct Reply {
        int httpCode = 0;
        QByteArray body;
    };

    QNetworkAccessManager& network();
    QUrl documentsUrl(const QByteArray& encodedSuffix) const;
    QNetworkRequest request(const QUrl& url) const;
    // With `piece`, the body of a successful answer goes there instead of into the reply.
    QCoro::Task<Reply> send(QByteArray verb, QUrl url, QByteArray body,
                            const AnswerPiece* piece = nullptr);
    QCoro::Task<Reply> sendOnce(QByteArray verb, QUrl url, QByteArray body, QString token,
                                const AnswerPiece* piece);
    QCoro::Task<QJsonObject> call(QByteArray verb, QUrl url, QJsonObject body = {});
    QJsonObject writeToJson(const FirestoreWrite& write) const;

    FirestoreConfig config_;
    QNetworkAccessManager* network_;  // null until the first request when not given
    std::shared_ptr<AccessTokenSource> tokens_;
    // Requests whose callers wait for their answer.
    ReplyWaits waits_{*this};
};
