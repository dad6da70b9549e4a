/*
 * Carries out Firestore operations over REST as coroutines and reports failures as CloudError.
 * Each operation builds a JSON body and passes it to send(), directly when the answer is an array
 * or raw bytes, or through call() when it must be a JSON object. send() checks the project,
 * fetches a token and runs sendOnce(), a second time after a refused token. sendOnce() owns the
 * network reply and suspends in waits_, the state shared by all requests; the destructor ends it,
 * so code resumed after a wait looks for cancellation before it touches members. get() rests on
 * batchGet(), and create(), update() and deleteDocument() on commit().
 */
#include "cloud/firestore_client.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>
#include <memory>
#include <utility>

#include "cloud/cloud_error.h"
#include "cloud/document_id.h"

namespace {

const QByteArray kPost = QByteArrayLiteral("POST");

// Deleter for the reply held by a coroutine frame. The frame may end while the reply is still
// emitting a signal, so the object is left for the event loop to destroy instead of being deleted
// on the spot.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// The RPC status that a bare HTTP answer stands for, when the body carries none.
QString statusOfHttpCode(int code) {
    switch (code) {
        case 400:
            return QStringLiteral("INVALID_ARGUMENT");
        case 401:
            return QStringLiteral("UNAUTHENTICATED");
        case 403:
            return QStringLiteral("PERMISSION_DENIED");
        case 404:
            return QStringLiteral("NOT_FOUND");
        case 409:
            return QStringLiteral("ABORTED");
        case 429:
            return QStringLiteral("RESOURCE_EXHAUSTED");
        case 499:
            return QStringLiteral("CANCELLED");
        case 501:
            return QStringLiteral("UNIMPLEMENTED");
        case 503:
            return QStringLiteral("UNAVAILABLE");
        case 504:
            return QStringLiteral("DEADLINE_EXCEEDED");
        default:
            // Codes without a case of their own: 500 and 502 become "INTERNAL", while 302 or 418
            // become "UNKNOWN".
            return code >= 500 ? QStringLiteral("INTERNAL") : QStringLiteral("UNKNOWN");
    }
}

// A field name as a field path: plain names as they are, others quoted in backticks.
QString fieldPath(const QString& field) {
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
    if (simple.match(field).hasMatch()) {
        return field;
    }
    QString quoted = field;
    // Backslashes are doubled before backticks are escaped; the other way round, the backslash put
    // before a backtick would itself be doubled and the quote would end early. The name a`b
    // becomes `a\`b`.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('`'), QStringLiteral("\\`"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

// A DocumentMask: only these fields of a document are read.
QJsonObject fieldMask(const QStringList& fields) {
    QJsonArray paths;
    for (const QString& field : fields) {
        paths.append(fieldPath(field));
    }
    return {{QStringLiteral("fieldPaths"), paths}};
}

QJsonObject fieldFilterJson(const FieldFilter& filter) {
    return {{QStringLiteral("fieldFilter"),
             QJsonObject{{QStringLiteral("field"),
                          QJsonObject{{QStringLiteral("fieldPath"), fieldPath(filter.field)}}},
                         {QStringLiteral("op"), QStringLiteral("EQUAL")},
                         {QStringLiteral("value"), filter.value.toJson()}}}};
}

// The "where" part depends on the number of filters: none leaves it out, so the whole collection
// matches; one is sent as a bare fieldFilter; two or more are wrapped in a compositeFilter joined
// by AND.
QJsonObject structuredQuery(const QString& collection, const QList<FieldFilter>& filters) {
    QJsonObject query{{QStringLiteral("from"),
                       QJsonArray{QJsonObject{{QStringLiteral("collectionId"), collection}}}}};
    if (filters.size() == 1) {
        query.insert(QStringLiteral("where"), fieldFilterJson(filters.first()));
    } else if (filters.size() > 1) {
        QJsonArray all;
        for (const FieldFilter& filter : filters) {
            all.append(fieldFilterJson(filter));
        }
        query.insert(QStringLiteral("where"),
                     QJsonObject{{QStringLiteral("compositeFilter"),
                                  QJsonObject{{QStringLiteral("op"), QStringLiteral("AND")},
                                              {QStringLiteral("filters"), all}}}});
    }
    return {{QStringLiteral("structuredQuery"), query}};
}

// The body of a runQuery request; checks the collection's name.
QByteArray runQueryBody(const QString& collection, const QList<FieldFilter>& filters) {
    requireValidDocumentId(collection, QStringLiteral("collection"));
    return QJsonDocument(structuredQuery(collection, filters)).toJson(QJsonDocument::Compact);
}

// Makes a one-element list by moving the write in; a braced initialiser list would copy it, fields
// included.
std::vector<FirestoreWrite> single(FirestoreWrite write) {
    std::vector<FirestoreWrite> writes;
    writes.push_back(std::move(write));
    return writes;
}

// What a read by URL answers for a missing document.
CloudError documentNotFound(const QString& name) {
    return CloudError(QStringLiteral("NOT_FOUND"), 404,
                      QStringLiteral("Document %1 not found.").arg(name));
}

QJsonObject documentBody(const FirestoreFields& fields) {
    return {{QStringLiteral("fields"), fieldsToJson(fields)}};
}

// Marked noreturn so that a caller can use it as the end of a failing branch. The HTTP code is 0
// although an answer did arrive, because the fault lies in its body.
[[noreturn]] void notAQueryAnswer() {
    throw CloudError(QStringLiteral("INTERNAL"), 0,
                     QStringLiteral("the database's query answer is not a JSON array"));
}

}  // namespace

FirestoreWrite FirestoreWrite::update(DocumentKey document, FirestoreFields fields) {
    FirestoreWrite write;
    write.document = std::move(document);
    // The mask is taken before `fields` is moved from, since a moved-from map no longer has the
    // names. As it lists exactly the keys being written, no field is removed by an update made
    // here.
    write.updateMask = fields.keys();
    write.fields = std::move(fields);
    // Without this condition the service would create a missing document from these few fields;
    // with it the commit fails with "NOT_FOUND".
    write.precondition.exists = true;
    return write;
}

FirestoreWrite FirestoreWrite::set(DocumentKey document, FirestoreFields fields) {
    FirestoreWrite write;
    write.document = std::move(document);
    // Neither mask nor precondition is set, so an existing document loses the fields not given
    // here. create() adds exists = false to this write to refuse an existing document.
    write.fields = std::move(fields);
    return write;
}

FirestoreWrite FirestoreWrite::remove(DocumentKey document) {
    FirestoreWrite write;
    // For this kind writeToJson() sends just the name and a precondition, if any; `fields` and
    // `updateMask` are not looked at. With no precondition set here, removing a missing document
    // succeeds.
    write.kind = Kind::Delete;
    write.document = std::move(document);
    return write;
}

// A `network` passed in stays the caller's and must outlive its use here; one made by network() is
// a child of this object and is destroyed with it.
FirestoreClient::FirestoreClient(FirestoreConfig config, QNetworkAccessManager* network,
                                 QObject* parent)
    : QObject(parent), config_(std::move(config)), network_(network) {}

QNetworkAccessManager& FirestoreClient::network() {
    // Made with the first request, not at start-up: a start that sends nothing before its
    // first frame (most) does not build the HTTP stack then.
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
    }
    return *network_;
}

namespace {
// The error for a request ended by the client's own closing. It is a free function, so it can be
// thrown after a wait even when the client is already gone.
CloudError cancelled() {
    return CloudError(QStringLiteral("CANCELLED"), 0,
                      QStringLiteral("the request was ended: the cloud client was closed"));
}
}  // namespace

FirestoreClient::~FirestoreClient() {
    // Every caller still waiting resumes now with "CANCELLED" instead of staying suspended
    // for ever (its frame would never be freed). One that asks again meanwhile fails at once.
    waits_.end();
}

// Throws when either part is not a valid id, so building a name doubles as the check before a
// request. The three values are filled in by a single arg() call: a "%2" inside one of them is not
// taken for a placeholder.
QString FirestoreClient::documentName(const DocumentKey& document) const {
    requireValidDocumentId(document.collection, QStringLiteral("collection"));
    requireValidDocumentId(document.id,
                           QStringLiteral("document id in %1").arg(document.collection));
    return QStringLiteral("%1/%2/%3")
        .arg(config_.documentsName(), document.collection, document.id);
}

// The suffix must already be percent-encoded and bring its own ':' or '/'. Joining encoded bytes
// keeps an escape such as "%2F" as it is, where joining decoded text could turn it into a path
// separator.
QUrl FirestoreClient::documentsUrl(const QByteArray& encodedSuffix) const {
    return QUrl::fromEncoded(config_.documentsUrl().toEncoded() + encodedSuffix, QUrl::StrictMode);
}

// Holds what each attempt has in common; the token is added in sendOnce(), because it can differ
// between the first attempt and the second.
QNetworkRequest FirestoreClient::request(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A header rather than ?key=, so the key never appears in a URL or an error text.
    if (!config_.apiKey.isEmpty()) {
        request.setRawHeader("X-Goog-Api-Key", config_.apiKey.toUtf8());
    }
    // No bytes for this long fails the request; a long transfer that keeps flowing does not.
    request.setTransferTimeout(config_.timeoutMs);
    return request;
}

namespace {
void checkProject(const FirestoreConfig& config) {
    const QString problem = config.projectProblem();
    if (!problem.isEmpty()) {
        throw CloudError(QStringLiteral("INVALID_ARGUMENT"), 0, problem);
    }
}
}  // namespace

// Sends a request at most twice. The second attempt follows an "UNAUTHENTICATED" refusal and lies
// outside the try block, so a second refusal reaches the caller like any other error. `piece` must
// stay valid until the task finishes. It sees nothing of a refused first attempt, because
// sendOnce() hands over the bodies of 2xx answers only.
QCoro::Task<FirestoreClient::Reply> FirestoreClient::send(QByteArray verb, QUrl url,
                                                          QByteArray body,
                                                          const AnswerPiece* piece) {
    // A missing or malformed project would send the request elsewhere: nothing goes out.
    checkProject(config_);
    if (waits_.ended()) {
        throw cancelled();
    }
    if (!tokens_) {
        // No source means an empty token, for which sendOnce() leaves the Authorization header
        // out.
        QString none;
        co_return co_await sendOnce(std::move(verb), std::move(url), std::move(body), none, piece);
    }
    // Hold the source for the whole request: the client may be given another one meanwhile.
    const std::shared_ptr<AccessTokenSource> tokens = tokens_;
    // The client may be destroyed while a token is on its way.
    const QPointer<FirestoreClient> alive(this);
    QString token = co_await tokens->accessToken();
    // `alive` has to be tested first: when the client is gone, reading waits_ would touch freed
    // memory.
    if (!alive || waits_.ended()) {
        throw cancelled();
    }
    try {
        // Verb, URL and body are copied here, not moved, because the second attempt needs them
        // again; that last call may move them.
        co_return co_await sendOnce(verb, url, body, token, piece);
    } catch (const CloudError& error) {
        // A token that expired early or was revoked: refused before anything was applied.
        if (error.status() != QStringLiteral("UNAUTHENTICATED")) {
            throw;
        }
        // The handler only reports the refused token and then falls through, since C++ does not
        // allow co_await inside a catch block. The new token is awaited below it.
        tokens->tokenRefused(token);
    }
    token = co_await tokens->accessToken();
    if (!alive || waits_.ended()) {
        throw cancelled();
    }
    co_return co_await sendOnce(std::move(verb), std::move(url), std::move(body), token, piece);
}

// One attempt: starts the request, collects or hands on the body as it arrives, waits for the end
// and turns what happened into a Reply or a CloudError. A Reply that comes back has a 2xx code.
QCoro::Task<FirestoreClient::Reply> FirestoreClient::sendOnce(QByteArray verb, QUrl url,
                                                              QByteArray body, QString token,
                                                              const AnswerPiece* piece) {
    QNetworkRequest outgoing = request(url);
    if (!token.isEmpty()) {
        outgoing.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    }
    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        network().sendCustomRequest(outgoing, verb, body));
    // The handlers below write to this local by reference, which works while the coroutine is
    // suspended because its frame keeps the local in place. They are disconnected before the
    // function goes on to return it.
    Reply answer;
    // Read as it arrives so a large answer is held once, not in Qt's buffer and a copy; a
    // successful one goes to `piece` when there is one (an error's body is read here).
    QNetworkReply* raw = reply.get();
    // Asked anew at each use, because the status is known only once the headers are in; before
    // that the code reads as 0 and the answer counts as not handed on.
    const auto handedOn = [raw, piece] {
        const int code = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return piece && code >= 200 && code <= 299;
    };
    const auto reserve =
        connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, &answer, handedOn] {
            // A missing length reads as 0 and reserves nothing; the body then grows as it arrives.
            // The limit also stops an absurd length from claiming memory: 2147483647 is still
            // reserved, 2147483648 is not.
            const qint64 length = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (!handedOn() && length > 0 && length < (qint64(1) << 31)) {
                answer.body.reserve(length);
            }
        });
    const auto takeArrived = [raw, &answer, piece, handedOn] {
        if (handedOn()) {
            (*piece)(raw->readAll());
        } else {
            answer.body.append(raw->readAll());
        }
    };
    const auto read = connect(raw, &QNetworkReply::readyRead, raw, takeArrived);
    // Lives in this frame and is read again after the wait: `cancelled` tells a request ended by
    // the client's closing from one whose reply finished.
    ReplyWaits::Waiter waiter;
    waiter.reply = raw;
    co_await waits_.wait(waiter);
    // Both handlers go before the reply is aborted or read to its end, so neither can run again
    // and touch `answer` or `piece`. From here to the cancelled check no member may be used, as
    // the client may be in its destructor.
    disconnect(reserve);
    disconnect(read);
    if (waiter.cancelled) {
        // Nothing more of it is wanted; the reply goes with its network or on its own.
        raw->abort();
        throw cancelled();
    }
    // Takes the bytes that came after the last readyRead was handled. An aborted reply, for
    // instance after a timeout, is closed and has nothing to read.
    if (raw->isOpen()) {
        takeArrived();
    }
    // Stays 0 when no HTTP status arrived at all, as with a refused connection; the branch below
    // relies on that.
    answer.httpCode = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    // An answer handed on has no body left here to show that it was cut off.
    if (answer.httpCode == 0 || (handedOn() && raw->error() != QNetworkReply::NoError)) {
        const QNetworkReply::NetworkError error = raw->error();
        // Qt ends a reply that exceeds its transfer timeout with OperationCanceledError, so both
        // codes mean that time ran out. A cancellation by the client has already left through
        // `waiter.cancelled`.
        if (error == QNetworkReply::TimeoutError ||
            error == QNetworkReply::OperationCanceledError) {
            throw CloudError(
                QStringLiteral("DEADLINE_EXCEEDED"), 0,
                QStringLiteral("no answer from the database within %1 ms").arg(config_.timeoutMs));
        }
        // Qt's texts name the host at most (the API key travels in a header).
        throw CloudError(
            QStringLiteral("UNAVAILABLE"), 0,
            QStringLiteral("the database cannot be reached: %1").arg(raw->errorString()));
    }
    if (answer.httpCode < 200 || answer.httpCode > 299) {
        // A body that is not JSON, or has no "error" object, gives an empty object here, and the
        // gaps are filled from the HTTP line. A 503 with an HTML page thus becomes "UNAVAILABLE"
        // with the reason phrase as its message.
        const QJsonObject error =
            QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("error")).toObject();
        QString status = error.value(QStringLiteral("status")).toString();
        QString message = error.value(QStringLiteral("message")).toString();
        if (status.isEmpty()) {
            status = statusOfHttpCode(answer.httpCode);
        }
        if (message.isEmpty()) {
            message = raw->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        }
        throw CloudError(status, answer.httpCode, message);
    }
    co_return answer;
}

// For endpoints that answer with one JSON object. An array, an empty body or broken JSON fails
// with "INTERNAL" and the HTTP code, even though the request itself succeeded and may have changed
// data.
QCoro::Task<QJsonObject> FirestoreClient::call(QByteArray verb, QUrl url, QJsonObject body) {
    QByteArray encoded =
        body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    const Reply reply = co_await send(std::move(verb), std::move(url), std::move(encoded));
    QJsonParseError error{};
    const QJsonDocument answer = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !answer.isObject()) {
        throw CloudError(QStringLiteral("INTERNAL"), reply.httpCode,
                         QStringLiteral("the database's answer is not a JSON object"));
    }
    co_return answer.object();
}

QCoro::Task<FirestoreDocument> FirestoreClient::get(QString collection, QString id) {
    // Arguments of co_await calls are locals: GCC 12 destroys temporaries of a co_await
    // expression twice.
    QList<DocumentKey> keys;
    keys.append({std::move(collection), std::move(id)});
    std::vector<FirestoreDocument> read = co_await batchGet(std::move(keys));
    // batchGet() returns one entry for each key, found or not, so front() exists here and a
    // missing document shows in its `exists` flag.
    if (!read.front().exists) {
        throw documentNotFound(read.front().name);
    }
    // The explicit move is needed because front() is a reference into the vector, which co_return
    // would otherwise copy.
    co_return std::move(read.front());
}

QCoro::Task<QueryResponse> FirestoreClient::queryResponse(QString collection,
                                                          QList<FieldFilter> filters) {
    // Built before anything is sent, so an invalid collection name throws without a request.
    QByteArray body = runQueryBody(collection, filters);
    QUrl url = documentsUrl(":runQuery");
    Reply reply = co_await send(kPost, std::move(url), std::move(body));
    co_return QueryResponse{std::move(reply.body)};
}

QCoro::Task<> FirestoreClient::queryInto(QString collection, QList<FieldFilter> filters,
                                         AnswerPiece piece) {
    QByteArray body = runQueryBody(collection, filters);
    QUrl url = documentsUrl(":runQuery");
    // The address is that of the parameter in this coroutine's frame, which lives until the answer
    // is complete. The returned reply has an empty body, since the bytes went to `piece`.
    const Reply reply = co_await send(kPost, std::move(url), std::move(body), &piece);
    Q_UNUSED(reply);
}

QCoro::Task<std::vector<FirestoreDocument>> FirestoreClient::query(QString collection,
                                                                   QList<FieldFilter> filters) {
    QueryResponse response = co_await queryResponse(std::move(collection), std::move(filters));
    co_return response.documents();
}

QCoro::Task<FirestoreDocument> FirestoreClient::add(QString collection, FirestoreFields fields) {
    requireValidDocumentId(collection, QStringLiteral("collection"));
    // The one request here that carries a collection name in its URL path, hence both the check
    // and the encoding.
    const QUrl url = documentsUrl('/' + encodePathSegment(collection));
    const QJsonObject body = documentBody(fields);
    const QJsonObject answer = co_await call(kPost, url, body);
    co_return FirestoreDocument::fromJson(answer);
}

QCoro::Task<FirestoreDocument> FirestoreClient::create(QString collection, QString id,
                                                       FirestoreFields fields) {
    // `fields` is copied into the write because the same values are moved into the returned
    // document further down.
    FirestoreWrite write = FirestoreWrite::set({std::move(collection), std::move(id)}, fields);
    write.precondition.exists = false;
    FirestoreDocument created;
    // Name and id are read while `write` still holds its key; it is moved into the list
    // afterwards. The result is put together locally, and commit() drops the update times, so
    // `created` is not given one.
    created.name = documentName(write.document);
    created.id = write.document.id;
    created.fields = std::move(fields);
    std::vector<FirestoreWrite> writes = single(std::move(write));
    co_await commit(std::move(writes));
    co_return created;
}

QCoro::Task<> FirestoreClient::update(QString collection, QString id, FirestoreFields fields) {
    DocumentKey key{std::move(collection), std::move(id)};
    std::vector<FirestoreWrite> writes =
        single(FirestoreWrite::update(std::move(key), std::move(fields)));
    co_await commit(std::move(writes));
}

QCoro::Task<> FirestoreClient::deleteDocument(QString collection, QString id) {
    DocumentKey key{std::move(collection), std::move(id)};
    std::vector<FirestoreWrite> writes = single(FirestoreWrite::remove(std::move(key)));
    co_await commit(std::move(writes));
}

QCoro::Task<QString> FirestoreClient::beginTransaction() {
    const QJsonObject options{
        {QStringLiteral("options"), QJsonObject{{QStringLiteral("readWrite"), QJsonObject{}}}}};
    QUrl url = documentsUrl(":beginTransaction");
    const QJsonObject answer = co_await call(kPost, std::move(url), options);
    const QString transaction = answer.value(QStringLiteral("transaction")).toString();
    // An empty handle must not get out: batchGet() and commit() take an empty transaction to mean
    // none, and the caller's reads and writes would quietly run without one.
    if (transaction.isEmpty()) {
        throw CloudError(QStringLiteral("INTERNAL"), 200,
                         QStringLiteral("the database opened no transaction"));
    }
    co_return transaction;
}

QCoro::Task<std::vector<FirestoreDocument>> FirestoreClient::batchGet(QList<DocumentKey> documents,
                                                                      QString transaction,
                                                                      QStringList fields) {
    // The transaction goes in the body: a transactional read by URL hangs on the emulator.
    QJsonObject body;
    if (!transaction.isEmpty()) {
        body.insert(QStringLiteral("transaction"), transaction);
    }
    if (!fields.isEmpty()) {
        body.insert(QStringLiteral("mask"), fieldMask(fields));
    }
    QJsonArray names;
    QStringList wanted;
    for (const DocumentKey& key : documents) {
        // documentName() throws on a bad key, so one invalid id stops the whole read before it is
        // sent. `wanted` keeps the names in the caller's order for the matching below.
        wanted.append(documentName(key));
        names.append(wanted.last());
    }
    body.insert(QStringLiteral("documents"), names);
    QUrl url = documentsUrl(":batchGet");
    QByteArray encoded = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const Reply reply = co_await send(kPost, std::move(url), std::move(encoded));
    const QJsonDocument answer = QJsonDocument::fromJson(reply.body);
    if (!answer.isArray()) {
        notAQueryAnswer();
    }
    // The service may answer in any order; give the documents back in the order asked for.
    QHash<QString, FirestoreDocument> found;
    const QJsonArray results = answer.array();
    for (const QJsonValue element : results) {
        const QJsonObject result = element.toObject();
        // Elements without a "found" object, such as those reporting a missing document, are
        // skipped; their names then have no match in `found` and come back with exists = false.
        if (result.value(QStringLiteral("found")).isObject()) {
            FirestoreDocument document =
                FirestoreDocument::fromJson(result.value(QStringLiteral("found")).toObject());
            // A copy of the name, since the document that holds it is moved into the table in the
            // next statement.
            const QString name = document.name;
            found.emplace(name, std::move(document));
        }
    }
    std::vector<FirestoreDocument> read;
    read.reserve(wanted.size());
    for (const QString& name : wanted) {
        auto it = found.find(name);
        if (it != found.end()) {
            // Copied, not moved out: the same key may be asked for twice, and the second lookup
            // must still find a full document.
            read.push_back(it.value());
        } else {
            FirestoreDocument missing;
            missing.name = name;
            // The id is what follows the last slash: a name ending in "/product/p1" gives "p1".
            missing.id = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
            missing.exists = false;
            read.push_back(std::move(missing));
        }
    }
    co_return read;
}

// The JSON form of one write. It throws when the collection or id is invalid, which makes
// commitForUpdateTimes() fail before sending anything.
QJsonObject FirestoreClient::writeToJson(const FirestoreWrite& write) const {
    QJsonObject json;
    const QString name = documentName(write.document);
    if (write.kind == FirestoreWrite::Kind::Delete) {
        json.insert(QStringLiteral("delete"), name);
    } else {
        json.insert(QStringLiteral("update"),
                    QJsonObject{{QStringLiteral("name"), name},
                                {QStringLiteral("fields"), fieldsToJson(write.fields)}});
        // An unset mask is left out, which makes the service replace the whole document. A mask
        // that is set but empty is still sent, so the two cases stay apart.
        if (write.updateMask) {
            QJsonArray paths;
            for (const QString& field : *write.updateMask) {
                paths.append(fieldPath(field));
            }
            json.insert(QStringLiteral("updateMask"),
                        QJsonObject{{QStringLiteral("fieldPaths"), paths}});
        }
    }
    // Preconditions travel in the commit body; the emulator misreads them as URL parameters.
    if (!write.precondition.updateTime.isEmpty()) {
        json.insert(QStringLiteral("currentDocument"),
                    QJsonObject{{QStringLiteral("updateTime"), write.precondition.updateTime}});
    } else if (write.precondition.exists) {
        // The branch tests whether `exists` was set, not its value, so exists = false is sent as
        // well; create() depends on this.
        json.insert(QStringLiteral("currentDocument"),
                    QJsonObject{{QStringLiteral("exists"), *write.precondition.exists}});
    }
    return json;
}

QCoro::Task<> FirestoreClient::commit(std::vector<FirestoreWrite> writes, QString transaction) {
    // Kept in a local: GCC 12 destroys an unused co_await result twice.
    const std::vector<QString> updateTimes =
        co_await commitForUpdateTimes(std::move(writes), std::move(transaction));
    Q_UNUSED(updateTimes);
}

QCoro::Task<std::vector<QString>> FirestoreClient::commitForUpdateTimes(
    std::vector<FirestoreWrite> writes, QString transaction) {
    QJsonArray all;
    for (const FirestoreWrite& write : writes) {
        // All writes are converted before the request goes out, so a bad key in the last one means
        // that none of them is applied.
        all.append(writeToJson(write));
    }
    QJsonObject body{{QStringLiteral("writes"), all}};
    if (!transaction.isEmpty()) {
        body.insert(QStringLiteral("transaction"), transaction);
    }
    QUrl url = documentsUrl(":commit");
    const QJsonObject answer = co_await call(kPost, std::move(url), std::move(body));
    std::vector<QString> updateTimes;
    const QJsonArray results = answer.value(QStringLiteral("writeResults")).toArray();
    for (const QJsonValue result : results) {
        // A result without a time adds an empty string instead of being skipped, so that entry i
        // keeps belonging to write i.
        updateTimes.push_back(result.toObject().value(QStringLiteral("updateTime")).toString());
    }
    co_return updateTimes;
}

QCoro::Task<> FirestoreClient::rollback(QString transaction) {
    const QJsonObject body{{QStringLiteral("transaction"), transaction}};
    QUrl url = documentsUrl(":rollback");
    // The content of the answer is not used, but call() still requires a JSON object and throws
    // otherwise.
    co_await call(kPost, std::move(url), body);
}
