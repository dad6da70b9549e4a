#include "font_warm_up.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef TALLIMO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp() {
#ifdef TALLIMO_HAVE_FONTCONFIG
    // Loads the configuration and the font caches once; Qt's own call then finds them.
    thread_ = std::jthread([] { FcInit(); });
#endif
}

FontDatabaseWarmUp::FontDatabaseWarmUp() : thread_([] { QFontDatabase::families(); }) {}
