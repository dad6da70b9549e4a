#pragma once

#include <QObject>
#include <QString>
#include <memory>

// Plays sound files by path; a new start while one plays restarts it. The caller never waits.
class SoundFilePlayer {
  public:
    virtual ~SoundFilePlayer() = default;
    virtual void playFile(const QString& path) = 0;
};

// The audio back end (Qt Multimedia), in a module that the client loads after its first
// frame, so the core and ui libraries do not link it.
class SoundModule {
  public:
    virtual ~SoundModule() = default;
    virtual std::unique_ptr<SoundFilePlayer> createPlayer() = 0;
};

#define TALLIMO_SOUND_MODULE_IID "org.tallimo.pos.SoundModule/1"
Q_DECLARE_INTERFACE(SoundModule, TALLIMO_SOUND_MODULE_IID)
