#pragma once

#include <QString>

class ListenClient;
class LiveStatus;
class ModuleSoundPlayers;
class Navigator;

// The modules start-up loads, by name.
struct ModuleNames {
    QString listen = QStringLiteral("tallimo_listen");
    QString sound = QStringLiteral("tallimo_sound");
};

// What the modules are given to: the live updates' client with the holder that shows whether
// they hold (both absent where the till does not follow the cloud, as in the secondary
// window), the screens' sound players, and the navigator that tells the cashier.
struct ModuleUsers {
    ListenClient* listen = nullptr;
    LiveStatus* liveStatus = nullptr;
    ModuleSoundPlayers& sounds;
    Navigator* navigator = nullptr;
};

// Loads the client's modules (after the first frame) and gives each to what uses it. A module
// that cannot be loaded is said on the console, with what the till does without it; a missing
// live-update module is also shown on screen and in the indicator, since the till then sells
// on what it last downloaded. Selling goes on.
void loadModules(const ModuleUsers& users, const ModuleNames& names = {});
