#pragma once

#include <QSoundEffect>

#include "platform/sound_player.h"

// Plays application sounds from the assets folder with Qt Multimedia.
class QSoundEffectPlayer final : public SoundPlayer {
  public:
    void play(const QString& sound) override;

  private:
    QSoundEffect effect_;
    QString loaded_;
};
