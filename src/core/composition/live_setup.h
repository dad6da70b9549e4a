#pragma once

class ListenTransport;
class Registry;
struct FirestoreConfig;

// Makes the live updates of the process and registers them with their Listen client: a
// download that finishes starts them and a logout ends them; the stream's state goes to the
// LiveStatus holder. Needs the local storage
// (registerLocalStorage) and the cloud client registered. `transport` opens the Listen
// calls; when null (its module loads after the first frame) the client gets it later through
// ListenClient::setTransport().
void registerLiveUpdates(Registry& registry, const FirestoreConfig& config,
                         ListenTransport* transport);
