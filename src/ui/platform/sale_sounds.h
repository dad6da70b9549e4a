#pragma once

#include <QString>
#include <memory>

#include "platform/sound_player.h"

inline const QString kShutterSound = QStringLiteral("shutter_sound.wav");
inline const QString kRecycleSound = QStringLiteral("recycle.wav");

// A new player from the registry's SoundPlayerFactory, or a real one when none is registered.
std::unique_ptr<SoundPlayer> createSoundPlayer();

// The one player that all product tiles share, made on first use and kept in the registry
// for the life of the process.
SoundPlayer& sharedTileSoundPlayer();
