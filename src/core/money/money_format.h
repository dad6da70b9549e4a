#pragma once

#include <QString>

#include "money/money.h"

// How amounts read wherever a person reads them: on screens, receipts and the PDF report.
// Stored texts (the cloud's decimal texts) and CSV files never use this form.
namespace money_format {

// The store's currency sign, "K" unless the installation's settings name another. Set once
// at start-up, before the first screen.
const QString& currencySign();
void setCurrencySign(const QString& sign);

// "K1,234.50", "K0.30", "-K0.90": the sign, thousands separated by commas, two decimals
// rounded half away from zero.
QString display(const Money& amount);
// A stored decimal text (a product's price) in the display format; the sign and the text
// unchanged when it does not read as an amount.
QString displayText(const QString& decimalText);
// "K3,000,000": as display() without decimals (whole amounts, such as a chart's axis).
QString displayWhole(const Money& amount);
// "1234.50": two decimals, no sign and no separators, for files read by other programs.
QString plain(const Money& amount);

}  // namespace money_format
