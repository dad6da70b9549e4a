#pragma once

#include <QString>

// The checkout's console lines, all in the category "tallimo.sale".
void saleConsole(const QString& line);
void saleConsoleWarning(const QString& line);
