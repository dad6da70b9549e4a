#pragma once

#include <QtGlobal>

class SqliteConnection;

namespace schema {
// The version this build writes. Each version's migration runs once, in order, from the
// file's PRAGMA user_version up to this one, all in one transaction.
constexpr int kCurrentVersion = 9;

// Brings the file up to kCurrentVersion; throws StorageError when it is newer than this
// build knows or a migration fails (the file is then unchanged). Returns the version the file
// had.
qint64 migrate(SqliteConnection& connection);
}  // namespace schema
