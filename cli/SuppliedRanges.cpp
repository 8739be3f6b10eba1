#include "cli/SuppliedRanges.h"

#include <algorithm>

void SuppliedRanges::Add(std::uint32_t Address, int Count) {
    const std::uint64_t begin = Address;
    const std::uint64_t end = begin + static_cast<std::uint64_t>(Count);
    constexpr std::uint64_t top = std::uint64_t{1} << 32;
    if (end <= top) {
        pieces.push_back({begin, end});
    } else {
        pieces.push_back({begin, top});
        pieces.push_back({0, end - top});
    }
}

std::vector<SuppliedRanges::Range> SuppliedRanges::Merged() const {
    std::vector<Range> sorted = pieces;
    std::sort(sorted.begin(), sorted.end(),
              [](const Range& a, const Range& b) { return a.Begin < b.Begin; });
    std::vector<Range> merged;
    for (const Range& r : sorted) {
        if (!merged.empty() && r.Begin <= merged.back().End)
            merged.back().End = std::max(merged.back().End, r.End);
        else
            merged.push_back(r);
    }
    return merged;
}
