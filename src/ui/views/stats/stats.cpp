#include "views/stats/stats.h"

#include <QLabel>
#include <QVBoxLayout>

Stats::Stats(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Statistics"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}
