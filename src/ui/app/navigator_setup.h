#pragma once

class WidgetNavigator;
struct PrintServices;
struct ShellServices;

// Registers the root screens ("shell", "linking"), the overlays ("printing",
// "printing_light") and the dialog kinds that the screens provide; the screens are given
// `services`, and the shell's pages print through `printing`, which outlives the navigator.
void setUpNavigator(WidgetNavigator& navigator, const ShellServices& services,
                    const PrintServices& printing);
