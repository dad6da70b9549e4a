/*
 * Defines the logging category that the console lines of receipt printing use.
 */
#include "printing/print_log.h"

Q_LOGGING_CATEGORY(lcPrint, "tallimo.print")
