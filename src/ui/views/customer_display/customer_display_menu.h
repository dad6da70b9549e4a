#pragma once

class CustomerDisplaySwitch;
class QMenu;

// "Customer display" in a menu, ticked while the display is wanted; choosing it opens or
// closes the display.
void addCustomerDisplayEntry(QMenu& menu, CustomerDisplaySwitch& wanted);
