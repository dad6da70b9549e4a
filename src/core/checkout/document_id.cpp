/*
 * Makes document identifiers from random bytes; the plain call feeds the system's random generator
 * to the overload that does the work.
 */
#include "checkout/document_id.h"

#include <QRandomGenerator>

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kAlphabetSize = 62;
constexpr int kLength = 20;
// The largest multiple of 62 that fits in a byte.
constexpr int kAcceptBelow = (256 / kAlphabetSize) * kAlphabetSize;
}  // namespace

QString generateDocumentId() {
    return generateDocumentId(
        [] { return static_cast<quint8>(QRandomGenerator::system()->bounded(256)); });
}

QString generateDocumentId(const std::function<quint8()>& randomByte) {
    QString id;
    id.reserve(kLength);
    while (id.size() < kLength) {
        const int byte = randomByte();
        // Bytes 0 to 247 give each remainder of 62 exactly four times; keeping 248 to 255 would
        // favour 'A' to 'H'. A dropped byte appends nothing, so the loop simply draws again.
        if (byte >= kAcceptBelow) {
            continue;
        }
        id.append(QLatin1Char(kAlphabet[byte % kAlphabetSize]));
    }
    return id;
}
