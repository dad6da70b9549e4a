#pragma once

class Registry;
struct FirestoreConfig;

// Makes the live updates of the process and registers them with their Listen client: a
// download that finishes starts them and a logout ends them; the stream's state goes to the
// LiveStatus holder. Needs the local storage
// (registerLocalStorage) and the cloud client registered.
void registerLiveUpdates(Registry& registry, const FirestoreConfig& config);
