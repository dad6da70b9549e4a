#pragma once

#include <QHash>
#include <QPointer>
#include <functional>

#include "platform/navigator.h"

class MainWindow;
class QWidget;

// The Navigator of the running client: dialogs and overlays drawn over the window (modal;
// a click outside a dismissible dialog closes it), floating notifications at the top for
// 3 seconds, and root screens that replace everything (the shell fades in).
//
// Dialog kinds asked for by core code ("payment", ...) are registered by the screens that
// provide them; "message" (bold title over the message) is built in. A request with a
// `content` builder shows that widget instead.
class WidgetNavigator : public Navigator {
public:
    using DialogBuilder = std::function<QWidget*(const DialogRequest&)>;
    using RootBuilder = std::function<QWidget*()>;

    explicit WidgetNavigator(MainWindow& window, QObject* parent = nullptr);
    ~WidgetNavigator() override;

    void registerDialog(const QString& kind, DialogBuilder builder);
    void registerOverlay(const QString& kind, RootBuilder builder);
    void registerRoot(const QString& name, RootBuilder builder);

    void showDialog(const DialogRequest& request) override;
    void showOverlay(const QString& kind) override;
    void closeTop() override;
    int openCount() const override;
    void replaceRoot(const QString& root) override;
    void notify(const Notification& notification) override;

    // The widgets currently shown over the window, topmost last (tests).
    QList<QWidget*> openWidgets() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
