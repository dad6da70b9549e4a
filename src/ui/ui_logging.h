#pragma once

#include <QLoggingCategory>

// The console category of tallimo_ui's own lines ("tallimo.ui": navigation, icons). Screens
// that write a core area's lines use that area's category from logging.h.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
