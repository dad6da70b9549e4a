#pragma once

#include <QWidget>
#include <functional>

#include "platform/navigator.h"

// "Print Receipt": asks to confirm a reprint. "Cancel" closes; "Ok" closes and then confirms.
class ReprintDialog : public QWidget {
    Q_OBJECT
  public:
    ReprintDialog(DialogHandle handle, std::function<void()> confirmed, QWidget* parent = nullptr);
};
