#pragma once

#include <QString>

// A new device identifier: a random version-4 UUID in its 36-character text form, lower-case
// hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by hyphens.
QString newDeviceId();

// Whether `text` is a device identifier: a UUID in its 36-character text form (any case).
bool isDeviceId(const QString& text);
