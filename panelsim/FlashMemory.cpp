#include "panelsim/FlashMemory.h"

#include <algorithm>

bool FlashMemory::Program(std::uint32_t Address, const std::uint8_t* Data) {
    auto [it, fresh] = Blocks.try_emplace(Address);
    Block& cells = it->second;
    if (fresh)
        cells.fill(0xFF);
    for (std::uint32_t i = 0; i < BlockSize; ++i)
        cells[i] = static_cast<std::uint8_t>(cells[i] & Data[i]);
    return std::equal(cells.begin(), cells.end(), Data);
}

FlashMemory::Block FlashMemory::Read(std::uint32_t Address) const {
    const auto it = Blocks.find(Address);
    if (it != Blocks.end())
        return it->second;
    Block erased;
    erased.fill(0xFF);
    return erased;
}
