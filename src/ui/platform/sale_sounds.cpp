/*
 * Hands out sound players that can exist before the sound module does. Players from one
 * ModuleSoundPlayers share its Shared record, so a single setModule call reaches those made
 * earlier and later. registerSaleSounds must run before createSoundPlayer and
 * sharedTileSoundPlayer, which look in the Registry for what it put there.
 */
#include "platform/sale_sounds.h"

#include "controllers/registry.h"
#include "platform/asset_paths.h"
#include "platform/sound_module.h"

namespace {
// A type of its own, so the Registry can find the tile player by type.
struct SharedTileSoundPlayer {
    std::unique_ptr<SoundPlayer> player;
};
}  // namespace

struct ModuleSoundPlayers::Shared {
    SoundModule* module = nullptr;
};

namespace {
// Makes its module player on the first sound played once the module is there.
class ModulePlayer final : public SoundPlayer {
  public:
    explicit ModulePlayer(std::shared_ptr<const ModuleSoundPlayers::Shared> shared)
        : shared_(std::move(shared)) {}

    void play(const QString& sound) override {
        // Checked on each play until a player exists; sounds asked for before that are dropped,
        // not queued.
        if (!player_ && shared_->module != nullptr) {
            player_ = shared_->module->createPlayer();
        }
        if (player_) {
            player_->playFile(assetPath(sound));
        }
    }

  private:
    std::shared_ptr<const ModuleSoundPlayers::Shared> shared_;
    std::unique_ptr<SoundFilePlayer> player_;
};
}  // namespace

ModuleSoundPlayers::ModuleSoundPlayers() : shared_(std::make_shared<Shared>()) {}

ModuleSoundPlayers::~ModuleSoundPlayers() = default;

std::unique_ptr<SoundPlayer> ModuleSoundPlayers::create() {
    return std::make_unique<ModulePlayer>(shared_);
}

void ModuleSoundPlayers::setModule(SoundModule* module) {
    shared_->module = module;
}

bool ModuleSoundPlayers::hasModule() const {
    return shared_->module != nullptr;
}

void registerSaleSounds(Registry& registry, std::shared_ptr<SoundPlayerFactory> factory) {
    auto tiles = std::make_shared<SharedTileSoundPlayer>();
    // Must come before the next line, which moves the factory away.
    tiles->player = factory->create();
    registry.put<SoundPlayerFactory>(std::move(factory));
    registry.put(std::move(tiles));
}

std::unique_ptr<SoundPlayer> createSoundPlayer() {
    return Registry::get<SoundPlayerFactory>().create();
}

SoundPlayer& sharedTileSoundPlayer() {
    return *Registry::get<SharedTileSoundPlayer>().player;
}
