#include "app/my_app.h"

#include <QLabel>
#include <QVBoxLayout>

MyApp::MyApp(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* placeholder = new QLabel(QStringLiteral("Tallimo POS"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    layout->addWidget(placeholder);
}
