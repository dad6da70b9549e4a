#pragma once

#include <QString>
#include <functional>

// A document identifier made on this computer the way the official Firestore SDKs make
// them: 20 characters from A-Z, a-z and 0-9. Each character comes from one random byte;
// bytes of 248 and above are dropped (rejection sampling) so that the byte modulo 62 picks
// every character equally often.
QString generateDocumentId();

// The same with a given source of random bytes (tests).
QString generateDocumentId(const std::function<quint8()>& randomByte);
