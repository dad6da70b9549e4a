#pragma once

#include "platform/navigator.h"

#include <QPointer>
#include <QWidget>
#include <memory>

#include "reports/end_of_day.h"
#include "reports/z_report.h"

class Navigator;
class PrintDialogBridge;
class PrinterBluetoothHelper;
class QDateEdit;
class QPushButton;
class ReceiptPreview;

// "End of day": the report of a chosen day (today at first) as it prints on the receipt
// printer, with "Print" (receipt printer, under the printing overlay), "Print A4" (the
// system print dialog) and "Close".
class EndOfDayDialog : public QWidget {
    Q_OBJECT
  public:
    // `handle` is the dialog's own, so "Close" closes exactly it.
    EndOfDayDialog(DialogHandle handle, std::shared_ptr<const EndOfDay> endOfDay,
                   QPointer<PrinterBluetoothHelper> printer, Navigator& navigator,
                   PrintDialogBridge& printDialog, QWidget* parent = nullptr);

    const ZReport& report() const { return report_; }
    QDateEdit* dayEdit() const { return day_; }
    ReceiptPreview* preview() const { return preview_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* pageButton() const { return page_; }

  private:
    void redraw();
    void printOnReceiptPrinter();
    void printPage();

    std::shared_ptr<const EndOfDay> endOfDay_;
    QPointer<PrinterBluetoothHelper> printer_;
    Navigator& navigator_;
    PrintDialogBridge& printDialog_;
    ZReport report_;
    QDateEdit* day_;
    ReceiptPreview* preview_;
    QPushButton* print_;
    QPushButton* page_;
};
