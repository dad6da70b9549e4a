#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "cloud/firestore_value.h"

class FirestoreClient;
class LocalDatabase;

// Reads the store's returns from the cloud, the ones this till may read (the owner's whole
// store, anyone else's own), and keeps them in the local database beside those read before.
// Runs after each download or start (when the live updates begin) and after this till takes a
// return; between them the live updates bring what other tills take (keepLive).
class ReturnsDownload : public QObject {
    Q_OBJECT
  public:
    // Whose returns are read.
    struct Reader {
        QString storeId;
        QString userId;
        bool owner = false;
    };

    ReturnsDownload(FirestoreClient& cloud, LocalDatabase& database, QObject* parent = nullptr);

    // Reads the returns `reader` may see and keeps them. Throws CloudError (nothing is kept
    // then) and StorageError.
    QCoro::Task<> run(Reader reader);
    // Reads again for the reader of the last run; nothing before the first.
    QCoro::Task<> again();
    // Keeps what the live updates brought: returns that arrived and those that left this
    // user's view. Throws StorageError.
    void keepLive(const std::vector<FirestoreDocument>& changed, const QStringList& removed);

  Q_SIGNALS:
    // The store's returns are kept in the local database.
    void kept(const QString& storeId);

  private:
    FirestoreClient& cloud_;
    LocalDatabase& database_;
    std::optional<Reader> last_;
};
