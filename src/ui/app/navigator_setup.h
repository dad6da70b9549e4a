#pragma once

class WidgetNavigator;
struct PrintServices;
struct LinkingServices;

// Registers the root screens ("shell", "linking"), the overlays ("printing",
// "printing_light") and the dialog kinds that the screens provide; the linking screen is
// given `linking`, and the shell's pages print through `printing`; both outlive the navigator.
void setUpNavigator(WidgetNavigator& navigator, const LinkingServices& linking,
                    const PrintServices& printing);
