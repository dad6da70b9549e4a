#pragma once

class WidgetNavigator;
struct PageServices;
struct LinkingServices;

// Registers the root screens ("shell", "linking"), the overlays ("printing",
// "printing_light") and the dialog kinds that the screens provide; the linking screen is
// given `linking`, the shell's pages `pages`; both outlive the navigator.
void setUpNavigator(WidgetNavigator& navigator, const LinkingServices& linking,
                    const PageServices& pages);
