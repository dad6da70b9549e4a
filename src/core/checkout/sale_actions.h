#pragma once

#include <qcorotask.h>
#include <QString>

#include "cloud/firestore_value.h"
#include "models/order_model.h"
#include "money/money.h"

struct CheckoutServices;

namespace checkout {

// Opens the payment dialog for the cart panel's amounts, only when the cart has lines and no
// other dialog is open, with a Checkout of its own that closes exactly this dialog.
void openPaymentDialog(CheckoutServices& services, Money total, Money tax, Money subtotal);

// Records a confirmed cash payment with a Checkout of its own (no dialog to close). True once
// the sale is saved on this computer; false when it could not be.
QCoro::Task<bool> payCash(CheckoutServices& services, QString cashText, QString changeText,
                          Money total, Money tax, Money subtotal);

// This till's last sale (sent or not) as the history lists it; null before its first.
OrderPtr lastSale(CheckoutServices& services);
// Prints its receipt again; a notification says when there is none or the printer failed.
QCoro::Task<> reprintLastReceipt(CheckoutServices& services);
// Prints a return's receipt (a return or a void kept at the return desk) from its `refund`
// document; a notification says when the printer failed. The return stays kept either way.
QCoro::Task<> printReturnReceipt(CheckoutServices& services, FirestoreFields refund);

// Opens the cash drawer with no sale, recording when, by whom and `reason` (the end-of-day
// report counts these). True when the opening was recorded; the drawer opens when a printer
// with a drawer is there.
QCoro::Task<bool> openDrawerWithoutSale(CheckoutServices& services, QString reason);

}  // namespace checkout
