/*
 * Reads the drawer settings from text and builds the printer command that opens the drawer.
 */
#include "drawer/cash_drawer.h"

#include <algorithm>

DrawerSettings DrawerSettings::fromTexts(const QString& kick, const QString& pin,
                                         const QString& pulseMs) {
    DrawerSettings settings;
    const QString mode = kick.trimmed().toLower();
    if (mode == QStringLiteral("on")) {
        settings.kick = Kick::On;
    } else if (mode == QStringLiteral("off")) {
        settings.kick = Kick::Off;
    }
    if (pin.trimmed() == QStringLiteral("5")) {
        settings.pin = 5;
    }
    bool ok = false;
    const int pulse = pulseMs.trimmed().toInt(&ok);
    // Out-of-range pulses are dropped, not clamped: 600 leaves 50.
    if (ok && pulse >= 2 && pulse <= 510) {
        settings.pulseMs = pulse;
    }
    return settings;
}

namespace escpos {
QByteArray drawerKick(const DrawerSettings& settings) {
    // Counted in steps of 2 ms: 50 gives 25, and so does 51. The clamp keeps settings filled
    // without fromTexts within one byte.
    const int on = std::clamp(settings.pulseMs / 2, 1, 255);
    QByteArray bytes("\x1B\x70", 2);
    bytes.append(char(settings.pin == 5 ? 1 : 0));
    bytes.append(char(on));
    bytes.append(char(250));  // 500 ms off
    return bytes;
}
}  // namespace escpos
