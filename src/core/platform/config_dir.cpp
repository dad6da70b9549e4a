/*
 * Picks the configuration folder from the environment or the user's standard location, without
 * creating it.
 */
#include "platform/config_dir.h"

#include <QStandardPaths>

QString configDir() {
    QString overridden = qEnvironmentVariable("TALLIMO_CONFIG_DIR");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tallimo-pos");
}
