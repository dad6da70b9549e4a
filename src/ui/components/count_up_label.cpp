#include "components/count_up_label.h"

#include <QVariantAnimation>

CountUpLabel::CountUpLabel(const QString& value, QWidget* parent) : QLabel(parent) {
    bool isNumber = false;
    const qlonglong target = value.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        setText(value);
        return;
    }
    setText(QStringLiteral("0"));
    if (target == 0) {
        return;
    }
    animation_ = new QVariantAnimation(this);
    animation_->setStartValue(0.0);
    animation_->setEndValue(static_cast<double>(target));
    animation_->setDuration(kDurationMs);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& current) {
        setText(QString::number(static_cast<qlonglong>(current.toDouble())));
    });
    // The last frame shows the exact figure, whatever the frame timing.
    connect(animation_, &QVariantAnimation::finished, this,
            [this, target] { setText(QString::number(target)); });
    animation_->start();
}
