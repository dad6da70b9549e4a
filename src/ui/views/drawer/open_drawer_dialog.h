#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Navigator;

// The object name of the "Open drawer" dialog's layer.
inline const QString kOpenDrawerDialog = QStringLiteral("open_drawer");
// The reasons offered as buttons; "Other" takes a typed one.
QStringList openDrawerReasons();

// "Open drawer" without a sale: asks why (a reason button, or a typed reason and "Open"),
// then closes and hands the reason to `open`. Escape or a click outside opens nothing.
void showOpenDrawerDialog(Navigator& navigator, std::function<void(QString reason)> open);
