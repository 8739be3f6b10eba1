#pragma once

#include <cstdint>
#include <vector>

// The address ranges that a file's data records supply, merged: overlapping and adjacent records
// make one range. Addresses are 32-bit; a record that runs past 0xFFFFFFFF continues at 0.
class SuppliedRanges {
public:
    struct Range {
        std::uint64_t Begin; // first address
        std::uint64_t End;   // one past the last address
    };

    void Add(std::uint32_t Address, int Count);

    // The merged ranges in ascending address order.
    std::vector<Range> Merged() const;

private:
    std::vector<Range> Pieces;
};
