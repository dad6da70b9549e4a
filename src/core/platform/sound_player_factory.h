#pragma once

#include <memory>

#include "platform/sound_player.h"

// Makes the audio players of the screens that play sounds (the shared tile player, the cart
// panel's player, one per cart line). Start-up may register one; without it the screens use
// the real player of the ui library. Tests register a recording one.
class SoundPlayerFactory {
  public:
    virtual ~SoundPlayerFactory() = default;
    virtual std::unique_ptr<SoundPlayer> create() = 0;
};
