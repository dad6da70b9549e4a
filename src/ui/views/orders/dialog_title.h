#pragma once

class QLabel;
class QString;
class QWidget;

// The bold title of the history dialogs, in the primary colour.
QLabel* historyDialogTitle(const QString& text, QWidget* parent);
