#include "views/home/home.h"

#include <QLabel>
#include <QVBoxLayout>

Home::Home(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Home"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}
