#pragma once

#include <qcorotask.h>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/serial_worker.h"
#include "storage/account_writer.h"
#include "storage/local_database.h"

// The lists of one download on their way from the cloud's answers into the local database:
// each answer is cut into its results piece by piece as it arrives, on a worker thread;
// parts of them are read at once on a few more threads, each document kept as the text the
// answer holds beside its packed record; and the parts are written in the answer's order, in
// batches through an AccountWriter. Nothing of an answer is held longer than its part. The
// screen's thread only hands the pieces over and waits for the outcome.
class AccountStream {
  public:
    using List = AccountWriter::List;
    // What was read of one list.
    struct ListRead {
        qint64 documents = 0;
        // The documents that break a reading rule, each as "Product p4 is left out: <reason>":
        // kept as any other (they are shown by none), said by the caller.
        QStringList leftOut;
        // The moment the answer describes (RFC 3339); empty when it carries none.
        QString readTime;
    };

    // Writes into the local database at `databasePath`.
    explicit AccountStream(const QString& databasePath);
    // Waits for the worker; what was not kept is dropped.
    ~AccountStream();
    AccountStream(const AccountStream&) = delete;
    AccountStream& operator=(const AccountStream&) = delete;

    // What FirestoreClient::queryInto hands the pieces of `list`'s answer to.
    std::function<void(QByteArray)> piecesOf(List list);
    // `list`'s answer has ended: what was read of it, once the worker is through it. Throws the
    // first failure of the stream (CloudError for an answer that does not read, StorageError).
    QCoro::Task<ListRead> finish(List list);
    // The account as a start reads it back from the database.
    struct Kept {
        // Its head and products (LocalDatabase::readAccountStart); empty when they do not
        // read that way (LocalAccount then reads them itself).
        std::optional<StoredAccountStart> start;
        PackedOrders orders;    // LocalDatabase::readOrderRecords
        QString ordersProblem;  // why the orders could not be read; empty when they were
    };
    // Both lists are read: with the link id and the store's and user's documents (JSON text)
    // they replace the stored account; then the account is read back as a start reads it, off
    // the screen's thread. Throws as finish().
    QCoro::Task<Kept> keep(QString linkId, QString store, QString user);

  private:
    struct State;
    // A job on the stream's worker (cutting), or on the writing thread.
    QFuture<void> post(std::function<void(State&)> job);
    QFuture<void> postWriting(std::function<void(State&)> job);
    QCoro::Task<> outcome(QFuture<void> job);

    std::unique_ptr<State> state_;
    SerialWorker worker_;  // declared last: ended before the state its jobs use
};
