/*
 * Lets tests write and delete emulator documents by plain calls, with runTask running the client's
 * tasks. A commit that fails during seeding ends the process, while a failed delete is thrown to
 * the caller, except that CANCELLED is first met with one repeat.
 */
#include "emulator_seed.h"

#include <QtGlobal>

#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"
#include "run_task.h"
#include "test_environment.h"

namespace emulator {

FirestoreConfig config(const QString& projectId, int timeoutMs) {
    FirestoreConfig config;
    config.projectId = projectId;
    config.emulatorHost = host();
    config.timeoutMs = timeoutMs;
    return config;
}

void seed(FirestoreClient& client, const QString& collection,
          const std::vector<SeedDocument>& documents) {
    constexpr size_t kPerCommit = 500;
    for (size_t start = 0; start < documents.size(); start += kPerCommit) {
        std::vector<FirestoreWrite> writes;
        // The last commit takes what is left: 1200 documents go as 500, 500 and 200, and an empty
        // list commits nothing.
        for (size_t i = start; i < std::min(documents.size(), start + kPerCommit); ++i) {
            writes.push_back(
                FirestoreWrite::set({collection, documents[i].first}, documents[i].second));
        }
        try {
            runTask(client.commit(std::move(writes)));
        } catch (const CloudError& error) {
            qFatal("seeding %s failed: %s", qPrintable(collection), error.what());
        }
    }
}

void seed(FirestoreClient& client, const QString& collection, const QString& id,
          const FirestoreFields& fields) {
    seed(client, collection, std::vector<SeedDocument>{{id, fields}});
}

void removeWatched(FirestoreClient& client, const QString& collection, const QString& id) {
    try {
        runTask(client.deleteDocument(collection, id));
    } catch (const CloudError& error) {
        if (error.status() != QLatin1String("CANCELLED")) {
            throw;
        }
        // This repeat is outside the try block, so a second failure, CANCELLED included, reaches
        // the caller.
        runTask(client.deleteDocument(collection, id));
    }
}

}  // namespace emulator
