#include "qsound_effect_player.h"

#include <QUrl>

void QSoundEffectPlayer::playFile(const QString& path) {
    if (path != loaded_) {
        effect_.setSource(QUrl::fromLocalFile(path));
        loaded_ = path;
    }
    // Starting again while it plays restarts it.
    effect_.stop();
    effect_.play();
}
