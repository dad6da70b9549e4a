/*
 * Encodes text through libqrencode and copies the modules into a QrMatrix, so the library's own
 * memory is released before returning.
 */
#include "auth/qr_code.h"

#include <qrencode.h>

QrMatrix encodeQrCode(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QRcode* code = QRcode_encodeData(static_cast<int>(bytes.size()),
                                     reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                                     QR_ECLEVEL_L);
    QrMatrix matrix;
    if (!code)
        return matrix;
    matrix.size = code->width;
    matrix.modules.resize(static_cast<size_t>(code->width) * static_cast<size_t>(code->width));
    // Only the lowest bit of a libqrencode byte is the module's colour; the higher bits describe
    // its role.
    for (size_t i = 0; i < matrix.modules.size(); ++i)
        matrix.modules[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return matrix;
}
