#include "views/system/settings.h"

#include <QLabel>
#include <QVBoxLayout>

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Settings"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
}
