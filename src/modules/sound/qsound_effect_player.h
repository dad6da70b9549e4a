#pragma once

#include <QSoundEffect>

#include "platform/sound_module.h"

// Plays sound files with Qt Multimedia.
class QSoundEffectPlayer final : public SoundFilePlayer {
  public:
    void playFile(const QString& path) override;

  private:
    QSoundEffect effect_;
    QString loaded_;
};
