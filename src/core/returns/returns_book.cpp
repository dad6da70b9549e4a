/*
 * Holds the known returns in memory as one list sorted by time and as a hash by sale, both sharing
 * the same records. reload() is the one place that fills them: it reads the database, converts and
 * filters the records, sorts them, replaces both members and then emits changed().
 */
#include "returns/returns_book.h"

#include <algorithm>

#include "logging.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"

ReturnsBook::ReturnsBook(LocalDatabase& database, QObject* parent)
    : QObject(parent), database_(database) {}

bool ReturnsBook::isUnsentReturn(const QString& id) const {
    return std::any_of(returns_.cbegin(), returns_.cend(), [&id](const ReturnPtr& refund) {
        return !refund->sent && refund->id == id;
    });
}

void ReturnsBook::reload(const QString& storeId) {
    // An empty `storeId` keeps the store of an earlier call; while none has been given, returns of
    // every store are taken in.
    if (!storeId.isEmpty()) {
        storeId_ = storeId;
    }
    std::vector<KeptReturn> kept;
    try {
        kept = database_.knownReturns();
    } catch (const StorageError& error) {
        qCWarning(lcSale).noquote() << "Reading the kept returns failed:" << error.what();
        return;
    }
    QList<ReturnPtr> returns;
    for (const KeptReturn& one : kept) {
        std::optional<ReturnRecord> record = returnFromKept(one);
        if (!record) {
            qCWarning(lcSale).noquote() << "Return" << one.id << "does not read; not counted";
            continue;
        }
        if (!storeId_.isEmpty() && record->storeId != storeId_) {
            continue;  // an earlier link's store
        }
        returns.append(std::make_shared<const ReturnRecord>(std::move(*record)));
    }
    // The date-time texts sort as the times they name.
    std::stable_sort(returns.begin(), returns.end(), [](const ReturnPtr& a, const ReturnPtr& b) {
        return a->datetime < b->datetime;
    });
    returns_ = std::move(returns);
    // Built from the sorted list, so each sale's returns are in time order too. Both members are
    // replaced before changed(), so listeners see them agree.
    byOrder_ = returnsByOrder(returns_);
    Q_EMIT changed();
}
