#include "sync/returns_download.h"

#include "cloud/firestore_client.h"
#include "storage/local_database.h"
#include "storage/queued_sale.h"

namespace {
// Built outside the coroutine (GCC 12 and braced lists in coroutines). The same filters as the
// orders': the rules let a till list only the returns of the orders it may read.
QList<FieldFilter> returnFilters(const ReturnsDownload::Reader& reader) {
    QList<FieldFilter> filters{{QStringLiteral("storeId"), FirestoreValue::string(reader.storeId)}};
    if (!reader.owner) {
        filters.append({QStringLiteral("user"), FirestoreValue::string(reader.userId)});
    }
    return filters;
}
}  // namespace

ReturnsDownload::ReturnsDownload(FirestoreClient& cloud, LocalDatabase& database, QObject* parent)
    : QObject(parent), cloud_(cloud), database_(database) {}

QCoro::Task<> ReturnsDownload::run(Reader reader) {
    last_ = reader;
    const quint64 mine = ++started_;
    QString collection = kReturnCollection;
    const QList<FieldFilter> filters = returnFilters(reader);
    const std::vector<FirestoreDocument> returns = co_await cloud_.query(collection, filters);
    if (mine != started_) {
        co_return;  // a later read started meanwhile; it is the one kept
    }
    database_.keepCloudReturns(returns);
    Q_EMIT kept(reader.storeId);
}

QCoro::Task<> ReturnsDownload::again() {
    if (last_) {
        co_await run(*last_);
    }
}
