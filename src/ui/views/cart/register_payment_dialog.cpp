// Kept apart from the dialog so that the dialog can be used without the shell's navigator.
#include "checkout/payment_session.h"
#include "navigation/widget_navigator.h"
#include "views/cart/payment_dialog.h"

void registerPaymentDialog(WidgetNavigator& navigator) {
    navigator.registerDialog(QStringLiteral("payment"), [](const DialogRequest& request) {
        const QVariantMap& amounts = request.arguments;
        auto session =
            PaymentSession::create(amounts.value(QStringLiteral("total")).value<Money>(),
                                   amounts.value(QStringLiteral("tax")).value<Money>(),
                                   amounts.value(QStringLiteral("subtotal")).value<Money>());
        return static_cast<QWidget*>(
            new PaymentDialog(std::move(session), /*drawsTitle=*/request.title.isEmpty()));
    });
}
