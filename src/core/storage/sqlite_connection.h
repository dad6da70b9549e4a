#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// A failed local database operation. `damaged` tells that the file itself is unreadable
// (not a database, corrupt pages), as opposed to a full disk or a locked file.
class StorageError : public std::runtime_error {
  public:
    StorageError(const QString& message, int code);
    int code() const { return code_; }
    bool damaged() const;

  private:
    int code_;
};

// One prepared SQL statement. Values are bound by position (from 1) and read by column (from
// 0); texts travel as UTF-8, so no value ever becomes part of the SQL text.
class SqliteStatement {
  public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, const QString& text);
    // Text that is UTF-8 already, bound as it is.
    SqliteStatement& bindUtf8(int index, QByteArrayView utf8);
    SqliteStatement& bind(int index, qint64 number);
    SqliteStatement& bindNull(int index);
    // Binds the bytes, or NULL when `bytes` is null.
    SqliteStatement& bindBlob(int index, const QByteArray& bytes);

    // Moves to the next row; false when there is none (the statement is done).
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    QString text(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;
    // The column's bytes, valid until the next step or reset.
    QByteArrayView blob(int column) const;

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// An open SQLite file. Not shared between threads: each connection is used by one thread
// (the UI thread's, or the worker's of DatabaseWorker).
class SqliteConnection {
  public:
    // Opens (creating when asked) the file; throws StorageError.
    SqliteConnection(const QString& path, bool create = true, bool readOnly = false);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs one or more statements without values.
    void exec(const char* sql);
    SqliteStatement prepare(const char* sql) { return SqliteStatement(db_, sql); }
    // The statement of `sql` prepared once and kept with the connection, reset and ready: for
    // the writes before a sale's dialog closes, where compiling them again shows. `sql` must
    // be a string literal (it is known by its address).
    SqliteStatement& kept(const char* sql);
    // The single integer the query answers (PRAGMA user_version, COUNT(*)).
    qint64 scalar(const char* sql);
    QString path() const { return path_; }

    // All or nothing: the writes between begin and commit reach the file together, and with
    // synchronous=FULL they are on the disk when commit returns.
    class Transaction {
      public:
        explicit Transaction(SqliteConnection& connection);
        ~Transaction();  // rolls back unless committed
        void commit();

      private:
        SqliteConnection& connection_;
        bool done_ = false;
    };

  private:
    sqlite3* db_ = nullptr;
    QString path_;
    std::unordered_map<const char*, std::unique_ptr<SqliteStatement>> kept_;
};
