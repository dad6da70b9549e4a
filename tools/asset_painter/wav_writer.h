#pragma once

#include <QString>
#include <vector>

// Writes mono 16-bit PCM samples (−1 … 1) as a WAV file.
bool writeWav(const QString& path, const std::vector<float>& samples, int sampleRate);
