/*
 * Keeps a stack of modal layers, one root screen and a column of notifications on one surface.
 * Card dialogs go through showCard and overlays through their registered builder; both end in
 * openLayer, which gives the layer its handle, geometry and focus. closeLayer undoes this and
 * emits `closed`. Builders must be registered before the request that needs them, else the request
 * is logged and changes nothing. An event filter on the surface follows resizes, and one on the
 * application, installed with the first layer, holds back shortcuts from below.
 */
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

QWidget* messageBody(const MessageDialogRequest& request) {
    auto* label = new QLabel(request.message);
    label->setWordWrap(true);
    label->setMinimumWidth(240);
    label->setMaximumWidth(480);
    return label;
}

// The widget owns both the effect and the animation, so a root screen replaced in mid-fade takes
// them with it.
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

    // Both are owned elsewhere and can be destroyed first, so the methods test them before use.
    QPointer<QWidget> surface;
    QPointer<QWidget> root;
    PaymentBuilder payment;
    QHash<int, OverlayEntry> overlays;
    QHash<QString, RootEntry> roots;
    // Open layers, topmost last, with their handles and the widget that had the focus
    // before each opened.
    QList<QPointer<QWidget>> layers;
    // `layers`, `handles` and `focusBefore` run in parallel: one index means the same dialog in
    // all three, so entries must be added and removed together.
    QList<quint64> handles;
    QList<QPointer<QWidget>> focusBefore;
    // Only counts up, so the handle of a closed dialog does not match a later one.
    quint64 lastHandle = 0;
    QList<QPointer<QWidget>> notifications;
};

WidgetNavigator::WidgetNavigator(QWidget& surface, QObject* parent)
    : Navigator(parent), d(std::make_unique<Private>()) {
    d->surface = &surface;
    // A surface that brings its own layout keeps it; showRoot adds the root screens to whichever
    // layout is there.
    if (!surface.layout()) {
        auto* layout = new QVBoxLayout(&surface);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    surface.installEventFilter(this);
}

WidgetNavigator::~WidgetNavigator() {
    // The filter may still be installed if a dialog is open now. qApp is null when the application
    // was destroyed first.
    if (qApp)
        qApp->removeEventFilter(this);
}

void WidgetNavigator::registerPaymentDialog(PaymentBuilder builder) {
    d->payment = std::move(builder);
}

void WidgetNavigator::registerOverlay(OverlayRequest overlay, RootBuilder builder,
                                      OverlayStyle style) {
    // Registering the same overlay again replaces its builder and style.
    d->overlays.insert(int(overlay), {std::move(builder), style});
}

void WidgetNavigator::registerRoot(const QString& name, RootBuilder builder, bool fadeIn) {
    d->roots.insert(name, {std::move(builder), fadeIn});
}

DialogHandle WidgetNavigator::showCard(const QString& name, const QString& title,
                                       const QColor& titleColor, bool dismissible, QWidget* body) {
    if (!d->surface || !body)
        return {};
    auto* card = new DialogCard(title, titleColor, body);
    auto* layer = new ModalLayer(card, OverlayStyle{}.backdrop, dismissible, d->surface);
    layer->setObjectName(name.isEmpty() ? QStringLiteral("dialog") : name);
    return openLayer(layer);
}

DialogHandle WidgetNavigator::show(const MessageDialogRequest& request) {
    return showCard(QStringLiteral("message"), request.title, Qt::black, request.dismissible,
                    messageBody(request));
}

DialogHandle WidgetNavigator::show(const PaymentDialogRequest& request) {
    if (!d->payment) {
        qCWarning(lcUi) << "No payment dialog is registered";
        return {};
    }
    return showCard(QStringLiteral("payment"), QStringLiteral("Make Payment"), Qt::black, true,
                    d->payment(request));
}

DialogHandle WidgetNavigator::show(const WidgetDialogRequest& request) {
    if (!d->surface || !request.content)
        return {};
    // The body learns its handle before it exists, so its buttons can close their own dialog.
    const DialogHandle handle(d->lastHandle + 1);
    // The handle is a forecast: with lastHandle at 4 the body is told 5, and openLayer then counts
    // up to 5. The content builder must therefore not open another dialog itself, as that one
    // would take the 5. A result that is not a widget becomes null, and showCard answers with a
    // null handle.
    QWidget* body = qobject_cast<QWidget*>(request.content(handle));
    const DialogHandle shown = showCard(
        request.name, request.title, request.brandTitle ? AppPalette::primary() : QColor(Qt::black),
        request.dismissible, body);
    Q_ASSERT(shown.isNull() || shown == handle);
    return shown;
}

DialogHandle WidgetNavigator::show(OverlayRequest overlay) {
    const auto it = d->overlays.constFind(int(overlay));
    if (!d->surface || it == d->overlays.constEnd()) {
        qCWarning(lcUi) << "No overlay" << int(overlay) << "is registered";
        return {};
    }
    // The builder runs on each request, so it has to supply content for a new layer each time.
    QWidget* content = it->builder();
    if (!content)
        return {};
    auto* layer = new ModalLayer(content, it->style.backdrop, it->style.dismissible, d->surface);
    layer->setObjectName(overlay == OverlayRequest::ReceiptPrinting
                             ? QStringLiteral("printing")
                             : QStringLiteral("printing_light"));
    return openLayer(layer);
}

DialogHandle WidgetNavigator::openLayer(QWidget* layer) {
    // The cast relies on the callers, showCard and show(OverlayRequest), which pass nothing but a
    // ModalLayer.
    auto* modal = static_cast<ModalLayer*>(layer);
    connect(modal, &ModalLayer::dismissRequested, this, [this, modal] { closeLayer(modal); });
    // Read before the layer is shown, since showing it can move the focus; closeLayer gives the
    // focus back to this widget.
    d->focusBefore.append(QApplication::focusWidget());
    d->layers.append(layer);
    const DialogHandle handle(++d->lastHandle);
    d->handles.append(handle.id());
    // Shortcut events go to the QShortcut objects, wherever they are, so the filter has to sit on
    // the application. One installation serves all stacked layers.
    if (d->layers.size() == 1)
        qApp->installEventFilter(this);
    layer->setGeometry(d->surface->rect());
    layer->show();
    layer->raise();
    // The new layer was just raised over everything, so the notifications are lifted again to stay
    // above its backdrop.
    for (const QPointer<QWidget>& notification : std::as_const(d->notifications)) {
        if (notification)
            notification->raise();
    }
    // The dialog takes the keys: its body when the body takes focus or names a focus proxy
    // (a payment keypad, a cash field), else where the body put the focus when shown, else
    // the layer itself, so that no stray key presses a button.
    QWidget* body = modal->content();
    // A dialog's body is wrapped in a card, while an overlay's content sits in the layer directly.
    if (auto* card = qobject_cast<DialogCard*>(body))
        body = card->body();
    QWidget* focus = QApplication::focusWidget();
    if (body->focusProxy() || body->focusPolicy() != Qt::NoFocus)
        body->setFocus(Qt::PopupFocusReason);
    else if (!focus || !layer->isAncestorOf(focus))
        layer->setFocus(Qt::PopupFocusReason);
    return handle;
}

// The entries leave all three lists before `closed` is emitted, so a slot that asks isOpen or
// openCount sees the dialog gone. A second call for the same layer finds no entry and does
// nothing.
void WidgetNavigator::closeLayer(QWidget* layer) {
    const qsizetype index = d->layers.indexOf(layer);
    if (index < 0)
        return;
    d->layers.removeAt(index);
    const DialogHandle handle(d->handles.takeAt(index));
    QPointer<QWidget> previousFocus = d->focusBefore.takeAt(index);
    layer->hide();
    // Deleted later because the call may come from a button or mouse handler inside this very
    // layer.
    layer->deleteLater();
    if (d->layers.isEmpty())
        qApp->removeEventFilter(this);
    if (previousFocus && previousFocus->isVisible())
        previousFocus->setFocus(Qt::PopupFocusReason);
    Q_EMIT closed(handle);
}

void WidgetNavigator::close(DialogHandle handle) {
    const qsizetype index = d->handles.indexOf(handle.id());
    if (handle.isNull() || index < 0)
        return;
    if (QWidget* layer = d->layers.at(index)) {
        closeLayer(layer);
        return;
    }
    // Already destroyed with its parent: forget it.
    d->layers.removeAt(index);
    d->handles.removeAt(index);
    d->focusBefore.removeAt(index);
}

// A layer destroyed from outside leaves a null pointer in the list and counts as closed.
bool WidgetNavigator::isOpen(DialogHandle handle) const {
    const qsizetype index = d->handles.indexOf(handle.id());
    return !handle.isNull() && index >= 0 && d->layers.at(index);
}

int WidgetNavigator::openCount() const {
    int count = 0;
    for (const QPointer<QWidget>& layer : d->layers)
        count += layer ? 1 : 0;
    return count;
}

void WidgetNavigator::replaceRoot(const QString& root) {
    // The name is looked up first, so an unknown one leaves the dialogs and the current screen as
    // they are.
    const auto it = d->roots.constFind(root);
    if (!d->surface || it == d->roots.constEnd()) {
        qCWarning(lcUi) << "No root screen named" << root << "is registered";
        return;
    }
    // Every dialog goes with the screens below it.
    while (!d->handles.isEmpty())
        close(DialogHandle(d->handles.last()));
    qCInfo(lcUi).noquote() << "Showing the" << root << "screen";
    showRoot(it->builder(), it->fadeIn);
}

// Does not close dialogs; replaceRoot does that first. The old root is hidden at once, so the
// layout gives the new one the whole surface while the old one waits for deletion.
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
    // Puts the new root beneath any layers and notifications that are already on the surface.
    root->lower();
    if (withFadeIn)
        fadeIn(root);
}

QWidget* WidgetNavigator::currentRoot() const {
    return d->root;
}

void WidgetNavigator::notify(const Notice& notice) {
    if (!d->surface)
        return;
    auto* toast = new FloatingNotification(notice, kNotificationMs, d->surface);
    d->notifications.append(toast);
    // QPointers to the toast are already null when `destroyed` arrives, so the new layout drops it
    // and moves the others up.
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
    // Leaves 12 at each side of a narrow surface: 300 wide gives 276, while 1000 gives the full
    // 360 starting at x = 320.
    const int width = std::min(kNotificationWidth, d->surface->width() - 24);
    for (const QPointer<QWidget>& toast : std::as_const(d->notifications)) {
        // Wrapped text needs more height the narrower it gets; heightForWidth is -1 when the
        // height does not depend on the width. A first toast 50 high puts the next at 12 + 50 + 8
        // = 70.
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
    // The layers are not in the surface's layout, so they are resized by hand.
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
            // Shortcuts owned by the topmost layer or a widget inside it pass; those of lower
            // dialogs are held back like the root's. A shortcut whose parent is not a widget also
            // passes.
            if (owner && !d->layers.last()->isAncestorOf(owner) && owner != d->layers.last())
                return true;
        }
    }
    return Navigator::eventFilter(watched, event);
}
