#pragma once

#include <QString>

// Path of one of the application's assets ("tallimo_logo_nolabel.ico", "fonts/...", ...).
// The folder is TALLIMO_ASSETS_DIR when set (tests), else the first that exists of assets/
// beside the executable (a build tree, a Windows installation) and share/tallimo-pos/assets
// beside its bin/ folder (an installation under a prefix). None existing is said once on the
// console.
QString assetPath(const QString& name);
