/*
 * Builds the live side of the till and joins its state to what the shell shows. The listen client
 * shares the REST client's access tokens, the updates are made over that client, and each change
 * of the stream's state is logged and passed to the status holder. registerLocalStorage() has to
 * run first, because the database, the account and the status holder come from there.
 */
#include "composition/live_setup.h"

#include <memory>

#include "cloud/firestore_client.h"
#include "cloud/firestore_config.h"
#include "cloud/listen_client.h"
#include "composition/needed.h"
#include "controllers/registry.h"
#include "logging.h"
#include "storage/local_database.h"
#include "sync/live_status.h"
#include "sync/live_updates.h"
#include "sync/local_account.h"

namespace {
LiveStatus::State liveState(ListenClient::State state) {
    switch (state) {
        case ListenClient::State::Stopped:
            return LiveStatus::State::Off;
        case ListenClient::State::Connecting:
            return LiveStatus::State::Connecting;
        case ListenClient::State::Live:
            return LiveStatus::State::Live;
        case ListenClient::State::Reconnecting:
            return LiveStatus::State::Reconnecting;
    }
    // Reached only by a value outside the cases above; without a default case a compiler can point
    // out a state added later.
    return LiveStatus::State::Off;
}
}  // namespace

void registerLiveUpdates(Registry& registry, const FirestoreConfig& config,
                         ListenTransport* transport) {
    // The stream is signed like every REST request (the till's anonymous account, when the
    // settings enable it).
    FirestoreClient& cloud = need<FirestoreClient>(registry);
    ListenClient& client =
        registry.put(std::make_shared<ListenClient>(config, transport, cloud.accessTokens()));
    registry.put(std::make_shared<LiveUpdates>(client, need<LocalDatabase>(registry),
                                               need<LocalAccount>(registry)));
    LiveStatus& status = need<LiveStatus>(registry);
    // The status holder is the context object, so the connection ends with whichever of the two
    // goes first, and the captured references go with it.
    QObject::connect(&client, &ListenClient::stateChanged, &status,
                     [&client, &status](ListenClient::State state) {
                         qCInfo(lcSync).noquote() << "Live updates:" << state << client.lastError();
                         status.show(liveState(state), client.lastError());
                     });
}
