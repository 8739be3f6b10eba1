#include "hexfile/IntelRecord.h"

#include <algorithm>

IntelRecord* IntelRecordHead::GetRecord(std::int32_t Address) {
    const auto base = static_cast<std::int32_t>(static_cast<std::uint32_t>(Address) & ~0xFFu);

    // Records mostly come in order and several fall into one block, so the block used last is
    // the first guess, checked without touching it (in a shuffled file it is rarely the one, and
    // its header is seldom in the cache); anywhere else the store answers instead of a walk of
    // the list.
    if (Current == LastFound && Current != nullptr && base == LastBase)
        return Current;
    IntelRecord* record = Blocks.Find(base);
    if (record == nullptr)
        record = Create(base);
    Current = LastFound = record;
    LastBase = base;
    return record;
}

IntelRecord* IntelRecordHead::Create(std::int32_t Base) {
    const BlockStore::Created created = Blocks.Create(Base);
    IntelRecord* place = created.Next != nullptr ? created.Next : this;
    IntelRecord* record = created.Block;
    record->Next = place;
    record->Prev = place->Prev;
    place->Prev->Next = record;
    place->Prev = record;
    return record;
}

void IntelRecordHead::Prefetch(std::int32_t Address) const {
    const auto base = static_cast<std::int32_t>(static_cast<std::uint32_t>(Address) & ~0xFFu);
    const IntelRecord* block = Blocks.Find(base);
    if (block == nullptr)
        return;
    // A record of up to 32 bytes spans at most two cache lines.
    const std::uint8_t* first = block->Data.data() + (Address & 0xFF);
    const std::uint8_t* last = first + std::min(31, 0xFF - (Address & 0xFF));
#if defined(__GNUC__)
    __builtin_prefetch(first, 1);
    __builtin_prefetch(last, 1);
#else
    (void)last;
#endif
}
