/*
 * Appends each requested sound name to a list and plays nothing.
 */
#pragma once

#include <QStringList>

#include "platform/sound_player.h"

class RecordingSoundPlayer final : public SoundPlayer {
  public:
    void play(const QString& sound) override { played.append(sound); }
    QStringList played;
};
