/*
 * Hands the given print services to the print cycle it owns.
 */
#include "helpers/printer_bluetooth_helper.h"

PrinterBluetoothHelper::PrinterBluetoothHelper(PrintServices services, QObject* parent)
    : QObject(parent), cycle_(services) {}
