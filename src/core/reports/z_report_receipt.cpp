/*
 * Builds the end-of-day report as ESC/POS bytes for a receipt printer. Blocks go to one encoder in
 * paper order, with separators between them, and the label and value rows come from the same
 * functions as the A4 form. The encoder gathers the bytes and the characters it could not print,
 * so both are read after the last text is written.
 */
#include "reports/z_report_receipt.h"

#include "printing/escpos_encoder.h"

using escpos::Align;
using escpos::Column;
using escpos::Font;
using escpos::Style;

namespace reports {
namespace {

const QString kSeparator = QString(42, QLatin1Char('*'));

// Builds a text style with the one size in both size fields, so enlarged text keeps its
// proportions. Without a font the style leaves that field empty.
Style line(Align align, bool bold = false, int size = 1, std::optional<Font> font = {}) {
    return Style{align, bold, size, size, font};
}

// Prints each figure as two equal wrapped columns. The column widths of a row add up to 12
// throughout this receipt: 6 + 6 here, 5 + 2 + 5 for products. Keep that sum when changing a
// width.
void figureRows(escpos::Encoder& encoder, const QList<ZReportFigure>& figures) {
    for (const ZReportFigure& figure : figures) {
        encoder.wrappedRow({Column{figure.label, 6, line(Align::Left, figure.emphasised)},
                            Column{figure.value, 6, line(Align::Right, figure.emphasised)}});
    }
}

}  // namespace

// The reset comes first and the cut last, so the receipt starts from a known printer state and is
// cut after its final line. The returned warnings cover unprintable characters; those of the
// report itself are not copied.
BuiltReceipt buildZReportReceipt(const ZReport& report, const ZReportHeading& heading) {
    escpos::Encoder encoder;
    const Style separator = line(Align::Left, false, 1, Font::B);

    encoder.reset();
    encoder.text(heading.storeName.toUpper(), line(Align::Center, true, 1, Font::A));
    encoder.text(QStringLiteral("Phone: ") + heading.storePhone,
                 line(Align::Center, false, 1, Font::B));
    encoder.feed(1);
    encoder.text(kSeparator, separator);
    encoder.text(kZReportTitle, line(Align::Center, false, 2));
    encoder.text(kSeparator, separator);
    figureRows(encoder, zReportSummary(report));
    encoder.text(kSeparator, separator);

    // The amount column holds K99,999,999.99; names wrap at spaces.
    encoder.row({Column{QStringLiteral("Product"), 5, line(Align::Left, true)},
                 Column{QStringLiteral("Qty"), 2, line(Align::Right, true)},
                 Column{QStringLiteral("Amount"), 5, line(Align::Right, true)}});
    // Wrapped rows let a long name take several lines instead of being shortened as on the A4
    // page. An unknown amount stays blank.
    for (const ZReportLine& sold : report.products) {
        encoder.wrappedRow(
            {Column{zLineName(sold), 5, line(Align::Left)},
             Column{QString::number(sold.units), 2, line(Align::Right)},
             Column{sold.amount ? zAmount(*sold.amount) : QString(), 5, line(Align::Right)}});
    }
    if (report.products.isEmpty()) {
        encoder.text(QStringLiteral("No sales"), line(Align::Left));
    }
    encoder.text(kSeparator, separator);
    figureRows(encoder, zReportTotals(report));
    encoder.text(kSeparator, separator);
    figureRows(encoder, zReportTenders(report));
    encoder.text(kSeparator, separator);
    if (!report.shifts.isEmpty()) {
        figureRows(encoder, zReportShifts(report));
        encoder.text(kSeparator, separator);
    }

    // Bold when sales are still waiting, so that a count other than zero stands out.
    encoder.text(QStringLiteral("Not sent yet: ") + QString::number(report.notSent.size()),
                 line(Align::Left, !report.notSent.isEmpty()));
    for (const ZReportWaitingSale& waiting : report.notSent) {
        encoder.row({Column{waiting.orderNo, 7, line(Align::Left, false, 1, Font::B)},
                     Column{zAmount(waiting.total), 5, line(Align::Right, false, 1, Font::B)}});
    }
    encoder.text(kSeparator, separator);
    if (!report.parkedEarlier.isEmpty()) {
        encoder.text(QStringLiteral("Parked before this day: ") +
                         QString::number(report.parkedEarlier.size()),
                     line(Align::Left, true));
        for (const ZReportParkedCart& parked : report.parkedEarlier) {
            encoder.row({Column{parked.parkedAt.left(16), 8, line(Align::Left, false, 1, Font::B)},
                         Column{zAmount(parked.total), 4, line(Align::Right, false, 1, Font::B)}});
            // The note gets an indented line of its own, as the row above has space just for the
            // time and the amount. An empty note prints no blank line.
            if (!parked.note.isEmpty()) {
                encoder.text(QStringLiteral("  ") + parked.note,
                             line(Align::Left, false, 1, Font::B));
            }
        }
        encoder.text(kSeparator, separator);
    }
    encoder.feed(1);
    encoder.text(QStringLiteral("Printed by: ") + heading.printedBy, line(Align::Left));
    encoder.text(QStringLiteral("Printed: ") + heading.printedAt, line(Align::Left));
    encoder.cut();

    BuiltReceipt receipt;
    // Names the character by its first code point in hex, padded to four digits: "é" is reported
    // as U+00e9. Converting to UCS-4 joins a surrogate pair into one code point, so a character
    // outside the basic plane shows its real number.
    for (const QString& character : encoder.unprintable()) {
        receipt.warnings.append(
            QStringLiteral("End of day: the printer cannot show \"%1\" (U+%2); printing \"?\"")
                .arg(character)
                .arg(character.toUcs4().value(0), 4, 16, QLatin1Char('0')));
    }
    receipt.bytes = encoder.bytes();
    return receipt;
}

}  // namespace reports
