#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "cloud/firestore_value.h"

// One result of a query answer: {"document": {...}, "readTime": "..."}.
struct QueryResult {
    // None for a result that only reports the read time (an answer without documents).
    std::optional<FirestoreDocument> document;
    // The document's JSON as the answer holds it, less the white space between its tokens;
    // valid while the visit that is given it lasts.
    QByteArrayView documentText;
    // A field (or array element) of a value type this reader does not know was left out of
    // `document`; `documentText` still holds it.
    bool valuesLeftOut = false;
    QString readTime;
};

// What the results of one answer share while they are read: each field name made once, and
// the unknown value types already reported (one console line each per answer).
struct QueryAnswerShared {
    QHash<QByteArray, QString> fieldNames;
    QSet<QByteArray> skippedKinds;
};

// Reads one result of a query answer from its text (as QueryAnswerReader cuts it out).
// Throws CloudError "INTERNAL" when it is not one.
QueryResult readQueryResult(QByteArrayView text, QueryAnswerShared& shared);

// Cuts a query answer (a JSON array of results) into its results piece by piece as it
// arrives, handing each result's text over (for readQueryResult, on any thread) as soon as it
// is whole: only the result being cut out is held, however large the answer. A result may be
// split across pieces anywhere. The text leaves out the white space between tokens. Throws
// CloudError "INTERNAL" as soon as the answer is not a query answer; what is inside a result
// is checked where it is read.
class QueryAnswerReader {
  public:
    // The text is valid while the visit lasts.
    using Visit = std::function<void(QByteArrayView)>;
    explicit QueryAnswerReader(Visit visit) : visit_(std::move(visit)) {}

    void read(QByteArrayView piece);
    // The answer ended: throws when it is not whole.
    void finish() const;

  private:
    enum class Where {
        BeforeArray,
        BeforeFirstResult,
        BeforeResult,
        InResult,
        AfterResult,
        AfterArray
    };
    void readBetweenResults(const char*& at, const char* end);
    void readInResult(const char*& at, const char* end);
    void readInString(const char*& at, const char* end);
    void append(const char* from, qsizetype size);
    [[noreturn]] static void fail(const char* what);

    Visit visit_;
    Where where_ = Where::BeforeArray;
    // The text of the result being read, without white space between tokens.
    QByteArray result_;
    int depth_ = 0;
    bool inString_ = false;
    bool escaped_ = false;
    // White space was left out since the last byte kept: kept as one space where it parts
    // two bytes of a word or number ("tr ue" must not become "true").
    bool spaceSkipped_ = false;
};
