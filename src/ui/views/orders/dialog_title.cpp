/*
 * Builds a heading label whose look comes from its font and palette, without a style sheet; the
 * given parent owns the label.
 */
#include "views/orders/dialog_title.h"

#include <QLabel>

#include "styles/colors.h"

QLabel* historyDialogTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("dialogTitle"));
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(18);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppPalette::primary());
    label->setPalette(palette);
    return label;
}
