#include "BlockStore.h"

#include "IntelRecord.h"

#include <bit>
#include <chrono>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t FirstSlots = 1024;
constexpr std::uint32_t ChunkBlocks = 256;

// Words of each bitmap level: 2^24 block numbers, 64 bits a word.
constexpr std::size_t LevelWords[] = {std::size_t{1} << 18, std::size_t{1} << 12, 64, 1};

// splitmix64: turns any seed into a well-mixed 64-bit value.
std::uint64_t Mix(std::uint64_t Seed) {
    Seed += 0x9E3779B97F4A7C15u;
    Seed = (Seed ^ (Seed >> 30)) * 0xBF58476D1CE4E5B9u;
    Seed = (Seed ^ (Seed >> 27)) * 0x94D049BB133111EBu;
    return Seed ^ (Seed >> 31);
}

// Block numbers ascend as the signed base addresses do.
std::uint32_t NumberOf(std::int32_t Base) {
    return (static_cast<std::uint32_t>(Base) ^ 0x80000000u) >> 8;
}

std::int32_t BaseOf(std::uint32_t Number) {
    return static_cast<std::int32_t>((Number << 8) ^ 0x80000000u);
}

} // namespace

void BlockStore::Free::operator()(std::uint64_t* Words) const {
    std::free(Words);
}

BlockStore::BlockStore()
    : Multiplier(Mix(static_cast<std::uint64_t>(
                         std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     reinterpret_cast<std::uintptr_t>(this)) |
                 1u) {}

BlockStore::~BlockStore() = default;

IntelRecord* BlockStore::Block(std::uint32_t Id) const {
    const std::uint32_t index = Id - 1;
    return &Chunks[index / ChunkBlocks][index % ChunkBlocks];
}

std::size_t BlockStore::SlotOf(std::int32_t Base) const {
    // Multiplicative hashing of the block number; the high bits of the product are the best.
    const std::uint64_t number = static_cast<std::uint32_t>(Base) >> 8;
    return static_cast<std::size_t>((number * Multiplier) >> 32) & (Slots.size() - 1);
}

IntelRecord* BlockStore::Find(std::int32_t Base) const {
    if (Slots.empty())
        return nullptr;
    for (std::size_t i = SlotOf(Base);; i = (i + 1) & (Slots.size() - 1)) {
        const Slot slot = Slots[i];
        if (slot.Id == 0)
            return nullptr;
        if (slot.Base == Base)
            return Block(slot.Id);
    }
}

void BlockStore::Place(Slot Entry) {
    std::size_t i = SlotOf(Entry.Base);
    while (Slots[i].Id != 0)
        i = (i + 1) & (Slots.size() - 1);
    Slots[i] = Entry;
}

void BlockStore::Reserve() {
    // At most half full, so that a probe ends soon.
    if (2 * (Used + 1) > Slots.size()) {
        std::vector<Slot> larger(Slots.empty() ? FirstSlots : 2 * Slots.size(), Slot{0, 0});
        Slots.swap(larger);
        for (const Slot slot : larger)
            if (slot.Id != 0)
                Place(slot);
    }
    if (Count % ChunkBlocks == 0) {
        Chunks.reserve(Chunks.size() + 1);
        Chunks.push_back(std::make_unique<IntelRecord[]>(ChunkBlocks));
    }
    if (!Bits[0]) {
        // Zeroed pages straight from the system: only the words ever set take memory.
        for (int level = 0; level < Levels; ++level) {
            Bits[level].reset(
                static_cast<std::uint64_t*>(std::calloc(LevelWords[level], sizeof(std::uint64_t))));
            if (!Bits[level])
                throw std::bad_alloc();
        }
    }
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
    // Every allocation first; what follows cannot fail.
    Reserve();
    const std::uint32_t number = NumberOf(Base);
    const std::int64_t next = FirstOccupiedFrom(number);

    ++Count;
    IntelRecord* block = Block(Count);
    block->Address = Base;
    Place(Slot{Base, Count});
    ++Used;
    MarkOccupied(number);
    return {block, next < 0 ? nullptr : Find(BaseOf(static_cast<std::uint32_t>(next)))};
}
