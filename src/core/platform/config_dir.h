#pragma once

#include <QString>

// The folder of the settings file and the preferences file: TALLIMO_CONFIG_DIR when set
// (tests, several tills on one computer), else the user's config folder for Tallimo POS.
QString configDir();
