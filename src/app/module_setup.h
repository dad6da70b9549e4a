#pragma once

class ListenClient;
class ModuleSoundPlayers;

// Loads the client's modules (after the first frame) and gives each to what uses it: the
// Listen transport to the live updates' client (when there is one), the sound player to the
// screens' players. A module that cannot be loaded is said on the console, with what the till
// does without it; selling goes on.
void loadModules(ListenClient* listen, ModuleSoundPlayers& sounds);
