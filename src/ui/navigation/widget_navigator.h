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
// Dialog kinds asked for by core code ("payment", ...) are registered by the screens that
// provide them; "message" (bold title over the message) is built in. A request with a
// `content` builder shows that widget instead. A dialog builder returns the dialog's body;
// the navigator frames it in a white rounded card under the request's title (no title line
// when the title is empty; `arguments["titleColor"]` colours it). A body that takes focus
// (or has a focus proxy) gets the keyboard when the dialog opens; otherwise the dialog itself
// swallows the keys, and the key bindings (QShortcut) of the screens below stay silent.
class WidgetNavigator : public Navigator {
    Q_OBJECT
  public:
    using DialogBuilder = std::function<QWidget*(const DialogRequest&)>;
    using RootBuilder = std::function<QWidget*()>;

    static constexpr int kNotificationMs = 3000;
    static constexpr int kFadeInMs = 300;

    // Root screens fill `surface`; dialogs, overlays and notifications are drawn over it.
    explicit WidgetNavigator(QWidget& surface, QObject* parent = nullptr);
    ~WidgetNavigator() override;

    void registerDialog(const QString& kind, DialogBuilder builder);
    void registerOverlay(const QString& kind, RootBuilder builder, OverlayStyle style = {});
    void registerRoot(const QString& name, RootBuilder builder, bool fadeIn = false);

    void showDialog(const DialogRequest& request) override;
    void showOverlay(const QString& kind) override;
    void closeTop() override;
    int openCount() const override;
    void replaceRoot(const QString& root) override;
    void notify(const Notification& notification) override;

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
    void openLayer(QWidget* layer);
    void closeLayer(QWidget* layer);
    void layoutNotifications();

    struct Private;
    std::unique_ptr<Private> d;
};
