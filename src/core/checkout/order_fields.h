#pragma once

#include "checkout/order_document.h"
#include "cloud/firestore_value.h"

// The order document as stored: every value a string, "products" an array of
// maps with "productId" and "qty".
FirestoreFields orderFields(const OrderDocument& document);

// Takes over what an earlier attempt of the same sale stored under the same id
// (number, time, lines and amounts), so the receipt and the stock follow the
// order that exists. Lines are matched to the cart lines of `document` by
// product id; values that are missing or of another type keep the ones of
// `document`.
void adoptStoredOrder(const FirestoreFields& stored, OrderDocument& document);
