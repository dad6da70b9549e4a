#pragma once

#include "checkout/order_document.h"
#include "cloud/firestore_value.h"

// One map of the order's "products": "productId", "qty", and the line as sold: "name",
// "price" and "tax" (unit price and unit tax as amount texts).
FirestoreFields lineFields(const SoldLine& sold);

// The order document as stored: every value a string, "products" an array of
// the maps of lineFields().
FirestoreFields orderFields(const OrderDocument& document);

// Takes over what an earlier attempt of the same sale stored under the same id
// (number, time, lines and amounts), so the receipt and the stock follow the
// order that exists. Lines are matched to the cart lines of `document` by
// product id; values that are missing or of another type keep the ones of
// `document`.
void adoptStoredOrder(const FirestoreFields& stored, OrderDocument& document);
