#pragma once

class WidgetNavigator;
struct PrintServices;

// Registers the root screens ("shell", "linking"), the overlays ("printing",
// "printing_light") and the dialog kinds that the screens provide; the shell's pages print
// through `printing`, which outlives the navigator.
void setUpNavigator(WidgetNavigator& navigator, const PrintServices& printing);
