#include "platform/qsound_effect_player.h"

#include <QUrl>

#include "platform/asset_paths.h"

void QSoundEffectPlayer::play(const QString& sound) {
    if (sound != loaded_) {
        effect_.setSource(QUrl::fromLocalFile(assetPath(sound)));
        loaded_ = sound;
    }
    // Starting again while it plays restarts it.
    effect_.stop();
    effect_.play();
}
