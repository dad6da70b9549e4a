#include "controllers/cart_controller.h"
#include "controllers/registry.h"
#include "helpers/methods.h"
#include "platform/navigator.h"
#include "sale/sale_catalog.h"

ProductPtr Methods::searchProductByBarcode(const QString& code) const {
    return SaleCatalog::instance().productByBarcode(code);
}

void Methods::payNowModal(double total, double tax, double subtotal) {
    Navigator& navigator = Registry::get<Navigator>();
    if (cart_.cartItems.value().isEmpty() || navigator.openCount() > 0) {
        return;
    }
    DialogRequest request;
    request.kind = QStringLiteral("payment");
    request.title = QStringLiteral("Make Payment");
    request.arguments = {{QStringLiteral("total"), total},
                         {QStringLiteral("tax"), tax},
                         {QStringLiteral("subtotal"), subtotal},
                         {QStringLiteral("methods"), QVariant::fromValue<QObject*>(this)}};
    navigator.showDialog(request);
}
