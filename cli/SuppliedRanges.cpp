/*
 * Keeps 32-bit address ranges as 64-bit half-open pieces, splitting any range that wraps past the
 * top, and merges them on demand by sorting on Begin and joining pieces that overlap or touch.
 */
#include "cli/SuppliedRanges.h"

#include <algorithm>

void SuppliedRanges::Add(std::uint32_t Address, int Count) {
    const std::uint64_t Begin = Address;
    const std::uint64_t End = Begin + static_cast<std::uint64_t>(Count);
    constexpr std::uint64_t Top = std::uint64_t{1} << 32;
    // For example, Address 0xFFFFFFF0 with Count 0x20 gives End 0x100000010, which is above Top,
    // so the pieces are [0xFFFFFFF0, 0x100000000) and [0, 0x10).
    if (End <= Top) {
        Pieces.push_back({Begin, End});
    } else {
        Pieces.push_back({Begin, Top});
        Pieces.push_back({0, End - Top});
    }
}

std::vector<SuppliedRanges::Range> SuppliedRanges::Merged() const {
    std::vector<Range> Sorted = Pieces;
    std::sort(Sorted.begin(), Sorted.end(),
              [](const Range& A, const Range& B) { return A.Begin < B.Begin; });
    std::vector<Range> Merged;
    for (const Range& R : Sorted) {
        // The test is <= and not <, so touching pieces such as [0,16) and [16,32) become [0,32).
        if (!Merged.empty() && R.Begin <= Merged.back().End)
            Merged.back().End = std::max(Merged.back().End, R.End);
        else
            Merged.push_back(R);
    }
    return Merged;
}
