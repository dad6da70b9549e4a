#pragma once

#include "platform/print_dialog_bridge.h"

// The system print dialog through Qt Print Support: the dialog opens with the job's name and
// proposed page format; when the user prints (or prints to a file), the job paints onto the
// chosen printer at its own fixed format.
class QtPrintDialogBridge final : public PrintDialogBridge {
  public:
    QCoro::Task<> showPrintDialog(PrintJob job) override;
};
