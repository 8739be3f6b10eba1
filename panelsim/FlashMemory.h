#pragma once

#include <array>
#include <cstdint>
#include <map>

// The panel's 16 MiB flash memory in 256-byte blocks. Erased bytes read 0xFF; programming can
// only clear bits, as on a real part, so writing a block twice with different contents fails.
class FlashMemory {
public:
    static constexpr std::uint32_t Size = 1u << 24;
    static constexpr std::uint32_t BlockSize = 256;
    using Block = std::array<std::uint8_t, BlockSize>;

    // Everything back to 0xFF; no block counts as written.
    void Erase() { Blocks.clear(); }

    // Programs the block at Address (a multiple of BlockSize below Size) with Data. Returns false
    // when the block does not read back as Data afterwards.
    bool Program(std::uint32_t Address, const std::uint8_t* Data);

    Block Read(std::uint32_t Address) const;

    // The blocks programmed since the last erase, by address.
    const std::map<std::uint32_t, Block>& Written() const { return Blocks; }

private:
    std::map<std::uint32_t, Block> Blocks;
};
