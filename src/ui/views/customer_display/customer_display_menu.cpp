/*
 * Ties a checkable menu entry to the display switch both ways: choosing it writes the switch, and
 * a change of the switch made elsewhere moves the tick.
 */
#include "views/customer_display/customer_display_menu.h"

#include <QAction>
#include <QMenu>

#include "display/customer_display_switch.h"

void addCustomerDisplayEntry(QMenu& menu, CustomerDisplaySwitch& wanted) {
    QAction* entry = menu.addAction(QStringLiteral("Customer display"));
    entry->setObjectName(QStringLiteral("customerDisplayEntry"));
    entry->setCheckable(true);
    entry->setChecked(wanted.wanted.value());
    // setChecked() does not emit triggered, so moving the tick below never writes back.
    QObject::connect(entry, &QAction::triggered, &wanted,
                     [&wanted](bool on) { wanted.wanted.set(on); });
    QObject::connect(&wanted.wanted, &ObservableSignal::changed, entry,
                     [entry, &wanted] { entry->setChecked(wanted.wanted.value()); });
}
