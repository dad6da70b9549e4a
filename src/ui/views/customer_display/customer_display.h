#pragma once

#include <QWidget>

#include "display/customer_screen.h"

class CustomerView;
class NetworkImage;
class QLabel;
class QStackedWidget;
class QTableWidget;

// The window the customer looks at: the store's name and logo above the sale as it is rung
// up (the newest line highlighted), its total in large type, the cash handed over and the
// change while the cashier takes it, "Thank you" after the payment, and the store's logo
// between sales. It draws what its CustomerView works out and nothing else.
class CustomerDisplay : public QWidget {
    Q_OBJECT
  public:
    explicit CustomerDisplay(CustomerView& view, QWidget* parent = nullptr);

    // What is on screen now (tests read it).
    const display::CustomerScreen& shown() const { return shown_; }
    QTableWidget* linesTable() const { return lines_; }
    QLabel* totalLabel() const { return total_; }

  Q_SIGNALS:
    // The window was closed by its own close button.
    void closedByUser();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void redraw();

    CustomerView& view_;
    display::CustomerScreen shown_;
    NetworkImage* headerLogo_;
    QLabel* storeName_;
    QStackedWidget* pages_;
    QWidget* idlePage_;
    QWidget* salePage_;
    QWidget* thankYouPage_;
    NetworkImage* idleLogo_;
    QLabel* idleName_;
    QTableWidget* lines_;
    QWidget* discountRow_;
    QLabel* discount_;
    QWidget* taxRow_;
    QLabel* tax_;
    QLabel* total_;
    QWidget* tenderedRow_;
    QLabel* tendered_;
    QLabel* changeCaption_;
    QLabel* change_;
    QLabel* thankYouChange_;
};
