#pragma once

#include <QString>
#include <optional>

#include "checkout/order_document.h"

// What the openings of the payment dialog for one sale keep between their confirmations, so
// that a confirmation after a failed attempt cannot write a second order: the order
// document's identifier (made once, created only if absent) and the document last sent. A
// dialog dismissed after a failed confirmation hands it on to the next opening for the same
// cart (see PendingCheckout).
struct CheckoutAttempt {
    QString orderId;
    // The document of an attempt that may have reached the database. A later confirmation
    // of the same sale sends it again unchanged (same number and time).
    std::optional<OrderDocument> sent;
    // The sale went through (order stored, stock lowered): nothing more is confirmed, or an
    // order found under the id would be taken for a lost attempt and sold again.
    bool completed = false;
    // A checkout of this attempt is running; no other one starts meanwhile.
    bool running = false;
    // How many dialogs of this attempt are on screen, so the checkout closes only a dialog
    // of its own sale.
    int openDialogs = 0;
    // A stock transaction begun when the dialog opened, while the cashier counts the cash,
    // so that the confirmed checkout waits for one request less. The first confirmation
    // takes it (`stockTransactionTaken`); one that arrives later, or is never taken, is
    // rolled back.
    QString stockTransaction;
    bool stockTransactionTaken = false;
};
