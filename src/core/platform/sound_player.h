#pragma once

#include <QString>

// Plays one application sound file ("shutter_sound.wav", "recycle.wav") from the assets.
// Starting it again while it plays restarts it; the caller never waits.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& sound) = 0;
};
