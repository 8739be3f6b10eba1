#include "panelsim/LineNoise.h"

LineNoise::LineNoise(double CorruptRate, double DropRate, std::uint64_t Seed)
    : CorruptRate(CorruptRate), DropRate(DropRate), Random(Seed) {}

// 53 random bits as a fraction in [0, 1); the standard distributions may differ between
// libraries, this does not.
double LineNoise::Draw() {
    return static_cast<double>(Random() >> 11) * 0x1.0p-53;
}

std::optional<std::uint8_t> LineNoise::Pass(std::uint8_t Byte) {
    const bool Lost = Draw() < DropRate;
    const bool Corrupt = Draw() < CorruptRate;
    const auto Bit = static_cast<unsigned>(Random() % 8);
    if (Lost)
        return std::nullopt;
    if (Corrupt)
        return static_cast<std::uint8_t>(Byte ^ (1u << Bit));
    return Byte;
}
