#include "components/scroll_behaviour.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScroller>

namespace {
const char* const kEquipped = "tallimoDragScroll";

bool wantsDragScrolling(const QWidget* widget) {
    if (!qobject_cast<const QAbstractItemView*>(widget) &&
        !qobject_cast<const QScrollArea*>(widget))
        return false;
    // Drop-down lists of combo boxes and completers live in popups.
    return widget->window()->windowType() != Qt::Popup;
}
}  // namespace

void MyCustomScrollBehavior::install() {
    static MyCustomScrollBehavior* behaviour = nullptr;
    if (behaviour || !qApp)
        return;
    behaviour = new MyCustomScrollBehavior(qApp);
    qApp->installEventFilter(behaviour);
}

void MyCustomScrollBehavior::apply(QWidget* scrollArea) {
    auto* area = qobject_cast<QAbstractScrollArea*>(scrollArea);
    if (!area || area->property(kEquipped).toBool())
        return;
    area->setProperty(kEquipped, true);
    // One recogniser per viewport: the mouse one also serves fingers, whose touches the
    // toolkit turns into mouse presses and moves when nothing else takes them.
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
    if (auto* view = qobject_cast<QAbstractItemView*>(area)) {
        // Pixel steps, so a drag moves the content with the pointer.
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
}

bool MyCustomScrollBehavior::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (wantsDragScrolling(widget))
            apply(widget);
    }
    return QObject::eventFilter(watched, event);
}
