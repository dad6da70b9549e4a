#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/notice.h"

class PaymentSession;

// Names what the screens opened for a request, so the requester closes its own dialog and
// never "whatever is on top". A null handle names nothing.
class DialogHandle {
  public:
    DialogHandle() = default;
    explicit DialogHandle(quint64 id) : id_(id) {}
    bool isNull() const { return id_ == 0; }
    quint64 id() const { return id_; }
    bool operator==(const DialogHandle& other) const = default;

  private:
    quint64 id_ = 0;
};

// A bold title over a message, without buttons.
struct MessageDialogRequest {
    QString title;
    QString message;
    // A click outside the dialog closes it.
    bool dismissible = true;
};

// "Make Payment" for one opening of the payment dialog, drawn from its session.
struct PaymentDialogRequest {
    std::shared_ptr<PaymentSession> session;
};

// A dialog whose body a screen builds itself. `content` gets the dialog's handle, so its
// buttons can close exactly this dialog; it returns a QWidget, typed QObject so core stays
// free of widgets.
struct WidgetDialogRequest {
    QString name;  // object name of the dialog layer (tests and style sheets find it by it)
    QString title;
    bool brandTitle = false;  // the title in the brand colour rather than black
    bool dismissible = true;
    std::function<QObject*(DialogHandle)> content;
};

// Full-window overlays that the user cannot dismiss by accident.
enum class OverlayRequest {
    ReceiptPrinting,   // while a receipt prints
    TestPagePrinting,  // while the test page prints (a lighter backdrop)
};

// What core asks of the screens: dialogs, overlays, floating notifications and replacing
// the whole screen stack. The widget implementation lives in the ui library; tests record.
class Navigator : public QObject {
    Q_OBJECT
  public:
    // Root screens that replaceRoot() knows.
    static inline const QString kShellRoot = QStringLiteral("shell");
    static inline const QString kLinkingRoot = QStringLiteral("linking");

    using QObject::QObject;

    virtual DialogHandle show(const MessageDialogRequest& request) = 0;
    virtual DialogHandle show(const PaymentDialogRequest& request) = 0;
    virtual DialogHandle show(const WidgetDialogRequest& request) = 0;
    virtual DialogHandle show(OverlayRequest overlay) = 0;
    // Closes that dialog or overlay; nothing when it is already closed (or the handle is null).
    virtual void close(DialogHandle handle) = 0;
    virtual bool isOpen(DialogHandle handle) const = 0;
    // Number of dialogs and overlays open.
    virtual int openCount() const = 0;
    // Replaces every screen, dialogs included, by the named root.
    virtual void replaceRoot(const QString& root) = 0;
    // A floating notification at the top of the window for 3 seconds.
    virtual void notify(const Notice& notice) = 0;

  Q_SIGNALS:
    // A dialog or overlay was closed, by the user or by close().
    void closed(DialogHandle handle);
};

Q_DECLARE_METATYPE(DialogHandle)
