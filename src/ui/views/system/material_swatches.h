#pragma once

#include <QColor>
#include <QList>

// One colour of the Material palette with its shades, lightest first; `main` is the swatch's
// own colour (shade 500 of a primary colour, 200 of an accent).
struct MaterialSwatch {
    QColor main;
    QList<QColor> shades;
    bool contains(const QColor& color) const;
};

// The Material primary colours (red to blue grey, shades 50 to 900).
const QList<MaterialSwatch>& materialPrimarySwatches();
// The Material accent colours (red accent to deep orange accent, shades 100, 200, 400, 700).
const QList<MaterialSwatch>& materialAccentSwatches();
