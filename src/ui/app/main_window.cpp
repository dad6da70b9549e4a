/*
 * Gives a window without a system frame its resizable border: a thin strip around the root screen
 * stays the window's own, and presses and moves there become system resizes and resize cursors.
 * Both handlers ask edgesAt what lies under the pointer, so the cursor shown and the drag started
 * agree. Once the window is maximised or full screen, the strip goes and edgesAt reports no edge.
 */
#include "app/main_window.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr int kResizeMargin = 4;
}

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Tallimo POS"));
    // Without tracking, moves arrive only while a button is held, so hovering over the strip would
    // not change the cursor.
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    // The thin margin is the window's own area, where dragging resizes it.
    layout->setContentsMargins(kResizeMargin, kResizeMargin, kResizeMargin, kResizeMargin);
    layout->setSpacing(0);
}

void MainWindow::setRoot(QWidget* root) {
    if (root_) {
        // Hidden at once but deleted from the event loop, so that a handler of the old screen may
        // call this and still return.
        root_->hide();
        root_->deleteLater();
    }
    root_ = root;
    if (root_) {
        root_->setParent(this);
        layout()->addWidget(root_);
        root_->show();
    }
}

bool MainWindow::fillsTheScreen() const {
    return windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // Edges to drag only where the window can be resized.
        const int margin = fillsTheScreen() ? 0 : kResizeMargin;
        layout()->setContentsMargins(margin, margin, margin, margin);
        // With the strip gone, a resize cursor set on it earlier could otherwise linger over the
        // root screen.
        if (margin == 0)
            unsetCursor();
    }
}

// At a width of 1200, x from 0 to 3 gives the left edge and 1196 to 1199 the right; in a corner
// two edges are set together.
Qt::Edges MainWindow::edgesAt(const QPoint& position) const {
    Qt::Edges edges;
    if (fillsTheScreen())
        return edges;
    if (position.x() < kResizeMargin)
        edges |= Qt::LeftEdge;
    if (position.x() >= width() - kResizeMargin)
        edges |= Qt::RightEdge;
    if (position.y() < kResizeMargin)
        edges |= Qt::TopEdge;
    if (position.y() >= height() - kResizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (edges && event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemResize(edges);
        return;
    }
    QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if ((edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge))) {
        const bool falling =
            edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
        setCursor(Qt::SizeHorCursor);
    } else if (edges) {
        setCursor(Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}
