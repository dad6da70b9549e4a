#pragma once

#include "checkout/order_document.h"
#include "cloud/firestore_value.h"

// The order document as stored: every value a string, "products" an array of
// maps with "productId" and "qty".
FirestoreFields orderFields(const OrderDocument& document);
