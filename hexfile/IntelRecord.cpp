#include "IntelRecord.h"

#include <memory>

IntelRecordHead::~IntelRecordHead() {
    for (IntelRecord* record = Next; record != this;) {
        IntelRecord* next = record->Next;
        delete record;
        record = next;
    }
}

IntelRecord* IntelRecordHead::GetRecord(std::int32_t Address) {
    const auto base = static_cast<std::int32_t>(static_cast<std::uint32_t>(Address) & ~0xFFu);
    if (Current == nullptr)
        Current = Next;

    // The block that holds base, or the block before which it belongs (the head for the end).
    // Records mostly come in order, so look at the cursor and its successor first; anywhere
    // else, ask the index instead of walking the list.
    IntelRecord* place = nullptr;
    const auto fitsBefore = [base](const IntelRecord* r) {
        return r->IsHead || base <= r->Address;
    };
    if (!Current->IsHead && Current->Address == base)
        return Current;
    if (!Current->IsHead && Current->Address < base && fitsBefore(Current->Next))
        place = Current->Next;
    else if (fitsBefore(Current) && (Current->Prev->IsHead || Current->Prev->Address < base))
        place = Current;
    else {
        const auto found = Index.lower_bound(base);
        place = found == Index.end() ? static_cast<IntelRecord*>(this) : found->second;
    }
    if (!place->IsHead && place->Address == base) {
        Current = place;
        return place;
    }

    // Index first: if either allocation fails, the list and the index still agree.
    auto owned = std::make_unique<IntelRecord>();
    Index.emplace_hint(place->IsHead ? Index.end() : Index.find(place->Address), base, owned.get());
    IntelRecord* record = owned.release();
    record->Address = base;
    record->Next = place;
    record->Prev = place->Prev;
    place->Prev->Next = record;
    place->Prev = record;
    Current = record;
    return record;
}
