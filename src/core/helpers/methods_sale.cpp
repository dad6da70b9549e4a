#include "controllers/cart_controller.h"
#include "controllers/registry.h"
#include "helpers/methods.h"
#include "platform/navigator.h"
#include "sale/sale_catalog.h"

ProductPtr Methods::searchProductByBarcode(const QString& code) const {
    return SaleCatalog::instance().productByBarcode(code);
}

void Methods::payNowModal(Money total, Money tax, Money subtotal) {
    Navigator& navigator = Registry::get<Navigator>();
    if (cart_.cartItems.value().isEmpty() || navigator.openCount() > 0) {
        return;
    }
    DialogRequest request;
    request.kind = QStringLiteral("payment");
    request.title = QStringLiteral("Make Payment");
    request.arguments = {{QStringLiteral("total"), QVariant::fromValue(total)},
                         {QStringLiteral("tax"), QVariant::fromValue(tax)},
                         {QStringLiteral("subtotal"), QVariant::fromValue(subtotal)},
                         {QStringLiteral("methods"), QVariant::fromValue<QObject*>(this)}};
    navigator.showDialog(request);
}
