#pragma once

#include "checkout/order_document.h"
#include "cloud/firestore_value.h"

// One map of the order's "products": "productId", "qty", and the line as sold: "name",
// "price" and "tax" (unit price and unit tax as amount texts).
FirestoreFields lineFields(const SoldLine& sold);

// One map of the order's "payments": "method", "amount" (decimal text) and "reference".
FirestoreFields paymentFields(const Tender& tender);

// The order document as stored: every value a string, "products" an array of
// the maps of lineFields().
FirestoreFields orderFields(const OrderDocument& document);
