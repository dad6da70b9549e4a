#pragma once

#include <QImage>

#include "printing/preview/escpos_document.h"

namespace preview {

// The receipt as the 384-dot printer would print it, one pixel per dot, black on white.
QImage renderImage(const Document& document);

}  // namespace preview
