#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// Milliseconds of virtual time since the download began.
using VirtualMs = std::int64_t;

// One byte on the link: sent by the PC, or taken by the PC's reads, at a virtual time.
struct LinkByte {
    bool Sent;
    std::uint8_t Byte;
    VirtualMs At;
};

// The panel's side of a fuzzed download: its answers come from the fuzz input and time is
// virtual, so a time-out costs nothing. The input is a run of chunks, each a header byte and up
// to seven panel bytes: the header's low three bits are the count, its high five bits pick a
// delay from a table of the protocol's time-outs and the times either side of them. A chunk's
// delay runs from the moment the PC reads and finds nothing left of the chunks before it; its
// bytes then arrive together. A chunk that arrives after the read gave up is still there for
// the next read, as a late answer is. An exhausted input is silence.
class PanelScript {
public:
    PanelScript(const std::uint8_t* Data, std::size_t Size);

    // The PC hands bytes to the line, which carries them at LineRate bit/s, ten bits a byte.
    void Write(const std::uint8_t* Data, int Count, unsigned LineRate);
    // Up to Count bytes that arrive within TimeoutMs; the clock moves to the last byte's
    // arrival, or to the deadline when fewer came.
    int Read(std::uint8_t* Buffer, int Count, unsigned TimeoutMs);
    // The clock moves on until every byte written has left.
    void WaitUntilSent();
    // Discards what has arrived by now.
    void PurgeRx();

    VirtualMs Now() const { return Clock; }
    const std::vector<LinkByte>& Traffic() const { return Record; }

private:
    struct Chunk {
        VirtualMs At;
        std::vector<std::uint8_t> Bytes;
    };

    // Schedules the next chunk of the input from now; false when the input is exhausted.
    bool TakeChunk();
    // Moves a scheduled chunk that is due by now into the arrived bytes.
    void DeliverDue();

    const std::uint8_t* Next;
    const std::uint8_t* End;
    VirtualMs Clock = 0;
    // Microseconds, so that the line time of many short writes does not round away.
    std::int64_t LineFreeAtUs = 0;
    std::optional<Chunk> Coming;
    std::deque<std::uint8_t> Arrived;
    std::vector<LinkByte> Record;
};
