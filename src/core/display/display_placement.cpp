/*
 * Takes the lowest-numbered screen besides the till's: two screens with the till on 1 give {0,
 * true}.
 */
#include "display/display_placement.h"

namespace display {

Placement placeCustomerDisplay(int screenCount, int tillScreen) {
    if (tillScreen < 0 || tillScreen >= screenCount) {
        tillScreen = 0;
    }
    for (int index = 0; index < screenCount; ++index) {
        if (index != tillScreen) {
            return {index, true};
        }
    }
    return {tillScreen, false};
}

}  // namespace display
