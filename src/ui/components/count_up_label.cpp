/*
 * Shows a whole number by animating from the figure on screen to the new one. setValue() drops a
 * running count first, then either writes the text at once or starts a fresh animation whose ticks
 * rewrite the label.
 */
#include "components/count_up_label.h"

#include <QVariantAnimation>

CountUpLabel::CountUpLabel(const QString& value, QWidget* parent) : QLabel(parent) {
    setValue(value);
}

void CountUpLabel::setValue(const QString& value) {
    if (!value_.isNull() && value == value_) {
        return;
    }
    value_ = value;
    // Deleting the old animation ends its ticks, so it cannot overwrite the new figure. A count
    // stopped at 57 goes on from 57 to a new target of 200.
    delete animation_;
    animation_ = nullptr;
    bool isNumber = false;
    const qlonglong target = value.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        setText(value);
        return;
    }
    bool showsNumber = false;
    const qlonglong shown = text().toLongLong(&showsNumber);
    const qlonglong from = showsNumber ? shown : 0;
    setText(QString::number(from));
    if (target == from) {
        return;
    }
    animation_ = new QVariantAnimation(this);
    // Doubles, because QVariantAnimation does not interpolate qlonglong by itself.
    animation_->setStartValue(static_cast<double>(from));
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
