#pragma once

#include <QLoggingCategory>

// Console lines of receipt printing and the printer links.
Q_DECLARE_LOGGING_CATEGORY(lcPrint)
