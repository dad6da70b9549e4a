// tallimo-receipt-render: shows what the receipt printer would print for an ESC/POS byte
// stream (for example the file a "file:PATH" printer setting writes), as a PNG of the
// 384-dot paper and as plain text.
//
//   tallimo-receipt-render receipts.bin [--png receipt.png] [--text receipt.txt]
//
// Without --text the text goes to standard output; without --png the picture is written
// beside the input as INPUT.png.

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#include "printing/preview/escpos_document.h"
#include "printing/preview/receipt_image.h"

int main(int argc, char** argv) {
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders an ESC/POS receipt stream to a PNG and to text."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("input"), QStringLiteral("ESC/POS bytes"));
    const QCommandLineOption png(QStringLiteral("png"), QStringLiteral("PNG to write."),
                                 QStringLiteral("path"));
    const QCommandLineOption text(QStringLiteral("text"), QStringLiteral("Text file to write."),
                                  QStringLiteral("path"));
    parser.addOptions({png, text});
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        parser.showHelp(2);
    }

    const QString input = parser.positionalArguments().first();
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(input),
                     qPrintable(file.errorString()));
        return 1;
    }
    const preview::Document document = preview::readEscPos(file.readAll());
    for (const QString& warning : document.warnings) {
        std::fprintf(stderr, "warning: %s\n", qPrintable(warning));
    }

    const QString rendered = preview::renderText(document).join(QLatin1Char('\n')) + '\n';
    if (parser.isSet(text)) {
        QFile out(parser.value(text));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(rendered.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(text)));
            return 1;
        }
    } else {
        QTextStream(stdout) << rendered;
    }

    const QString picture = parser.isSet(png) ? parser.value(png) : input + QStringLiteral(".png");
    if (!preview::renderImage(document).save(picture, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(picture));
        return 1;
    }
    std::fprintf(stderr, "wrote %s\n", qPrintable(picture));
    return 0;
}
