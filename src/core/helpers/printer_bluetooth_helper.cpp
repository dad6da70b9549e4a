#include "helpers/printer_bluetooth_helper.h"

#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"

PrinterBluetoothHelper::PrinterBluetoothHelper(QObject* parent)
    : QObject(parent),
      cycle_(Registry::get<StoreController>(), Registry::get<UserController>(),
             Registry::get<ProductsController>()) {}
