#include "styles/fonts.h"

#include <QFontDatabase>

#include "platform/asset_paths.h"
#include "ui_logging.h"

namespace {
// Until the typefaces are registered the title falls back at once, without asking the font
// database for a family it does not know yet (that query sorts every system font).
bool bundledFontsRegistered = false;
}  // namespace

bool loadBundledFonts() {
    static const bool loaded = [] {
        const QString path = assetPath(QStringLiteral("fonts/ABeeZee-Regular-latin.woff"));
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(kTitleFamily)) {
            qCWarning(lcUi).noquote() << "Could not load the title typeface from" << path;
            return false;
        }
        bundledFontsRegistered = true;
        return true;
    }();
    return loaded;
}

QFont titleFont(int pixelSize, bool bold) {
    QFont font;
    const QString fallback = QStringLiteral("DejaVu Sans");
    font.setFamilies(bundledFontsRegistered ? QStringList{kTitleFamily, fallback}
                                            : QStringList{fallback});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
