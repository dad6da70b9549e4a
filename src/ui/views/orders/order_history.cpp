#include "views/orders/order_history.h"

#include <QLabel>
#include <QVBoxLayout>

OrderHistory::OrderHistory(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Sales History"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}
