#include "views/dashboard/sub_pages/dashboard.h"

#include <QLabel>
#include <QVBoxLayout>

Dashboard::Dashboard(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Sale"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}
