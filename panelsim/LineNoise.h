#pragma once

#include <cstdint>
#include <optional>
#include <random>

// A noisy receive line: each byte is lost with probability DropRate, or else has one bit flipped
// with probability CorruptRate. Every byte draws the same random numbers whatever happens to it,
// so a seed gives the same damage to the same byte stream.
class LineNoise {
public:
    LineNoise(double CorruptRate, double DropRate, std::uint64_t Seed);

    bool Active() const { return CorruptRate > 0.0 || DropRate > 0.0; }
    // The byte as it arrives, or nothing when the line lost it.
    std::optional<std::uint8_t> Pass(std::uint8_t Byte);

private:
    double Draw();

    double CorruptRate;
    double DropRate;
    std::mt19937_64 Random;
};
