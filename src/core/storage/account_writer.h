#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

#include "storage/sqlite_connection.h"

// A downloaded account on its way into the local database: written beside the stored account
// in batches as it arrives, through a connection of its own (so from a worker thread, while
// the till goes on with the database), and put in the stored account's place at once by
// keep() when it is whole. Until then the stored account stays as it was; a writer ended
// without keep() leaves nothing behind. The sale queue is not touched, and this till's sales
// that the download does not list yet stay listed after the others. Throws StorageError.
class AccountWriter {
  public:
    enum class List { Products, Orders };
    // One document of a list; rows are added in list order.
    struct Row {
        QString id;
        QByteArray document;  // its JSON text (UTF-8)
        QString updateTime;
        QByteArray record;  // packed by record_codec; null when there is none
    };

    // Opens the local database at `path`, which must exist.
    explicit AccountWriter(const QString& path);
    ~AccountWriter();
    AccountWriter(const AccountWriter&) = delete;
    AccountWriter& operator=(const AccountWriter&) = delete;

    // Appends `rows` to `list`, in one transaction.
    void add(List list, const std::vector<Row>& rows);
    // The account (its link id, the store's and user's documents as JSON text) and the lists
    // written replace the stored ones, in one transaction; the write-ahead log is then copied
    // into the file and emptied, so that no second copy of the store stays beside it. The
    // replaced lists stay in the file under other names until the next download (or a logout)
    // drops them: dropping a large store's lists takes long, and nobody need wait for it here.
    void keep(const QString& linkId, const QString& store, const QString& user);

    // Drops the lists the last download replaced (kept() leaves them for the next download to
    // drop): what a logout calls, so that no store's data stays behind it.
    static void dropReplaced(SqliteConnection& connection);

  private:
    void dropWritten();

    SqliteConnection connection_;
    qint64 nextPosition_[2] = {0, 0};
    bool written_ = false;  // tables beside the stored ones hold what is not kept yet
};
