/*
 * Puts a 44-byte WAV header and the samples, all little-endian, into one byte array and writes it
 * to the file in a single call.
 */
#include "wav_writer.h"

#include <QFile>
#include <algorithm>

namespace {
void put32(QByteArray& out, quint32 value) {
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}
void put16(QByteArray& out, quint16 value) {
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}
}  // namespace

bool writeWav(const QString& path, const std::vector<float>& samples, int sampleRate) {
    const quint32 dataBytes = static_cast<quint32>(samples.size() * 2);
    QByteArray out("RIFF");
    // The size counts what follows this field: 4 for WAVE, 24 for the format chunk and 8 for the
    // data chunk's head, plus the samples.
    put32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<quint32>(sampleRate));
    put32(out, static_cast<quint32>(sampleRate * 2));
    put16(out, 2);
    put16(out, 16);
    out.append("data");
    put32(out, dataBytes);
    for (float sample : samples) {
        // Clamping first keeps the cast in range; full scale becomes 32000, a little under the
        // limit of 32767.
        const auto value = static_cast<qint16>(std::clamp(sample, -1.0f, 1.0f) * 32000.0f);
        put16(out, static_cast<quint16>(value));
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}
