#include "app/module_setup.h"

#include "cloud/listen_client.h"
#include "cloud/listen_transport.h"
#include "logging.h"
#include "platform/modules.h"
#include "platform/sale_sounds.h"
#include "platform/sound_module.h"

void loadModules(ListenClient* listen, ModuleSoundPlayers& sounds) {
    QStringList loaded;
    QString error;
    if (listen != nullptr) {
        if (auto* transport =
                loadModule<ListenTransport>(QStringLiteral("tallimo_listen"), error)) {
            listen->setTransport(transport);
            loaded.append(QStringLiteral("live updates"));
        } else {
            qCWarning(lcStartup).noquote()
                << QStringLiteral(
                       "No live updates: the live-update module could not be loaded "
                       "(%1); changes made elsewhere reach this till at its next "
                       "download")
                       .arg(error);
        }
    }
    if (auto* module = loadModule<SoundModule>(QStringLiteral("tallimo_sound"), error)) {
        sounds.setModule(module);
        loaded.append(QStringLiteral("sounds"));
    } else {
        qCWarning(lcStartup).noquote()
            << QStringLiteral("No sounds: the sound module could not be loaded (%1)").arg(error);
    }
    if (!loaded.isEmpty()) {
        qCInfo(lcStartup).noquote() << "Modules loaded:" << loaded.join(QStringLiteral(", "));
    }
}
