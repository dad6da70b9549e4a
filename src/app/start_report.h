#pragma once

class Startup;

// For bench/startup and the install check, when TALLIMO_REPORT_FIRST_FRAME is set: prints when
// the first frame is on screen (steady clock, ns), and ends the program once what follows the
// first frame (the modules) has run. A till that starts linked also prints when its stored
// orders are shown, and a large catalogue's when all its products are, and ends after those.
void reportStartIfAsked(Startup& startup);
