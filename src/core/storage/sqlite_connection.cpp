#include "storage/sqlite_connection.h"

#include <sqlite3.h>

#include <mutex>

namespace {

// Before the process's first connection: the start reads tables on several threads at once,
// and SQLite's count of its memory in use takes one lock for all of them at every allocation.
void configureSqliteOnce() {
    // SQLite takes this setting only before the library is initialised, so it has to run ahead of
    // the first open. call_once makes other threads that open at the same time wait for it.
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}
// SQLite keeps only the latest error of a connection, so this must be called before anything else
// uses the handle.
QString lastError(sqlite3* db, const QString& what) {
    return QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db)));
}
}  // namespace

StorageError::StorageError(const QString& message, int code)
    : std::runtime_error(message.toStdString()), code_(code) {}

bool StorageError::damaged() const {
    // The low byte of an extended code is its primary code: 267 (SQLITE_CORRUPT_VTAB) & 0xff = 11,
    // which is SQLITE_CORRUPT.
    const int primary = code_ & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
    const int code = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    if (code != SQLITE_OK) {
        throw StorageError(lastError(db, QStringLiteral("preparing a statement")), code);
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

SqliteStatement& SqliteStatement::bind(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is gone when this method returns.
    sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bindUtf8(int index, QByteArrayView utf8) {
    // Empty text, not NULL, for an empty view.
    sqlite3_bind_text64(statement_, index, utf8.isNull() ? "" : utf8.data(),
                        sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, qint64 number) {
    sqlite3_bind_int64(statement_, index, number);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    sqlite3_bind_null(statement_, index);
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, const QByteArray& bytes) {
    // Null and empty differ here: an empty array that is not null is stored as a blob of length
    // zero.
    if (bytes.isNull()) {
        return bindNull(index);
    }
    sqlite3_bind_blob64(statement_, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                        SQLITE_TRANSIENT);
    return *this;
}

bool SqliteStatement::step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    throw StorageError(lastError(db_, QStringLiteral("running a statement")), code);
}

void SqliteStatement::run() {
    while (step()) {
    }
    reset();
}

void SqliteStatement::reset() {
    sqlite3_reset(statement_);
    // A reset alone would keep the old values, so every parameter has to be bound again before the
    // next run.
    sqlite3_clear_bindings(statement_);
}

QString SqliteStatement::text(int column) const {
    // The text is fetched before its length, since this call may convert the value and the byte
    // count must be that of the UTF-8 form.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, column)) : QString();
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

QByteArrayView SqliteStatement::blob(int column) const {
    // SQLite answers a null pointer for a blob of length zero too; isNull() tells the two apart.
    const void* bytes = sqlite3_column_blob(statement_, column);
    return bytes ? QByteArrayView(static_cast<const char*>(bytes),
                                  sqlite3_column_bytes(statement_, column))
                 : QByteArrayView();
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

SqliteConnection::SqliteConnection(const QString& path, bool create, bool readOnly) : path_(path) {
    configureSqliteOnce();
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create && !readOnly) {
        flags |= SQLITE_OPEN_CREATE;
    }
    const int code =
        sqlite3_open_v2(path.toUtf8().constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands out a handle even when opening fails. It holds the message and must be
    // closed here, as the destructor does not run after a throwing constructor.
    if (code != SQLITE_OK) {
        const QString message = lastError(db_, QStringLiteral("opening %1").arg(path));
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError(message, code);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another till process never shares the file, but a backup tool might hold it briefly.
    sqlite3_busy_timeout(db_, 2000);
    if (readOnly) {
        // The readers go through a table once: a small page cache reuses its buffers instead
        // of taking new memory for each page read.
        exec("PRAGMA cache_size = 64");
    }
}

SqliteConnection::~SqliteConnection() {
    kept_.clear();  // finalized before the file is closed
    sqlite3_close_v2(db_);
}

SqliteStatement& SqliteConnection::kept(const char* sql) {
    std::unique_ptr<SqliteStatement>& statement = kept_[sql];
    if (!statement) {
        statement = std::make_unique<SqliteStatement>(db_, sql);
    } else {
        statement->reset();  // a use that threw midway left it where it stopped
    }
    return *statement;
}

void SqliteConnection::exec(const char* sql) {
    char* message = nullptr;
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(code));
        sqlite3_free(message);
        throw StorageError(text, code);
    }
}

qint64 SqliteConnection::scalar(const char* sql) {
    SqliteStatement statement(db_, sql);
    return statement.step() ? statement.integer(0) : 0;
}

SqliteConnection::Transaction::Transaction(SqliteConnection& connection) : connection_(connection) {
    // IMMEDIATE takes the write lock now, so a locked file fails here and not halfway through the
    // writes.
    connection_.exec("BEGIN IMMEDIATE");
}

SqliteConnection::Transaction::~Transaction() {
    if (!done_) {
        try {
            connection_.exec("ROLLBACK");
        } catch (const StorageError&) {
            // The transaction is gone already (SQLite rolls back by itself on some errors).
        }
    }
}

void SqliteConnection::Transaction::commit() {
    connection_.exec("COMMIT");
    // Set only after COMMIT succeeded: when it throws, the destructor still tries to roll back.
    done_ = true;
}
