#pragma once

#include <QColor>
#include <QList>
#include <functional>
#include <memory>

#include "platform/navigator.h"

class QWidget;

// How an overlay covers the window.
struct OverlayStyle {
    // A click outside the overlay's picture closes it.
    bool dismissible = false;
    QColor backdrop = QColor(0, 0, 0, 0x8A);
};

// The Navigator of the running client: dialogs and overlays drawn over the surface (modal;
// a click outside a dismissible dialog closes it), floating notifications at the top for
// 3 seconds, and root screens that replace everything (the shell fades in).
//
// Every request returns a handle that closes exactly its own layer. The message dialog (bold
// title over the message) is built in; the payment dialog and the overlays are registered
// by the screens that provide them; a widget dialog brings its own body. A dialog body is
// framed in a white rounded card under the request's title (no title line when the title is
// empty). A body that takes focus
// (or has a focus proxy) gets the keyboard when the dialog opens; otherwise the dialog itself
// swallows the keys, and the key bindings (QShortcut) of the screens below stay silent.
class WidgetNavigator : public Navigator {
    Q_OBJECT
  public:
    using PaymentBuilder = std::function<QWidget*(const PaymentDialogRequest&)>;
    using RootBuilder = std::function<QWidget*()>;

    static constexpr int kNotificationMs = 3000;
    static constexpr int kFadeInMs = 300;

    // Root screens fill `surface`; dialogs, overlays and notifications are drawn over it.
    explicit WidgetNavigator(QWidget& surface, QObject* parent = nullptr);
    ~WidgetNavigator() override;

    void registerPaymentDialog(PaymentBuilder builder);
    void registerOverlay(OverlayRequest overlay, RootBuilder builder, OverlayStyle style = {});
    void registerRoot(const QString& name, RootBuilder builder, bool fadeIn = false);

    DialogHandle show(const MessageDialogRequest& request) override;
    DialogHandle show(const PaymentDialogRequest& request) override;
    DialogHandle show(const WidgetDialogRequest& request) override;
    DialogHandle show(OverlayRequest overlay) override;
    void close(DialogHandle handle) override;
    bool isOpen(DialogHandle handle) const override;
    int openCount() const override;
    void replaceRoot(const QString& root) override;
    void notify(const Notice& notice) override;

    // Shows `root` as the only screen (the start page, before any named root is asked for).
    void showRoot(QWidget* root, bool fadeIn = false);
    QWidget* currentRoot() const;

    // The layers currently shown over the surface, topmost last, and the body of the
    // topmost one (tests, and screens that look for their own dialog).
    QList<QWidget*> openWidgets() const;
    QWidget* topContent() const;
    // The floating notifications still shown, oldest first.
    QList<QWidget*> notificationWidgets() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    DialogHandle showCard(const QString& name, const QString& title, const QColor& titleColor,
                          bool dismissible, QWidget* body);
    DialogHandle openLayer(QWidget* layer);
    void closeLayer(QWidget* layer);
    void layoutNotifications();

    struct Private;
    std::unique_ptr<Private> d;
};
