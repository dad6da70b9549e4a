/*
 * Stands in for the screens: each request is stored in a list for the test to inspect, and each
 * dialog shown gets a handle and a place on the stack. Closing a dialog, by handle or through
 * dismissTop(), takes it off again and emits closed().
 */
#pragma once

#include <QList>
#include <QStringList>

#include "platform/navigator.h"

// Records what core asked of the screens. `stack` holds the names of what is open, topmost
// last: "message", "payment", a widget dialog's name, "printing" or "printing_light".
class RecordingNavigator final : public Navigator {
    Q_OBJECT
  public:
    DialogHandle show(const MessageDialogRequest& request) override {
        messages.append(request);
        return open(QStringLiteral("message"));
    }
    DialogHandle show(const PaymentDialogRequest& request) override {
        payments.append(request);
        return open(QStringLiteral("payment"));
    }
    DialogHandle show(const WidgetDialogRequest& request) override {
        widgets.append(request);
        widgetHandles.append(open(request.name));
        return widgetHandles.last();
    }
    DialogHandle show(OverlayRequest overlay) override {
        const QString name = overlay == OverlayRequest::ReceiptPrinting
                                 ? QStringLiteral("printing")
                                 : QStringLiteral("printing_light");
        overlays.append(name);
        return open(name);
    }
    void close(DialogHandle handle) override {
        // A null, unknown or already closed handle changes nothing: no count, no signal. Any open
        // dialog can be closed, not just the topmost: with handles 1, 2, 3, closing 2 removes
        // index 1 from both lists.
        const qsizetype index = handles_.indexOf(handle.id());
        if (handle.isNull() || index < 0) {
            return;
        }
        ++closeCount;
        handles_.removeAt(index);
        stack.removeAt(index);
        // Emitted last, so a slot that asks isOpen() or openCount() sees the dialog gone.
        Q_EMIT closed(handle);
    }
    bool isOpen(DialogHandle handle) const override { return handles_.contains(handle.id()); }
    int openCount() const override { return static_cast<int>(stack.size()); }
    void replaceRoot(const QString& root) override {
        roots.append(root);
        // Empties the stack without emitting closed() or raising closeCount.
        stack.clear();
        handles_.clear();
    }
    void notify(const Notice& notice) override { notifications.append(notice); }

    // The cashier clicks outside the topmost dialog.
    void dismissTop() {
        if (!handles_.isEmpty()) {
            close(DialogHandle(handles_.last()));
        }
    }
    DialogHandle top() const {
        return handles_.isEmpty() ? DialogHandle() : DialogHandle(handles_.last());
    }

    QList<MessageDialogRequest> messages;
    QList<PaymentDialogRequest> payments;
    QList<WidgetDialogRequest> widgets;
    QList<DialogHandle> widgetHandles;  // of `widgets`, in the same order
    QStringList overlays;
    QStringList stack;
    QStringList roots;
    QList<Notice> notifications;
    int closeCount = 0;

  private:
    DialogHandle open(const QString& name) {
        // Ids count up from 1 and are not reused, so an old handle cannot match a later dialog.
        handles_.append(++next_);
        stack.append(name);
        return DialogHandle(next_);
    }
    // Runs parallel to `stack`: the same index means the same dialog, so both must change
    // together.
    QList<quint64> handles_;
    quint64 next_ = 0;
};
