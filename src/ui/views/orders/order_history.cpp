/*
 * Runs the sales history page: picks the sales to list, shows them and opens the dialogs and
 * exports that work on them. redraw is the one way the list changes; the orders, the range, the
 * search, the sale queue and the returns book lead to it, and it hands a fresh selection to
 * model_. Taps arrive as row numbers and are turned into a sale or return at once, since the next
 * redraw may shift the rows. Dialogs are shown by the navigator and may still be open when the
 * page goes, so callbacks into the page go through a QPointer.
 */
#include "views/orders/order_history.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/child_wrapper.h"
#include "components/receipt_preview.h"
#include "components/title.h"
#include "controllers/functionality_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "helpers/pdf_gen_code.h"
#include "helpers/printer_bluetooth_helper.h"
#include "history/history_texts.h"
#include "logging.h"
#include "platform/asset_paths.h"
#include "platform/clock.h"
#include "platform/durable_file.h"
#include "platform/file_chooser.h"
#include "platform/navigator.h"
#include "platform/start_detached.h"
#include "reports/csv_writer.h"
#include "reports/end_of_day.h"
#include "reports/returns_csv.h"
#include "returns/returns_book.h"
#include "sale/parked_carts.h"
#include "shift/shift_book.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "styles/colors.h"
#include "styles/icons.h"
#include "sync/sale_queue_status.h"
#include "text/date_time_text.h"
#include "ui_logging.h"
#include "views/dashboard/anchor.h"
#include "views/orders/date_range_dialog.h"
#include "views/orders/end_of_day_dialog.h"
#include "views/orders/history_delegates.h"
#include "views/orders/history_table.h"
#include "views/orders/history_table_model.h"
#include "views/orders/reprint_dialog.h"
#include "views/orders/return_dialog.h"
#include "views/orders/sold_products_dialog.h"

namespace {
// Goes through milliseconds since the epoch, so the instant stays the same whatever time zone `at`
// carries.
QString localText(const QDateTime& at) {
    return localDateTimeText(
        std::chrono::system_clock::time_point(std::chrono::milliseconds(at.toMSecsSinceEpoch())));
}

// The light grey rounded chip of the range; a tap opens the calendar.
class RangeChip : public QFrame {
  public:
    RangeChip(std::function<void()> tapped, QWidget* parent)
        : QFrame(parent), tapped_(std::move(tapped)) {
        setObjectName(QStringLiteral("historyRangeChip"));
        setCursor(Qt::PointingHandCursor);
        // The rule picks the chip by its object name, so the grey background and the round corners
        // stay off the labels inside it; renaming one means renaming the other.
        setStyleSheet(
            QStringLiteral("#historyRangeChip { background: #EEEEEE; border-radius: 8px; }"));
    }

  protected:
    // Accepting the press keeps it from travelling on to the widgets behind the chip.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The button must come up over the chip: a press that slides off before the release does
        // nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            tapped_();
        }
    }

  private:
    std::function<void()> tapped_;
};

// The history's dialogs: titled in bold primary colour, closed by a click outside.
WidgetDialogRequest historyDialog(const QString& name, const QString& title) {
    WidgetDialogRequest request;
    request.name = name;
    request.title = title;
    request.brandTitle = true;
    request.dismissible = true;
    return request;
}

QPixmap datePicture() {
    QPixmap pixmap(assetPath(QStringLiteral("date.png")));
    if (pixmap.isNull()) {
        return materialIcon(QStringLiteral("date_range"), AppPalette::primary(), 20);
    }
    return pixmap.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
}  // namespace

OrderHistory::OrderHistory(const PageServices& services, QWidget* parent)
    : QWidget(parent),
      navigator_(services.printing.navigator),
      clock_(services.printing.clock),
      files_(services.files),
      printDialog_(services.printDialog),
      returns_(services.sale.returns),
      book_(Registry::current().find<ReturnsBook>()),
      printer_(new PrinterBluetoothHelper(services.printing, this)),
      timeline_(Registry::get<OrdersController>().orders.value()),
      model_(new HistoryTableModel(this)) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleCustom(QStringLiteral("Sales History"), content));
    // Creates rangeLabel_, search_ and countLabel_, which redraw and the connections below use, so
    // it comes before them.
    column->addWidget(buildHeaderRow());

    table_ = new HistoryTable(model_, content);
    column->addWidget(table_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ChildWrapper(content, this));

    connect(table_->actions(), &HistoryActionsDelegate::basketTapped, this,
            &OrderHistory::openSoldProducts);
    connect(table_->actions(), &HistoryActionsDelegate::printerTapped, this,
            &OrderHistory::openReprint);
    connect(table_->actions(), &HistoryActionsDelegate::returnTapped, this,
            &OrderHistory::openReturn);
    connect(&shownCount_, &ObservableSignal::changed, this,
            [this] { countLabel_->setText(QString::number(shownCount_.value())); });

    // The page follows the orders holder's announcement (the download replaces the list,
    // then announces).
    connect(&Registry::get<OrdersController>(), &Holder::updated, this, &OrderHistory::redraw);
    // This till's own sales read "not sent" until the queue has sent them.
    if (const SaleQueueStatus* queue = Registry::current().find<SaleQueueStatus>()) {
        // The model only keeps the pointer and is not told when a sale goes out, so the queue's
        // updates have to redraw the page for the mark to disappear.
        model_->setUnsent(queue);
        connect(queue, &Holder::updated, this, &OrderHistory::redraw);
    }
    // Each sale's returns show under it, also those read from the cloud later.
    if (book_) {
        connect(book_, &ReturnsBook::changed, this, &OrderHistory::redraw);
    }
    // The chosen start and end dates live in this controller, so a range set elsewhere is followed
    // too.
    connect(&Registry::get<FunctionalityController>(), &Holder::updated, this,
            &OrderHistory::redraw);
    // Fills the page from what is already known; without it the table would stay empty until the
    // first announcement.
    redraw();
}

OrderHistory::~OrderHistory() = default;

QWidget* OrderHistory::buildHeaderRow() {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);

    auto* chip = new RangeChip([this] { openRangeDialog(); }, row);
    auto* chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(12, 8, 12, 8);
    auto* picture = new QLabel(chip);
    picture->setPixmap(datePicture());
    rangeLabel_ = new QLabel(chip);
    rangeLabel_->setObjectName(QStringLiteral("historyRangeText"));
    QFont bold = rangeLabel_->font();
    bold.setBold(true);
    rangeLabel_->setFont(bold);
    chipLayout->addWidget(picture);
    chipLayout->addWidget(rangeLabel_);
    layout->addWidget(chip);
    layout->addSpacing(16);
    search_ = new QLineEdit(row);
    search_->setObjectName(QStringLiteral("historySearch"));
    search_->setPlaceholderText(QStringLiteral("Find by receipt number or till"));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(240);
    connect(search_, &QLineEdit::textChanged, this, &OrderHistory::redraw);
    layout->addWidget(search_);
    layout->addStretch();

    layout->addWidget(new QLabel(QStringLiteral("Total: "), row));
    countLabel_ = new QLabel(QStringLiteral("0"), row);
    countLabel_->setObjectName(QStringLiteral("historyCount"));
    countLabel_->setFont(bold);
    layout->addWidget(countLabel_);
    layout->addSpacing(24);
    layout->addWidget(new QLabel(QStringLiteral("Print Report"), row));
    auto* print = new QToolButton(row);
    print->setObjectName(QStringLiteral("historyPrintReport"));
    print->setAutoRaise(true);
    print->setIcon(materialQIcon(QStringLiteral("print"), AppPalette::primary(), 24));
    print->setIconSize(QSize(24, 24));
    print->setToolTip(QStringLiteral("Print Report"));
    connect(print, &QToolButton::clicked, this, &OrderHistory::printReport);
    layout->addWidget(print);

    layout->addSpacing(16);
    auto* endOfDay = new QToolButton(row);
    endOfDay->setObjectName(QStringLiteral("historyEndOfDay"));
    endOfDay->setText(QStringLiteral("End of day"));
    endOfDay->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    endOfDay->setAutoRaise(true);
    endOfDay->setIcon(materialQIcon(QStringLiteral("receipt"), AppPalette::primary(), 24));
    endOfDay->setIconSize(QSize(24, 24));
    connect(endOfDay, &QToolButton::clicked, this, &OrderHistory::openEndOfDay);
    layout->addWidget(endOfDay);

    auto* exportButton = new QToolButton(row);
    exportButton->setObjectName(QStringLiteral("historyExport"));
    exportButton->setText(QStringLiteral("Export"));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportButton->setAutoRaise(true);
    exportButton->setIcon(
        materialQIcon(QStringLiteral("file_download"), AppPalette::primary(), 24));
    exportButton->setIconSize(QSize(24, 24));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership, so the button is made the menu's parent to delete it.
    auto* menu = new QMenu(exportButton);
    connect(menu->addAction(QStringLiteral("Sales (CSV)...")), &QAction::triggered, this,
            &OrderHistory::exportSales);
    connect(menu->addAction(QStringLiteral("Sold lines (CSV)...")), &QAction::triggered, this,
            &OrderHistory::exportSoldLines);
    connect(menu->addAction(QStringLiteral("Returns (CSV)...")), &QAction::triggered, this,
            &OrderHistory::exportReturns);
    exportButton->setMenu(menu);
    layout->addWidget(exportButton);
    return row;
}

QString OrderHistory::rangeText() const {
    return rangeLabel_->text();
}

// Rebuilds what the page shows from the current state of the holders: the chip, the empty text,
// the count and the rows. It builds on nothing from the call before, so it may run as often as
// signals arrive.
void OrderHistory::redraw() {
    const auto& functionality = Registry::get<FunctionalityController>();
    const QDateTime start = functionality.startDate.value();
    const QDateTime end = functionality.endDate.value();
    const PackedOrders& orders = Registry::get<OrdersController>().orders.value();
    // A search looks through every sale the till knows, whatever the range, by the numbers
    // and ids alone (matchesSearch reads nothing else).
    const QString query = search_ ? search_->text().trimmed() : QString();
    // The query is trimmed: 1042 with spaces around it searches for 1042, and blanks alone fall
    // back to the range.
    OrderSelection sales = query.isEmpty() ? timeline_.between(start, end)
                                           : timeline_.whereHead([&query](const OrderModel& order) {
                                                 return history::matchesSearch(order, query);
                                             });
    qCInfo(lcHistory).noquote() << "Selected Date Range: " + localText(start) + " to " +
                                       localText(end);
    qCInfo(lcHistory).noquote() << "Filtered Orders Length: " + QString::number(sales.size());

    // The chip keeps showing the chosen range during a search, though the search does not use it.
    rangeLabel_->setText(history::rangeChipText(formatters_, start, end));
    // A store without any sale yet sees an empty page that says so, not an endless wait.
    table_->setEmptyText(orders.isEmpty() ? QStringLiteral("No sales yet") : QString());
    // The size is read before the selection is moved into the model on the next line.
    shownCount_.set(static_cast<int>(sales.size()));
    model_->setSales(std::move(sales), knownReturnsByOrder());
}

QHash<QString, QList<ReturnPtr>> OrderHistory::knownReturnsByOrder() const {
    return book_ ? book_->byOrder() : QHash<QString, QList<ReturnPtr>>{};
}

void OrderHistory::openRangeDialog() {
    // The dialog may report a range after the page is gone; the QPointer is null by then and the
    // callback does nothing.
    QPointer<OrderHistory> page(this);
    WidgetDialogRequest request =
        historyDialog(QStringLiteral("history_range"), QStringLiteral("Select Date Range"));
    request.content = [page](DialogHandle) -> QObject* {
        return new DateRangeDialog([page] {
            if (page) {
                page->redraw();
            }
        });
    };
    navigator_.show(request);
}

void OrderHistory::openSoldProducts(int row) {
    // A return's row gives no sale, nor does a row past the end of the list.
    const OrderPtr sale = model_->saleAt(row);
    if (!sale) {
        return;
    }
    WidgetDialogRequest request =
        historyDialog(QStringLiteral("history_sold_products"), QStringLiteral("Sold products"));
    // The returns are looked up now and travel with the dialog, so one taken later shows when the
    // dialog is opened again.
    const QList<ReturnPtr> returned = knownReturnsByOrder().value(sale->id);
    request.content = [sale, returned, &clock = clock_](DialogHandle) -> QObject* {
        return new SoldProductsDialog(sale, clock, returned);
    };
    navigator_.show(request);
}

// Packs a row into two functions, one making the receipt's bytes for a preview and one printing
// it, so the dialogs need not know whether it is a sale or a return. They hold the sale or return
// itself, not the row number: after a redraw the same row may be another receipt, and the dialog
// still prints the one that was tapped.
std::optional<OrderHistory::Reprint> OrderHistory::reprintOf(int row) {
    // Both use the page: the dialogs call them only while it is still there.
    if (const ReturnPtr refund = model_->returnAt(row)) {
        return Reprint{[this, refund] {
                           return printer_->cycle().returnReceipt(refund->document,
                                                                  ReceiptKind::Copy);
                       },
                       [this, refund] { startReturnReprint(refund); }};
    }
    if (const OrderPtr sale = model_->saleAt(row)) {
        return Reprint{[this, sale] { return printer_->_receipt(*sale, ReceiptKind::Copy); },
                       [this, sale] { startReprint(sale); }};
    }
    return std::nullopt;
}

void OrderHistory::openReprint(int row) {
    std::optional<Reprint> reprint = reprintOf(row);
    if (!reprint) {
        return;
    }
    QPointer<OrderHistory> page(this);
    WidgetDialogRequest request =
        historyDialog(QStringLiteral("history_reprint"), QStringLiteral("Print Receipt"));
    // The pair is moved into the builder, and each callback takes a copy of what it needs, so they
    // do not rely on this method's locals after it returns.
    request.content = [page, reprint = std::move(*reprint),
                       &navigator = navigator_](DialogHandle handle) -> QObject* {
        return new ReprintDialog(
            handle, navigator,
            [page, print = reprint.print] {
                if (page) {
                    print();
                }
            },
            [page, reprint] {
                if (page) {
                    page->openReceiptPreview(reprint);
                }
            });
    };
    navigator_.show(request);
}

void OrderHistory::openReturn(int row) {
    const OrderPtr sale = model_->saleAt(row);
    if (!sale) {
        return;
    }
    QPointer<OrderHistory> page(this);
    // The page's part is the notice and the receipt; if it is gone when the dialog calls back,
    // neither is made here.
    openReturnDialog(navigator_, returns_, *sale, [page](const PlannedReturn& taken) {
        if (page) {
            page->printReturn(taken);
        }
    });
}

void OrderHistory::printReturn(const PlannedReturn& taken) {
    // The notice names the money to pay back and does not wait for the paper: it is given even if
    // the print then fails.
    navigator_.notify(
        {NoticeSeverity::Done, QStringLiteral("Return saved"), payBackText(taken.payBack)});
    // Not awaited, as a reprint: the return is kept and queued whatever the printer does.
    startDetached(
        tellIfNotPrinted(printer_->cycle().navigator(), printer_->printReturn(taken.entry.order)),
        this, lcUi(), "return receipt");
}

void OrderHistory::startReprint(const OrderPtr& sale) {
    // Not awaited: the printing overlay shows the progress, and a print that fails says so on
    // screen. The print carries on if the page goes away meanwhile.
    startDetached(tellIfNotPrinted(printer_->cycle().navigator(), printer_->reprintReceipt(sale)),
                  this, lcUi(), "reprint");
}

void OrderHistory::startReturnReprint(const ReturnPtr& refund) {
    // As a sale's reprint: the receipt of the return's document as this computer keeps it,
    // with today's store details, marked "COPY".
    startDetached(
        tellIfNotPrinted(printer_->cycle().navigator(), printer_->reprintReturn(refund->document)),
        this, lcUi(), "return reprint");
}

void OrderHistory::openReceiptPreview(const Reprint& reprint) {
    QPointer<OrderHistory> page(this);
    WidgetDialogRequest request =
        historyDialog(QStringLiteral("history_receipt_preview"), QStringLiteral("Receipt"));
    // Made once, while the page is known to be there, because the function uses the page's
    // printer. The dialog is given these bytes to show, while its print callback starts from the
    // sale or return again and not from them.
    const QByteArray bytes = reprint.bytes();
    request.content = [page, print = reprint.print, bytes,
                       &navigator = navigator_](DialogHandle handle) -> QObject* {
        return new ReceiptPreviewDialog(handle, navigator, bytes, [page, print] {
            if (page) {
                print();
            }
        });
    };
    navigator_.show(request);
}

namespace {
// The carts parked before a day and still parked, as the end-of-day report lists them.
EndOfDay::ParkedEarlier parkedEarlier(const ParkedCarts* parked) {
    // Without parked carts to ask, the report gets an empty function; the other sources below do
    // the same.
    if (!parked) {
        return {};
    }
    // A function of the day rather than a finished list, so each call reads the carts for the day
    // it is asked about. It keeps the plain pointer, so `parked` has to live as long as the report
    // source that holds it.
    return [parked](const QDate& day) {
        QList<ZReportParkedCart> earlier;
        for (const ParkedCartRow& cart : parked->parkedBefore(day)) {
            earlier.append({cart.parkedAt, sale::parkedTotal(cart), cart.note});
        }
        return earlier;
    };
}
// The drawer's openings without a sale on a day, as this till recorded them.
EndOfDay::DrawerOpenings drawerOpenings(const LocalDatabase* database) {
    if (!database) {
        return {};
    }
    return [database](const QDate& day) -> qint64 {
        // The day and the one after it as ISO text; for the last day of January `to` is the first
        // of February, as addDays carries over the month's end.
        const QString from = day.toString(Qt::ISODate);
        const QString to = day.addDays(1).toString(Qt::ISODate);
        try {
            return database->drawerOpeningsBetween(from, to);
        } catch (const StorageError& error) {
            qCWarning(lcHistory).noquote()
                << "Counting the drawer openings failed:" << error.what();
            // A storage error is logged and counts as 0, so the rest of the report can still be
            // made.
            return 0;
        }
    };
}
// The day's shifts at this till, with their cash-ups.
EndOfDay::Shifts shiftsOn(const ShiftBook* book) {
    if (!book) {
        return {};
    }
    return [book](const QDate& day) { return book->cashUpsOn(day); };
}
// Every return the till knows, as the returns book holds them.
EndOfDay::Returns knownReturns(const ReturnsBook* book) {
    if (!book) {
        return {};
    }
    // Takes no day, unlike the sources above: the whole list is handed over, and picking a day's
    // returns is left to the receiver.
    return [book] { return book->returns(); };
}
}  // namespace

void OrderHistory::openEndOfDay() {
    // This till's sales not yet in the cloud, as the sale queue knows them.
    const SaleQueueStatus* queue = Registry::current().find<SaleQueueStatus>();
    // Stays empty when there is no queue, and the report is then made without a source of waiting
    // sales.
    EndOfDay::WaitingSales waiting;
    if (queue) {
        waiting = [queue] { return queue->unsentOrderNumbers(); };
    }
    // Shared because the builder below and the dialog it makes both hold it, so the report source
    // lives on after this method returns.
    auto endOfDay = std::make_shared<const EndOfDay>(
        Registry::get<OrdersController>(), Registry::get<ProductsController>(),
        Registry::get<StoreController>(), Registry::get<UserController>(), clock_, waiting,
        parkedEarlier(Registry::current().find<ParkedCarts>()),
        drawerOpenings(Registry::current().find<LocalDatabase>()),
        shiftsOn(Registry::current().find<ShiftBook>()),
        knownReturns(Registry::current().find<ReturnsBook>()));
    // The printer is this page's child and is deleted with it; through the QPointer the dialog
    // sees null afterwards instead of a dangling pointer.
    QPointer<PrinterBluetoothHelper> printer(printer_);
    WidgetDialogRequest request =
        historyDialog(QStringLiteral("history_end_of_day"), QStringLiteral("End of day"));
    request.content = [endOfDay, printer, &navigator = navigator_,
                       &printDialog = printDialog_](DialogHandle handle) -> QObject* {
        return new EndOfDayDialog(handle, endOfDay, printer, navigator, printDialog);
    };
    navigator_.show(request);
}

void OrderHistory::exportSales() {
    // Exports what the table lists, so a search or a range narrows the file; every listed sale is
    // unpacked for it.
    saveCsv(QStringLiteral("sales.csv"), reports::salesCsv(model_->sales()));
}

void OrderHistory::exportSoldLines() {
    saveCsv(QStringLiteral("sold-lines.csv"),
            reports::soldLinesCsv(model_->sales(),
                                  Registry::get<ProductsController>().products.value()));
}

void OrderHistory::exportReturns() {
    // The listed sales go along with the map of returns by sale id; the map itself is not narrowed
    // to the list.
    saveCsv(QStringLiteral("returns.csv"),
            reports::returnsCsv(model_->sales(), knownReturnsByOrder()));
}

void OrderHistory::saveCsv(const QString& suggestedName, const QByteArray& csv) {
    // `csv` was made before the file dialog opened, so the file holds the list as it stood when
    // the export was chosen.
    const QString path = files_.chooseSaveFile(QStringLiteral("Export sales"), suggestedName,
                                               QStringLiteral("CSV files (*.csv)"));
    // No path means nothing was chosen: nothing is written and no notice appears.
    if (path.isEmpty()) {
        return;
    }
    // An empty string means the file was replaced; otherwise it is the reason, which goes to both
    // the log and the notice.
    const QString failure = replaceFileDurably(path, csv);
    if (!failure.isEmpty()) {
        qCWarning(lcReport).noquote() << "Export to" << path << "failed:" << failure;
        navigator_.notify({NoticeSeverity::Error, QStringLiteral("Export failed"), failure});
        return;
    }
    // Counts the listed sales for each of the three exports, not the sold lines or returns in the
    // file.
    qCInfo(lcReport).noquote() << "Exported" << model_->salesCount() << "sales to" << path;
    navigator_.notify({NoticeSeverity::Done, QStringLiteral("Exported"), path});
}

void OrderHistory::printReport() {
    const auto& functionality = Registry::get<FunctionalityController>();
    // Not awaited: the page stays usable while the report is built and the dialog is open.
    const QString query = search_->text().trimmed();
    // Hands over the listed sales with a line saying how they were chosen. With a search the range
    // did not select them, so the line names the search instead, for example: sales found by
    // "1042". The query is trimmed as in redraw, so that the line and the list agree.
    generateSalesHistoryPdf(
        model_->sales(),
        query.isEmpty() ? history::reportRangeText(formatters_, functionality.startDate.value(),
                                                   functionality.endDate.value())
                        : QStringLiteral("sales found by \"%1\"").arg(query),
        clock_, printDialog_);
}
