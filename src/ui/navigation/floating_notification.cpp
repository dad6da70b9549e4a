/*
 * Builds a notification that ignores the mouse: a title line, an optional message line and a
 * rounded background it paints itself. The text and background colours both come from the palette
 * entry for the notice's severity. A timer started in the constructor deletes the widget, so its
 * creator must expect the pointer to go dead.
 */
#include "navigation/floating_notification.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/navigator.h"
#include "styles/colors.h"

namespace {
QLabel* notificationLine(const QString& text, const QColor& color, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}
}  // namespace

FloatingNotification::FloatingNotification(const Notice& notice, int durationMs, QWidget* parent)
    : QWidget(parent),
      title_(notice.title),
      message_(notice.text),
      background_(AppPalette::notice(notice.severity).background) {
    // Clicks go through to the screen below; a notification never blocks the counter.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QColor text = AppPalette::notice(notice.severity).text;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(2);
    layout->addWidget(notificationLine(title_, text, true, this));
    // Without a message no second label is made, so the title stands alone with no empty line
    // below it.
    if (!message_.isEmpty())
        layout->addWidget(notificationLine(message_, text, false, this));
    // The time runs from construction, not from show().
    QTimer::singleShot(durationMs, this, &QObject::deleteLater);
}

void FloatingNotification::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, background_);
}
