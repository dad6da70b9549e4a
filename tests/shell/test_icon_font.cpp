#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPixmapCache>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include "styles/icons.h"

// Run with a font configuration that hides any system copy of the icon font (on Linux), so
// that every icon here comes from the font in the assets.
class TestIconFont : public QObject {
    Q_OBJECT

    static bool isBlank(const QPixmap& pixmap) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > 128)
                    return false;
            }
        }
        return true;
    }

  private Q_SLOTS:
    void theIconFontIsTheOneInTheAssets() {
        const QString path = materialIconFontPath();
        QCOMPARE(QDir::cleanPath(path),
                 QDir(qEnvironmentVariable("TALLIMO_ASSETS_DIR"))
                     .filePath(QStringLiteral("fonts/MaterialIcons-Regular.ttf")));
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(QRawFont(path, 24).familyName(), QStringLiteral("Material Icons"));
        QCOMPARE(materialIconFamily(), QStringLiteral("Material Icons"));
        // The family resolves to the icon font itself, not to a fallback text font.
        QCOMPARE(QFontInfo(QFont(materialIconFamily())).family(), QStringLiteral("Material Icons"));
    }

    // The widgets draw the listed names from the font file by code point, and every other
    // name through the font's ligature: both must give the named icon in this font.
    void everyListedCodePointIsItsNamesLigature() {
        QFont font(materialIconFamily());
        font.setPixelSize(24);
        const QRawFont shipped(materialIconFontPath(), 24);
        const QHash<QString, char16_t>& codePoints = materialIconCodePoints();
        for (auto it = codePoints.cbegin(); it != codePoints.cend(); ++it) {
            QTextLayout layout(it.key(), font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QList<quint32> ligature;
            for (const QGlyphRun& run : layout.glyphRuns())
                ligature += run.glyphIndexes();
            const QList<quint32> listed = shipped.glyphIndexesForString(QString(QChar(it.value())));
            QVERIFY2(listed.size() == 1 && listed.first() != 0, qPrintable(it.key()));
            QVERIFY2(ligature == listed, qPrintable(it.key()));
        }
    }

    void iconsByCodePointAndByLigatureAreDrawn() {
        QPixmapCache::clear();
        const QColor ink(0x21, 0x21, 0x21);
        QVERIFY(materialIconCodePoints().contains(QStringLiteral("shopping_cart")));
        QVERIFY(!materialIconCodePoints().contains(QStringLiteral("dashboard")));
        const QPixmap byCodePoint = materialIcon(QStringLiteral("shopping_cart"), ink, 32);
        const QPixmap byLigature = materialIcon(QStringLiteral("dashboard"), ink, 32);
        QVERIFY(!isBlank(byCodePoint));
        QVERIFY(!isBlank(byLigature));
        QVERIFY(byCodePoint.toImage() != byLigature.toImage());
    }
};

QTEST_MAIN(TestIconFont)
#include "test_icon_font.moc"
