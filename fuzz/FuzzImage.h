#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The application that every fuzzed download sends: three blocks, one full of the protocol's
// own byte values, one only partly supplied, one above 64 KiB.
struct ImageBlock {
    std::uint32_t Address;
    std::array<std::uint8_t, 256> Data;
};

// The blocks in the order a download sends them.
const std::vector<ImageBlock>& FuzzImageBlocks();
// The same image as Intel HEX text.
std::string FuzzImageHex();
