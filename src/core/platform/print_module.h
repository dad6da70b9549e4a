#pragma once

#include <QObject>
#include <memory>

#include "platform/print_dialog_bridge.h"

// The system print dialog (Qt Print Support), in a module that the client loads when it
// first prints, so that neither start-up nor the core and ui libraries load Print Support.
class PrintModule {
  public:
    virtual ~PrintModule() = default;
    virtual std::unique_ptr<PrintDialogBridge> createPrintDialog() = 0;
};

#define TALLIMO_PRINT_MODULE_IID "org.tallimo.pos.PrintModule/1"
Q_DECLARE_INTERFACE(PrintModule, TALLIMO_PRINT_MODULE_IID)
