// The print module: the system print dialog as a Qt plugin, loaded by the client when it
// first prints so that Qt Print Support loads only then.

#include <QObject>
#include <QtPlugin>

#include "platform/print_module.h"
#include "qt_print_dialog_bridge.h"

class QtPrintModule final : public QObject, public PrintModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TALLIMO_PRINT_MODULE_IID)
    Q_INTERFACES(PrintModule)
  public:
    std::unique_ptr<PrintDialogBridge> createPrintDialog() override {
        return std::make_unique<QtPrintDialogBridge>();
    }
};

#include "print_module.moc"
