#pragma once

#include "cloud/firestore_value.h"
#include "models/store_model.h"
#include "models/user_model.h"
#include "printing/receipt_layout.h"

// The receipt of a return as ESC/POS bytes for the 58 mm printer, from the return's document
// (`refund`, as the till sends it): the store's name, "RETURN" (and "COPY" for a reprint), the
// sale's number, one row per returned line with its units and unit price as sold, "PAID BACK"
// with the amount, the reason, the cashier and the date. Always builds; a field that is
// missing prints empty.
BuiltReceipt buildReturnReceipt(const FirestoreFields& refund, const StoreModel& store,
                                const UserModel& user, ReceiptKind kind = ReceiptKind::Original);
