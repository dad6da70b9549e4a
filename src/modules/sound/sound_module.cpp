// The sound module: the Qt Multimedia player as a Qt plugin, loaded by the client after its
// first frame so that Qt Multimedia and its codecs load only then.

#include <QObject>
#include <QtPlugin>

#include "qsound_effect_player.h"

class QtSoundModule final : public QObject, public SoundModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TALLIMO_SOUND_MODULE_IID)
    Q_INTERFACES(SoundModule)
  public:
    std::unique_ptr<SoundFilePlayer> createPlayer() override {
        return std::make_unique<QSoundEffectPlayer>();
    }
};

#include "sound_module.moc"
