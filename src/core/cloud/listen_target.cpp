/*
 * Builds a documents target or a query target, leaving the other kind's members empty and no
 * resume point set, so hasResumePoint() starts out false.
 */
#include "cloud/listen_target.h"

#include <utility>

ListenTarget ListenTarget::forDocuments(int id, QStringList names) {
    ListenTarget target;
    target.id = id;
    target.documents = std::move(names);
    return target;
}

ListenTarget ListenTarget::forQuery(int id, QString collection, QList<FieldFilter> filters) {
    ListenTarget target;
    target.id = id;
    target.collection = std::move(collection);
    target.filters = std::move(filters);
    return target;
}
