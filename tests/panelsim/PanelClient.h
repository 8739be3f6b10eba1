#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using Block = std::array<std::uint8_t, 256>;
using Clock = std::chrono::steady_clock;

inline long MillisecondsSince(Clock::time_point Start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Start).count());
}

// A tiny PC side for the tests: opens the simulator's device raw and speaks the download
// protocol byte by byte, written here from the protocol rather than taken from the engine.
class PanelClient {
public:
    explicit PanelClient(const std::string& Device);
    ~PanelClient();
    PanelClient(const PanelClient&) = delete;
    PanelClient& operator=(const PanelClient&) = delete;

    void Close();
    void Write(const Bytes& Data);
    std::optional<std::uint8_t> ReadByte(int TimeoutMs);
    // Everything that arrives until the line has been quiet for QuietMs.
    Bytes ReadUntilQuiet(int QuietMs);

    // Wake-up, preloader, application loader and the ready bytes, checked with gtest
    // expectations. Returns the bytes that ended the erase wait (0x06 last).
    Bytes Boot(int EraseMs);

    // Sends one frame attempt and returns the panel's answer: one byte, 0x15 and its code, or
    // nothing within TimeoutMs.
    Bytes Exchange(std::uint8_t Start, const Bytes& Payload, int TimeoutMs = 1100);

private:
    int Fd = -1;
};

// Payloads of the three commands.
Bytes WritePayload(std::uint32_t Address, const Block& Data);
Bytes VerifyPayload(std::uint32_t Address, const Block& Data);
Bytes ResetPayload();
// The wire form of a frame: start byte, payload, 0x03.
Bytes Frame(std::uint8_t Start, const Bytes& Payload);

// A block whose bytes differ with Seed and include the protocol's special values.
Block TestBlock(int Seed);
