#include "panelsim/LinePacer.h"

#include <algorithm>

LinePacer::LinePacer(long Baud) {
    if (Baud > 0)
        ByteTime = SimDuration{10'000'000'000LL / Baud};
}

SimTime LinePacer::Arrival(SimTime ReadAt) {
    if (!Paced())
        return ReadAt;
    // The line carries one byte at a time: a byte read while earlier ones are still "on the
    // wire" queues behind them.
    ReceiveFree = std::max(ReadAt, ReceiveFree) + ByteTime;
    return ReceiveFree;
}

SimTime LinePacer::Departure(SimTime NotBefore) {
    if (!Paced())
        return NotBefore;
    SendFree = std::max(NotBefore, SendFree) + ByteTime;
    return SendFree;
}

void LinePacer::Reset() {
    ReceiveFree = SimTime{};
    SendFree = SimTime{};
}
