#pragma once

#include "panelsim/SimClock.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The simulator's log on stderr. Notes (stages, session ends, errors) always appear; details
// (one line a frame) only with --verbose; byte traces only with --trace. Every line starts with
// the milliseconds since the simulator started.
class SimLog {
public:
    SimLog(bool Verbose, bool Trace, std::FILE* Out = stderr);

    bool Verbose() const { return VerboseOn; }
    bool Tracing() const { return TraceOn; }

    void Note(const std::string& Text) const;
    void Detail(const std::string& Text) const;
    // A run of Count bytes that went in Direction ("RX" or "TX") at At.
    void Trace(const char* Direction, const std::uint8_t* Bytes, std::size_t Count,
               SimTime At) const;

private:
    void Line(SimTime At, const std::string& Text) const;

    bool VerboseOn;
    bool TraceOn;
    std::FILE* Out;
    SimTime Start;
};

// Two upper-case hexadecimal digits.
std::string Hex2(std::uint8_t Byte);
// Six hexadecimal digits with 0x, for panel addresses.
std::string Hex6(std::uint32_t Address);
