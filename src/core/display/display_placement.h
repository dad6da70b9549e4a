#pragma once

namespace display {

// Where the customer display goes: full screen on the first screen that is not the till's
// own, when there is one; otherwise a window of its own on the till's screen.
struct Placement {
    int screen = 0;  // index into the screens given
    bool fullScreen = false;
};

// Of `screenCount` screens in the desktop's order, `tillScreen` is the one the till's window
// is on (taken as 0 when it is not among them).
Placement placeCustomerDisplay(int screenCount, int tillScreen);

}  // namespace display
