#pragma once

#include <QWidget>
#include <optional>

#include "models/cart_item_model.h"
#include "models/discount.h"
#include "platform/navigator.h"

class CartController;
class NumericKeypad;
class QLabel;
class QLineEdit;
class QPushButton;

// What the discount dialog works with.
struct DiscountDialogServices {
    Navigator& navigator;
    CartController& cart;
    std::optional<int> cashierLimit;  // percent; none for the store's owner
};

// "Discount" for one cart line, or for the whole cart when `line` is null: percent or
// kwacha, typed or on the keypad (the point is the "." key, or the keyboard's). OK (or Enter)
// gives it, unless it does not read or goes beyond the cashier's limit, which the dialog says
// and stays open; "No discount" takes it back.
DialogHandle openDiscountDialog(const DiscountDialogServices& services, const CartItemPtr& line);

class DiscountEntry : public QWidget {
    Q_OBJECT
  public:
    DiscountEntry(const DiscountDialogServices& services, CartItemPtr line, DialogHandle handle);

    QLineEdit* field() const { return field_; }
    QLabel* error() const { return error_; }
    NumericKeypad* keypad() const { return keypad_; }
    void setKind(Discount::Kind kind);
    // OK or Enter: gives the discount entered; true when given (the dialog then closes).
    bool confirm();
    // "No discount".
    void takeBack();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    DiscountDialogServices services_;
    CartItemPtr line_;
    DialogHandle handle_;
    Discount::Kind kind_ = Discount::Kind::Percent;
    QLineEdit* field_;
    QLabel* error_;
    NumericKeypad* keypad_;
    QPushButton* percent_;
    QPushButton* amount_;

    bool give(const Discount& discount);
};
