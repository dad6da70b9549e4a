/*
 * Lays out a coloured title bar over one centred line of text.
 */
#include "views/tools/smart_ovelin.h"

#include <QLabel>
#include <QVBoxLayout>

SmartOvelin::SmartOvelin(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QLabel(title, this);
    bar->setObjectName(QStringLiteral("smartOvelinTitle"));
    bar->setStyleSheet(
        QStringLiteral("background:#068070; color:white; font-size:18px; padding:12px 16px;"));
    layout->addWidget(bar);
    auto* body = new QLabel(QStringLiteral("This is a sub-window with different content"), this);
    body->setAlignment(Qt::AlignCenter);
    // The stretch gives the text all the spare height, so the bar stays as tall as its title
    // needs.
    layout->addWidget(body, 1);
}
