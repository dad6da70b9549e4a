#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "cloud/firestore_config.h"
#include "cloud/firestore_value.h"

class FirestoreClient;

// Writing fixtures into the test emulator through the real client.
namespace emulator {

// The client configuration of `projectId` on the test emulator.
FirestoreConfig config(const QString& projectId, int timeoutMs = 30000);

using SeedDocument = std::pair<QString, FirestoreFields>;  // id, fields

// Writes whole documents (replacing any of the same id), 500 to a commit. Fails the test
// process with a message when the emulator refuses.
void seed(FirestoreClient& client, const QString& collection,
          const std::vector<SeedDocument>& documents);
void seed(FirestoreClient& client, const QString& collection, const QString& id,
          const FirestoreFields& fields);

// Deletes a document a till listens to, as the phone does. The emulator may answer a write
// with CANCELLED when a listen stream watching the document is cancelled while the write
// notifies it (a till stops listening the moment its link goes); the write is applied then,
// and a repeat of the delete, which succeeds whether or not the document exists, makes sure.
void removeWatched(FirestoreClient& client, const QString& collection, const QString& id);

// Shorthands for fields: string, integer, real, boolean.
inline FirestoreValue str(const QString& text) {
    return FirestoreValue::string(text);
}
inline FirestoreValue integer(qint64 number) {
    return FirestoreValue::integer(number);
}
inline FirestoreValue real(double number) {
    return FirestoreValue::real(number);
}
inline FirestoreValue boolean(bool value) {
    return FirestoreValue::boolean(value);
}

}  // namespace emulator
