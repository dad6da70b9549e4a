#pragma once

#include <QString>
#include <memory>

#include "platform/print_dialog_bridge.h"

// The system print dialog from the print module, loaded when the first job is shown (start-up
// and most days never print). Without the module a job is not shown, and the log says why.
class ModulePrintDialog final : public PrintDialogBridge {
  public:
    explicit ModulePrintDialog(QString moduleName = QStringLiteral("tallimo_print"));
    ~ModulePrintDialog() override;

    QCoro::Task<> showPrintDialog(PrintJob job) override;

  private:
    QString moduleName_;
    std::unique_ptr<PrintDialogBridge> dialog_;
};
