#include "styles/icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QRawFont>
#include <optional>

#include "platform/asset_paths.h"
#include "styles/made_ahead.h"
#include "ui_logging.h"

namespace {

// The icon font file shipped in the assets (the same on every platform).
QString materialIconFile() {
    static const QString file = [] {
        QString path = materialIconFontPath();
        if (QFile::exists(path))
            return path;
        qCWarning(lcUi).noquote()
            << QStringLiteral("Material icon font not found at %1; icons will be blank").arg(path);
        return QString();
    }();
    return file;
}

// The font file read once, at any size; invalid when it is missing or unreadable.
const QRawFont& rawIconFont() {
    static const QRawFont font = [] {
        const QString file = materialIconFile();
        return file.isEmpty() ? QRawFont() : QRawFont(file, 24);
    }();
    return font;
}

// Draws the icon of `codePoint` from `iconFont` centred in `size`, as text centred in that
// box would be; false when the font file lacks it.
bool drawCodePoint(QPainter& painter, const QRawFont& iconFont, char16_t codePoint, int size) {
    if (!iconFont.isValid())
        return false;
    QRawFont font = iconFont;
    font.setPixelSize(size);
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(codePoint)));
    if (glyphs.size() != 1 || glyphs.first() == 0)
        return false;
    const qreal advance = font.advancesForGlyphIndexes(glyphs).value(0).x();
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions({QPointF(0, 0)});
    const QPointF baseline((size - advance) / 2,
                           (size - (font.ascent() + font.descent())) / 2 + font.ascent());
    painter.drawGlyphRun(baseline, run);
    return true;
}

void prepareIconPainter(QPainter& painter, const QColor& color) {
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
}

QString iconKey(const QString& name, const QColor& color, int size, qreal ratio) {
    return QStringLiteral("materialIcon/%1/%2/%3/%4")
        .arg(name, QString::number(color.rgba(), 16), QString::number(size),
             QString::number(ratio));
}

// The icons a warm-up drew, by key, until taken, and those it is still drawing.
MadeAhead<QImage>& warmIcons() {
    static MadeAhead<QImage> icons;
    return icons;
}

}  // namespace

QString materialIconFontPath() {
    return assetPath(QStringLiteral("fonts/MaterialIcons-Regular.ttf"));
}

// The code points of the icons the screens draw (the font's own, stable across its
// versions). These are drawn straight from the font file: asking the font database for the
// family instead can make it open a system copy of the font (a WOFF2 on Debian), whose
// decoding is the slowest step of the first frame. Any other name goes through the font
// database, by the font's ligature.
const QHash<QString, char16_t>& materialIconCodePoints() {
    static const QHash<QString, char16_t> points{
        {QStringLiteral("add"), 0xe145},
        {QStringLiteral("add_circle"), 0xe147},
        {QStringLiteral("arrow_upward"), 0xe5d8},
        {QStringLiteral("assignment_return"), 0xe860},
        {QStringLiteral("autorenew"), 0xe863},
        {QStringLiteral("backspace"), 0xe14a},
        {QStringLiteral("balance"), 0xeaf6},
        {QStringLiteral("broken_image"), 0xe3ad},
        {QStringLiteral("cancel_presentation"), 0xe0e9},
        {QStringLiteral("category"), 0xe574},
        {QStringLiteral("check_circle"), 0xe86c},
        {QStringLiteral("chevron_left"), 0xe5cb},
        {QStringLiteral("chevron_right"), 0xe5cc},
        {QStringLiteral("clear"), 0xe14c},
        {QStringLiteral("close"), 0xe5cd},
        {QStringLiteral("date_range"), 0xe916},
        {QStringLiteral("file_download"), 0xe2c4},
        {QStringLiteral("grid_on"), 0xe3ec},
        {QStringLiteral("groups"), 0xf233},
        {QStringLiteral("home"), 0xe88a},
        {QStringLiteral("image"), 0xe3f4},
        {QStringLiteral("keyboard"), 0xe312},
        {QStringLiteral("keyboard_arrow_down"), 0xe313},
        {QStringLiteral("keyboard_hide"), 0xe31a},
        {QStringLiteral("list"), 0xe896},
        {QStringLiteral("logout"), 0xe9ba},
        {QStringLiteral("medical_information"), 0xebed},
        {QStringLiteral("more_vert"), 0xe5d4},
        {QStringLiteral("online_prediction"), 0xf0eb},
        {QStringLiteral("person"), 0xe7fd},
        {QStringLiteral("plus_one"), 0xe800},
        {QStringLiteral("print"), 0xe8ad},
        {QStringLiteral("qr_code_scanner"), 0xf206},
        {QStringLiteral("receipt"), 0xe8b0},
        {QStringLiteral("remove"), 0xe15b},
        {QStringLiteral("remove_circle"), 0xe15c},
        {QStringLiteral("remove_shopping_cart"), 0xe928},
        {QStringLiteral("settings"), 0xe8b8},
        {QStringLiteral("shopping_bag"), 0xf1cc},
        {QStringLiteral("shopping_basket"), 0xe8cb},
        {QStringLiteral("shopping_cart"), 0xe8cc},
        {QStringLiteral("sort_by_alpha"), 0xe053},
        {QStringLiteral("space_bar"), 0xe256},
        {QStringLiteral("undo"), 0xe166},
    };
    return points;
}

QString materialIconFamily() {
    static const QString family = [] {
        const QString file = materialIconFile();
        if (file.isEmpty())
            return QString();
        const int id = QFontDatabase::addApplicationFont(file);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qCWarning(lcUi) << "Material icon font could not be loaded; icons will be blank";
            return QString();
        }
        return families.first();
    }();
    return family;
}

namespace {
QPixmap drawnIcon(const QString& name, const QColor& color, int size, qreal ratio) {
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    prepareIconPainter(painter, color);
    const auto point = materialIconCodePoints().constFind(name);
    if (point != materialIconCodePoints().cend() &&
        drawCodePoint(painter, rawIconFont(), *point, size))
        return pixmap;
    const QString family = materialIconFamily();
    if (family.isEmpty())
        return pixmap;
    QFont font(family);
    font.setPixelSize(size);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    return pixmap;
}
}  // namespace

QPixmap materialIcon(const QString& name, const QColor& color, int size) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The screens ask for the same few icons at every redraw: each is drawn once.
    const QString key = iconKey(name, color, size, ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        const std::optional<QImage> warm = warmIcons().find(key, /*take*/ true);
        pixmap = warm ? QPixmap::fromImage(*warm) : drawnIcon(name, color, size, ratio);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

QIcon materialQIcon(const QString& name, const QColor& color, int size) {
    return QIcon(materialIcon(name, color, size));
}

MaterialIconWarmUp::MaterialIconWarmUp(const QList<MaterialIconRequest>& icons) {
    const qreal ratio = qGuiApp->devicePixelRatio();
    QList<std::pair<QString, MaterialIconRequest>> toDraw;  // key, request
    for (const MaterialIconRequest& icon : icons) {
        const QString key = iconKey(icon.name, icon.color, icon.size, ratio);
        if (materialIconCodePoints().contains(icon.name) && warmIcons().expect(key)) {
            toDraw.append({key, icon});
        }
    }
    // The worker reads the font file itself: a font made on one thread is used on that
    // thread only.
    thread_ = std::jthread([toDraw = std::move(toDraw), file = materialIconFile(), ratio] {
        const QRawFont iconFont = file.isEmpty() ? QRawFont() : QRawFont(file, 24);
        for (const auto& [key, icon] : toDraw) {
            QImage image(QSize(icon.size, icon.size) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            prepareIconPainter(painter, icon.color);
            const bool drawn = drawCodePoint(painter, iconFont,
                                             materialIconCodePoints().value(icon.name), icon.size);
            painter.end();
            warmIcons().deliver(key, drawn ? std::optional(image) : std::nullopt);
        }
    });
}
