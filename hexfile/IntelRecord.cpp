#include "hexfile/IntelRecord.h"

#include <algorithm>

IntelRecord* IntelRecordHead::GetRecord(std::int32_t Address) {
    const auto Base = static_cast<std::int32_t>(static_cast<std::uint32_t>(Address) & ~0xFFu);

    // Records mostly come in order and several fall into one block, so the block used last is
    // the first guess, checked without touching it (in a shuffled file it is rarely the one, and
    // its header is seldom in the cache); anywhere else the store answers instead of a walk of
    // the list.
    if (Current == LastFound && Current != nullptr && Base == LastBase)
        return Current;
    IntelRecord* Record = Blocks.Find(Base);
    if (Record == nullptr)
        Record = Create(Base);
    Current = LastFound = Record;
    LastBase = Base;
    return Record;
}

IntelRecord* IntelRecordHead::Create(std::int32_t Base) {
    const BlockStore::Created Created = Blocks.Create(Base);
    IntelRecord* Place = Created.Next != nullptr ? Created.Next : this;
    IntelRecord* Record = Created.Block;
    Record->Next = Place;
    Record->Prev = Place->Prev;
    Place->Prev->Next = Record;
    Place->Prev = Record;
    return Record;
}

void IntelRecordHead::Prefetch(std::int32_t Address) const {
    const auto Base = static_cast<std::int32_t>(static_cast<std::uint32_t>(Address) & ~0xFFu);
    const IntelRecord* Block = Blocks.Find(Base);
    if (Block == nullptr)
        return;
    // A record of up to 32 bytes spans at most two cache lines.
    const std::uint8_t* First = Block->Data.data() + (Address & 0xFF);
    const std::uint8_t* Last = First + std::min(31, 0xFF - (Address & 0xFF));
#if defined(__GNUC__)
    __builtin_prefetch(First, 1);
    __builtin_prefetch(Last, 1);
#else
    (void)last;
#endif
}
