#include "navigation/widget_navigator.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QVBoxLayout>

#include "navigation/floating_notification.h"
#include "navigation/modal_layer.h"
#include "styles/colors.h"
#include "ui_logging.h"

namespace {
constexpr int kNotificationTop = 12;
constexpr int kNotificationGap = 8;
constexpr int kNotificationWidth = 360;

QWidget* messageBody(const DialogRequest& request) {
    auto* label = new QLabel(request.message);
    label->setWordWrap(true);
    label->setMinimumWidth(240);
    label->setMaximumWidth(480);
    return label;
}

void fadeIn(QWidget* widget) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(WidgetNavigator::kFadeInMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // The effect goes once the screen is fully shown, so it costs nothing afterwards.
    QObject::connect(animation, &QPropertyAnimation::finished, widget,
                     [widget] { widget->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
}  // namespace

struct WidgetNavigator::Private {
    struct OverlayEntry {
        RootBuilder builder;
        OverlayStyle style;
    };
    struct RootEntry {
        RootBuilder builder;
        bool fadeIn = false;
    };

    QPointer<QWidget> surface;
    QPointer<QWidget> root;
    QHash<QString, DialogBuilder> dialogs;
    QHash<QString, OverlayEntry> overlays;
    QHash<QString, RootEntry> roots;
    // Open layers, topmost last, with the widget that had the focus before each opened.
    QList<QPointer<QWidget>> layers;
    QList<QPointer<QWidget>> focusBefore;
    QList<QPointer<QWidget>> notifications;
};

WidgetNavigator::WidgetNavigator(QWidget& surface, QObject* parent)
    : Navigator(parent), d(std::make_unique<Private>()) {
    d->surface = &surface;
    if (!surface.layout()) {
        auto* layout = new QVBoxLayout(&surface);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    surface.installEventFilter(this);
    registerDialog(QStringLiteral("message"), &messageBody);
}

WidgetNavigator::~WidgetNavigator() {
    if (qApp)
        qApp->removeEventFilter(this);
}

void WidgetNavigator::registerDialog(const QString& kind, DialogBuilder builder) {
    d->dialogs.emplace(kind, std::move(builder));
}

void WidgetNavigator::registerOverlay(const QString& kind, RootBuilder builder,
                                      OverlayStyle style) {
    d->overlays.insert(kind, {std::move(builder), style});
}

void WidgetNavigator::registerRoot(const QString& name, RootBuilder builder, bool fadeIn) {
    d->roots.insert(name, {std::move(builder), fadeIn});
}

void WidgetNavigator::showDialog(const DialogRequest& request) {
    if (!d->surface)
        return;
    QWidget* body = nullptr;
    if (request.content) {
        body = qobject_cast<QWidget*>(request.content());
    } else if (const auto it = d->dialogs.constFind(request.kind); it != d->dialogs.constEnd()) {
        body = (*it)(request);
    } else {
        qCWarning(lcUi) << "No dialog of kind" << request.kind << "is registered";
        return;
    }
    if (!body)
        return;
    const QColor titleColor =
        request.arguments.contains(QStringLiteral("titleColor"))
            ? request.arguments.value(QStringLiteral("titleColor")).value<QColor>()
            : QColor(Qt::black);
    auto* card = new DialogCard(request.title, titleColor, body);
    auto* layer = new ModalLayer(card, OverlayStyle{}.backdrop, request.dismissible, d->surface);
    layer->setObjectName(request.kind.isEmpty() ? QStringLiteral("dialog") : request.kind);
    openLayer(layer);
}

void WidgetNavigator::showOverlay(const QString& kind) {
    const auto it = d->overlays.constFind(kind);
    if (!d->surface || it == d->overlays.constEnd()) {
        qCWarning(lcUi) << "No overlay of kind" << kind << "is registered";
        return;
    }
    QWidget* content = it->builder();
    if (!content)
        return;
    auto* layer = new ModalLayer(content, it->style.backdrop, it->style.dismissible, d->surface);
    layer->setObjectName(kind);
    openLayer(layer);
}

void WidgetNavigator::openLayer(QWidget* layer) {
    auto* modal = static_cast<ModalLayer*>(layer);
    connect(modal, &ModalLayer::dismissRequested, this, [this, modal] { closeLayer(modal); });
    d->focusBefore.append(QApplication::focusWidget());
    d->layers.append(layer);
    if (d->layers.size() == 1)
        qApp->installEventFilter(this);
    layer->setGeometry(d->surface->rect());
    layer->show();
    layer->raise();
    for (const QPointer<QWidget>& notification : std::as_const(d->notifications)) {
        if (notification)
            notification->raise();
    }
    // The dialog takes the keys: its body when the body takes focus or names a focus proxy
    // (a payment keypad, a cash field), else where the body put the focus when shown, else
    // the layer itself, so that no stray key presses a button.
    QWidget* body = modal->content();
    if (auto* card = qobject_cast<DialogCard*>(body))
        body = card->body();
    QWidget* focus = QApplication::focusWidget();
    if (body->focusProxy() || body->focusPolicy() != Qt::NoFocus)
        body->setFocus(Qt::PopupFocusReason);
    else if (!focus || !layer->isAncestorOf(focus))
        layer->setFocus(Qt::PopupFocusReason);
}

void WidgetNavigator::closeLayer(QWidget* layer) {
    const qsizetype index = d->layers.indexOf(layer);
    if (index < 0)
        return;
    d->layers.removeAt(index);
    QPointer<QWidget> previousFocus = d->focusBefore.takeAt(index);
    layer->hide();
    layer->deleteLater();
    if (d->layers.isEmpty())
        qApp->removeEventFilter(this);
    if (previousFocus && previousFocus->isVisible())
        previousFocus->setFocus(Qt::PopupFocusReason);
    Q_EMIT closed();
}

void WidgetNavigator::closeTop() {
    while (!d->layers.isEmpty() && !d->layers.last()) {
        d->layers.removeLast();
        d->focusBefore.removeLast();
    }
    if (!d->layers.isEmpty())
        closeLayer(d->layers.last());
}

int WidgetNavigator::openCount() const {
    int count = 0;
    for (const QPointer<QWidget>& layer : d->layers)
        count += layer ? 1 : 0;
    return count;
}

void WidgetNavigator::replaceRoot(const QString& root) {
    const auto it = d->roots.constFind(root);
    if (!d->surface || it == d->roots.constEnd()) {
        qCWarning(lcUi) << "No root screen named" << root << "is registered";
        return;
    }
    // Every dialog goes with the screens below it.
    while (!d->layers.isEmpty())
        closeTop();
    qCInfo(lcUi).noquote() << "Showing the" << root << "screen";
    showRoot(it->builder(), it->fadeIn);
}

void WidgetNavigator::showRoot(QWidget* root, bool withFadeIn) {
    if (!d->surface || !root)
        return;
    if (d->root) {
        // Deleted later: the old screen may be the one whose code asked for the change.
        d->root->hide();
        d->root->deleteLater();
    }
    d->root = root;
    root->setParent(d->surface);
    d->surface->layout()->addWidget(root);
    root->show();
    root->lower();
    if (withFadeIn)
        fadeIn(root);
}

QWidget* WidgetNavigator::currentRoot() const {
    return d->root;
}

void WidgetNavigator::notify(const Notification& notification) {
    if (!d->surface)
        return;
    auto* toast = new FloatingNotification(notification, kNotificationMs, d->surface);
    d->notifications.append(toast);
    connect(toast, &QObject::destroyed, this, [this] { layoutNotifications(); });
    toast->show();
    toast->raise();
    layoutNotifications();
}

void WidgetNavigator::layoutNotifications() {
    d->notifications.removeAll(nullptr);
    if (!d->surface)
        return;
    int top = kNotificationTop;
    const int width = std::min(kNotificationWidth, d->surface->width() - 24);
    for (const QPointer<QWidget>& toast : std::as_const(d->notifications)) {
        const int height = toast->heightForWidth(width) > 0 ? toast->heightForWidth(width)
                                                            : toast->sizeHint().height();
        toast->setGeometry((d->surface->width() - width) / 2, top, width, height);
        top += height + kNotificationGap;
    }
}

QList<QWidget*> WidgetNavigator::openWidgets() const {
    QList<QWidget*> widgets;
    for (const QPointer<QWidget>& layer : d->layers) {
        if (layer)
            widgets.append(layer);
    }
    return widgets;
}

QWidget* WidgetNavigator::topContent() const {
    const QList<QWidget*> widgets = openWidgets();
    if (widgets.isEmpty())
        return nullptr;
    QWidget* content = static_cast<ModalLayer*>(widgets.last())->content();
    if (auto* card = qobject_cast<DialogCard*>(content))
        return card->body();
    return content;
}

QList<QWidget*> WidgetNavigator::notificationWidgets() const {
    QList<QWidget*> widgets;
    for (const QPointer<QWidget>& toast : d->notifications) {
        if (toast)
            widgets.append(toast);
    }
    return widgets;
}

bool WidgetNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == d->surface && event->type() == QEvent::Resize) {
        for (const QPointer<QWidget>& layer : std::as_const(d->layers)) {
            if (layer)
                layer->setGeometry(d->surface->rect());
        }
        layoutNotifications();
    }
    // While a dialog is open, the key bindings of the screens below it stay silent.
    if (event->type() == QEvent::Shortcut && !d->layers.isEmpty() && d->layers.last()) {
        if (auto* shortcut = qobject_cast<QShortcut*>(watched)) {
            const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
            if (owner && !d->layers.last()->isAncestorOf(owner) && owner != d->layers.last())
                return true;
        }
    }
    return Navigator::eventFilter(watched, event);
}
