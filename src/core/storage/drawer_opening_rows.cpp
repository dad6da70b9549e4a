// The drawer openings' table of the local database.
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"

void LocalDatabase::recordDrawerOpening(const QString& openedAt, const QString& user,
                                        const QString& reason) {
    SqliteStatement insert = connection_->prepare(
        "INSERT INTO drawer_openings (opened_at, user, reason) VALUES (?, ?, ?)");
    insert.bind(1, openedAt).bind(2, user).bind(3, reason).run();
}

qint64 LocalDatabase::drawerOpeningsBetween(const QString& from, const QString& to) const {
    // The date-time texts sort as the times they name.
    SqliteStatement count = connection_->prepare(
        "SELECT COUNT(*) FROM drawer_openings WHERE opened_at >= ? AND opened_at < ?");
    count.bind(1, from).bind(2, to);
    return count.step() ? count.integer(0) : 0;
}
