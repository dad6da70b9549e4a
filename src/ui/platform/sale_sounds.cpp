#include "platform/sale_sounds.h"

#include "controllers/registry.h"
#include "platform/qsound_effect_player.h"
#include "platform/sound_player_factory.h"

namespace {
struct SharedTileSoundPlayer {
    std::unique_ptr<SoundPlayer> player;
};
}  // namespace

std::unique_ptr<SoundPlayer> createSoundPlayer() {
    if (SoundPlayerFactory* factory = Registry::current().find<SoundPlayerFactory>()) {
        return factory->create();
    }
    return std::make_unique<QSoundEffectPlayer>();
}

SoundPlayer& sharedTileSoundPlayer() {
    Registry& registry = Registry::current();
    if (SharedTileSoundPlayer* shared = registry.find<SharedTileSoundPlayer>()) {
        return *shared->player;
    }
    auto shared = std::make_shared<SharedTileSoundPlayer>();
    shared->player = createSoundPlayer();
    return *registry.put(std::move(shared)).player;
}
