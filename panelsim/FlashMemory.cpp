/*
 * Keeps only programmed blocks in a map, so any absent block reads as erased. Programming ANDs the
 * new data into the cells, which can clear bits but never set them.
 */
#include "panelsim/FlashMemory.h"

#include <algorithm>

bool FlashMemory::Program(std::uint32_t Address, const std::uint8_t* Data) {
    auto [it, fresh] = Blocks.try_emplace(Address);
    Block& Cells = it->second;
    if (fresh)
        Cells.fill(0xFF);
    for (std::uint32_t I = 0; I < BlockSize; ++I)
        Cells[I] = static_cast<std::uint8_t>(Cells[I] & Data[I]);
    // The write succeeds only if no bit had to go from 0 to 1.
    return std::equal(Cells.begin(), Cells.end(), Data);
}

FlashMemory::Block FlashMemory::Read(std::uint32_t Address) const {
    const auto It = Blocks.find(Address);
    if (It != Blocks.end())
        return It->second;
    Block Erased;
    Erased.fill(0xFF);
    return Erased;
}
