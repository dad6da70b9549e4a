#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <functional>

#include "auth/link_binding.h"

class FirestoreClient;
class LiveUpdates;
class LoaderStatusController;
class LocalAccount;
class SaleQueue;

// The one download of a linked account, for every way a till comes to a link: the first
// find on the linking screen, its "Try again", and a start from the local database that
// finds the code linked anew. It reads the link, writes the till's grant for exactly that
// link before it reads anything the grant guards, reads the store, the user, the store's
// products and the orders the user may see, each answer written into the local database as
// it arrives (AccountStream, off the screen's thread) and kept in place of the stored account
// once both are in (the sale queue is left as it is), shows the account from the database as
// a start shows it, sends the link confirmation message, puts the store's refused sales back
// in line and starts the live updates from what it read. Progress goes to the loader message
// the linking screen shows.
class AccountDownload : public QObject {
    Q_OBJECT
  public:
    enum class Stage {
        Idle,
        ReadingLink,          // the link document
        Granting,             // the till's grant, copied from the link
        ReadingStoreAndUser,  // shown as soon as read: who signs in
        ReadingProducts,      // written beside the stored account as the answer arrives
        ReadingOrders,        // the same
        Keeping,              // in place of the stored account
        Showing,              // loaded into the holders from the database, as a start loads them
        Done,
    };
    Q_ENUM(Stage)

    struct Services {
        FirestoreClient& cloud;
        LinkBinding binding;
        LocalAccount& account;
        SaleQueue& queue;
        LoaderStatusController& loader;
        // Null where nothing follows the account live (the download's own tests).
        LiveUpdates* live = nullptr;
        // Sends the link confirmation message to the store's phone, without being waited for.
        std::function<void(const QString& phone)> confirmLink;
    };

    explicit AccountDownload(Services services, QObject* parent = nullptr);

    // Downloads the account of the link document `linkId`, stage by stage, each cloud call
    // awaited. Throws the first failure (CloudError, DocumentMappingError); the stages done
    // keep their effects, and nothing is kept or shown as the account before every read is
    // in and every record reads.
    QCoro::Task<> run(QString linkId);
    Stage stage() const { return stage_; }

  Q_SIGNALS:
    void stageChanged(AccountDownload::Stage stage);

  private:
    void setStage(Stage stage);
    void say(const QString& message);

    Services services_;
    Stage stage_ = Stage::Idle;
};
