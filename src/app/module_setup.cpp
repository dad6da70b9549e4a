/*
 * Loads the live-update and sound modules one after the other and hands each to its user. The two
 * are independent: a failure of the first is reported and the second is still tried. Only the
 * live-update failure reaches the screen; missing sounds are just logged.
 */
#include "app/module_setup.h"

#include "cloud/listen_client.h"
#include "cloud/listen_transport.h"
#include "logging.h"
#include "platform/modules.h"
#include "platform/navigator.h"
#include "platform/sale_sounds.h"
#include "platform/sound_module.h"
#include "sync/live_status.h"

void loadModules(const ModuleUsers& users, const ModuleNames& names) {
    QStringList loaded;
    QString error;
    // Without a listen client the module is not even tried, so its absence brings no warning.
    if (users.listen != nullptr) {
        if (auto* transport = loadModule<ListenTransport>(names.listen, error)) {
            users.listen->setTransport(transport);
            loaded.append(QStringLiteral("live updates"));
        } else {
            qCWarning(lcStartup).noquote()
                << QStringLiteral(
                       "No live updates: the live-update module could not be loaded "
                       "(%1); changes made elsewhere reach this till at its next "
                       "download")
                       .arg(error);
            // The indicator and the notice are separate and each may be absent; the log line above
            // is written regardless.
            if (users.liveStatus != nullptr) {
                users.liveStatus->showPartMissing(error);
            }
            if (users.navigator != nullptr) {
                users.navigator->notify(
                    {NoticeSeverity::Warning, QStringLiteral("Live updates off"),
                     QStringLiteral("A part of the program is missing — reinstall. The till "
                                    "sells on the stock and prices it last downloaded.")});
            }
        }
    }
    if (auto* module = loadModule<SoundModule>(names.sound, error)) {
        users.sounds.setModule(module);
        loaded.append(QStringLiteral("sounds"));
    } else {
        qCWarning(lcStartup).noquote()
            << QStringLiteral("No sounds: the sound module could not be loaded (%1)").arg(error);
    }
    // Names only what was really loaded, and stays silent when nothing was.
    if (!loaded.isEmpty()) {
        qCInfo(lcStartup).noquote() << "Modules loaded:" << loaded.join(QStringLiteral(", "));
    }
}
