/*
 * Puts a given widget in a styled frame; the 1-pixel margins keep it off the border, and the
 * layout makes it the frame's child.
 */
#include "components/child_wrapper.h"

#include <QVBoxLayout>

ChildWrapper::ChildWrapper(QWidget* content, QWidget* parent) : QFrame(parent), content_(content) {
    setObjectName(QStringLiteral("childWrapper"));
    setStyleSheet(
        QStringLiteral("#childWrapper { background: white; border: 1px solid #E0E0E0; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(content_);
}
