#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class IntelRecord;

// Owns the blocks of one image and finds them by base address in constant time, so that records
// in any order cost neither a walk of the list nor a search of a tree. Blocks are allocated in
// chunks; a two-level table maps block numbers to blocks; a bitmap of the occupied block numbers
// says where a new block belongs in address order.
//
// The tables stay small and warm in the cache even for a file in random order, so a record costs
// no memory access beyond its own block: 256 bytes of leaf per 16 KiB of address space in use, a
// directory and a bitmap that take memory only where they are written.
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
    static constexpr unsigned LeafBits = 6;
    using Leaf = std::array<std::uint32_t, std::size_t{1} << LeafBits>;

    IntelRecord* Block(std::uint32_t Id) const;
    std::int64_t FirstOccupiedFrom(std::uint32_t Number) const;
    void MarkOccupied(std::uint32_t Number);

    struct Free {
        void operator()(std::uint32_t* Words) const;
        void operator()(std::uint64_t* Words) const;
    };

    // Blocks in order of creation; a block's id is its place here plus 1.
    std::vector<std::unique_ptr<IntelRecord[]>> Chunks;
    std::uint32_t Count = 0;

    // Block number (block address in signed order, 24 bits) to id: the directory holds, for each
    // run of 64 numbers, its leaf's place in Leaves plus 1; the leaf holds the ids. 0 is none.
    std::unique_ptr<std::uint32_t[], Free> Directory;
    std::vector<Leaf> Leaves;

    // Occupied block numbers as a bitmap with three summary levels above it; a bit of a level is
    // set when its word of the level below is not 0.
    static constexpr int Levels = 4;
    std::unique_ptr<std::uint64_t[], Free> Bits[Levels];
};
