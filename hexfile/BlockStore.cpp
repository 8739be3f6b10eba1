/*
 * Finds and creates an image's blocks by base address without any search. A base becomes a 24-bit
 * block number, which the directory and a leaf map to an id, and the id maps to a slot in the
 * chunks. Create does every allocation first, then uses the four-level bitmap to find the block
 * that follows the new one in address order.
 */
#include "hexfile/BlockStore.h"

#include "hexfile/IntelRecord.h"

#include <bit>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// Records per chunk; ids 1 to 256 live in the first chunk.
constexpr std::uint32_t ChunkBlocks = 256;
constexpr std::size_t Numbers = std::size_t{1} << 24;

// Words of each bitmap level: 2^24 block numbers, 64 bits a word.
constexpr std::size_t LevelWords[] = {Numbers / 64, Numbers / 64 / 64, 64, 1};

// Block numbers ascend as the signed base addresses do.
std::uint32_t NumberOf(std::int32_t Base) {
    // Flipping the sign bit makes numbers ascend with signed bases: base -256 gives 0x7FFFFF, base
    // 0 gives 0x800000, and base 0x12300 gives 0x800123.
    return (static_cast<std::uint32_t>(Base) ^ 0x80000000u) >> 8;
}

std::int32_t BaseOf(std::uint32_t Number) {
    return static_cast<std::int32_t>((Number << 8) ^ 0x80000000u);
}

// Zeroed memory straight from the system: pages never written take no memory.
template <typename T> T* Zeroed(std::size_t Count) {
    // Zero is "none" in the directory and "empty" in the bitmap, so fresh memory must start
    // zeroed.
    void* Memory = std::calloc(Count, sizeof(T));
    if (Memory == nullptr)
        throw std::bad_alloc();
    return static_cast<T*>(Memory);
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
    // Ids start at 1 so that 0 can mean none; id 257 is index 256, slot 0 of chunk 1.
    const std::uint32_t Index = Id - 1;
    return &Chunks[Index / ChunkBlocks][Index % ChunkBlocks];
}

IntelRecord* BlockStore::Find(std::int32_t Base) const {
    // Nothing is allocated before the first Create, so every lookup misses until then.
    if (!Directory)
        return nullptr;
    const std::uint32_t Number = NumberOf(Base);
    // The high bits pick the directory entry and the low six bits the slot in the leaf: number
    // 0x800123 uses entry 0x20004, slot 0x23.
    const std::uint32_t LeafNumber = Directory[Number >> LeafBits];
    if (LeafNumber == 0)
        return nullptr;
    const std::uint32_t Id = Leaves[LeafNumber - 1][Number & ((1u << LeafBits) - 1)];
    return Id == 0 ? nullptr : Block(Id);
}

std::int64_t BlockStore::FirstOccupiedFrom(std::uint32_t Number) const {
    // Up through the levels until a word has a set bit at or after the position, then down
    // along the lowest set bits.
    std::uint64_t Position = Number;
    int Level = 0;
    for (;; ++Level) {
        // Past the last word of a level, or above the top level, no occupied number follows.
        if (Level == Levels || Position / 64 >= LevelWords[Level])
            return -1;
        const std::uint64_t Word =
            Bits[Level][Position / 64] & (~std::uint64_t{0} << (Position % 64));
        if (Word != 0) {
            Position = Position / 64 * 64 + static_cast<std::uint64_t>(std::countr_zero(Word));
            break;
        }
        // The next word's index becomes the position at the level above, so the search continues
        // just after the word that was empty.
        Position = Position / 64 + 1;
    }
    // A set summary bit means its word below is nonzero, so countr_zero always finds a bit on the
    // way down.
    for (; Level > 0; --Level)
        Position =
            Position * 64 + static_cast<std::uint64_t>(std::countr_zero(Bits[Level - 1][Position]));
    return static_cast<std::int64_t>(Position);
}

// Sets the number's bit and its summary bit at every level, which keeps the descent in
// FirstOccupiedFrom sound.
void BlockStore::MarkOccupied(std::uint32_t Number) {
    std::uint64_t Position = Number;
    for (int Level = 0; Level < Levels; ++Level, Position /= 64)
        Bits[Level][Position / 64] |= std::uint64_t{1} << (Position % 64);
}

BlockStore::Created BlockStore::Create(std::int32_t Base) {
    const std::uint32_t Number = NumberOf(Base);

    // Every allocation first; what follows cannot fail.
    if (!Directory) {
        // Locals own the new tables until every calloc has succeeded, so a throw frees them and
        // leaves the members untouched.
        std::unique_ptr<std::uint64_t[], Free> NewBits[Levels];
        for (int Level = 0; Level < Levels; ++Level)
            NewBits[Level].reset(Zeroed<std::uint64_t>(LevelWords[Level]));
        Directory.reset(Zeroed<std::uint32_t>(Numbers >> LeafBits));
        for (int Level = 0; Level < Levels; ++Level)
            Bits[Level] = std::move(NewBits[Level]);
    }
    // When Count reaches the capacity (for example 256 with one chunk), a chunk is added before
    // ++Count, so Block(257) exists.
    if (Chunks.size() * ChunkBlocks <= Count)
        Chunks.push_back(std::make_unique<IntelRecord[]>(ChunkBlocks));
    std::uint32_t& LeafNumber = Directory[Number >> LeafBits];
    // The value-initialized leaf starts with every id 0. Its directory entry is set only after
    // emplace_back succeeds.
    if (LeafNumber == 0) {
        Leaves.emplace_back();
        LeafNumber = static_cast<std::uint32_t>(Leaves.size());
    }

    // Base is not marked yet, so this finds the nearest greater occupied number: the block the new
    // one precedes.
    const std::int64_t Next = FirstOccupiedFrom(Number);
    ++Count;
    IntelRecord* Record = Block(Count);
    Record->Address = Base;
    Leaves[LeafNumber - 1][Number & ((1u << LeafBits) - 1)] = Count;
    MarkOccupied(Number);
    return {Record, Next < 0 ? nullptr : Find(BaseOf(static_cast<std::uint32_t>(Next)))};
}
