/*
 * Shows a widget over a surface and keeps input from what lies below. ModalLayer paints the
 * backdrop, centres its content and, if dismissible, turns an outside press or Escape into
 * dismissRequested(); it does not close itself, so that is up to the receiver. DialogCard is a
 * white rounded frame with a shadow, holding an optional title over a body.
 */
#include "navigation/modal_layer.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ModalLayer::ModalLayer(QWidget* content, QColor backdrop, bool dismissible, QWidget* surface)
    : QWidget(surface), content_(content), backdrop_(backdrop), dismissible_(dismissible) {
    setFocusPolicy(Qt::StrongFocus);
    // Mouse events the layer leaves unaccepted, such as releases, would otherwise go on to the
    // surface, its parent.
    setAttribute(Qt::WA_NoMousePropagation);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(content_, 0, Qt::AlignCenter);
}

void ModalLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backdrop_);
}

void ModalLayer::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Both are in the layer's coordinates. Presses the content ignores can arrive here too, and
    // this test keeps them from dismissing it.
    if (dismissible_ && !content_->geometry().contains(event->position().toPoint())) {
        Q_EMIT dismissRequested();
    }
}

void ModalLayer::keyPressEvent(QKeyEvent* event) {
    // Accepted whatever the key, so that none travels up to the surface.
    event->accept();
    if (dismissible_ && event->key() == Qt::Key_Escape) {
        Q_EMIT dismissRequested();
    }
}

DialogCard::DialogCard(const QString& title, const QColor& titleColor, QWidget* body,
                       QWidget* parent)
    : QWidget(parent), body_(body) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 24);
    layout->setSpacing(16);
    if (!title.isEmpty()) {
        auto* heading = new QLabel(title, this);
        heading->setObjectName(QStringLiteral("dialogTitle"));
        QFont font = heading->font();
        font.setBold(true);
        font.setPixelSize(20);
        heading->setFont(font);
        QPalette palette = heading->palette();
        palette.setColor(QPalette::WindowText, titleColor);
        heading->setPalette(palette);
        layout->addWidget(heading);
    }
    layout->addWidget(body_);
    setMinimumWidth(280);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
}

void DialogCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(path, Qt::white);
}
