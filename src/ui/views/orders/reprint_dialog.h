#pragma once

#include <QWidget>
#include <functional>

// "Print Receipt": asks to confirm a reprint. "Cancel" closes; "Ok" closes and then confirms.
class ReprintDialog : public QWidget {
    Q_OBJECT
  public:
    explicit ReprintDialog(std::function<void()> confirmed, QWidget* parent = nullptr);
};
