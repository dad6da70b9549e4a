// Makes every picture and sound of the application into one folder, or the application's
// icon in the sizes of the desktop's hicolor theme:
//   tallimo-asset-painter assets
//   tallimo-asset-painter --icons packaging/linux/icons
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <cmath>
#include <cstdio>
#include <random>

#include "gif_writer.h"
#include "pictures.h"
#include "styles/colors.h"
#include "wav_writer.h"

namespace {
constexpr int kRate = 44100;

// Two quick mechanical clicks: a camera shutter.
std::vector<float> shutterSound() {
    // About 7056 samples, 0.16 seconds of sound.
    std::vector<float> samples(static_cast<size_t>(kRate * 0.16));
    // The fixed seed gives the same noise on each run, so the sound does not change between runs
    // of one build.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1, 1);
    float low = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        const double first = std::exp(-t * 180);
        // The second click starts at 0.07 s with 0.8 of the strength. By then the first has
        // decayed to e^-12.6, a few millionths, so the two are heard apart.
        const double second = t > 0.07 ? std::exp(-(t - 0.07) * 140) * 0.8 : 0;
        // A simple low-pass filter: low moves 35% of the way to a new random value per sample,
        // which dulls the hiss. It has to keep its value between samples for that.
        low += 0.35f * (noise(random) - low);
        const double body = std::sin(2 * M_PI * 1800 * t) * 0.3;
        samples[i] = float((low * 0.9 + body) * (first + second) * 0.9);
    }
    return samples;
}

// Crumpling paper falling into a bin: filtered noise swelling and fading, a falling tone.
std::vector<float> recycleSound() {
    std::vector<float> samples(static_cast<size_t>(kRate * 0.7));
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-1, 1);
    float band = 0;
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        // The half sine is zero at both ends, so the sound starts and stops without a click.
        // Multiplied by the decay, it peaks early, at about 0.24 s.
        const double envelope = std::sin(M_PI * std::min(1.0, t / 0.7)) * std::exp(-t * 2.5);
        band += 0.2f * (noise(random) - band);
        // Noise above 0.985 in the range −1 to 1 comes up for about 0.75% of the samples, some 330
        // grains a second. Each grain takes a second random value as its height.
        const double crackle = (noise(random) > 0.985f ? noise(random) : 0.0) * 0.6;
        // The phase is summed step by step because the pitch changes, from 900 Hz at the start to
        // 480 Hz at 0.7 s. Computing sin(2πft) from the current pitch instead would make the tone
        // fall twice as fast.
        phase += 2 * M_PI * (900 - 600 * t) / kRate;
        samples[i] = float(envelope * (band * 0.8 + crackle + std::sin(phase) * 0.15));
    }
    return samples;
}

bool save(const QImage& image, const QString& path, const char* format = nullptr,
          int quality = -1) {
    // With a null format QImageWriter goes by the suffix of the path, and a quality of −1 leaves
    // the format's own default in place.
    QImageWriter writer(path, format);
    if (quality >= 0)
        writer.setQuality(quality);
    // A failure is reported here and returned, not thrown, so callers can carry on with the next
    // picture.
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

// FOLDER/hicolor/NxN/apps/tallimo-pos.png for the sizes desktops look for.
int paintIcons(const QDir& folder) {
    bool ok = true;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // The one argument replaces both %1 marks, so 16 becomes 16x16.
        const QString size = QStringLiteral("%1x%1").arg(side);
        const QString apps = folder.filePath(QStringLiteral("hicolor/%1/apps").arg(size));
        // A folder that cannot be made is not reported here; it shows up as a failed save below.
        QDir().mkpath(apps);
        // &= has no short circuit, so the remaining sizes are still painted after a failure, and
        // one false is enough to make the result 1.
        ok &= save(logoPicture(side), QDir(apps).filePath(QStringLiteral("tallimo-pos.png")));
    }
    if (!ok)
        return 1;
    std::printf("Icons written to %s\n", qPrintable(folder.path()));
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // This must come before the application object, which picks its platform plugin when
    // constructed. The offscreen plugin lets the tool run without a display, while QGuiApplication
    // is still needed for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--icons") {
        return paintIcons(QDir(QString::fromLocal8Bit(argv[2])));
    }
    if (argc != 2) {
        std::fputs(
            "Usage: tallimo-asset-painter FOLDER\n"
            "       tallimo-asset-painter --icons FOLDER\n",
            stderr);
        // Wrong arguments exit with 2, a failed write with 1, so a build script can tell them
        // apart.
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    auto at = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
    const QColor dark(0x42, 0x42, 0x42);
    const QColor primary = AppPalette::primary();
    const QColor tint(0xE0, 0xF2, 0xEF);
    bool ok = true;
    // As in paintIcons, each step below runs even if an earlier one failed, so a single run names
    // every picture that save could not write.
    ok &= save(logoPicture(256), at("tallimo_logo_nolabel.png"));
    ok &= save(logoPicture(64), at("tallimo_logo_nolabel.ico"), "ico");
    ok &= save(logoPicture(48), at("tlmo_icon.ico"), "ico");
    // The title bar's copy: PNG needs no image plugin on the way to the first frame.
    ok &= save(logoPicture(48), at("tlmo_icon.png"));
    ok &= save(glyphPicture(QStringLiteral("remove"), dark, 32), at("minus.png"));
    ok &= save(glyphPicture(QStringLiteral("filter_none"), dark, 32), at("restore.png"));
    ok &= save(badgePicture(QStringLiteral("inventory_2"), primary, tint, 48), at("inventory.png"));
    ok &= save(badgePicture(QStringLiteral("receipt_long"), primary, tint, 48), at("sales.png"));
    ok &= save(badgePicture(QStringLiteral("bar_chart"), primary, tint, 48), at("stats.png"));
    ok &= save(badgePicture(QStringLiteral("help_outline"), primary, tint, 48), at("help.png"));
    ok &= save(badgePicture(QStringLiteral("settings"), primary, tint, 48), at("settings.png"));
    // Drawn in black: the cart panel tints it with the primary colour.
    ok &= save(glyphPicture(QStringLiteral("remove_shopping_cart"), Qt::black, 256),
               at("empty-cart.png"));
    ok &= save(badgePicture(QStringLiteral("shopping_basket"), AppPalette::action(),
                            QColor(0xFD, 0xEB, 0xE0), 64),
               at("shopping-basket.png"));
    ok &= save(badgePicture(QStringLiteral("print"), primary, tint, 64), at("printer.png"));
    ok &= save(badgePicture(QStringLiteral("print"), Qt::white, primary, 128),
               at("smart-printer.png"));
    ok &= save(badgePicture(QStringLiteral("smartphone"), Qt::white, primary, 128),
               at("smartphone.png"));
    ok &= save(
        badgePicture(QStringLiteral("palette"), AppPalette::action(), QColor(0xFD, 0xEB, 0xE0), 64),
        at("paint.png"));
    ok &= save(glyphPicture(QStringLiteral("date_range"), primary, 32), at("date.png"));
    ok &= save(badgePicture(QStringLiteral("lan"), primary, tint, 64), at("local-area.png"));
    // The poster is opaque, so JPEG's lack of transparency costs nothing.
    ok &= save(posterPicture(QSize(500, 900)), at("poster2.jpg"), "jpg", 88);
    // Ten frames of 120 ms make a loop of 1.2 s; the twelve of 90 ms below make one of 1.08 s.
    ok &= writeAnimatedGif(at("printing.gif"), printingFrames(160, 10), 120);
    ok &= writeAnimatedGif(at("ai.gif"), aiFrames(120, 12), 90);
    // The rate must be the one the samples were computed with, or pitch and length would shift.
    ok &= writeWav(at("shutter_sound.wav"), shutterSound(), kRate);
    ok &= writeWav(at("recycle.wav"), recycleSound(), kRate);
    if (!ok)
        return 1;
    std::printf("Assets written to %s\n", qPrintable(folder.path()));
    return 0;
}
