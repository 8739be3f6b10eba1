#pragma once

#include "hexfile/BlockStore.h"

#include <array>
#include <cstdint>

// One 256-byte block of a firmware image. Blocks form a circular doubly linked list through
// the list head, in strictly ascending signed order of Address.
class IntelRecord {
public:
    static constexpr int Size = 256;

    std::int32_t Address = 0;
    std::array<std::uint8_t, Size> Data;
    IntelRecord* Prev = this;
    IntelRecord* Next = this;
    bool IsHead = false;

    IntelRecord() { Data.fill(0xFF); }
    IntelRecord(const IntelRecord&) = delete;
    IntelRecord& operator=(const IntelRecord&) = delete;

    // The following block, or null at the end of the list.
    IntelRecord* GetNext() const { return Next->IsHead ? nullptr : Next; }
};

// The list head: owns the blocks of one image.
class IntelRecordHead : public IntelRecord {
public:
    IntelRecord* Current = nullptr;

    IntelRecordHead() { IsHead = true; }

    // The block that holds Address, created filled with 0xFF if the image has none.
    IntelRecord* GetRecord(std::int32_t Address);
    // The first block, or null when the image is empty.
    IntelRecord* GetFirst() const { return GetNext(); }
    // A hint that the bytes at Address are about to be written: starts to bring them into the
    // cache if their block exists. Changes nothing.
    void Prefetch(std::int32_t Address) const;

private:
    // Links a new block of 0xFF bytes into the list.
    IntelRecord* Create(std::int32_t Base);

    BlockStore Blocks;
    // Current as GetRecord left it, and its base, so that a repeated hit reads no block.
    IntelRecord* LastFound = nullptr;
    std::int32_t LastBase = 0;
};
