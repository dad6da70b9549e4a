#pragma once

#include <QList>

#include "platform/print_dialog_bridge.h"

// Records each job handed to the print dialog; the dialog "closes" at once.
class FakePrintDialogBridge final : public PrintDialogBridge {
  public:
    QCoro::Task<> showPrintDialog(PrintJob job) override {
        jobs.append(std::move(job));
        co_return;
    }

    QList<PrintJob> jobs;
};
