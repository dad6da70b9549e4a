#pragma once

#include <QString>

class ListenTransport;
class Registry;
struct FirestoreConfig;

// Makes the live updates of the process and registers them (with the Listen client and, when
// start-up has not opened it yet, the local database in `folder`): a download that finishes
// starts them, a logout ends them, and a link deleted from the phone logs the till out. A
// local database that cannot be opened at all leaves the till without live updates (said on
// the console); selling is not affected. `transport` opens the Listen calls; when null (its
// module loads after the first frame) the client gets it later through setTransport().
void registerLiveUpdates(Registry& registry, const FirestoreConfig& config, const QString& folder,
                         ListenTransport* transport);
