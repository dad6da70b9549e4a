#pragma once

// On a desktop without a session bus, libdbus starts one for the process on first use (Qt's
// accessibility bridge and tray ask for it): a fork of this large, many-threaded process,
// which stops every thread meanwhile and makes each later write to its memory copy a page. A
// bus started for the till alone holds none of the desktop's services (no tray host, no
// portal, no screen reader), so where none is running this marks the session as having none
// and no bus is started. Call it first in main, before any thread runs. Does nothing where
// there is no such bus (Windows, macOS).
void keepFromStartingASessionBus();
