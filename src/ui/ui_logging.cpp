/*
 * Defines the lcUi category object that the header only declares.
 */
#include "ui_logging.h"

Q_LOGGING_CATEGORY(lcUi, "tallimo.ui")
