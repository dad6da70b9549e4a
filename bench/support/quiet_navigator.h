#pragma once

#include "platform/navigator.h"

// A navigator for benchmarks that run screens and services without anyone looking: it shows
// nothing, so no dialog waits for an answer.
class QuietNavigator final : public Navigator {
  public:
    DialogHandle show(const MessageDialogRequest&) override { return {}; }
    DialogHandle show(const PaymentDialogRequest&) override { return {}; }
    DialogHandle show(const WidgetDialogRequest&) override { return {}; }
    DialogHandle show(OverlayRequest) override { return {}; }
    void close(DialogHandle) override {}
    bool isOpen(DialogHandle) const override { return false; }
    int openCount() const override { return 0; }
    void replaceRoot(const QString&) override {}
    void notify(const Notice&) override {}
};
