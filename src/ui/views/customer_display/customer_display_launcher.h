#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "views/customer_display/customer_display.h"

class CartController;
class Clock;
class CounterPayment;
class CustomerDisplaySwitch;
class CustomerView;
class LocalPreferences;
class ProductsController;
class QWidget;
class StoreController;

// Opens and closes the customer display as its switch says: full screen on a second screen
// when there is one, a resizable window beside the till otherwise. Its view of the sale lives
// as long as the launcher, so the window shows the sale as it stands whenever it opens.
class CustomerDisplayLauncher : public QObject {
    Q_OBJECT
  public:
    struct Holders {
        CustomerDisplaySwitch& wanted;
        CartController& cart;
        ProductsController& products;
        CounterPayment& counter;
        StoreController& store;
    };
    // `tillWindow` is the till's own window (its screen is not the customer's).
    CustomerDisplayLauncher(Holders holders, const Clock& clock, QWidget* tillWindow,
                            QObject* parent = nullptr);
    ~CustomerDisplayLauncher() override;

    // Sets the switch when the preference asks for the display at every start.
    void applyStartPreference(const LocalPreferences& preferences);

    CustomerDisplay* window() const { return window_.data(); }

  private:
    void follow();
    void open();
    void close();

    CustomerDisplaySwitch& wanted_;
    std::unique_ptr<CustomerView> view_;
    QPointer<QWidget> tillWindow_;
    QPointer<CustomerDisplay> window_;
};
