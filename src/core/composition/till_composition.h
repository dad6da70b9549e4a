#pragma once

#include <QString>

#include "cloud/retry_backoff.h"
#include "sync/unlink_flow.h"

class Registry;

// The local side of a till, put together once at start-up (and by tests the same way).

// Opens the local database in `folder` (setting aside a damaged one) and registers it with
// the sale queue's status holder, the sale queue, the local account and the live updates'
// status holder. Needs the state
// holders and the cloud client registered. Returns the database's damage report (empty when
// it was sound). Throws StorageError when no database can be made at all.
QString registerLocalStorage(Registry& registry, const QString& folder, BackoffTiming timing);

// Registers the till's order numbers (OrderNumbers) and its ReturnDesk from the local storage
// above, the clock, the preferences and the holders. Before the shell: its screens are given
// the desk.
void registerReturnDesk(Registry& registry);

// Registers the checkout's collaborators (CheckoutServices) from what the registry holds:
// the local storage above, the order numbers, the navigator, the clock, the preferences, a
// ReceiptPrinter and the holders. Every one of them must be registered first. With them the guard
// that keeps the cart within the shown stock (CartStockGuard), and what the counter shares with the
// customer: the payment being taken (CounterPayment) and the parked carts (ParkedCarts).
void registerCheckoutServices(Registry& registry);

// Registers the flow that runs when the till's link is gone (UnlinkFlow) and hands it the live
// updates' news of a link deleted from the phone; `confirm` asks the cashier before a logout
// leaves sales unsent. Needs the local storage, the live updates, the preferences, the
// navigator and the cloud client registered.
void registerUnlinkFlow(Registry& registry, UnlinkFlow::Confirm confirm);
