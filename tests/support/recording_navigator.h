#pragma once

#include <QList>
#include <QStringList>

#include "platform/navigator.h"

// Records what core asked of the screens.
class RecordingNavigator final : public Navigator {
    Q_OBJECT
  public:
    void showDialog(const DialogRequest& request) override {
        dialogs.append(request);
        stack.append(request.kind);
    }
    void showOverlay(const QString& kind) override {
        overlays.append(kind);
        stack.append(kind);
    }
    void closeTop() override {
        ++closeCount;
        if (!stack.isEmpty()) {
            stack.removeLast();
            Q_EMIT closed();
        }
    }
    int openCount() const override { return static_cast<int>(stack.size()); }
    void replaceRoot(const QString& root) override {
        roots.append(root);
        stack.clear();
    }
    void notify(const Notification& notification) override { notifications.append(notification); }

    QList<DialogRequest> dialogs;
    QStringList overlays;
    QStringList stack;  // kinds of what is open, topmost last
    QStringList roots;
    QList<Notification> notifications;
    int closeCount = 0;
};
