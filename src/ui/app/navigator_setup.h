#pragma once

class WidgetNavigator;
struct PageServices;
class TrayIcon;
struct LinkingServices;

// Registers the root screens ("shell", "linking"), the overlays ("printing",
// "printing_light") and the dialog kinds that the screens provide; the linking screen is
// given `linking`, the shell's pages `pages`; whether the linking screen stands alone
// depends on `tray`. All of them outlive the navigator.
void setUpNavigator(WidgetNavigator& navigator, const LinkingServices& linking,
                    const PageServices& pages, const TrayIcon& tray);
