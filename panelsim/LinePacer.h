#pragma once

#include "panelsim/SimClock.h"

// Times the bytes of both directions as a real line at Baud bits per second would: ten bit times
// a byte (start bit, 8 data bits, stop bit), one byte after the other. A pseudo-terminal passes
// bytes at once; the pacer says when each would really have arrived or left. With Baud 0 nothing
// is delayed.
class LinePacer {
public:
    explicit LinePacer(long Baud);

    bool Paced() const { return ByteTime.count() > 0; }
    SimDuration ByteDuration() const { return ByteTime; }

    // A byte that the PC wrote and that was read from the pty at ReadAt: when its stop bit
    // would have been received.
    SimTime Arrival(SimTime ReadAt);
    // A reply byte that may start no earlier than NotBefore: when the PC would have received it
    // completely, which is when it is handed to the pty.
    SimTime Departure(SimTime NotBefore);

    // Forgets the bytes in flight: the line is idle in both directions.
    void Reset();

private:
    SimDuration ByteTime{0};
    SimTime ReceiveFree{};
    SimTime SendFree{};
};
