#pragma once

#include <QByteArray>
#include <QString>

// The cash drawer hangs on the receipt printer's drawer port; ESC p opens it without moving
// paper.
struct DrawerSettings {
    enum class Kick { WhenPrinterSet, On, Off };
    Kick kick = Kick::WhenPrinterSet;  // drawer/kick       auto | on | off
    int pin = 2;                       // drawer/pin        2 or 5: the connector pin
    int pulseMs = 50;                  // drawer/pulse_ms   the pulse's on time, 2..510 ms

    // Whether a cash sale opens the drawer, given whether a receipt printer is set.
    bool kicks(bool printerSet) const {
        return kick == Kick::On || (kick == Kick::WhenPrinterSet && printerSet);
    }
    // Reads the three texts; what does not read keeps its default.
    static DrawerSettings fromTexts(const QString& kick, const QString& pin,
                                    const QString& pulseMs);
};

namespace escpos {
// ESC p m t1 t2: pin 2 (m 0) or pin 5 (m 1), on for t1 × 2 ms, off for 500 ms.
QByteArray drawerKick(const DrawerSettings& settings);
}  // namespace escpos
