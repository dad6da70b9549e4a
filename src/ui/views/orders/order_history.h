#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "controllers/observable.h"
#include "history/sales_timeline.h"
#include "models/order_model.h"
#include "returns/return_record.h"
#include "text/formatters.h"

class Clock;
class HistoryTable;
class Navigator;
class PrinterBluetoothHelper;
class ReturnDesk;
class ReturnsBook;
struct PlannedReturn;
struct PageServices;
class FileChooser;
class PrintDialogBridge;
class HistoryTableModel;
class QLabel;
class QLineEdit;

// The "orders" page: the sales of the chosen date range, newest first, with the range chip
// that opens the calendar, the count, the report, end-of-day and CSV export buttons, and per
// sale its sold products, a receipt reprint (with a preview) and "Return"; per return the
// reprint of its receipt. Redrawn when the orders or the functionality holder announce an
// update, and by the calendar when a range is chosen.
class OrderHistory : public QWidget {
    Q_OBJECT
  public:
    explicit OrderHistory(const PageServices& services, QWidget* parent = nullptr);
    ~OrderHistory() override;

    // Recomputes the listed sales from the range and redraws chip, count and table.
    void redraw();

    int shownCount() const { return shownCount_.value(); }
    QString rangeText() const;
    HistoryTableModel* tableModel() const { return model_; }
    HistoryTable* table() const { return table_; }
    // Finds sales by receipt number or till code across every date; empty shows the range.
    QLineEdit* searchField() const { return search_; }

    void openRangeDialog();
    void openSoldProducts(int row);
    // "Print Receipt" for the row's sale, or for the row's return: its receipt marked "COPY".
    void openReprint(int row);
    // "Return" for the sale of `row`; the return it takes is printed on the store's printer.
    void openReturn(int row);
    void printReport();
    void openEndOfDay();
    // Asks where to save, then writes the listed sales as CSV: one row per sale, or one row
    // per sold line. A failure to write is shown as a notification.
    void exportSales();
    void exportSoldLines();
    // The same for the returns of the listed sales: one row per return.
    void exportReturns();

  private:
    // What "Print Receipt" prints for a row: its sale's receipt or its return's, marked "COPY".
    struct Reprint {
        std::function<QByteArray()> bytes;  // the receipt as it prints now (the preview)
        std::function<void()> print;        // starts printing it, not awaited
    };
    std::optional<Reprint> reprintOf(int row);
    QWidget* buildHeaderRow();
    void startReprint(const OrderPtr& sale);
    void startReturnReprint(const ReturnPtr& refund);
    void printReturn(const PlannedReturn& taken);
    void openReceiptPreview(const Reprint& reprint);
    void saveCsv(const QString& suggestedName, const QByteArray& csv);
    QHash<QString, QList<ReturnPtr>> knownReturnsByOrder() const;

    Formatters formatters_;
    Navigator& navigator_;
    const Clock& clock_;
    FileChooser& files_;
    PrintDialogBridge& printDialog_;
    ReturnDesk& returns_;
    const ReturnsBook* book_;          // none in a page without the local side
    PrinterBluetoothHelper* printer_;  // receipt reprints
    Observable<int> shownCount_{0};
    SalesTimeline timeline_;
    HistoryTableModel* model_;
    HistoryTable* table_ = nullptr;
    QLabel* rangeLabel_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QLineEdit* search_ = nullptr;
};
