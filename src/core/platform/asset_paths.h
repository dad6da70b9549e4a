#pragma once

#include <QString>

// Path of an asset installed in assets/ beside the executable ("tallimo_logo_nolabel.ico",
// "sounds/recycle.wav", ...). TALLIMO_ASSETS_DIR overrides the folder (tests).
QString assetPath(const QString& name);
