#pragma once

#include <QFont>
#include <QString>

// The typeface of the store's name in the title bar, shipped in assets/fonts with its
// licence (SIL Open Font Licence).
inline const QString kTitleFamily = QStringLiteral("ABeeZee");

// Registers the typefaces shipped in assets/fonts; the first call does the work, later ones
// return its answer. Returns whether ABeeZee is available. Start-up calls it after the
// first frame; screens that show the title typeface follow QGuiApplication's
// fontDatabaseChanged.
bool loadBundledFonts();

// ABeeZee at `pixelSize`, falling back to DejaVu Sans while or where it is not loaded.
QFont titleFont(int pixelSize, bool bold);
