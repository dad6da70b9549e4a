#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "cloud/firestore_client.h"

// What one target of the Listen stream watches: a set of documents by name, or a query of
// equality filters on one collection. A target starts from its resume point when it has
// one (the token the stream handed out last, or else a read time at which the caller knew
// every matching document); without one the stream first sends every matching document.
struct ListenTarget {
    int id = 0;  // positive, unique on the stream
    // Full names (projects/{p}/databases/(default)/documents/{collection}/{id}) for a
    // documents target; empty for a query target.
    QStringList documents;
    QString collection;
    QList<FieldFilter> filters;
    QByteArray resumeToken;
    QString readTime;  // RFC 3339

    static ListenTarget forDocuments(int id, QStringList names);
    static ListenTarget forQuery(int id, QString collection, QList<FieldFilter> filters);

    bool hasResumePoint() const { return !resumeToken.isEmpty() || !readTime.isEmpty(); }
};

// One answer of the stream, decoded. Which fields are filled depends on `kind`.
struct ListenEvent {
    enum class Kind { TargetChange, DocumentChange, DocumentDelete, DocumentRemove, Filter };
    enum class TargetChangeType { NoChange, Add, Remove, Current, Reset };

    Kind kind = Kind::TargetChange;
    TargetChangeType changeType = TargetChangeType::NoChange;
    // The targets concerned: of a target change (empty means all), those a changed document
    // matches, or those a removed document no longer matches; a filter's one target.
    QList<int> targetIds;
    QList<int> removedTargetIds;
    QByteArray resumeToken;
    QString readTime;
    QString causeStatus;  // a target change's cause, as an RPC status name
    QString causeMessage;
    FirestoreDocument document;  // a changed document
    QString documentName;        // a deleted or removed document
    int count = 0;               // documents matching the filter's target
};
