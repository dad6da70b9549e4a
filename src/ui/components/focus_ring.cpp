/*
 * Keeps a ring around the focused control of the shell. Each focus change goes to follow(), which
 * moves the event filter from the old control to the new one, so at most one is watched. The
 * filter then calls place() whenever that control moves, resizes, shows or hides.
 */
#include "components/focus_ring.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include "styles/colors.h"

namespace {
constexpr int kRing = 3;  // pixels outside the control
}

FocusRing::FocusRing(QWidget* shell) : QWidget(shell) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { follow(now); });
    follow(QApplication::focusWidget());
}

FocusRing::~FocusRing() {
    // Qt would drop this connection only in the base destructor, and a focus change during
    // teardown could still call follow() on a half-destroyed ring.
    disconnect(focusWatch_);
    if (target_) {
        target_->removeEventFilter(this);
    }
}

void FocusRing::follow(QWidget* focus) {
    if (target_) {
        target_->removeEventFilter(this);
    }
    QWidget* shell = parentWidget();
    // place() maps coordinates up to the shell, which works only for its descendants.
    const bool drawn = focus && shell && focus != shell && shell->isAncestorOf(focus) &&
                       focus->width() >= 4 && focus->height() >= 4;
    target_ = drawn ? focus : nullptr;
    if (!target_) {
        hide();
        return;
    }
    target_->installEventFilter(this);
    place();
}

void FocusRing::place() {
    if (!target_ || !target_->isVisible()) {
        hide();
        return;
    }
    const QPoint topLeft = target_->mapTo(parentWidget(), QPoint(0, 0));
    // With a margin of 3, a 100 x 40 control at (10, 10) gets a 106 x 46 ring at (7, 7).
    setGeometry(QRect(topLeft, target_->size()).adjusted(-kRing, -kRing, kRing, kRing));
    show();
    raise();
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
                place();
                break;
            default:
                break;
        }
    }
    // The filter only observes: the control must still receive its own events.
    return false;
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(AppPalette::primary(), 2);
    painter.setPen(pen);
    // Inset by 1 so that the 2-pixel pen is not clipped at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}
