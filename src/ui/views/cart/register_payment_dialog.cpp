// Kept apart from the dialog so that the dialog can be used without the shell's navigator.
#include "navigation/widget_navigator.h"
#include "views/cart/payment_dialog.h"

void registerPaymentDialog(WidgetNavigator& navigator) {
    navigator.registerPaymentDialog([](const PaymentDialogRequest& request) {
        return static_cast<QWidget*>(new PaymentDialog(request.session, /*drawsTitle=*/false));
    });
}
