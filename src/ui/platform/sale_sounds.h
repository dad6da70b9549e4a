#pragma once

#include <QString>
#include <memory>

#include "platform/sound_player.h"
#include "platform/sound_player_factory.h"

class Registry;
class SoundModule;

inline const QString kShutterSound = QStringLiteral("shutter_sound.wav");
inline const QString kRecycleSound = QStringLiteral("recycle.wav");

// The screens' players as start-up gives them: players that play through the sound module
// once it is loaded (after the first frame). Until then, and without the module, they are
// silent; start-up says on the console why the module is missing.
class ModuleSoundPlayers final : public SoundPlayerFactory {
  public:
    ModuleSoundPlayers();
    ~ModuleSoundPlayers() override;

    std::unique_ptr<SoundPlayer> create() override;
    // The module; it lives until the process ends.
    void setModule(SoundModule* module);
    bool hasModule() const;

    // What the players made share: the module once it is there.
    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

// Registers `factory` for the screens' players and, made from it, the one player that all
// product tiles share.
void registerSaleSounds(Registry& registry, std::shared_ptr<SoundPlayerFactory> factory);

// A new player from the registered factory.
std::unique_ptr<SoundPlayer> createSoundPlayer();

// The one player that all product tiles share.
SoundPlayer& sharedTileSoundPlayer();
