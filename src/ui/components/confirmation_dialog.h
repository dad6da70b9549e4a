#pragma once

#include <QString>
#include <functional>

#include "platform/navigator.h"

// The kind under which the log-out confirmations are opened.
inline const QString kConfirmLogoutDialog = QStringLiteral("confirm_logout");

// A modal dialog with `title` and, as content, `message` above "Confirm" and "Cancel" sharing
// the row. "Confirm" runs `confirm` and leaves the dialog open (what it starts replaces the
// screens); "Cancel" closes the dialog. A click outside closes it too.
void showConfirmation(Navigator& navigator, const QString& title, const QString& message,
                      std::function<void()> confirm);
// The same opened under `name`; `confirm` is given the dialog's handle, to close it by.
void showConfirmation(Navigator& navigator, const QString& name, const QString& title,
                      const QString& message, std::function<void(DialogHandle)> confirm);
