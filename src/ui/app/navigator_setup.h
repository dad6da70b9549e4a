#pragma once

class WidgetNavigator;

// Registers the root screens ("shell", "linking"), the overlays ("printing",
// "printing_light") and the dialog kinds that the screens provide.
void setUpNavigator(WidgetNavigator& navigator);
