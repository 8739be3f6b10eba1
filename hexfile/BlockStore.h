#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class IntelRecord;

// Owns the blocks of one image and finds them by base address in constant time, so that records
// in any order cost neither a walk of the list nor a search of a tree. Blocks are allocated in
// chunks; a hash table maps base addresses to blocks; a bitmap of the occupied block numbers
// says where a new block belongs in address order.
class BlockStore {
public:
    BlockStore();
    ~BlockStore();
    BlockStore(const BlockStore&) = delete;
    BlockStore& operator=(const BlockStore&) = delete;

    // The block with this base address, or null.
    IntelRecord* Find(std::int32_t Base) const;

    struct Created {
        IntelRecord* Block; // the new block, all 0xFF, Address set, not yet linked
        IntelRecord* Next;  // the block it belongs before, or null when it belongs at the end
    };
    // Creates the block for Base, which must not be stored yet. If this throws (out of memory),
    // nothing has changed.
    Created Create(std::int32_t Base);

private:
    struct Slot {
        std::int32_t Base;
        std::uint32_t Id; // 0 for an empty slot, else the block's number in the chunks plus 1
    };

    IntelRecord* Block(std::uint32_t Id) const;
    std::size_t SlotOf(std::int32_t Base) const;
    void Place(Slot Entry);
    void Reserve();
    std::int64_t FirstOccupiedFrom(std::uint32_t Number) const;
    void MarkOccupied(std::uint32_t Number);

    // Random per store, so that no file can be made to pile its blocks into one run of slots.
    std::uint64_t Multiplier;
    std::vector<Slot> Slots;
    std::size_t Used = 0;

    std::vector<std::unique_ptr<IntelRecord[]>> Chunks;
    std::uint32_t Count = 0;

    // Occupied block numbers (block address in signed order, 24 bits) as a bitmap with three
    // summary levels above it; a bit of a level is set when its word of the level below is not 0.
    static constexpr int Levels = 4;
    struct Free {
        void operator()(std::uint64_t* Words) const;
    };
    std::unique_ptr<std::uint64_t[], Free> Bits[Levels];
};
