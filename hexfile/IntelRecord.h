#pragma once

#include <array>
#include <cstdint>
#include <map>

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
    ~IntelRecordHead();

    // The block that holds Address, created filled with 0xFF if the image has none.
    IntelRecord* GetRecord(std::int32_t Address);
    // The first block, or null when the image is empty.
    IntelRecord* GetFirst() const { return GetNext(); }

private:
    // Signed-ordered index of the blocks, so that a lookup far from Current does not walk the
    // list; the list itself stays the order of record.
    std::map<std::int32_t, IntelRecord*> Index;
};
