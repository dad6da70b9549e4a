/*
 * Defines the logging category whose output can be switched by the name "tallimo.sale".
 */
#include "sale/sale_log.h"

Q_LOGGING_CATEGORY(lcSaleScreen, "tallimo.sale")
