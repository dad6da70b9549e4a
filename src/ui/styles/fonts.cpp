#include "styles/fonts.h"

#include <QFontDatabase>

#include "platform/asset_paths.h"
#include "ui_logging.h"

namespace {
// Until the typefaces are registered the title takes its fallback at once: asking the font
// database for a family it does not know yet sorts every system font.
bool titleFamilyRegistered = false;
}  // namespace

bool loadBundledFonts() {
    static const bool loaded = [] {
        const QString path = assetPath(QStringLiteral("fonts/ABeeZee-Regular-latin.woff"));
        // Set first: the registration announces the change, and titles are made anew then.
        titleFamilyRegistered = true;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(kTitleFamily)) {
            qCWarning(lcUi).noquote() << "Could not load the title typeface from" << path;
            return false;
        }
        return true;
    }();
    return loaded;
}

QFont titleFont(int pixelSize, bool bold) {
    QFont font;
    const QString fallback = QStringLiteral("DejaVu Sans");
    font.setFamilies(titleFamilyRegistered ? QStringList{kTitleFamily, fallback}
                                           : QStringList{fallback});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
