#include "hexfile/BlockStore.h"

#include "hexfile/IntelRecord.h"

#include <bit>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

constexpr std::uint32_t ChunkBlocks = 256;
constexpr std::size_t Numbers = std::size_t{1} << 24;

// Words of each bitmap level: 2^24 block numbers, 64 bits a word.
constexpr std::size_t LevelWords[] = {Numbers / 64, Numbers / 64 / 64, 64, 1};

// Block numbers ascend as the signed base addresses do.
std::uint32_t NumberOf(std::int32_t Base) {
    return (static_cast<std::uint32_t>(Base) ^ 0x80000000u) >> 8;
}

std::int32_t BaseOf(std::uint32_t Number) {
    return static_cast<std::int32_t>((Number << 8) ^ 0x80000000u);
}

// Zeroed memory straight from the system: pages never written take no memory.
template <typename T> T* Zeroed(std::size_t Count) {
    void* memory = std::calloc(Count, sizeof(T));
    if (memory == nullptr)
        throw std::bad_alloc();
    return static_cast<T*>(memory);
}

} // namespace

void BlockStore::Free::operator()(std::uint32_t* Words) const {
    std::free(Words);
}
void BlockStore::Free::operator()(std::uint64_t* Words) const {
    std::free(Words);
}

BlockStore::BlockStore() = default;
BlockStore::~BlockStore() = default;

IntelRecord* BlockStore::Block(std::uint32_t Id) const {
    const std::uint32_t index = Id - 1;
    return &Chunks[index / ChunkBlocks][index % ChunkBlocks];
}

IntelRecord* BlockStore::Find(std::int32_t Base) const {
    if (!Directory)
        return nullptr;
    const std::uint32_t number = NumberOf(Base);
    const std::uint32_t leaf = Directory[number >> LeafBits];
    if (leaf == 0)
        return nullptr;
    const std::uint32_t id = Leaves[leaf - 1][number & ((1u << LeafBits) - 1)];
    return id == 0 ? nullptr : Block(id);
}

std::int64_t BlockStore::FirstOccupiedFrom(std::uint32_t Number) const {
    // Up through the levels until a word has a set bit at or after the position, then down
    // along the lowest set bits.
    std::uint64_t position = Number;
    int level = 0;
    for (;; ++level) {
        if (level == Levels || position / 64 >= LevelWords[level])
            return -1;
        const std::uint64_t word =
            Bits[level][position / 64] & (~std::uint64_t{0} << (position % 64));
        if (word != 0) {
            position = position / 64 * 64 + static_cast<std::uint64_t>(std::countr_zero(word));
            break;
        }
        position = position / 64 + 1;
    }
    for (; level > 0; --level)
        position =
            position * 64 + static_cast<std::uint64_t>(std::countr_zero(Bits[level - 1][position]));
    return static_cast<std::int64_t>(position);
}

void BlockStore::MarkOccupied(std::uint32_t Number) {
    std::uint64_t position = Number;
    for (int level = 0; level < Levels; ++level, position /= 64)
        Bits[level][position / 64] |= std::uint64_t{1} << (position % 64);
}

BlockStore::Created BlockStore::Create(std::int32_t Base) {
    const std::uint32_t number = NumberOf(Base);

    // Every allocation first; what follows cannot fail.
    if (!Directory) {
        std::unique_ptr<std::uint64_t[], Free> bits[Levels];
        for (int level = 0; level < Levels; ++level)
            bits[level].reset(Zeroed<std::uint64_t>(LevelWords[level]));
        Directory.reset(Zeroed<std::uint32_t>(Numbers >> LeafBits));
        for (int level = 0; level < Levels; ++level)
            Bits[level] = std::move(bits[level]);
    }
    if (Chunks.size() * ChunkBlocks <= Count)
        Chunks.push_back(std::make_unique<IntelRecord[]>(ChunkBlocks));
    std::uint32_t& leaf = Directory[number >> LeafBits];
    if (leaf == 0) {
        Leaves.emplace_back();
        leaf = static_cast<std::uint32_t>(Leaves.size());
    }

    const std::int64_t next = FirstOccupiedFrom(number);
    ++Count;
    IntelRecord* block = Block(Count);
    block->Address = Base;
    Leaves[leaf - 1][number & ((1u << LeafBits) - 1)] = Count;
    MarkOccupied(number);
    return {block, next < 0 ? nullptr : Find(BaseOf(static_cast<std::uint32_t>(next)))};
}
