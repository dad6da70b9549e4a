/*
 * Plays back a scripted radio: the sightings, delays and failures set beforehand decide how long
 * each coroutine waits and what it returns, while record() adds to two parallel lists, one of
 * events and one of times. open() sets the flag that writeChunk() requires and close() clears it,
 * so chunks are accepted only after a successful open.
 */
#include "fake_ble_radio.h"

#include <qcorotimer.h>
#include <QTimer>

namespace {

QCoro::Task<> sleepFor(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(duration);
    co_await timer;
}

}  // namespace

QByteArray FakeBleRadio::received() const {
    QByteArray all;
    for (const Chunk& chunk : chunks) {
        all += chunk.bytes;
    }
    return all;
}

void FakeBleRadio::record(const QString& event) {
    events.append(event);
    eventTimes.append(clock_.elapsed());
}

QCoro::Task<> FakeBleRadio::scan(std::chrono::milliseconds limit,
                                 std::function<bool(const PrinterDevice&)> seen) {
    record(QStringLiteral("scan"));
    QElapsedTimer scanClock;
    scanClock.start();
    for (const Sighting& sighting : sightings) {
        // Sightings must be listed in ascending time: the first one past the limit ends the loop,
        // and those after it are not looked at.
        if (sighting.at > limit) {
            break;
        }
        // Sighting times count from the start of the scan, so only the remainder is waited: at 100
        // ms elapsed, a sighting at 250 waits 150 ms.
        const auto wait = sighting.at - std::chrono::milliseconds(scanClock.elapsed());
        co_await sleepFor(std::max(wait, std::chrono::milliseconds(0)));
        if (!seen(sighting.device)) {
            record(QStringLiteral("scan stopped"));
            co_return;
        }
    }
    co_await sleepFor(std::max(limit - std::chrono::milliseconds(scanClock.elapsed()),
                               std::chrono::milliseconds(0)));
    record(QStringLiteral("scan ended"));
}

QCoro::Task<bool> FakeBleRadio::open(QString address) {
    ++opens;
    record(QStringLiteral("open ") + address);
    co_await sleepFor(openTime);
    // With failFirstOpens at 2, opens 1 and 2 fail and the third succeeds. A failed open also
    // clears an earlier open state.
    open_ = !failOpen && opens > failFirstOpens;
    co_return open_;
}

QCoro::Task<bool> FakeBleRadio::writeChunk(BleCharacteristic characteristic, QByteArray chunk,
                                           bool withResponse) {
    Q_UNUSED(characteristic);
    // A failed chunk is not stored, so its retry gets the same index and fails again while
    // failChunk is unchanged.
    const int index = int(chunks.size());
    record(QStringLiteral("chunk %1").arg(index));
    if (!open_ || index == failChunk) {
        co_return false;
    }
    chunks.append(Chunk{chunk, withResponse});
    if (withResponse) {
        co_await sleepFor(confirmTime);
        record(QStringLiteral("confirmed %1").arg(index));
    }
    co_return true;
}

QCoro::Task<> FakeBleRadio::close() {
    record(QStringLiteral("close"));
    open_ = false;
    co_return;
}
