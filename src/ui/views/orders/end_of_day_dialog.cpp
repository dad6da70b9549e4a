/*
 * Shows the end-of-day report for a chosen day and prints it on the receipt printer or as an A4
 * page. Each change of the day goes through redraw, which stores the report in `report_`; the
 * preview and both print buttons work from that stored report, so what is printed belongs to the
 * day on show. The navigator and the print dialog are held as references and must outlive the
 * dialog.
 */
#include "views/orders/end_of_day_dialog.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/receipt_preview.h"
#include "controllers/registry.h"
#include "helpers/printer_bluetooth_helper.h"
#include "platform/navigator.h"
#include "platform/print_dialog_bridge.h"
#include "platform/start_detached.h"
#include "reports/z_report_page.h"
#include "styles/colors.h"
#include "ui_logging.h"

EndOfDayDialog::EndOfDayDialog(DialogHandle handle, std::shared_ptr<const EndOfDay> endOfDay,
                               QPointer<PrinterBluetoothHelper> printer, Navigator& navigator,
                               PrintDialogBridge& printDialog, QWidget* parent)
    : QWidget(parent),
      endOfDay_(std::move(endOfDay)),
      printer_(std::move(printer)),
      navigator_(navigator),
      printDialog_(printDialog),
      day_(new QDateEdit(this)),
      preview_(new ReceiptPreview(this)),
      print_(new QPushButton(QStringLiteral("Print"), this)),
      page_(new QPushButton(QStringLiteral("Print A4"), this)) {
    setObjectName(QStringLiteral("endOfDayDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* dayRow = new QHBoxLayout();
    dayRow->addWidget(new QLabel(QStringLiteral("Day:"), this));
    day_->setCalendarPopup(true);
    day_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Days after today can't be picked. The limit and the date are set before dateChanged is
    // connected, so neither starts a redraw.
    day_->setMaximumDate(endOfDay_->today());
    day_->setDate(endOfDay_->today());
    dayRow->addWidget(day_);
    dayRow->addStretch();
    layout->addLayout(dayRow);
    layout->addWidget(preview_, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(close);
    buttons->addWidget(page_);
    buttons->addWidget(print_);
    for (QPushButton* button : {close, page_, print_}) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 6px 12px; }")
                                  .arg(AppPalette::primary().name()));
    }
    layout->addLayout(buttons);

    connect(day_, &QDateEdit::dateChanged, this, &EndOfDayDialog::redraw);
    connect(close, &QPushButton::clicked, this, [this, handle] { navigator_.close(handle); });
    connect(print_, &QPushButton::clicked, this, &EndOfDayDialog::printOnReceiptPrinter);
    connect(page_, &QPushButton::clicked, this, &EndOfDayDialog::printPage);
    // Fills the preview for today, as no signal has done so yet.
    redraw();
}

// The report is made once for each day change and kept. Printing doesn't ask for it again, so
// sales made in the meantime don't appear until the day is changed.
void EndOfDayDialog::redraw() {
    report_ = endOfDay_->report(day_->date());
    preview_->setBytes(endOfDay_->receiptBytes(report_));
}

void EndOfDayDialog::printOnReceiptPrinter() {
    // The printer is held weakly and may be gone by the time of the click; then nothing is
    // printed.
    if (!printer_) {
        return;
    }
    // The printing overlay shows the progress; a failed print says so on the console.
    startDetached(printer_->printDocument(endOfDay_->receiptBytes(report_),
                                          QStringLiteral("The end-of-day report")),
                  printer_.data(), lcUi(), "print the end-of-day report");
}

// Needs no receipt printer: the page goes through the print dialog, with the same stored report
// and the heading added.
void EndOfDayDialog::printPage() {
    startDetached(reports::printZReportPage(printDialog_, report_, endOfDay_->heading()), this,
                  lcUi(), "print the end-of-day page");
}
