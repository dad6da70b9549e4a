#pragma once

#include <QString>
#include <vector>

// The modules of a QR code (ISO/IEC 18004), row by row; true is a dark module.
struct QrMatrix {
    int size = 0;
    std::vector<bool> modules;

    bool isDark(int x, int y) const {
        return modules[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)];
    }
    bool isEmpty() const { return size == 0; }
};

// `text` as a QR code with error-correction level L, its UTF-8 bytes encoded exactly as they
// are (byte mode, case kept). Empty when the text does not fit in a QR code.
QrMatrix encodeQrCode(const QString& text);
