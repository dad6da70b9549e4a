#pragma once

#include <QWidget>
#include <functional>

#include "platform/navigator.h"

// "Print Receipt": asks to confirm a reprint. "Cancel" closes; "Ok" closes and then confirms;
// "Preview" (when given) closes and then shows the receipt first.
class ReprintDialog : public QWidget {
    Q_OBJECT
  public:
    // `handle` is the dialog's own, so its buttons close exactly it through `navigator`.
    ReprintDialog(DialogHandle handle, Navigator& navigator, std::function<void()> confirmed,
                  std::function<void()> preview = {}, QWidget* parent = nullptr);
};
