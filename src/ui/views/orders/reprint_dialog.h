#pragma once

#include <QWidget>
#include <functional>

// "Print Receipt": asks to confirm a reprint. "Cancel" closes; "Ok" closes and then confirms;
// "Preview" (when given) closes and then shows the receipt first.
class ReprintDialog : public QWidget {
    Q_OBJECT
  public:
    explicit ReprintDialog(std::function<void()> confirmed, std::function<void()> preview = {},
                           QWidget* parent = nullptr);
};
