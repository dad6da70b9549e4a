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
    QString collection = kReturnCollection;
    const QList<FieldFilter> filters = returnFilters(reader);
    const std::vector<FirestoreDocument> returns = co_await cloud_.query(collection, filters);
    // Reads that overlap, or a live change meanwhile, cannot lose one: a read only adds.
    database_.keepCloudReturns(returns);
    Q_EMIT kept(reader.storeId);
}

void ReturnsDownload::keepLive(const std::vector<FirestoreDocument>& changed,
                               const QStringList& removed) {
    database_.keepCloudReturns(changed, removed);
    Q_EMIT kept(last_ ? last_->storeId : QString());
}

QCoro::Task<> ReturnsDownload::again() {
    if (last_) {
        co_await run(*last_);
    }
}
